// The C library's side of the kernel: what newlib asks of its system
// layer (_open, _read, _sbrk, ...), and the POSIX calls that SDL and the
// game make, each on the kernel's old ARM system calls (kernel.S).
// newlib's headers are patched to the kernel's own open flags, signal
// numbers and glibc's struct stat, so most calls pass straight through.
#include "linux.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "threads.h"

extern char **environ;

// The kernel's error numbers are newlib's up to 34; past that, the few a
// program here can meet are renumbered so that strerror names them.
static int error_number(int linux) {
  switch (linux) {
    case 35:
      return EDEADLK;
    case 36:
      return ENAMETOOLONG;
    case 38:
      return ENOSYS;
    case 39:
      return ENOTEMPTY;
    case 40:
      return ELOOP;
    case 95:
      return EOPNOTSUPP;
    case 110:
      return ETIMEDOUT;
    default:
      return linux;
  }
}

static int answer(int result) {
  if ((unsigned)result > -4096u) {
    errno = error_number(-result);
    return -1;
  }
  return result;
}

// ---------------------------------------------------------------------
// Files.

int open(const char *path, int flags, ...) {
  va_list ap;
  int mode = 0;
  if (flags & O_CREAT) {
    va_start(ap, flags);
    mode = va_arg(ap, int);
    va_end(ap);
  }
  return answer(sys_open(path, flags, mode));
}
int _open(const char *path, int flags, int mode) {
  return answer(sys_open(path, flags, mode));
}
int close(int fd) { return answer(sys_close(fd)); }
int _close(int fd) { return close(fd); }
ssize_t read(int fd, void *buf, size_t count) { return answer(sys_read(fd, buf, count)); }
int _read(int fd, void *buf, size_t count) { return read(fd, buf, count); }
ssize_t write(int fd, const void *buf, size_t count) {
  return answer(sys_write(fd, buf, count));
}
int _write(int fd, const void *buf, size_t count) { return write(fd, buf, count); }
off_t lseek(int fd, off_t offset, int whence) {
  return answer(sys_lseek(fd, offset, whence));
}
off_t _lseek(int fd, off_t offset, int whence) { return lseek(fd, offset, whence); }
int unlink(const char *path) { return answer(sys_unlink(path)); }
int _unlink(const char *path) { return unlink(path); }
int access(const char *path, int mode) { return answer(sys_access(path, mode)); }
int chdir(const char *path) { return answer(sys_chdir(path)); }
int dup(int fd) { return answer(sys_dup(fd)); }

// Folders, links, the working folder and dup2: the game makes none of
// these calls; its tests do, to lay out and clear away folders of data
// and to catch what the game writes to its streams.
int dup2(int fd, int to) { return answer(sys_dup2(fd, to)); }
int mkdir(const char *path, mode_t mode) { return answer(sys_mkdir(path, (int)mode)); }
int _mkdir(const char *path, mode_t mode) { return mkdir(path, mode); }
int rmdir(const char *path) { return answer(sys_rmdir(path)); }
// As glibc's: an empty folder goes as well as a file.
int remove(const char *path) {
  int result = sys_unlink(path);
  if (result == -21 /* EISDIR */) result = sys_rmdir(path);
  return answer(result);
}
// What a 2.4 kernel can do of unlinkat: names from the working folder.
int unlinkat(int dir, const char *path, int flags) {
  if (dir != AT_FDCWD) {
    errno = ENOSYS;
    return -1;
  }
  return flags & AT_REMOVEDIR ? rmdir(path) : unlink(path);
}
// A file made longer or shorter, and a FIFO: the tests lay out damaged
// data with them.
int truncate(const char *path, off_t length) {
  return answer(sys_truncate(path, (long)length));
}
int mkfifo(const char *path, mode_t mode) {
  return answer(sys_mknod(path, (int)(S_IFIFO | (mode & 07777)), 0));
}
int symlink(const char *target, const char *path) {
  return answer(sys_symlink(target, path));
}
ssize_t readlink(const char *path, char *buf, size_t size) {
  return answer(sys_readlink(path, buf, size));
}
char *getcwd(char *buf, size_t size) {
  if (answer(sys_getcwd(buf, size)) < 0) return NULL;
  return buf;
}
long pathconf(const char *path, int name) {
  (void)path;
  if (name == _PC_PATH_MAX) return 4096;
  if (name == _PC_NAME_MAX) return 255;
  errno = EINVAL;
  return -1;
}
int fcntl(int fd, int cmd, ...) {
  va_list ap;
  long arg;
  va_start(ap, cmd);
  arg = va_arg(ap, long);
  va_end(ap);
  return answer(sys_fcntl(fd, cmd, arg));
}
int ioctl(int fd, unsigned long request, ...) {
  va_list ap;
  void *arg;
  va_start(ap, request);
  arg = va_arg(ap, void *);
  va_end(ap);
  return answer(sys_ioctl(fd, request, arg));
}

