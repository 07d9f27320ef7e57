#!/bin/bash
# The desktop game as a player gets it, started from folders that are not
# its own.
#
#   install_test.sh program BUILD SOURCE VERSION
#       the built program: --help and --version, the command line reaches
#       the game, and it plays from the source tree wherever it starts
#   install_test.sh install BUILD SOURCE VERSION
#       cmake --install into a scratch prefix: the files, the validators of
#       the menu entry and the AppStream metadata, the manual page, and the
#       installed program started from elsewhere
#   install_test.sh package BUILD SOURCE VERSION
#       the .deb of "cmake --build BUILD --target package": its files,
#       unpacked with dpkg-deb and started from elsewhere, and lintian
set -u
mode=$1
build=$2
source=$(realpath "$3")
version=$4

tmp=$(mktemp -d)
# The programs started here keep their scores and settings in the test's
# folder, never in the tester's home.
mkdir "$tmp/home" "$tmp/data" "$tmp/config"
export HOME=$tmp/home XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# Runs a command, showing what it says, and fails with its name if it does.
check() {
  echo "\$ $*"
  "$@" || fail "$1 failed"
}

started="Iniciada la SDL, Intentando poner el modo de Video...Modo de video puesto"

# startscreen PROGRAM FOLDER [ARGUMENT...]
# Starts the program in FOLDER on the dummy drivers (the audio driver is
# $audio, dummy by default), waits until the game has its screen, then
# asks it to quit as closing its window would: SDL turns SIGTERM into that.
# It must leave from the start screen, status 0, having said nothing but
# its two progress messages.  Sets played_in to its working folder.
startscreen() {
  local program=$1 folder=$2
  shift 2
  # Emptied here, not only by the redirection in the background: the last
  # game's words must not be taken for this one's.
  : >"$tmp/out"
  : >"$tmp/err"
  (cd "$folder" && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER="${audio:-dummy}" \
    stdbuf -o0 "$program" "$@") >"$tmp/out" 2>"$tmp/err" &
  game_pid=$!
  for _ in $(seq 200); do
    grep -q "Modo de video puesto" "$tmp/out" && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
  done
  played_in=$(readlink "/proc/$game_pid/cwd")
  kill -TERM "$game_pid" 2>/dev/null
  wait "$game_pid"
  local status=$?
  game_pid=
  # SDL's disk audio driver says where it writes.
  if [ "${audio:-}" = disk ]; then
    grep -v -e "SDL disk writer" -e "Writing to file" -e "^$" "$tmp/err" >"$tmp/err.rest"
    mv "$tmp/err.rest" "$tmp/err"
  fi
  [ "$status" = 0 ] && [ ! -s "$tmp/err" ] && [ "$(cat "$tmp/out")" = "$started" ] ||
    fail "$program $* from $folder: status $status, said: $(cat "$tmp/out" "$tmp/err")"
}

# plays PROGRAM DATA: started from an empty folder, the program plays in
# the data folder DATA.
plays() {
  local empty
  empty=$(mktemp -d "$tmp/elsewhere.XXXXXX")
  startscreen "$1" "$empty"
  [ "$played_in" = "$(realpath "$2")" ] || fail "$1 played in $played_in, not in $2"
  echo "ok: $1, started in $empty, played in $played_in"
}

# The files an install puts under its prefix, sorted, one a line.
installed_files() {
  (
    cd "$source" || exit 1
    echo games/blobmaze
    for f in levels/* gfx/* sounds/*; do echo "share/games/blobmaze/$f"; done
    cd dist || exit 1
    for f in icons/*/apps/blobmaze.png; do echo "share/icons/hicolor/${f#icons/}"; done
    echo share/applications/blobmaze.desktop
    echo share/metainfo/io.github.blobmaze.blobmaze.metainfo.xml
    echo share/man/man6/blobmaze.6.gz
    echo share/doc/blobmaze/changelog.gz
    echo share/doc/blobmaze/copyright
  ) | LC_ALL=C sort
}

