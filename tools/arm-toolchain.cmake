# Cross-building blobmaze for 32-bit ARM with Debian's cross compilers:
# every ARM build of the game, and the only place its ARM flags are
# written.
#
#   cmake -S . -B build-arm/armhf/build \
#     -DCMAKE_TOOLCHAIN_FILE=tools/arm-toolchain.cmake \
#     -DBLOBMAZE_ARM_SYSROOT=$PWD/build-arm/armhf/sysroot
#
# BLOBMAZE_ARM_TRIPLET picks the compiler and the ABI:
#
#   arm-linux-gnueabihf  ARM Linux, hard float (armhf, the default)
#   arm-linux-gnueabi    ARM Linux, soft float (armel): the handheld's ABI,
#                        code for its CPU
#   arm-none-eabi        the handheld's own program (handheld/static/):
#                        Debian's bare-metal compiler with the newlib that
#                        the handheld's build makes (BLOBMAZE_NEWLIB) and,
#                        for the game's tests, the C++ library it builds
#                        on that newlib (BLOBMAZE_STDCXX)
#
# The Linux ones build against a private sysroot of ARM Debian packages
# (BLOBMAZE_ARM_SYSROOT, the one tools/armcheck.sh makes); their programs
# run through qemu-arm with the sysroot as its library prefix, so CTest and
# gtest discovery work.  Each setting may also come from the environment.
#
# The handheld's CPU is an ARM920T: ARMv4T in ARM state, no FPU.  Its
# code is not position-independent (the handheld's own toolchain links
# main.o into a plain executable), and its enums are ints, as on ARM
# Linux.  Debian's armel libraries need ARMv5TE, so the armel programs run
# on qemu's oldest model that has it, the ARM926.

set(CMAKE_SYSTEM_PROCESSOR arm)

# try_compile projects read this file again without the cache: hand the
# settings on, and fall back to the environment.
set(settings BLOBMAZE_ARM_TRIPLET BLOBMAZE_ARM_SYSROOT BLOBMAZE_NEWLIB BLOBMAZE_STDCXX)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ${settings})
foreach(var ${settings})
  if(NOT ${var} AND DEFINED ENV{${var}})
    set(${var} $ENV{${var}})
  endif()
endforeach()
if(NOT BLOBMAZE_ARM_TRIPLET)
  set(BLOBMAZE_ARM_TRIPLET arm-linux-gnueabihf)
endif()
set(BLOBMAZE_ARM_TRIPLET ${BLOBMAZE_ARM_TRIPLET} CACHE STRING
  "Debian cross triplet: arm-linux-gnueabihf, arm-linux-gnueabi or arm-none-eabi")

# The handheld's CPU, for everything built for it (and for the C
# libraries that the handheld's build makes, handheld/CMakeLists.txt).
set(BLOBMAZE_HANDHELD_CPU -march=armv4t -marm -mfloat-abi=soft -fno-short-enums)
list(JOIN BLOBMAZE_HANDHELD_CPU " " cpu)