// The kernel's struct stat for ARM; struct stat here is glibc's.
struct kernel_stat {
  unsigned long st_dev, st_ino;
  unsigned short st_mode, st_nlink, st_uid, st_gid;
  unsigned long st_rdev, st_size, st_blksize, st_blocks;
  unsigned long st_atime_, st_atime_nsec, st_mtime_, st_mtime_nsec, st_ctime_,
      st_ctime_nsec;
  unsigned long unused4, unused5;
};

static int stat_answer(int result, const struct kernel_stat *k, struct stat *st) {
  if (answer(result) < 0) return -1;
  memset(st, 0, sizeof *st);
  st->st_dev = k->st_dev;
  st->st_ino = k->st_ino;
  st->st_mode = k->st_mode;
  st->st_nlink = k->st_nlink;
  st->st_uid = k->st_uid;
  st->st_gid = k->st_gid;
  st->st_rdev = k->st_rdev;
  st->st_size = k->st_size;
  st->st_blksize = k->st_blksize;
  st->st_blocks = k->st_blocks;
  st->st_atim.tv_sec = k->st_atime_;
  st->st_atim.tv_nsec = k->st_atime_nsec;
  st->st_mtim.tv_sec = k->st_mtime_;
  st->st_mtim.tv_nsec = k->st_mtime_nsec;
  st->st_ctim.tv_sec = k->st_ctime_;
  st->st_ctim.tv_nsec = k->st_ctime_nsec;
  return 0;
}
int fstat(int fd, struct stat *st) {
  struct kernel_stat k;
  return stat_answer(sys_fstat(fd, &k), &k, st);
}
int _fstat(int fd, struct stat *st) { return fstat(fd, st); }
int stat(const char *path, struct stat *st) {
  struct kernel_stat k;
  return stat_answer(sys_stat(path, &k), &k, st);
}
int _stat(const char *path, struct stat *st) { return stat(path, st); }
int lstat(const char *path, struct stat *st) {
  struct kernel_stat k;
  return stat_answer(sys_lstat(path, &k), &k, st);
}

int tcgetattr(int fd, struct termios *t) { return ioctl(fd, TCGETS, t); }
int tcsetattr(int fd, int when, const struct termios *t) {
  return ioctl(fd, TCSETS + when, (void *)t);
}
int isatty(int fd) {
  struct termios t;
  return tcgetattr(fd, &t) == 0;
}
int _isatty(int fd) { return isatty(fd); }

int select(int n, fd_set *in, fd_set *out, fd_set *ex, struct timeval *timeout) {
  return answer(sys_select(n, in, out, ex, timeout));
}

