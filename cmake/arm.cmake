# A build for 32-bit ARM Linux (the armel, armhf and handheld presets, with
# tools/arm-toolchain.cmake): Debian's ARM libraries in a sysroot, the
# programs run on qemu.

# The tests that need nothing more on the desktop need the ARM tools and
# qemu here.
set(UNIT arm)

# main.o is checked with the ARM tools and libraries, and an armel one
# (built for the handheld's CPU) for that CPU too (tests/check_object.sh).
set(OBJECT_CHECK_ARGS --cross ${BLOBMAZE_ARM_TRIPLET} ${CMAKE_SYSROOT})
if(BLOBMAZE_ARM_TRIPLET STREQUAL "arm-linux-gnueabi")
  list(APPEND OBJECT_CHECK_ARGS --handheld)
endif()

# What the build makes is ARM code for its float ABI.
if(BLOBMAZE_TESTS)
  add_test(NAME arm.files_are_for_the_abi
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/arm_abi.sh ${BLOBMAZE_ARM_TRIPLET}
            ${CMAKE_BINARY_DIR}/main.o $<TARGET_FILE:blobmaze-handheld>
            $<TARGET_FILE:blobmaze_tests>)
  set_tests_properties(arm.files_are_for_the_abi PROPERTIES LABELS arm)
endif()
