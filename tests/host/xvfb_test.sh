#!/bin/bash
# Plays blobmaze in a window on a private X server with a small window
# manager, as a player would: the start screen, full screen and back, a
# few steps, taps of the sound key, pause by key and by the window's focus,
# a resized window (also far larger than the screen), and quitting while
# paused; then a second game started full screen with too large a scale;
# games ended by signals on the start screen; and last a game whose X
# server goes away during play.
#
#   xvfb_test.sh BLOBMAZE REPOSITORY OUTPUT_DIR
#
# Nothing here waits for a fixed time and hopes: every key is held until
# the game shows that it has seen it (its own variables, read from its
# memory by gamevars.py, or its picture), and every wait has a limit past
# which the test fails.  The lengths of the sound key's taps are the one
# thing timed, as they are what is tried.
#
# Exits 77 (skipped) when a tool is missing, except in CI.
set -u

game=$1
repo=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
screen_w=1024
screen_h=768

for tool in Xvfb evilwm xdotool xwininfo xprop import convert compare identify python3 nm; do
  if ! command -v "$tool" >/dev/null; then
    # In CI a missing tool is a missing install step, not a reason to skip.
    if [ -n "${CI:-}" ]; then
      echo "FAIL: $tool is not installed"
      exit 1
    fi
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out"/*.txt

xvfb_pid=
wm_pid=
game_pid=
watch_pid=
VARS_PID=
cleanup() {
  for pid in $watch_pid ${VARS_PID:-} $game_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -s "$out/game.log" ] && sed 's/^/  game: /' "$out/game.log"
  exit 1
}

# Runs a command until it succeeds, for at most 30 s (a loaded machine is
# slow, not wrong).  waitfor WHAT COMMAND...
waitfor() {
  local what=$1 until=$((SECONDS + 30))
  shift
  until "$@"; do
    [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null &&
      fail "the game ended while waiting until $what"
    [ "$SECONDS" -lt "$until" ] || fail "timed out waiting until $what"
    sleep 0.05
  done
}

# --- The X server and the window manager ---------------------------------

# Xvfb picks a free display number itself and writes it to fd 3 when ready.
display_file="$out/display.txt"
: >"$display_file"
Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp -noreset \
  3>"$display_file" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
has_display() {
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
  [ -s "$display_file" ]
}
waitfor "Xvfb gives its display number" has_display
DISPLAY=":$(head -n1 "$display_file")"
export DISPLAY
echo "X server on $DISPLAY"
root=$(xwininfo -root | awk '/Window id:/ {print $4}')

# A desktop has a window manager: full screen on sdl12-compat goes through
# it.
evilwm >"$out/wm.log" 2>&1 &
wm_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
waitfor "the window manager runs" wm_running

# --- The game and what it shows -------------------------------------------

# start_game [VAR=VALUE...]: starts the game from the repository with these
# settings and waits for its window and its first picture.
window=
start_game() {
  (cd "$repo" && exec env -u SDL_VIDEODRIVER -u BLOBMAZE_FULLSCREEN -u BLOBMAZE_SCALE \
    SDL_AUDIODRIVER=dummy "$@" "$game") >"$out/game.log" 2>&1 &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --name '^blobmaze$' | head -n1)
  [ -n "$window" ] || fail "no window named blobmaze appeared"
  xdotool mousemove --window "$window" 10 10

  # The window has the dude for its icon: a picture and its mask in the
  # window manager's hints (SDL 1.2), or _NET_WM_ICON (SDL 2 beneath).
  local hints
  hints=$(xprop -id "$window" WM_HINTS _NET_WM_ICON 2>&1)
  case $hints in
    *"bitmap id # to use for icon"*"bitmap id # of mask for icon"* | \
      *"_NET_WM_ICON(CARDINAL)"*"Icon (32 x 32)"*) ;;
    *) fail "the window has no icon: $hints" ;;
  esac
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  coproc VARS { exec python3 "$here/gamevars.py" "$game_pid" "$game" serve; }
}

# The game's variables, from its memory.
var() {
  echo "$1" >&"${VARS[1]}"
  local value
  read -r value <&"${VARS[0]}" || fail "could not read $1 from the game"
  echo "$value"
}
is() { [ "$(var "$1")" = "$2" ]; }
isnot() { [ "$(var "$1")" != "$2" ]; }

# shot NAME [root]: a screenshot of the game's window, or of the screen.
shot() {
  if [ "${2:-}" = root ]; then
    import -window root "$out/$1.png" 2>/dev/null
  else
    import -window "$window" "$out/$1.png" 2>/dev/null
  fi
}

size() { identify -format '%wx%h' "$out/$1.png"; }

