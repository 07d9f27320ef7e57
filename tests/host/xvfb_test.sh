#!/bin/bash
# Plays blobmaze in a window on a private X server: start, a few steps,
# quit, with screenshots on the way.
#
#   xvfb_test.sh BLOBMAZE REPOSITORY OUTPUT_DIR
#
# Exits 77 (skipped) when Xvfb, xdotool, xprop or ImageMagick is missing.
set -u

game=$1
repo=$2
out=$3
scale=3
want_size="$((256 * scale))x$((128 * scale))"

for tool in Xvfb xdotool xprop import convert compare identify; do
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
rm -f "$out"/*.png "$out"/game.log

xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -s "$out/game.log" ] && sed 's/^/  game: /' "$out/game.log"
  exit 1
}

# Xvfb picks a free display number itself and writes it to fd 3 when ready.
display_file="$out/display"
: >"$display_file"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" \
  >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
  sleep 0.1
done
[ -s "$display_file" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n1 "$display_file")"
echo "X server on $DISPLAY"

(cd "$repo" && exec env -u SDL_VIDEODRIVER -u BLOBMAZE_FULLSCREEN \
  SDL_AUDIODRIVER=dummy BLOBMAZE_SCALE=$scale "$game") >"$out/game.log" 2>&1 &
game_pid=$!

window=$(timeout 10 xdotool search --sync --name '^blobmaze$' | head -n1)
[ -n "$window" ] || fail "no window named blobmaze appeared"
xdotool mousemove --window "$window" 10 10

# The window has the dude for its icon: a picture and its mask in the
# window manager's hints (SDL 1.2), or _NET_WM_ICON (SDL 2 beneath).
hints=$(xprop -id "$window" WM_HINTS _NET_WM_ICON 2>&1)
case $hints in
  *"bitmap id # to use for icon"*"bitmap id # of mask for icon"* | \
    *"_NET_WM_ICON(CARDINAL)"*"Icon (32 x 32)"*) ;;
  *) fail "the window has no icon: $hints" ;;
esac
xdotool windowfocus --sync "$window" 2>/dev/null || true

shot() {
  import -window "$window" "$out/$1.png" || fail "could not take screenshot $1"
}

# Holds a key long enough for the game to see it in one of its 80 ms
# frames, then lets it go.
press() {
  xdotool keydown "$1"
  sleep 0.25
  xdotool keyup "$1"
  sleep 0.25
}

# Every pixel of the game should be a scale x scale block of one colour.
check_scaled() {
  local shot="$out/$1.png" size colours blocky differ
  size=$(identify -format '%wx%h' "$shot")
  [ "$size" = "$want_size" ] || fail "$1 is $size, not $want_size"
  colours=$(identify -format '%k' "$shot")
  [ "$colours" -gt 8 ] || fail "$1 has only $colours colours: nothing drawn?"
  blocky="$out/$1-blocks.png"
  convert "$shot" -sample 256x128 -sample "$want_size" "$blocky"
  differ=$(compare -metric AE "$shot" "$blocky" null: 2>&1)
  [ "$differ" = "0" ] || fail "$1: $differ pixels are not in ${scale}x$scale blocks"
  rm -f "$blocky"
}

sleep 1
shot start
check_scaled start

press space
sleep 0.5
shot play
check_scaled play

for key in Right Down e k Left o d Up; do press "$key"; done
shot moved
check_scaled moved

changed=$(compare -metric AE "$out/play.png" "$out/moved.png" null: 2>&1)
[ "$changed" != "0" ] || fail "the picture did not change while playing"
changed=$(compare -metric AE "$out/start.png" "$out/play.png" null: 2>&1)
[ "$changed" != "0" ] || fail "space did not start the game"

xdotool key Escape
for _ in $(seq 50); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end on Escape"
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the game ended with status $status"

echo "PASS: window $want_size with its icon, drawn in ${scale}x$scale blocks, moved, quit with 0"
