# The handheld's own program: Debian's bare-metal ARM compiler
# (gcc-arm-none-eabi, whose default is ARMv4T ARM code, soft float) with
# the newlib that tools/handheld.sh builds into BLOBMAZE_NEWLIB, and for
# the game's tests the C++ library it builds on that newlib into
# BLOBMAZE_STDCXX.  The program talks to the kernel through
# handheld/static/, not through any system library, so CMake sees a
# system of its own.

set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BLOBMAZE_NEWLIB BLOBMAZE_STDCXX)
foreach(var BLOBMAZE_NEWLIB BLOBMAZE_STDCXX)
  if(NOT ${var} AND DEFINED ENV{${var}})
    set(${var} $ENV{${var}})
  endif()
endforeach()
if(NOT EXISTS ${BLOBMAZE_NEWLIB}/arm-none-eabi/lib/libc.a)
  message(FATAL_ERROR "BLOBMAZE_NEWLIB (${BLOBMAZE_NEWLIB}) holds no newlib: "
    "tools/handheld.sh builds it")
endif()

set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(CMAKE_ASM_COMPILER arm-none-eabi-gcc)
set(CMAKE_AR arm-none-eabi-ar CACHE FILEPATH "")
set(CMAKE_RANLIB arm-none-eabi-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP arm-none-eabi-strip CACHE FILEPATH "")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The handheld's CPU, an ARM920T.  newlib's headers before any other C
# library's; the program's link names every library itself.
# Enums are ints, as on ARM Linux, where main.o and its SDL headers were
# compiled (the bare-metal default packs them small).
set(cpu "-march=armv4t -marm -mfloat-abi=soft -fno-short-enums")
set(CMAKE_C_FLAGS_INIT "${cpu} -isystem ${BLOBMAZE_NEWLIB}/arm-none-eabi/include")
# C++ only with that library: its headers before the C library's, which
# they include in turn; never the compiler's own build of it (see
# tools/staticlib.sh).
set(CMAKE_CXX_FLAGS_INIT "${cpu} -nostdinc++")
if(BLOBMAZE_STDCXX)
  file(GLOB stdcxx_include LIST_DIRECTORIES true ${BLOBMAZE_STDCXX}/include/c++/*)
  string(APPEND CMAKE_CXX_FLAGS_INIT " -isystem ${stdcxx_include}"
    " -isystem ${stdcxx_include}/arm-none-eabi")
endif()
string(APPEND CMAKE_CXX_FLAGS_INIT " -isystem ${BLOBMAZE_NEWLIB}/arm-none-eabi/include")
set(CMAKE_ASM_FLAGS_INIT "${cpu}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${cpu} -static -nostdlib -L${BLOBMAZE_NEWLIB}/arm-none-eabi/lib")
