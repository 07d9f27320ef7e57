# The handheld's own program: Debian's bare-metal ARM compiler
# (gcc-arm-none-eabi, whose default is ARMv4T ARM code, soft float) with
# the newlib that tools/handheld.sh builds into BLOBMAZE_NEWLIB.  The
# program talks to the kernel through handheld/static/, not through any
# system library, so CMake sees a system of its own.

set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BLOBMAZE_NEWLIB)
if(NOT BLOBMAZE_NEWLIB AND DEFINED ENV{BLOBMAZE_NEWLIB})
  set(BLOBMAZE_NEWLIB $ENV{BLOBMAZE_NEWLIB})
endif()
if(NOT EXISTS ${BLOBMAZE_NEWLIB}/arm-none-eabi/lib/libc.a)
  message(FATAL_ERROR "BLOBMAZE_NEWLIB (${BLOBMAZE_NEWLIB}) holds no newlib: "
    "tools/handheld.sh builds it")
endif()

set(CMAKE_C_COMPILER arm-none-eabi-gcc)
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
set(CMAKE_ASM_FLAGS_INIT "${cpu}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${cpu} -static -nostdlib -L${BLOBMAZE_NEWLIB}/arm-none-eabi/lib")