# has_files PREFIX: PREFIX holds exactly the installed files, the game's
# data the same as in the source tree.
has_files() {
  diff -u <(installed_files) <(cd "$1" && find . -type f -o -type l | sed 's|^\./||' |
    LC_ALL=C sort) || fail "the files under $1 are not the ones expected (- missing, + extra)"
  for f in "$source"/levels/* "$source"/gfx/* "$source"/sounds/*; do
    cmp -s "$f" "$1/share/games/blobmaze/${f#"$source"/}" || fail "${f#"$source"/} differs"
  done
  [ -x "$1/games/blobmaze" ] || fail "$1/games/blobmaze cannot be run"
}

program_test() {
  local program=$build/blobmaze help

  # Answered before the game starts: no display needed, nothing of SDL.
  help=$(env -u DISPLAY -u SDL_VIDEODRIVER "$program" -n --help 2>"$tmp/err") ||
    fail "--help ended with status $?"
  [ ! -s "$tmp/err" ] || fail "--help said on stderr: $(cat "$tmp/err")"
  echo "$help" | head -n1 | grep -qx "Usage: blobmaze \[OPTION\]\.\.\." ||
    fail "--help does not start with its usage line: $help"
  echo "$help" | grep -qx "  $source" || fail "--help does not list the source tree"
  [ "$(env -u DISPLAY -u SDL_VIDEODRIVER "$program" --version 2>&1)" = "blobmaze $version" ] ||
    fail "--version does not say blobmaze $version"
  # An answer that cannot be written is a failure, and says so.
  for answer in "--help:help text" "--version:version"; do
    option=${answer%%:*}
    "$program" "$option" >/dev/full 2>"$tmp/err" &&
      fail "$option into a full disk ended with status 0"
    [ "$(cat "$tmp/err")" = "blobmaze: could not write the ${answer#*:}: No space left on device" ] ||
      fail "$option into a full disk said: $(cat "$tmp/err")"
  done
  echo "ok: --help and --version"

  # Every other argument is the game's: -n, after one it ignores, still
  # keeps the audio (here written to a file) shut.
  audio=disk
  export SDL_DISKAUDIOFILE=$tmp/sound
  startscreen "$program" "$tmp" -x -n
  [ ! -e "$tmp/sound" ] || fail "blobmaze -x -n opened the audio"
  startscreen "$program" "$tmp" -x
  [ -e "$tmp/sound" ] || fail "blobmaze -x did not open the audio"
  unset audio SDL_DISKAUDIOFILE
  echo "ok: the command line reaches the game"

  # The build's program has no installed data beside it.
  plays "$program" "$source"
}

install_test() {
  local prefix=$tmp/prefix
  cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$tmp/install.log")"
  has_files "$prefix"
  echo "ok: installed files"

  check desktop-file-validate "$prefix/share/applications/blobmaze.desktop"
  check appstreamcli validate --no-net --pedantic \
    "$prefix/share/metainfo/io.github.blobmaze.blobmaze.metainfo.xml"
  local warnings
  warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/blobmaze.6.gz" 2>&1 \
    >/dev/null)
  [ -z "$warnings" ] || fail "the manual page: $warnings"
  echo "ok: the manual page reads without warnings"

  # Each release is named alike everywhere.
  zcat "$prefix/share/doc/blobmaze/changelog.gz" | head -n1 | grep -q "^blobmaze ($version) " ||
    fail "the changelog's newest entry is not $version"
  grep -m1 '<release ' "$prefix/share/metainfo/io.github.blobmaze.blobmaze.metainfo.xml" |
    grep -q "version=\"$version\"" || fail "the AppStream metadata's newest release is not $version"
  zcat "$prefix/share/man/man6/blobmaze.6.gz" | grep -q "^\.TH .*\"blobmaze $version\"" ||
    fail "the manual page is not of $version"
  echo "ok: changelog, metadata and manual page are of $version"

  plays "$prefix/games/blobmaze" "$prefix/share/games/blobmaze"
  # Started through a link from elsewhere, it still finds its data.
  mkdir "$tmp/bin"
  ln -s "$prefix/games/blobmaze" "$tmp/bin/blobmaze"
  plays "$tmp/bin/blobmaze" "$prefix/share/games/blobmaze"
  knows_no_source "$prefix/games/blobmaze"
  # Without its installed data it has none: the source tree it was built
  # from is the build tree's program's alone.
  rm -r "$prefix/share/games/blobmaze"
  local empty
  empty=$(mktemp -d "$tmp/elsewhere.XXXXXX")
  (cd "$empty" && SDL_VIDEODRIVER=dummy "$prefix/games/blobmaze") >"$tmp/out" 2>"$tmp/err" &&
    fail "the installed program without its data ended with status 0"
  [ "$(cat "$tmp/err")" = "blobmaze: found no levels/, gfx/ and sounds/ in the working folder ($empty) or $prefix/share/games/blobmaze" ] ||
    fail "the installed program without its data said: $(cat "$tmp/err")"
  echo "ok: the installed program without its data says where it looked, and ends"
}

# knows_no_source PROGRAM: an installed program neither names the source
# tree it was built from nor looks there.
knows_no_source() {
  env -u DISPLAY "$1" --help | grep -qxF "  $source" && fail "$1 --help names the source tree"
  # Its debugging information may name the sources; the program may not.
  objcopy --strip-debug "$1" "$tmp/stripped" || fail "objcopy $1 failed"
  grep -qaF "$source" "$tmp/stripped" && fail "$1 holds the source tree's name"
  echo "ok: $1 knows no source tree"
}

package_test() {
  rm -f "$build"/blobmaze_*.deb
  cmake --build "$build" --target package >"$tmp/package.log" 2>&1 ||
    fail "the package target failed: $(cat "$tmp/package.log")"
  local debs=("$build"/blobmaze_*.deb)
  [ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "no one .deb in $build: ${debs[*]}"
  local deb=${debs[0]}
  echo "== $deb"
  dpkg-deb --field "$deb"
  dpkg-deb --contents "$deb"

  for field in "Package blobmaze" "Version $version" "Section games"; do
    [ "$(dpkg-deb --field "$deb" "${field%% *}")" = "${field#* }" ] ||
      fail "the package's ${field%% *} is not ${field#* }"
  done
  local root=$tmp/root
  check dpkg-deb -x "$deb" "$root"
  has_files "$root/usr"
  plays "$root/usr/games/blobmaze" "$root/usr/share/games/blobmaze"
  knows_no_source "$root/usr/games/blobmaze"

  echo "\$ lintian $deb"
  lintian --fail-on error --display-level ">=info" "$deb" || fail "lintian found errors"
  echo "ok: lintian found no errors"
}

case $mode in
  program) program_test ;;
  install) install_test ;;
  package) package_test ;;
  *) fail "unknown mode $mode" ;;
esac
echo "PASS: $mode"