set(CMAKE_C_COMPILER ${BLOBMAZE_ARM_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${BLOBMAZE_ARM_TRIPLET}-g++)
set(CMAKE_ASM_COMPILER ${BLOBMAZE_ARM_TRIPLET}-gcc)
# main.o is made with "ld -r" and copied with objcopy: the cross ones.
foreach(tool ld objcopy ar ranlib strip)
  string(TOUPPER ${tool} name)
  if(tool STREQUAL "ld")
    set(name LINKER)
  endif()
  set(CMAKE_${name} ${BLOBMAZE_ARM_TRIPLET}-${tool} CACHE FILEPATH "")
endforeach()

if(BLOBMAZE_ARM_TRIPLET STREQUAL "arm-none-eabi")
  # The handheld's own program talks to the kernel through
  # handheld/static/, not through any system library, so CMake sees a
  # system of its own.  newlib's headers before any other C library's; the
  # program's link names every library itself.
  set(CMAKE_SYSTEM_NAME Generic)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  if(NOT EXISTS ${BLOBMAZE_NEWLIB}/arm-none-eabi/lib/libc.a)
    message(FATAL_ERROR "BLOBMAZE_NEWLIB (${BLOBMAZE_NEWLIB}) holds no newlib: "
      "the handheld's build makes it (tools/handheld.sh)")
  endif()
  set(newlib_include "-isystem ${BLOBMAZE_NEWLIB}/arm-none-eabi/include")
  set(CMAKE_C_FLAGS_INIT "${cpu} ${newlib_include}")
  # C++ only with the library built on newlib: its headers before the C
  # library's, which they include in turn; never the compiler's own build
  # of it (see tools/staticlib.sh).
  set(CMAKE_CXX_FLAGS_INIT "${cpu} -nostdinc++")
  if(BLOBMAZE_STDCXX)
    file(GLOB stdcxx_include LIST_DIRECTORIES true ${BLOBMAZE_STDCXX}/include/c++/*)
    string(APPEND CMAKE_CXX_FLAGS_INIT " -isystem ${stdcxx_include}"
      " -isystem ${stdcxx_include}/arm-none-eabi")
  endif()
  string(APPEND CMAKE_CXX_FLAGS_INIT " ${newlib_include}")
  set(CMAKE_ASM_FLAGS_INIT "${cpu}")
  set(CMAKE_EXE_LINKER_FLAGS_INIT
    "${cpu} -static -nostdlib -L${BLOBMAZE_NEWLIB}/arm-none-eabi/lib")
  return()
endif()

set(CMAKE_SYSTEM_NAME Linux)
if(NOT BLOBMAZE_ARM_SYSROOT)
  if(BLOBMAZE_ARM_TRIPLET STREQUAL "arm-linux-gnueabi")
    set(BLOBMAZE_ARM_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../build-arm/armel/sysroot)
  else()
    set(BLOBMAZE_ARM_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../build-arm/armhf/sysroot)
  endif()
endif()
get_filename_component(BLOBMAZE_ARM_SYSROOT "${BLOBMAZE_ARM_SYSROOT}" ABSOLUTE)
set(BLOBMAZE_ARM_SYSROOT ${BLOBMAZE_ARM_SYSROOT} CACHE PATH
  "Root of the unpacked ARM Debian packages")
if(NOT EXISTS ${BLOBMAZE_ARM_SYSROOT}/usr/include/SDL/SDL.h)
  message(FATAL_ERROR "${BLOBMAZE_ARM_SYSROOT} holds no ARM SDL 1.2: "
    "make it with tools/armcheck.sh first")
endif()
set(CMAKE_LIBRARY_ARCHITECTURE ${BLOBMAZE_ARM_TRIPLET})

# The compiler keeps its own C and C++ runtime (/usr/<triplet>); everything
# else comes from the sysroot and never from the build machine.
set(CMAKE_SYSROOT ${BLOBMAZE_ARM_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${BLOBMAZE_ARM_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_SYSROOT_DIR} ${BLOBMAZE_ARM_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
  "${BLOBMAZE_ARM_SYSROOT}/usr/lib/${BLOBMAZE_ARM_TRIPLET}/pkgconfig:${BLOBMAZE_ARM_SYSROOT}/usr/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

set(qemu_cpu "")
if(BLOBMAZE_ARM_TRIPLET STREQUAL "arm-linux-gnueabi")
  set(CMAKE_C_FLAGS_INIT "${cpu} -fno-pie")
  set(CMAKE_CXX_FLAGS_INIT "${cpu} -fno-pie")
  set(CMAKE_EXE_LINKER_FLAGS_INIT -no-pie)
  set(qemu_cpu -cpu arm926)
endif()

find_program(BLOBMAZE_QEMU_ARM NAMES qemu-arm-static qemu-arm)
if(BLOBMAZE_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BLOBMAZE_QEMU_ARM} ${qemu_cpu} -L ${BLOBMAZE_ARM_SYSROOT})
endif()
