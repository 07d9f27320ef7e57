# wrap_list(VAR FILE)
#
# Sets VAR to the calls that FILE names on lines of their own as WRAP(X),
# WRAP_NORETURN(X) or WRAP_AS(X, type), for a build that applies the wraps
# itself (the handheld's tests, with ld -r).  Editing FILE configures
# again.
function(wrap_list var file)
  cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
  set(name "[A-Za-z_][A-Za-z0-9_]*")
  file(STRINGS ${file} lines REGEX "^WRAP(_NORETURN|_AS)?\\(${name}")
  set(calls)
  foreach(line IN LISTS lines)
    if(line MATCHES "^WRAP(_NORETURN|_AS)?\\((${name})")
      list(APPEND calls ${CMAKE_MATCH_2})
    endif()
  endforeach()
  if(NOT calls)
    message(FATAL_ERROR "${file} names no call to take over (WRAP(call); lines)")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  set(${var} ${calls} PARENT_SCOPE)
endfunction()

# wrap_calls(TARGET FILE)
#
# Links TARGET with --wrap=X for every call X that FILE names on a line of
# its own as WRAP(X), WRAP_NORETURN(X) or WRAP_AS(X, type): the same lines
# that declare the layer's __wrap_X and __real_X (wrap/wrap.h), so that a
# layer's list of the calls it takes over is written once.  A library
# passes the options on to whatever links it.  Editing FILE configures
# again.
#
# Works with every toolchain the game is built with, emscripten's too
# (its linker takes --wrap as GNU ld does).
function(wrap_calls target file)
  wrap_list(calls ${file})
  list(TRANSFORM calls PREPEND "LINKER:--wrap=" OUTPUT_VARIABLE options)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE ${options})
  else()
    target_link_options(${target} INTERFACE ${options})
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endfunction()
