/* SDL's threads on the handheld: the number threads.c gives a thread. */
typedef int SYS_ThreadHandle;