# Where the game's 256 x 128 picture goes in a w x h window: the factor and
# the offsets, as the host lays it out.
layout() {
  local w=$1 h=$2 f
  f=$((w / 256 < h / 128 ? w / 256 : h / 128))
  echo "$f $(((w - 256 * f) / 2)) $(((h - 128 * f) / 2))"
}

# picture SHOT: whether the shot holds the game's picture blown up by the
# largest whole factor that fits it, centred, every pixel a block of one
# colour, and black round it.  Says what is wrong in $wrong.
wrong=
picture() {
  local shot="$out/$1.png" w h f x y pw ph differ brightest
  read -r w h < <(identify -format '%w %h' "$shot")
  read -r f x y < <(layout "$w" "$h")
  pw=$((256 * f))
  ph=$((128 * f))
  laid_out="${w}x$h, the picture ${f}x at $x,$y"
  convert "$shot" -crop "${pw}x${ph}+$x+$y" +repage "$out/inner.png"
  if [ "$(identify -format '%k' "$out/inner.png")" -le 8 ]; then
    wrong="$1: nothing drawn? ($laid_out)"
    return 1
  fi
  convert "$out/inner.png" -sample 256x128 -sample "${pw}x$ph" "$out/blocks.png"
  differ=$(compare -metric AE "$out/inner.png" "$out/blocks.png" null: 2>&1)
  if [ "$differ" != "0" ]; then
    wrong="$1: $differ pixels are not in ${f}x$f blocks ($laid_out)"
    return 1
  fi
  brightest=$(convert "$shot" -fill black \
    -draw "rectangle $x,$y $((x + pw - 1)),$((y + ph - 1))" -format '%[max]' info:)
  if [ "$brightest" != "0" ]; then
    wrong="$1: not black round the picture ($laid_out)"
    return 1
  fi
}
check_picture() {
  picture "$1" || fail "$wrong"
  echo "  $laid_out"
}
# shows SHOT [WINDOW]: the window (or the screen) shows the picture so.
shows() { shot "$@" && picture "$1"; }

# sign SHOT X Y W H: whether the box (in the picture's pixels) of the window
# in SHOT holds one of the host's signs, white on black.
sign() {
  local shot="$out/$1.png" w h f x y
  read -r w h < <(identify -format '%w %h' "$shot")
  read -r f x y < <(layout "$w" "$h")
  convert "$shot" -crop "$(($4 * f))x$(($5 * f))+$((x + $2 * f))+$((y + $3 * f))" +repage \
    "$out/$1-sign.png"
  [ "$(identify -format '%k' "$out/$1-sign.png")" = 2 ] &&
    [ "$(convert "$out/$1-sign.png" -format '%[max]' info:)" != 0 ]
}
# The sound switch's sign sits top right, "Paused" in the middle.
soundsign() { shot "$1" && sign "$1" 197 2 57 11; }
nosoundsign() { shot "$1" && ! sign "$1" 197 2 57 11; }
pausesign() { shot "$1" && sign "$1" 89 53 78 22; }
nopausesign() { shot "$1" && ! sign "$1" 89 53 78 22; }

# hold KEY FLAG: holds the key until the game's flag for it is set, then
# lets go until it is clear again.
hold() {
  xdotool keydown "$1"
  waitfor "the game sees $1 pressed" is "$2" 1
  xdotool keyup "$1"
  waitfor "the game sees $1 let go" is "$2" 0
}

# tap SECONDS PLACE: holds Q that long, then waits until the game has
# seen the release (q_down clear).  Says how often sound_on changed
# meanwhile.  The sign shows for a second from the change: if a shot
# catches it in time, it is kept for that state, and must look the same
# each time.
changed() { [ "$(wc -l <"$out/watch.txt")" -gt 1 ]; }
watched() { [ "$(tail -n1 "$out/watch.txt" | cut -d' ' -f2)" = "$(var sound_on)" ]; }
ms() { echo $(($(date +%s%N) / 1000000)); }
tap() {
  local seconds=$1 place=$2 changes state seen_at
  waitfor "no sound sign shows" nosoundsign before-tap
  rm -f "$out/watch.txt"
  python3 "$here/gamevars.py" "$game_pid" "$game" watch sound_on >"$out/watch.txt" &
  watch_pid=$!
  waitfor "the watch starts" test -s "$out/watch.txt"
  xdotool keydown q
  sleep "$seconds"
  xdotool keyup q
  waitfor "sound_on changes" changed
  seen_at=$(ms)
  until soundsign tap; do
    [ $(($(ms) - seen_at)) -lt 700 ] || break
  done
  state=$(tail -n1 "$out/watch.txt" | cut -d' ' -f2)
  if sign tap 197 2 57 11; then
    if [ -e "$out/sign-$state.png" ]; then
      [ "$(compare -metric AE "$out/tap-sign.png" "$out/sign-$state.png" null: 2>&1)" = 0 ] ||
        fail "the sign for sound_on=$state is not the same each time"
    else
      cp "$out/tap-sign.png" "$out/sign-$state.png"
    fi
  fi
  waitfor "the game sees Q let go" is q_down 0
  waitfor "the watch has seen all" watched
  kill "$watch_pid"
  wait "$watch_pid" 2>/dev/null
  watch_pid=
  changes=$(($(wc -l <"$out/watch.txt") - 1))
  echo "  Q held $seconds s $place: sound_on changed $changes time(s)"
  [ "$changes" = 1 ] || fail "a tap of $seconds s $place changed the sound $changes times"
}

