#!/bin/sh
# Usage: builder_paths.sh FOLDER FILE...
# Fails, naming the file, when any FILE (a zip: each file in it) holds
# FOLDER's path: what goes onto the card must be the same bytes wherever
# the clone that built it sits.
folder=$1
shift
found=0
for f in "$@"; do
  case $f in
    *.zip) unzip -p "$f" ;;
    *) cat "$f" ;;
  esac | grep -qaF "$folder" && {
    echo "$f holds $folder" >&2
    found=1
  }
done
exit $found
