#!/bin/sh
# Installs what building, playing and testing blobmaze need on Debian 12,
# when it is missing.  Run as root (or it only says what is missing).
set -e
packages="build-essential cmake pkg-config libsdl1.2-dev libsdl-image1.2-dev
  libsdl-mixer1.2-dev zlib1g-dev libgtest-dev libbenchmark-dev python3 xvfb xdotool
  imagemagick x11-apps"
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
