# What every part of the build shares: the warnings, the way main.o is
# linked into one object, and the tests' GoogleTest.

# The build's own makers (the controls' code and texts, a layer's wrapped
# calls) and some tests are Python scripts, all run by one python3, found
# here once: Debian's own first, before any other on the PATH, as the
# window test needs its Pillow (python3-pil).
find_program(BLOBMAZE_PYTHON3 python3 HINTS /usr/bin REQUIRED)

# blobmaze_warnings(TARGET...): the warnings that every part of the game,
# its layers and its tests are built with, and kept free of.
function(blobmaze_warnings)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -Wall -Wextra)
  endforeach()
endfunction()

# relocatable_object(NAME OBJECTS OUTPUT): links the object library
# OBJECTS into one relocatable object, OUTPUT, made by the target NAME.
# WebAssembly objects are linked by emscripten's own driver.
if(EMSCRIPTEN)
  set(relocatable_linker ${CMAKE_C_COMPILER})
else()
  set(relocatable_linker ${CMAKE_LINKER})
endif()
function(relocatable_object name objects output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${relocatable_linker} -r -o ${output} $<TARGET_OBJECTS:${objects}>
    DEPENDS $<TARGET_OBJECTS:${objects}>
    COMMAND_EXPAND_LISTS
    COMMENT "Linking the game into ${output}")
  add_custom_target(${name} ALL DEPENDS ${output})
  add_dependencies(${name} ${objects})
  set_source_files_properties(${output} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
endfunction()

# A test's labels say what it needs besides the build: unit (nothing),
# window (an X server), package (installing, packing), web (a browser),
# arm (ARM tools or qemu), handheld (the handheld's build), kernel (the
# handheld's kernel on qemu's system emulator).  In a cross build the
# tests that need nothing more on the desktop need the ARM ones: UNIT is
# the label for them (cmake/arm.cmake).
set(UNIT unit)

# The tests are GoogleTest programs, found once for all of them (the web
# page's own build has none).
if(BLOBMAZE_TESTS AND NOT EMSCRIPTEN)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# blobmaze_gtest(NAME SOURCES... [LIBS...] [LABELS...] [PREFIX P]
#                [WORKING_DIRECTORY DIR])
#
# A GoogleTest program of the game's, each of its tests a CTest test named
# P followed by the test's own name, labelled LABELS (UNIT when none).
# The tests pick SDL's dummy drivers themselves.  SDL keeps memory until
# the process ends, which the leak checker would report after every run.
function(blobmaze_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;WORKING_DIRECTORY" "SOURCES;LIBS;LABELS")
  if(NOT arg_LABELS)
    set(arg_LABELS ${UNIT})
  endif()
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_executable(${name} ${arg_SOURCES})
  blobmaze_warnings(${name})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    TEST_PREFIX "${arg_PREFIX}"
    WORKING_DIRECTORY ${arg_WORKING_DIRECTORY}
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" LABELS "${arg_LABELS}"
    DISCOVERY_MODE PRE_TEST)
endfunction()
