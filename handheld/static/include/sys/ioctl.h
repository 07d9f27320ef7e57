/* ioctl() as the kernel has it, for the handheld's program. */
#ifndef HANDHELD_SYS_IOCTL_H
#define HANDHELD_SYS_IOCTL_H
#include <asm/ioctls.h>
#include <linux/ioctl.h>
int ioctl(int fd, unsigned long request, ...);
#endif
