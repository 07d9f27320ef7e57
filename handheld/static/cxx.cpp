// What the C++ of the program (keeping.cpp and records/) needs of a C++
// runtime, without exceptions: the program has none, and an ARMv4T
// program for the handheld's kernel carries nothing of the C++ library's
// unwinder (which saves VFP and iWMMXt registers) that a throw would
// bring in.  Running out of memory, or a container asked for more than
// it can hold, ends the program, as a throw that nothing catches would.
// The C++ library's strings are made here, in the program's own code,
// not taken ready-made from the library built with exceptions (see
// CMakeLists.txt).
#include <stdlib.h>

#include <new>

void *operator new(std::size_t size) {
  void *p = malloc(size ? size : 1);
  if (p == NULL) abort();
  return p;
}
void *operator new[](std::size_t size) { return operator new(size); }
void operator delete(void *p) noexcept { free(p); }
void operator delete[](void *p) noexcept { free(p); }
void operator delete(void *p, std::size_t) noexcept { free(p); }
void operator delete[](void *p, std::size_t) noexcept { free(p); }

namespace std {

void __throw_bad_alloc() { abort(); }
void __throw_bad_array_new_length() { abort(); }
void __throw_length_error(const char *) { abort(); }
void __throw_logic_error(const char *) { abort(); }
void __throw_out_of_range(const char *) { abort(); }
void __throw_out_of_range_fmt(const char *, ...) { abort(); }
void __throw_invalid_argument(const char *) { abort(); }
void __throw_bad_function_call() { abort(); }

}  // namespace std
