/* mmap() as the kernel has it, for the handheld's program. */
#ifndef HANDHELD_SYS_MMAN_H
#define HANDHELD_SYS_MMAN_H
#include <linux/mman.h>
#include <sys/types.h>
#define MAP_FAILED ((void *)-1)
void *mmap(void *start, size_t length, int prot, int flags, int fd, off_t offset);
int munmap(void *start, size_t length);
#endif
