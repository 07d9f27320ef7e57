#!/bin/bash
# The handheld package as a player uses it: the zip unpacked onto a card,
# its launcher started from another folder by its full name, through a
# symbolic link and by a bare name found on the PATH.  The game must find
# its data and wait on the start screen, its messages in blobmaze.log
# beside the launcher; when it ends, the launcher must hand over to the
# menu.  A broken or missing game must leave a line in blobmaze.log, and
# the menu must come back.
#
#   package_test.sh ZIP SYSROOT
#
# It runs in a root file system made for the test, like the handheld's:
# the ARM libraries of SYSROOT, busybox as the shell, the card at /mnt/sd
# and a stand-in menu at /usr/gp2x/gp2xmenu that notes who started it and
# where.  Every ARM program runs under qemu's ARM926 through a binfmt_misc
# entry of this run's own (the launcher's busybox is Debian's armel, which
# needs that model), the game on SDL's dummy drivers; qemu's log of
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
# busybox's commands, as a handheld's /bin has them.
for applet in $(QEMU_CPU=arm926 "$chroot" "$root" /bin/busybox --list); do
  [ -e "$root/bin/$applet" ] || ln -s busybox "$root/bin/$applet"
done
# Starts the launcher with COMMAND (a busybox shell's), as the menu
# would, in a process group of its own so that the launcher and the game
# can be ended together whenever this ends; sets launcher.
start() {
  rm -f "$root"/tmp/qemu-*.log "$root/tmp/menu" "$folder/blobmaze.log"
  game=""
  setsid env -i PATH=/bin SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QEMU_CPU=arm926 \
    QEMU_LOG=strace QEMU_LOG_FILENAME=/tmp/qemu-%d.log \
    "$chroot" "$root" /bin/sh -c "$1" >"$root/out" 2>"$root/err" &
  launcher=$!
  arm_on_exit "kill -KILL -- -$launcher 2>/dev/null"
}

# Waits for the launcher to hand over to the menu, from the menu's folder.
menu_started() {
  local status=0 want
  for _ in $(seq 300); do
    kill -0 "$launcher" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$launcher" 2>/dev/null && fail "$1: the launcher did not end within 30 s of the game"
  wait "$launcher" || status=$?
  [ -s "$root/tmp/menu" ] || fail "$1: the menu was not started"
  want="pid $launcher in /usr/gp2x as /usr/gp2x/gp2xmenu"
  [ "$(cat "$root/tmp/menu")" = "$want" ] ||
    fail "$1: the menu says \"$(cat "$root/tmp/menu")\", not \"$want\""
  [ "$status" = 0 ] || fail "$1: the launcher ended with status $status"
}

# The launcher started by COMMAND must run the game in its folder, which
# reaches the start screen; SIGTERM ends it, and the launcher hands over
# to the menu.
plays() {
  local how=$1 parent cwd before
  start "$2"
  # The game is the launcher's child.  Start-up is over once it has read
  # a level, the last file it reads; then it draws the start screen and
  # polls for a button.
  for _ in $(seq 600); do
    kill -0 "$launcher" 2>/dev/null || fail "$how: the launcher ended before the game started"
    log=$(grep -lE '"\./levels/level[1-4]",[^)]*\) = [0-9]' "$root"/tmp/qemu-*.log 2>/dev/null |
      head -1 || true)
    if [ -n "$log" ]; then
      game=${log##*/qemu-}
      game=${game%.log}
      break
    fi
    sleep 0.1
  done
  [ -n "$game" ] || fail "$how: the game read no level within a minute"
  parent=$(sed 's/.*) //' "/proc/$game/stat" | cut -d' ' -f2)
  [ "$parent" = "$launcher" ] || fail "$how: the game ($game) is not the launcher's ($launcher) child"
  cwd=$(readlink "/proc/$game/cwd")
  [ "$cwd" = "$folder" ] || fail "$how: the game runs in ${cwd#"$root"}, not in its own folder"

  # Still there a second later, polling: waiting on the start screen.  It
  # rests between its looks at the buttons, so that shows in its sleeps
  # as much as in the processor time it takes.
  before=$(activity)
  sleep 1
  kill -0 "$game" 2>/dev/null || fail "$how: the game ended by itself"
  [ "$(activity)" -gt "$before" ] || fail "$how: the game is stuck instead of polling"

  # The program's SDL turns SIGTERM into a quit, which ends the game on
  # the start screen.
  kill -TERM "$game"
  menu_started "$how"
  [ -s "$folder/blobmaze.log" ] || fail "$how: nothing from the game in blobmaze.log"
  [ ! -s "$root/out" ] && [ ! -s "$root/err" ] || fail "$how: messages outside blobmaze.log"
  echo "PASS: $how: the game ran in its own folder, read its data and waited on the start" \
    "screen, its messages in blobmaze.log; when it ended, the launcher handed over to the menu"
}
# The game's first thread's processor time and sleeps so far: polling,
# resting between looks or not, adds to them; a game stuck waiting does
# not.
activity() {
  local task=/proc/$game/task/$game
  echo $(($(sed 's/.*) //' "$task/stat" | awk '{ print $12 + $13 }') +
    $(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")))
}

plays "by its full name from /tmp" 'cd /tmp && exec /mnt/sd/blobmaze/blobmaze.gpe'
ln -s ../mnt/sd/blobmaze/blobmaze.gpe "$root/tmp/play.gpe"
plays "through a symbolic link" 'cd / && exec /tmp/play.gpe'
plays "by a bare name from the PATH, in /tmp" \
  'cd /tmp && PATH=/bin:/mnt/sd/blobmaze exec blobmaze.gpe'

# A game that cannot start leaves a line in the log, and the menu comes
# back all the same.
mv "$folder/blobmaze" "$folder/blobmaze.real"
echo "not a program" >"$folder/blobmaze"
chmod +x "$folder/blobmaze"
start 'cd /tmp && exec /mnt/sd/blobmaze/blobmaze.gpe'
menu_started "a broken game"
grep -q 'blobmaze.gpe: .*blobmaze could not start' "$folder/blobmaze.log" ||
  fail "a broken game: no line of the launcher's in blobmaze.log"
rm "$folder/blobmaze"
start 'cd /tmp && exec /mnt/sd/blobmaze/blobmaze.gpe'
menu_started "a missing game"
grep -q 'blobmaze.gpe: the game, .* is missing' "$folder/blobmaze.log" ||
  fail "a missing game: no line of the launcher's in blobmaze.log"
echo "PASS: a broken and a missing game each left a line in blobmaze.log, and the menu came back"