# Every frame of play starts by setting sec: frame_passes LAST says
# whether one has, within 3 s, since sec was LAST.
frame_passes() {
  local until=$((SECONDS + 3))
  while [ "$SECONDS" -lt "$until" ]; do
    isnot sec "$1" && return 0
    sleep 0.05
  done
  return 1
}

# The ghosts catch the player now and then: play_on waits for a frame of
# play, getting the game there from a lost life, or from game over and a
# new game's start screen.
play_on() {
  local last
  for _ in 1 2 3; do
    last=$(var sec)
    frame_passes "$last" && return 0
    xdotool keydown space
    frame_passes "$last"
    xdotool keyup space
  done
  frame_passes "$(var sec)" || fail "the game does not play"
}

# cpu SECONDS: the share of one core the game used over that time, in
# tenths of a percent.
cputicks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
cpu() {
  local before after hz
  hz=$(getconf CLK_TCK)
  before=$(cputicks)
  sleep "$1"
  after=$(cputicks)
  echo $(((after - before) * 1000 / hz / $1))
}

game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }
ends_with_0() {
  waitfor "the game ends" game_ended
  wait "$game_pid"
  local status=$?
  game_pid=
  if [ -n "${VARS_PID:-}" ]; then
    kill "$VARS_PID" 2>/dev/null
    wait "$VARS_PID" 2>/dev/null
  fi
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
}

# --- A game in a window -----------------------------------------------------

echo "A game in a window:"
start_game
waitfor "the start screen shows" shows start
# 1024 x 768 takes 4 times the picture; 3 is the most unless asked.
[ "$(size start)" = 768x384 ] || fail "the window is $(size start), not 768x384"
check_picture start

tap 0.1 "on the start screen"
tap 0.5 "on the start screen"

# Alt+Enter and F11: full screen and back, on the start screen, which
# they must not leave.
xdotool key alt+Return
waitfor "the game fills the screen" shows fullscreen root
check_picture fullscreen
xdotool key F11
waitfor "the window comes back" shows window
[ "$(size window)" = 768x384 ] || fail "the window came back $(size window), not 768x384"
check_picture window
is sec 0 || fail "Alt+Enter started the game"

xdotool keydown space
waitfor "play starts" isnot sec 0
xdotool keyup space
play_on
shot play
check_picture play
for step in Right:d_down Down:k_down e:e_down k:k_down Left:e_down o:o_down d:d_down Up:o_down; do
  hold "${step%%:*}" "${step##*:}"
done
play_on
shot moved
check_picture moved
changed=$(compare -metric AE "$out/play.png" "$out/moved.png" null: 2>&1)
[ "$changed" != "0" ] || fail "the picture did not change while playing"

# The sound key, tapped for as long as players do: once each, and the
# sign shows the new state for about a second.
before=$(var sound_on)
for seconds in 0.02 0.1 0.25 0.6 1.2; do tap "$seconds" "in play"; done
[ "$(var sound_on)" != "$before" ] || fail "five taps left the sound as it was"
for state in 0 1; do
  [ -e "$out/sign-$state.png" ] || fail "no shot caught the sign for sound_on=$state"
done
[ "$(compare -metric AE "$out/sign-0.png" "$out/sign-1.png" null: 2>&1)" != 0 ] ||
  fail "the sign is the same for sound on and off"
waitfor "the sound sign goes" nosoundsign nosign

# P pauses: no frame passes, "Paused" shows, and the machine rests.
play_on
xdotool key p
waitfor "\"Paused\" shows" pausesign paused
check_picture paused
sec=$(var sec)
used=$(cpu 3)
is sec "$sec" || fail "frames went on while paused"
echo "  paused for 3 s: no frame, CPU $((used / 10)).$((used % 10)) % of a core"
[ "$used" -le 30 ] || fail "the paused game used $((used / 10)).$((used % 10)) % of a core"
xdotool key p
waitfor "play goes on" isnot sec "$sec"
waitfor "\"Paused\" goes" nopausesign resumed

