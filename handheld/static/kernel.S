@ The handheld's kernel, as the program calls it: Linux 2.4's old ARM
@ system-call convention, "swi 0x900000 + number", arguments in r0-r6,
@ the result (or minus an error number) in r0.  Every call the program
@ makes is one of these; none goes through "svc 0", which only a kernel
@ built for EABI knows.
@
@ Each sys_NAME returns the kernel's answer as it is; linux.c turns
@ errors into errno.  Each is a section of its own, so that a program
@ carries only the calls it makes (the game's tests make a few more).

	.text
	.arm

#define OLD_ABI 0x900000

@ Up to four arguments, in r0-r3 already.
#define CALL(name, number) \
	.section .text.sys_##name, "ax", %progbits; \
	.global sys_##name; \
	.type sys_##name, %function; \
sys_##name: \
	swi OLD_ABI + number; \
	bx lr; \
	.size sys_##name, . - sys_##name

@ Five or six arguments: the fifth and sixth come on the stack.
#define CALL6(name, number) \
	.section .text.sys_##name, "ax", %progbits; \
	.global sys_##name; \
	.type sys_##name, %function; \
sys_##name: \
	stmfd sp!, {r4, r5}; \
	ldr r4, [sp, #8]; \
	ldr r5, [sp, #12]; \
	swi OLD_ABI + number; \
	ldmfd sp!, {r4, r5}; \
	bx lr; \
	.size sys_##name, . - sys_##name

CALL(exit, 1)
CALL(read, 3)
CALL(write, 4)
CALL(open, 5)
CALL(close, 6)
CALL(unlink, 10)
CALL(execve, 11)
CALL(chdir, 12)
CALL(mknod, 14)
CALL(lseek, 19)
CALL(getpid, 20)
CALL(access, 33)
CALL(sync, 36)
CALL(kill, 37)
CALL(rename, 38)
CALL(mkdir, 39)
CALL(rmdir, 40)
CALL(dup, 41)
CALL(brk, 45)
CALL(geteuid, 49)
CALL(ioctl, 54)
CALL(fcntl, 55)
CALL(dup2, 63)
CALL(getppid, 64)
CALL(sigaction, 67)
CALL(gettimeofday, 78)
CALL(symlink, 83)
CALL(readlink, 85)
CALL(mmap, 90)
CALL(munmap, 91)
CALL(truncate, 92)
CALL(stat, 106)
CALL(lstat, 107)
CALL(fstat, 108)
CALL(wait4, 114)
CALL(fsync, 118)
CALL(sigprocmask, 126)
CALL(getdents, 141)
CALL6(select, 142)
CALL(flock, 143)
CALL(sched_yield, 158)
CALL(nanosleep, 162)
CALL(prctl, 172)
CALL(getcwd, 183)

	.text

@ The signal handlers return through here (SA_RESTORER), so that nothing
@ depends on where the kernel would put its own return code.
	.global sys_sigreturn
	.type sys_sigreturn, %function
sys_sigreturn:
	swi OLD_ABI + 119
	.size sys_sigreturn, . - sys_sigreturn

@ int sys_clone(int flags, void *stack, void (*run)(void *), void *thread)
@ Starts run(thread) on its own stack, sharing everything with this
@ thread.  Returns the new thread's id, or minus an error number.  When
@ run returns, the thread stores 1 in the word at thread + 0, its last
@ touch of memory, and ends: after that its stack may be freed.
	.global sys_clone
	.type sys_clone, %function
sys_clone:
	stmfd sp!, {r4, r5, lr}
	mov r4, r2
	mov r5, r3
	swi OLD_ABI + 120
	cmp r0, #0
	ldmnefd sp!, {r4, r5, pc}
	@ The new thread, on its own stack, with r4 and r5 as they were.
	mov r0, r5
	mov lr, pc
	bx r4
	mov r0, #1
	str r0, [r5]
	mov r0, #0
	swi OLD_ABI + 1
	.size sys_clone, . - sys_clone

	.section .note.GNU-stack, "", %progbits
