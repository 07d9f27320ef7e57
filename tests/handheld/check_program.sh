#!/bin/bash
# Checks that the handheld's own program is what its kernel runs: a static
# 32-bit ARM executable with no program interpreter, every instruction one
# that an ARM920T has (tests/armv4t.awk), and every system call made the
# old way, "swi 0x900000 + number", with a number that Linux 2.4 has.
# Lists the system calls it makes.
#
#   check_program.sh PROGRAM
set -u
here=$(dirname "$0")
program=$1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# The system calls of Linux 2.4 on ARM that the program may make, by
# number (arch/arm/kernel/calls.S, all there since 2.2 or 2.4.0).
declare -A linux24=(
  [1]=exit [3]=read [4]=write [5]=open [6]=close [10]=unlink [11]=execve [12]=chdir
  [19]=lseek [20]=getpid [33]=access [36]=sync [37]=kill [38]=rename [39]=mkdir [41]=dup [45]=brk [49]=geteuid [54]=ioctl
  [55]=fcntl [64]=getppid [67]=sigaction [78]=gettimeofday [90]=mmap [91]=munmap [106]=stat [107]=lstat [108]=fstat [114]=wait4 [118]=fsync
  [119]=sigreturn [120]=clone [126]=sigprocmask [141]=getdents [142]=_newselect [143]=flock
  [158]=sched_yield [162]=nanosleep [172]=prctl [183]=getcwd)

header=$(arm-none-eabi-readelf -lh "$program") || { fail "not an ELF program: $program"; exit 1; }
grep -q 'Type: *EXEC' <<<"$header" || fail "not a plain executable"
grep -q 'Machine: *ARM' <<<"$header" || fail "not a 32-bit ARM program"
grep -q 'INTERP' <<<"$header" && fail "has a program interpreter: $(grep -A1 INTERP <<<"$header" | tail -1)"
grep -q 'DYNAMIC' <<<"$header" && fail "is dynamically linked"

disassembly=$(arm-none-eabi-objdump -d "$program")
report=$(awk -f "$here/../armv4t.awk" <<<"$disassembly")
while IFS= read -r line; do
  case $line in
    FAIL:*) fail "${line#FAIL: }" ;;
    *) echo "$(basename "$program"): $line" ;;
  esac
done <<<"$report"

# "svc 0x009000NN" (objdump's name for swi); "svc 0x00000000" is EABI's.
calls=""
while read -r number; do
  value=$((16#$number))
  if ((value < 0x900000)); then
    fail "a system call the EABI way: svc 0x$number"
    continue
  fi
  value=$((value - 0x900000))
  name=${linux24[$value]-}
  [ -n "$name" ] || fail "system call $value is not on the list of Linux 2.4's"
  calls="$calls ${name:-$value}"
done < <(awk -F'\t' '$3 ~ /^(svc|swi)/ { sub(/^0x/, "", $4); print $4 }' <<<"$disassembly" | sort -u)
[ -n "$calls" ] || fail "no system calls found"
echo "$(basename "$program"): system calls:$calls"
[ $failed = 0 ] && echo "$(basename "$program"): static, no interpreter, ARMv4T, old-ABI system calls of Linux 2.4"
exit $failed
