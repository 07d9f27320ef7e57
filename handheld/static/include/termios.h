/* The terminal settings as the kernel has them, for the handheld's
   program (SDL's framebuffer driver puts the console into raw mode). */
#ifndef HANDHELD_TERMIOS_H
#define HANDHELD_TERMIOS_H
#include <asm/ioctls.h>
#include <asm/termbits.h>
int tcgetattr(int fd, struct termios *t);
int tcsetattr(int fd, int when, const struct termios *t);
#endif
