// Where the kernel starts the program: the stack holds argc, the
// arguments and the environment.  Runs the C++ constructors of the game
// object and the libraries, then main.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv, char **envp);
void __libc_init_array(void);
void handheld_glibc_names(void);

extern char **environ;

// Descriptors 0 to 2 closed by whatever started the program would be the
// first files it opens, and its messages would go into them: held open on
// /dev/null instead (open takes the lowest free descriptor).
static void holdstandardfiles(void) {
  int fd;
  for (fd = 0; fd <= 2; fd++)
    if (fcntl(fd, F_GETFD, 0) < 0 && open("/dev/null", O_RDWR) != fd) break;
}

__attribute__((noreturn, used)) static void begin(long *stack) {
  int argc = (int)stack[0];
  char **argv = (char **)(stack + 1);
  environ = argv + argc + 1;
  handheld_glibc_names();
  holdstandardfiles();
  __libc_init_array();
  exit(main(argc, argv, environ));
}

// The ABI wants the stack 8-byte aligned at every call.
__asm__(
    "\t.text\n"
    "\t.global _start\n"
    "\t.type _start, %function\n"
    "_start:\n"
    "\tmov fp, #0\n"
    "\tmov lr, #0\n"
    "\tmov r0, sp\n"
    "\tbic sp, sp, #7\n"
    "\tbl begin\n"
    "\t.size _start, . - _start\n");
