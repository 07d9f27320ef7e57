# Cross-building blobmaze for 32-bit ARM Linux with Debian's cross
# compilers, against a private sysroot of ARM Debian packages (the one
# tools/armcheck.sh makes).
#
#   cmake -S . -B build-arm/armhf/build \
#     -DCMAKE_TOOLCHAIN_FILE=tools/arm-toolchain.cmake \
#     -DBLOBMAZE_ARM_SYSROOT=$PWD/build-arm/armhf/sysroot
#
# BLOBMAZE_ARM_TRIPLET picks the ABI: arm-linux-gnueabihf (armhf, the
# default) or arm-linux-gnueabi (armel, soft float).  Both settings may also
# come from the environment.  Programs built here run through qemu-arm with
# the sysroot as its library prefix, so CTest and gtest discovery work.
#
# armel is the handheld's ABI, and everything built for it is code for the
# handheld's CPU, an ARM920T: ARMv4T in ARM state, no FPU, and not
# position-independent (the handheld's own toolchain links main.o into a
# plain executable).  Debian's armel libraries need ARMv5TE, so the
# programs run on qemu's oldest model that has it, the ARM926.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

# try_compile projects read this file again without the cache: hand the two
# settings on, and fall back to the environment.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BLOBMAZE_ARM_TRIPLET BLOBMAZE_ARM_SYSROOT)

if(NOT BLOBMAZE_ARM_TRIPLET)
  if(DEFINED ENV{BLOBMAZE_ARM_TRIPLET})
    set(BLOBMAZE_ARM_TRIPLET $ENV{BLOBMAZE_ARM_TRIPLET})
  else()
    set(BLOBMAZE_ARM_TRIPLET arm-linux-gnueabihf)
  endif()
endif()
set(BLOBMAZE_ARM_TRIPLET ${BLOBMAZE_ARM_TRIPLET} CACHE STRING
  "Debian cross triplet: arm-linux-gnueabihf or arm-linux-gnueabi")

if(NOT BLOBMAZE_ARM_SYSROOT)
  if(DEFINED ENV{BLOBMAZE_ARM_SYSROOT})
    set(BLOBMAZE_ARM_SYSROOT $ENV{BLOBMAZE_ARM_SYSROOT})
  elseif(BLOBMAZE_ARM_TRIPLET STREQUAL "arm-linux-gnueabi")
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

set(CMAKE_C_COMPILER ${BLOBMAZE_ARM_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${BLOBMAZE_ARM_TRIPLET}-g++)
# main.o is made with "ld -r" and copied with objcopy: the cross ones.
set(CMAKE_LINKER ${BLOBMAZE_ARM_TRIPLET}-ld CACHE FILEPATH "")
set(CMAKE_OBJCOPY ${BLOBMAZE_ARM_TRIPLET}-objcopy CACHE FILEPATH "")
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
  set(handheld_cpu "-march=armv4t -marm -mfloat-abi=soft -fno-pie")
  set(CMAKE_C_FLAGS_INIT ${handheld_cpu})
  set(CMAKE_CXX_FLAGS_INIT ${handheld_cpu})
  set(CMAKE_EXE_LINKER_FLAGS_INIT -no-pie)
  set(qemu_cpu -cpu arm926)
endif()

find_program(BLOBMAZE_QEMU_ARM NAMES qemu-arm-static qemu-arm)
if(BLOBMAZE_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BLOBMAZE_QEMU_ARM} ${qemu_cpu} -L ${BLOBMAZE_ARM_SYSROOT})
endif()
