// How a layer takes over a call that the game makes into SDL or the C
// library.  The layer is linked with --wrap=X: the game's calls to X reach
// the layer's __wrap_X, and the library's own X is reached as __real_X.
// Only main.o's calls into a library can be taken over so, never its calls
// between its own routines.
//
// A layer's file names each call it takes over on a line of its own, with
// why above it:
//
//   // Shows the picture blown up.
//   WRAP(SDL_Flip);
//
// which declares __wrap_SDL_Flip and __real_SDL_Flip with C linkage and
// the library's own prototype, so that a wrap defined (inside extern "C")
// with other types does not compile.  The build reads the same lines for
// the link's --wrap options (wrap_calls in wrap/wrap.cmake, which has
// wrap/wraps.py write them): a layer's list is written once.  docs/LAYERS.md says what each layer takes over.
#pragma once

#include <type_traits>

namespace wrap {

// A call's plain type: the C library's prototypes carry noexcept in C++
// and attributes such as nonnull, which a wrap must not take on (it may
// well look for a null pointer).  Never called, only looked at.
template <typename R, typename... A>
auto plain(R (*)(A...)) -> R (*)(A...);
template <typename R, typename... A>
auto plain(R (*)(A..., ...)) -> R (*)(A..., ...);

template <typename F>
using as = F;

}  // namespace wrap

// A call of SDL or the C library, with its declaration in scope.
#define WRAP(call)                                                              \
  extern "C" std::remove_pointer_t<decltype(wrap::plain(&call))> __real_##call, \
      __wrap_##call

// A call that never returns, such as exit: that is no part of its type.
#define WRAP_NORETURN(call)                                                   \
  extern "C" [[noreturn]] std::remove_pointer_t<decltype(wrap::plain(&call))> \
      __real_##call, __wrap_##call

// A call with no prototype to take it from, given as a function type: the
// game's own main.
#define WRAP_AS(call, signature) \
  extern "C" wrap::as<signature> __real_##call, __wrap_##call
