#!/bin/sh
# Installs the Debian 12 packages that blobmaze needs, when they are
# missing.
#
#   tools/deps.sh          what building and playing the game need
#   tools/deps.sh test     that, and what the tests need too
#
# As root it installs what is missing with apt-get; as anyone else it
# only says what is missing and the exact line that installs it, and
# fails.
set -e

# Building and playing.
play_packages="build-essential cmake pkg-config libsdl1.2-dev libsdl-image1.2-dev
  libsdl-mixer1.2-dev"

# Running every test, a line for each kind: the game's tests and the
# benchmark; the window test; the asset checks; the install and package
# tests (CPack needs file, then the validators and lintian); the fuzz
# target (clang and its libFuzzer); the damaged-data tests on sdl12-compat.
test_packages="
  zlib1g-dev libgtest-dev libbenchmark-dev
  xvfb xdotool imagemagick x11-utils
  python3 python3-pil
  file desktop-file-utils appstream lintian
  clang-14 libclang-rt-14-dev
  libsdl1.2-compat"

packages=$play_packages
case ${1:-play} in
  play) ;;
  test) packages="$packages $test_packages" ;;
  *)
    echo "usage: $0 [play|test]" >&2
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
apt-get install -y -q $missing