struct handheld_dir {
  int fd, next, end;
  char buf[2048];  // the kernel's entries: ino, off, reclen, name
  struct dirent entry;
};
DIR *opendir(const char *path) {
  DIR *dir;
  int fd = open(path, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return NULL;
  dir = calloc(1, sizeof *dir);
  if (!dir) {
    close(fd);
    errno = ENOMEM;
    return NULL;
  }
  dir->fd = fd;
  return dir;
}
struct dirent *readdir(DIR *dir) {
  const char *at;
  unsigned short length;
  if (dir->next >= dir->end) {
    int got = answer(sys_getdents(dir->fd, dir->buf, sizeof dir->buf));
    if (got <= 0) return NULL;
    dir->next = 0;
    dir->end = got;
  }
  at = dir->buf + dir->next;
  memcpy(&dir->entry, at, 10);
  memcpy(&length, at + 8, 2);
  strncpy(dir->entry.d_name, at + 10, sizeof dir->entry.d_name - 1);
  dir->next += length;
  return &dir->entry;
}
int closedir(DIR *dir) {
  int result = close(dir->fd);
  free(dir);
  return result;
}

// ---------------------------------------------------------------------
// Memory.

void *mmap(void *start, size_t length, int prot, int flags, int fd, off_t offset) {
  // The old mmap call takes its six arguments in memory.
  unsigned long args[6] = {(unsigned long)start, length, prot, flags, fd, offset};
  int result = sys_mmap(args);
  if ((unsigned)result > -4096u) {
    errno = error_number(-result);
    return MAP_FAILED;
  }
  return (void *)result;
}
int munmap(void *start, size_t length) { return answer(sys_munmap(start, length)); }
int getpagesize(void) { return 4096; }

extern char end[];  // the linker's end of the program's data
void *_sbrk(ptrdiff_t increment) {
  static char *top;
  char *old, *want;
  if (!top) top = (char *)sys_brk(0);
  if (top < end) top = end;
  old = top;
  want = top + increment;
  if ((char *)sys_brk(want) < want) {
    errno = ENOMEM;
    return (void *)-1;
  }
  top = want;
  return old;
}

// ---------------------------------------------------------------------
// Time.

int _gettimeofday(struct timeval *tv, void *tz) {
  return answer(sys_gettimeofday(tv, tz));
}
int gettimeofday(struct timeval *tv, void *tz) { return _gettimeofday(tv, tz); }
int nanosleep(const struct timespec *req, struct timespec *rem) {
  return answer(sys_nanosleep(req, rem));
}
int usleep(useconds_t us) {
  struct timespec t = {us / 1000000, (us % 1000000) * 1000};
  return nanosleep(&t, NULL);
}
int sched_yield(void) { return answer(sys_sched_yield()); }

// Random bytes, for the C++ library's std::random_device (the tests draw
// their seeds from it): a 2.4 kernel has no getrandom call, but has
// /dev/urandom.
int getentropy(void *buf, size_t length) {
  int fd, got;
  size_t done = 0;
  if (length > 256) {
    errno = EIO;
    return -1;
  }
  fd = open("/dev/urandom", O_RDONLY);
  if (fd < 0) return -1;
  while (done < length) {
    got = read(fd, (char *)buf + done, length - done);
    if (got <= 0) {
      close(fd);
      errno = EIO;
      return -1;
    }
    done += (size_t)got;
  }
  close(fd);
  return 0;
}

// ---------------------------------------------------------------------
// Processes and signals.

int getpid(void) { return sys_getpid(); }
uid_t geteuid(void) { return sys_geteuid(); }
int _getpid(void) { return getpid(); }
int kill(int pid, int sig) { return answer(sys_kill(pid, sig)); }
void sync(void) { sys_sync(); }
int flock(int fd, int operation) { return answer(sys_flock(fd, operation)); }
int fsync(int fd) { return answer(sys_fsync(fd)); }
int rename(const char *from, const char *to) { return answer(sys_rename(from, to)); }
int _rename(const char *from, const char *to) { return rename(from, to); }
int _kill(int pid, int sig) { return kill(pid, sig); }
int raise(int sig) { return kill(getpid(), sig); }

int execve(const char *path, char *const argv[], char *const envp[]) {
  return answer(sys_execve(path, argv, envp));
}
int execl(const char *path, const char *arg, ...) {
  const char *argv[32];
  va_list ap;
  int n = 0;
  argv[n++] = arg;
  va_start(ap, arg);
  while (arg && n < 31) argv[n++] = arg = va_arg(ap, const char *);
  va_end(ap);
  argv[n] = NULL;
  return execve(path, (char *const *)argv, environ);
}

void _exit(int status) {
  // Ends the calling thread alone; the others die with the first thread
  // (threads.c).
  for (;;) sys_exit(status);
}

// The kernel's sigaction for ARM, and the flags used here.
struct kernel_sigaction {
  void (*handler)(int);
  unsigned long mask;
  unsigned long flags;
  void (*restorer)(void);
};
#define KERNEL_SA_NOCLDSTOP 0x00000001
#define KERNEL_SA_RESTORER 0x04000000
#define KERNEL_SA_RESTART 0x10000000

// newlib's sigset_t has signal n at bit n; the kernel's at bit n - 1.
static unsigned long kernel_mask(sigset_t set) { return (unsigned long)set >> 1; }
static sigset_t newlib_mask(unsigned long mask) { return (sigset_t)(mask << 1); }

static int sigaction_flags(int sig, const struct sigaction *act, struct sigaction *old,
                           unsigned long flags) {
  struct kernel_sigaction k, was;
  if (act) {
    k.handler = act->sa_handler;
    k.mask = kernel_mask(act->sa_mask);
    k.flags = flags | KERNEL_SA_RESTORER;
    if (act->sa_flags & SA_NOCLDSTOP) k.flags |= KERNEL_SA_NOCLDSTOP;
    k.restorer = sys_sigreturn;
  }
  if (answer(sys_sigaction(sig, act ? &k : NULL, &was)) < 0) return -1;
  if (old) {
    old->sa_handler = was.handler;
    old->sa_mask = newlib_mask(was.mask);
    old->sa_flags = was.flags & KERNEL_SA_NOCLDSTOP ? SA_NOCLDSTOP : 0;
  }
  return 0;
}
int sigaction(int sig, const struct sigaction *act, struct sigaction *old) {
  return sigaction_flags(sig, act, old, 0);
}
_sig_func_ptr signal(int sig, _sig_func_ptr handler) {
  struct sigaction act, old;
  memset(&act, 0, sizeof act);
  act.sa_handler = handler;
  // As glibc's signal(): calls that the signal interrupts go on.
  if (sigaction_flags(sig, &act, &old, KERNEL_SA_RESTART) < 0) return SIG_ERR;
  return old.sa_handler;
}
int sigprocmask(int how, const sigset_t *set, sigset_t *old) {
  unsigned long k, was;
  // newlib numbers the ways SIG_SETMASK, SIG_BLOCK, SIG_UNBLOCK; the
  // kernel SIG_BLOCK, SIG_UNBLOCK, SIG_SETMASK.
  static const int kernel_how[] = {2, 0, 1};
  if (how < 0 || how > 2) {
    errno = EINVAL;
    return -1;
  }
  if (set) k = kernel_mask(*set);
  if (answer(sys_sigprocmask(kernel_how[how], set ? &k : NULL, &was)) < 0) return -1;
  if (old) *old = newlib_mask(was);
  return 0;
}
