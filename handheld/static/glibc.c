// The names that main.o, compiled against glibc's headers, takes from
// the C library and newlib spells otherwise: the standard streams as
// variables, and errno through __errno_location.  (open, fstat, stat and
// the rest have glibc's meaning already: see linux.c.)
#include <errno.h>
#include <stdio.h>

#undef stdin
#undef stdout
#undef stderr
FILE *stdin, *stdout, *stderr;

void handheld_glibc_names(void) {
  stdin = _REENT->_stdin;
  stdout = _REENT->_stdout;
  stderr = _REENT->_stderr;
}

int *__errno_location(void) { return &errno; }
