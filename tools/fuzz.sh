#!/bin/sh
# Builds the fuzz targets (tests/fuzz/) with clang's libFuzzer,
# AddressSanitizer and UBSan (the "fuzz" preset, into build-fuzz/), and
# fuzzes them all for the given number of seconds in all, half of it whole
# games and the rest shared by the others:
#
#   tools/fuzz.sh          one minute, as tools/test.sh runs it
#   tools/fuzz.sh 600      ten minutes
#
# Each target starts from its corpus in build-fuzz/corpus/TARGET, which
# grows from run to run, and from its seeds in tests/fuzz/seeds/TARGET.  An
# input that breaks the game is written to build-fuzz/crash-* and fails the
# run; replay one with build-fuzz/tests/fuzz/TARGET build-fuzz/crash-...
set -e
cd "$(dirname "$0")/.."

seconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)
# The game's whole games first: they cover the most.
targets="level wav png settings settingsfile recording scores"

# The "fuzz" preset: clang 14, the sanitizers, the targets.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

others=$(($(echo $targets | wc -w) - 1))
summary=""
for t in $targets; do
  if [ "$t" = level ]; then share=$((seconds / 2)); else share=$((seconds / 2 / others)); fi
  [ "$share" -ge 1 ] || share=1
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  log=build-fuzz/$t.log
  # A target's dictionary, where it has one: the words of its format.
  dict=""
  [ -f "tests/fuzz/$t.dict" ] && dict="-dict=tests/fuzz/$t.dict"
  printf '\n== %s_fuzz for %d s (corpus %s: %d inputs)\n' "$t" "$share" "$corpus" \
    "$(find "$corpus" -type f | wc -l)"
  # shellcheck disable=SC2086
  if ! build-fuzz/tests/fuzz/${t}_fuzz $dict -max_total_time="$share" -max_len=4096 \
    -timeout=20 -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
    "$corpus" "tests/fuzz/seeds/$t" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: ${t}_fuzz found a fault; its input is in build-fuzz/crash-* (log: $log)" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  took=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  line=$(printf '%s_fuzz: %s runs, %s runs/s, corpus %d inputs' "$t" "${runs:-?}" \
    "${took:-?}" "$(find "$corpus" -type f | wc -l)")
  echo "$line"
  summary="$summary
  $line"
done
printf '\nfuzzing done:%s\n' "$summary"
