# How a layer's list of the calls it takes over reaches the link.  The
# list is the layer's WRAP(X); lines (wrap/wrap.h); wraps.py turns them
# into --wrap options in a file that the link reads, at build time, so
# that editing the list links again.  BLOBMAZE_PYTHON3 is the build's one
# python3 (cmake/blobmaze.cmake).
set(wraps_script ${CMAKE_CURRENT_LIST_DIR}/wraps.py)

# wrap_options(OUTPUT FILE ld|driver): a build rule that writes into
# OUTPUT the --wrap options of the calls that FILE names, for ld itself
# (ld -r @OUTPUT ...) or for the compiler's driver.
function(wrap_options output file reader)
  cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
  add_custom_command(OUTPUT ${output}
    COMMAND ${BLOBMAZE_PYTHON3} ${wraps_script} ${reader} ${output} ${file}
    DEPENDS ${wraps_script} ${file}
    COMMENT "The calls that ${file} takes over"
    VERBATIM)
endfunction()

# wrap_calls(TARGET FILE)
#
# Links TARGET with --wrap=X for every call X that FILE names on a line of
# its own as WRAP(X), WRAP_NORETURN(X) or WRAP_AS(X, type): the same lines
# that declare the layer's __wrap_X and __real_X, so that a layer's list of
# the calls it takes over is written once.  A library passes the options
# on to whatever links it.
#
# Works with every toolchain the game is built with, emscripten's too
# (its driver reads response files and passes -Wl, options on as GNU's
# does).
function(wrap_calls target file)
  get_filename_component(name ${file} NAME)
  set(options ${CMAKE_CURRENT_BINARY_DIR}/${target}-${name}.wraps)
  wrap_options(${options} ${file} driver)
  target_sources(${target} PRIVATE ${options})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE @${options})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${options})
  else()
    target_link_options(${target} INTERFACE @${options})
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_DEPENDS ${options})
  endif()
endfunction()