# The window in the background pauses too, until it is back.
play_on
xdotool windowfocus "$root"
waitfor "the game pauses in the background" pausesign away
sec=$(var sec)
xdotool windowfocus "$window"
waitfor "play goes on with the focus back" isnot sec "$sec"
echo "  paused while in the background, going on after"

# Resized: the largest whole factor that fits, centred on black.
# Into the corner first, so that the larger sizes stay on the screen.
resizedfrom() { shot "$2" && [ "$(size "$2")" != "$1" ] && picture "$2"; }
was=$(size play)
xdotool windowmove --sync "$window" 0 0
for wanted in 900x500 600x400 1000x300; do
  xdotool windowsize "$window" "${wanted%x*}" "${wanted#*x}"
  waitfor "the window is resized to about $wanted" resizedfrom "$was" "resized-$wanted"
  check_picture "resized-$wanted"
  was=$(size "resized-$wanted")
done
# Far larger than the screen: no larger than the screen.
xdotool windowsize "$window" 32767 32767
waitfor "the window is resized to the screen" resizedfrom "$was" resized-huge
check_picture resized-huge
[ "$(size resized-huge)" = "${screen_w}x$screen_h" ] ||
  fail "asked for 32767 x 32767, the window is $(size resized-huge), not the screen's size"

# Closed while paused: the game ends as from the quit button.
xdotool key p
waitfor "\"Paused\" shows" pausesign paused
python3 "$here/closewindow.py" "$window" || fail "could not ask the window to close"
ends_with_0
echo "  closed while paused: status 0"

# --- A game started full screen, asked for too large a window ---------------

echo "A game full screen, BLOBMAZE_SCALE=8:"
start_game BLOBMAZE_FULLSCREEN=1 BLOBMAZE_SCALE=8
waitfor "the game fills the screen" shows fullscreen8 root
check_picture fullscreen8
xdotool key F11
waitfor "the window comes" shows window8
[ "$(size window8)" = 1024x512 ] || fail "the window is $(size window8), not 1024x512"
check_picture window8
grep -qx "blobmaze: BLOBMAZE_SCALE=8 makes a 2048 x 1024 window, larger than the 1024 x 768 screen; using 4" \
  "$out/game.log" || fail "no word of the scale cut to the screen"
xdotool key p
waitfor "\"Paused\" shows" pausesign paused8
xdotool key Escape
ends_with_0
echo "  quit with Escape while paused: status 0"

# --- Signals ------------------------------------------------------------------

# ends_at_signal SIGNAL COUNT: sends the game the signal COUNT times at
# once; it ends within 2 s, status 0, having said nothing of it.
ends_at_signal() {
  local until=$((SECONDS + 2)) status i
  for ((i = 0; i < $2; i++)); do kill "-$1" "$game_pid"; done
  while kill -0 "$game_pid" 2>/dev/null; do
    [ "$SECONDS" -le "$until" ] || fail "SIG$1 x $2: the game still runs after 2 s"
    sleep 0.02
  done
  wait "$game_pid"
  status=$?
  game_pid=
  kill "$VARS_PID" 2>/dev/null
  wait "$VARS_PID" 2>/dev/null
  [ "$status" -eq 0 ] || fail "SIG$1 x $2: the game ended with status $status"
  [ "$(cat "$out/game.log")" = "$progress" ] || fail "SIG$1 x $2: the game said more"
}
progress="Iniciada la SDL, Intentando poner el modo de Video...Modo de video puesto"

echo "Signals on the start screen:"
for signal in TERM:1 TERM:20 INT:1 HUP:1 TERM:1 TERM:20 INT:20 HUP:20; do
  start_game
  waitfor "the start screen shows" shows signal-start
  ends_at_signal "${signal%:*}" "${signal#*:}"
  echo "  SIG${signal%:*} x ${signal#*:}: status 0"
done

# --- The display goes away --------------------------------------------------

echo "The X server goes away during play:"
start_game
xdotool keydown space
waitfor "play starts" isnot sec 0
xdotool keyup space
play_on
kill "$xvfb_pid"
lost_at=$(ms)
until game_ended; do
  [ $(($(ms) - lost_at)) -le 5000 ] || fail "the game still runs 5 s after its X server ended"
  sleep 0.02
done
took=$(($(ms) - lost_at))
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 1 ] || fail "without its display the game ended with status $status"
[ "$(cat "$out/game.log")" = "${progress}blobmaze: lost the display $DISPLAY (its X server has gone away)" ] ||
  fail "without its display the game said other than one line"
echo "  ended $took ms after the X server, status 1, one line"
[ "$took" -le 2000 ] || fail "the game took $took ms to end without its display"

echo "PASS: windows with their icon and full screen fit, keys seen, one flip a tap, pause, quit," \
  "signals quit, a lost display ends the game"
