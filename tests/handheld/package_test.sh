#!/bin/bash
# The handheld package as a player uses it: the zip unpacked onto a card,
# its launcher started as the menu starts it, from another folder.  The
# game must find its data and wait on the start screen; when it ends, the
# launcher must hand over to the menu.
#
#   package_test.sh ZIP SYSROOT
#
# It runs in a root file system made for the test, like the handheld's:
# the ARM libraries of SYSROOT, busybox as the shell, the card at /mnt/sd
# and a stand-in menu at /usr/gp2x/gp2xmenu that notes who started it and
# where.  Every ARM program runs under qemu's ARM926 through a binfmt_misc
# entry of this run's own, the game on SDL's dummy drivers; qemu's log of
# the game's system calls shows when start-up is over.  Needs root (chroot,
# binfmt_misc); exits 77 (skipped) without it, outside CI.
set -euo pipefail
root="" game=""
zip=$(realpath "$1")
sysroot=$(realpath "$2")
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tools/armlib.sh"

fail() {
  echo "FAIL: $*"
  for f in "$root/out" "$root/err" "$root/tmp/menu"; do
    [ -s "$f" ] && echo "-- ${f#"$root"}:" && cat "$f" && echo
  done
  if [ -n "$game" ] && [ -s "$root/tmp/qemu-$game.log" ]; then
    echo "-- the game's last system calls, apart from the sound's sleeps:"
    grep -vE "clock_nanosleep|clock_gettime" "$root/tmp/qemu-$game.log" | tail -n 15
  fi
  exit 1
}
cannot() {
  [ -n "${CI:-}" ] && { echo "FAIL: $*"; exit 1; }
  echo "skipped: $*"
  exit 77
}
[ "$(id -u)" = 0 ] || cannot "needs root for chroot and binfmt_misc"

root=$(mktemp -d)
arm_on_exit "rm -rf '$root'"
mkdir -p "$root/usr/gp2x" "$root/mnt/sd" "$root/tmp" "$root/bin"
cp -a "$sysroot/lib" "$root/"
cp -a "$sysroot/usr/lib" "$root/usr/"
cp -a "$sysroot/bin/busybox" "$root/bin/"
ln -s busybox "$root/bin/sh"
cat >"$root/usr/gp2x/gp2xmenu" <<'EOF'
#!/bin/sh
echo "pid $$ in $PWD as $0" >/tmp/menu
EOF
chmod +x "$root/usr/gp2x/gp2xmenu"
unzip -q "$zip" -d "$root/mnt/sd" || fail "cannot unzip $zip"
folder=$root/mnt/sd/blobmaze
for f in blobmaze blobmaze.gpe; do
  [ -x "$folder/$f" ] || fail "no program $f in the folder unpacked from the zip"
done

chroot=$(command -v chroot) || cannot "no chroot"
arm_binfmt_on || cannot "binfmt_misc is not available"
# In a process group of its own, so that the launcher and the game can be
# ended together whenever this ends.
setsid env -i PATH=/bin SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QEMU_CPU=arm926 \
  QEMU_LOG=strace QEMU_LOG_FILENAME=/tmp/qemu-%d.log \
  "$chroot" "$root" /bin/sh -c 'cd /tmp && exec /mnt/sd/blobmaze/blobmaze.gpe' \
  >"$root/out" 2>"$root/err" &
launcher=$!
arm_on_exit "kill -KILL -- -$launcher 2>/dev/null"

# The game is the launcher's child.  Start-up is over once it has read a
# level, the last file it reads; then it draws the start screen and polls
# for a button without a pause or a system call.
for _ in $(seq 600); do
  kill -0 "$launcher" 2>/dev/null || fail "the launcher ended before the game started"
  log=$(grep -lE '"\./levels/level[1-4]",[^)]*\) = [0-9]' "$root"/tmp/qemu-*.log 2>/dev/null |
    head -1 || true)
  if [ -n "$log" ]; then
    game=${log##*/qemu-}
    game=${game%.log}
    break
  fi
  sleep 0.1
done
[ -n "$game" ] || fail "the game read no level within a minute"
parent=$(sed 's/.*) //' "/proc/$game/stat" | cut -d' ' -f2)
[ "$parent" = "$launcher" ] || fail "the game ($game) is not the launcher's ($launcher) child"
cwd=$(readlink "/proc/$game/cwd")
[ "$cwd" = "$folder" ] || fail "the game runs in ${cwd#"$root"}, not in its own folder"

# Still there two seconds later, busy, with nothing on standard error:
# waiting on the start screen.
cputime() { sed 's/.*) //' "/proc/$game/task/$game/stat" | awk '{ print $12 + $13 }'; }
before=$(cputime)
sleep 2
kill -0 "$game" 2>/dev/null || fail "the game ended by itself"
[ "$(cputime)" -gt "$before" ] || fail "the game is stuck instead of polling"
[ ! -s "$root/err" ] || fail "messages on standard error"

# The dummy drivers have no buttons, and SDL 1.2's answer to SIGTERM, a
# quit event pushed from the signal handler, can deadlock a game that
# polls without a pause (the handler waits for the event queue's lock,
# which the interrupted poll holds).  So the game is ended outright, as
# when it returns: the launcher must hand over to the menu.
kill -KILL "$game"
for _ in $(seq 300); do
  kill -0 "$launcher" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$launcher" 2>/dev/null && fail "the launcher did not end within 30 s of the game"
status=0
wait "$launcher" || status=$?
[ -s "$root/tmp/menu" ] || fail "the menu was not started"
want="pid $launcher in /usr/gp2x as /usr/gp2x/gp2xmenu"
[ "$(cat "$root/tmp/menu")" = "$want" ] ||
  fail "the menu says \"$(cat "$root/tmp/menu")\", not \"$want\""
[ "$status" = 0 ] || fail "the launcher ended with status $status"
echo "PASS: started from /tmp, the game ran in its own folder, read its data and waited" \
  "on the start screen; when it ended, the launcher handed over to the menu"
