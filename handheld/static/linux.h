// The kernel's system calls (kernel.S): each returns what the kernel
// answers, minus an error number on failure.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Gives C and C++ code direct calls into the kernel; threads.c builds threads and lock waits on
// them, and pace.c its timed waits. A failure arrives in the return value, so callers turn it into
// errno themselves, as handheld_thread_start does with errno = -id.
struct timespec;
struct timeval;
struct kernel_stat;
struct kernel_sigaction;

int sys_exit(int status);
int sys_read(int fd, void *buf, unsigned count);
int sys_write(int fd, const void *buf, unsigned count);
int sys_open(const char *path, int flags, int mode);
int sys_close(int fd);
int sys_unlink(const char *path);
int sys_execve(const char *path, char *const argv[], char *const envp[]);
int sys_chdir(const char *path);
int sys_lseek(int fd, long offset, int whence);
int sys_getpid(void);
int sys_access(const char *path, int mode);
int sys_mkdir(const char *path, int mode);
int sys_mknod(const char *path, int mode, unsigned dev);
int sys_truncate(const char *path, long length);
int sys_rmdir(const char *path);
int sys_dup(int fd);
int sys_dup2(int fd, int to);
int sys_getppid(void);
// A signal can cut the wait short with -4 (EINTR), so handheld_thread_wait calls again until it
// gets another answer; only then does it free the thread's stack.
int sys_wait4(int pid, int *status, int options, void *usage);
int sys_prctl(int option, unsigned long arg2, unsigned long arg3, unsigned long arg4);
int sys_geteuid(void);
int sys_kill(int pid, int sig);
int sys_sync(void);
int sys_flock(int fd, int operation);
int sys_rename(const char *from, const char *to);
int sys_fsync(int fd);
// Linux answers with the break now in force, even on refusal, so compare it with end to detect
// failure.
int sys_brk(void *end);
int sys_ioctl(int fd, unsigned long request, void *arg);
int sys_fcntl(int fd, int cmd, long arg);
int sys_sigaction(int sig, const struct kernel_sigaction *act,
                  struct kernel_sigaction *old);
int sys_gettimeofday(struct timeval *tv, void *tz);
// The six arguments go as one array in memory. An address may look negative as an int: only -4095
// to -1 are errors.
int sys_mmap(const unsigned long args[6]);
int sys_munmap(void *start, unsigned long length);
int sys_symlink(const char *target, const char *path);
int sys_readlink(const char *path, char *buf, unsigned size);
int sys_stat(const char *path, struct kernel_stat *st);
int sys_lstat(const char *path, struct kernel_stat *st);
int sys_fstat(int fd, struct kernel_stat *st);
int sys_sigprocmask(int how, const unsigned long *set, unsigned long *old);
int sys_getdents(int fd, void *buf, unsigned count);
int sys_select(int n, void *in, void *out, void *ex, struct timeval *timeout);
int sys_sched_yield(void);
int sys_nanosleep(const struct timespec *req, struct timespec *rem);
int sys_getcwd(char *buf, unsigned size);
void sys_sigreturn(void);
// The stack grows down, so stack is its upper end (threads.c passes base + 65536). As the thread
// ends, the first word of thread is set, so that word must be the done flag.
int sys_clone(int flags, void *stack, void (*run)(void *), void *thread);

#ifdef __cplusplus
}
#endif
