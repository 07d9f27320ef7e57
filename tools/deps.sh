#!/bin/sh
# Installs the Debian 12 packages that blobmaze needs, when they are
# missing.
#
#   tools/deps.sh          what building and playing the game need
#   tools/deps.sh web      what building the web page needs
#   tools/deps.sh PRESET   what a workflow preset of CMakePresets.json
#                          needs: play, quick (the tests that need
#                          nothing but the build), desktop or sanitizers
#   tools/deps.sh test     all of that, and what the tests need too
#   tools/deps.sh dev      all of that, and the tools that docs/HACKING.md
#                          has a contributor run: clang-format, valgrind,
#                          gdb, shellcheck
#   tools/deps.sh only PACKAGE...
#                          those packages alone, without what they
#                          recommend (the ARM scripts' tools)
#
# As root it installs what is missing with apt-get; as anyone else it
# only says what is missing and the exact line that installs it, and
# fails.
set -e

# Building and playing (python3 makes the controls' code and texts from
# input/controls.txt).
play_packages="build-essential cmake pkg-config libsdl1.2-dev libsdl-image1.2-dev
  libsdl-mixer1.2-dev python3"

# Building the web page.
web_packages="emscripten"

# Building the game's tests, and running those that need nothing but the
# build (python3 is found by the configure step).
quick_packages="libpng-dev libgtest-dev libbenchmark-dev python3"

# Running every test, a line for each kind: the game's tests and the
# benchmark (above); the window test; the asset checks; the install and package
# tests (CPack needs file, then the validators and lintian): what the
# desktop build's tests need.  Then the fuzz target (clang and its
# libFuzzer); the tests on sdl12-compat; the web page test's browser.
desktop_packages="$quick_packages
  xvfb xdotool imagemagick x11-utils evilwm
  python3-pil
  file desktop-file-utils appstream lintian"
test_packages="$desktop_packages
  clang-14 libclang-rt-14-dev
  libsdl1.2-compat
  chromium"

# What a contributor runs by hand (docs/HACKING.md): the formatter, the
# benchmark's instruction counts, a debugger and the shell scripts' linter.
dev_packages="clang-format valgrind gdb shellcheck"

recommends=""
case ${1:-play} in
  play) packages=$play_packages ;;
  quick) packages="$play_packages $quick_packages" ;;
  only)
    shift
    packages="$*"
    recommends="--no-install-recommends"
    ;;
  web) packages=$web_packages ;;
  desktop | sanitizers) packages="$play_packages $desktop_packages" ;;
  test | dev)
    packages="$play_packages $web_packages $test_packages"
    [ "$1" = dev ] && packages="$packages $dev_packages"
    # The page's test drives Chromium from Node.js with a package from
    # npm.  Debian's npm goes with Debian's nodejs; a machine with Node.js
    # from elsewhere has that one's npm, which Debian's would conflict with.
    command -v npm >/dev/null 2>&1 || packages="$packages npm"
    ;;
  *)
    echo "usage: $0 [play|web|quick|desktop|sanitizers|test|dev|only PACKAGE...]" >&2
    exit 2
    ;;
esac

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" != 0 ]; then
  echo "blobmaze needs these Debian packages:$missing" >&2
  echo "install them as root: apt-get install$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# shellcheck disable=SC2086
if ! apt-get -o DPkg::Lock::Timeout=900 install -y -q $recommends $missing; then
  echo "blobmaze: apt-get could not install some of:$missing" >&2
  exit 1
fi
