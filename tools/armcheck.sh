#!/bin/bash
# Builds blobmaze for the handheld's kind of machine, 32-bit ARM Linux, and
# plays its tests there under qemu:
#
#   1. installs Debian's ARM cross compiler and qemu's user-mode emulator
#      when they are missing;
#   2. makes a private sysroot, build-arm/ARCH/sysroot, from ARM Debian
#      packages (SDL 1.2, SDL_image, SDL_mixer, zlib, googletest and the
#      libraries they need), fetched with apt-get under its own
#      configuration and unpacked with dpkg-deb: nothing of ARM is
#      installed on this machine;
#   3. configures with tools/arm-toolchain.cmake and builds main.o, the
#      handheld program, the game's test program and the desktop layer's
#      map and layer tests for ARM;
#   4. checks the ARM main.o with tests/check_object.sh, run against the ARM
#      tools and libraries;
#   5. runs those tests under qemu-arm from the top folder, on SDL's dummy
#      drivers; a binfmt_misc entry, there only while they run, lets them
#      start the ARM handheld program themselves.
#
# Usage, as root on Debian 12, from anywhere:
#   tools/armcheck.sh [--clean] [armhf] [armel]
# armhf (hard float) is the default; armel is the soft-float ABI.
# --clean throws away the ARCH's sysroot, downloads and build first.
# It exits non-zero, saying why, if any step or any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

say() { printf '\n== %s\n' "$*"; }
die() { printf '\narmcheck: FAILED: %s\n' "$*" >&2; exit 1; }

clean=0
arches=()
for arg in "$@"; do
  case $arg in
    --clean) clean=1 ;;
    armhf | armel) arches+=("$arg") ;;
    *) die "unknown argument '$arg' (usage: $0 [--clean] [armhf] [armel])" ;;
  esac
done
[ ${#arches[@]} -gt 0 ] || arches=(armhf)

[ "$(id -u)" = 0 ] || die "run as root: it installs Debian packages"
jobs=$(nproc 2>/dev/null || echo 2)
started=$SECONDS

triplet_of() {
  case $1 in
    armhf) echo arm-linux-gnueabihf ;;
    armel) echo arm-linux-gnueabi ;;
  esac
}

# ---------------------------------------------------------------------------
# 1. The cross compilers and qemu.
say "tools on this machine"
wanted="cmake make pkg-config"
for arch in "${arches[@]}"; do wanted="$wanted g++-$(triplet_of "$arch")"; done
if ! command -v qemu-arm-static >/dev/null && ! command -v qemu-arm >/dev/null; then
  wanted="$wanted qemu-user-static"
fi
missing=""
for p in $wanted; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q || die "apt-get update failed"
  # shellcheck disable=SC2086
  apt-get install -y -q --no-install-recommends $missing || die "could not install:$missing"
fi
qemu=$(command -v qemu-arm-static || command -v qemu-arm) || die "no qemu-arm after installing"
echo "qemu: $qemu ($("$qemu" --version | head -1))"
tools_done=$SECONDS

# ---------------------------------------------------------------------------
# What the sysroot is made of.  The run-time libraries are resolved by apt
# (with an empty package database, so the whole closure comes); the -dev
# packages are taken alone: their own dependencies are more -dev packages
# (X11, OpenGL, PulseAudio, image codecs) that a build against SDL's shared
# libraries does not read.  The compiler brings its own C and C++ headers
# and start files, so libc6-dev and libstdc++-dev are not needed; libc6 and
# libstdc++6 are, to run the programs under qemu.
runtime_packages="libc6 libgcc-s1 libstdc++6 zlib1g libsdl1.2debian libsdl-image1.2 libsdl-mixer1.2"
dev_packages="libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev zlib1g-dev libgtest-dev"
# Tools and data that the closure drags in and nothing here links or runs.
unused_packages="dpkg tar sysvinit-utils lsb-base readline-common timgm6mb-soundfont xkb-data"

# Runs apt with the ARCH's own configuration: its own package lists, an
# empty package database and ARCH as the only architecture.  The machine's
# sources and apt settings are read as they are; nothing of theirs changes.
arm_apt() { APT_CONFIG=$aptdir/apt.conf "$@"; }

make_sysroot() {
  local arch=$1
  aptdir=$work/apt
  mkdir -p "$aptdir/lists/partial" "$aptdir/archives/partial" "$aptdir/prefs.d" "$work/debs"
  [ -e "$aptdir/status" ] || : >"$aptdir/status"
  cat >"$aptdir/apt.conf" <<EOF
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
Dir::State "$aptdir";
Dir::State::Lists "$aptdir/lists";
Dir::State::status "$aptdir/status";
Dir::Cache "$aptdir";
Dir::Cache::archives "$aptdir/archives";
Dir::Etc::PreferencesParts "$aptdir/prefs.d";
Acquire::Languages "none";
APT::Sandbox::User "root";
EOF

  # Package lists younger than a day are kept.
  if [ -z "$(find "$aptdir/lists" -maxdepth 1 -name '*_Packages*' -mmin -1440 2>/dev/null)" ]; then
    echo "fetching the $arch package lists"
    arm_apt apt-get update -q >"$work/apt-update.log" 2>&1 ||
      { cat "$work/apt-update.log"; die "apt-get update for $arch failed"; }
  fi

  local p absent=""
  for p in $runtime_packages $dev_packages; do
    arm_apt apt-cache show --no-all-versions "$p" >/dev/null 2>&1 || absent="$absent $p"
  done
  [ -z "$absent" ] || die "$arch packages not in the archive:$absent"

  local resolved
  # shellcheck disable=SC2086
  resolved=$(arm_apt apt-get -s -q install --no-install-recommends $runtime_packages 2>&1) ||
    { echo "$resolved"; die "apt cannot resolve the $arch run-time libraries"; }
  local closure
  closure=$(awk '/^Inst /{ print $2 }' <<<"$resolved" | grep -vxF -f <(tr ' ' '\n' <<<"$unused_packages" | grep .) || true)
  local packages
  # shellcheck disable=SC2086
  packages=$(printf '%s\n' $closure $dev_packages | sort -u)
  echo "$(wc -l <<<"$packages") $arch packages"

  # Download what is not already here, whole.  apt-get checks each file's
  # hash as it fetches it.  It lists only the files missing from the folder
  # it runs in: ask in an empty one.
  local uris
  mkdir -p "$aptdir/empty"
  # shellcheck disable=SC2086
  uris=$(cd "$aptdir/empty" && arm_apt apt-get -q --print-uris download $packages 2>&1) ||
    { echo "$uris"; die "apt-get cannot download these $arch packages"; }
  local file size name fetch="" files=""
  while read -r _ file size _; do
    files="$files $file"
    if [ "$(stat -c %s "$work/debs/$file" 2>/dev/null || echo -)" != "$size" ]; then
      rm -f "$work/debs/$file"
      name=${file%%_*}
      fetch="$fetch $name"
    fi
  done < <(grep "^'" <<<"$uris" || true)
  [ "$(wc -w <<<"$files")" = "$(wc -l <<<"$packages")" ] ||
    { echo "$uris"; die "apt-get names no file for some of these $arch packages"; }
  if [ -n "$fetch" ]; then
    echo "downloading$fetch"
    # shellcheck disable=SC2086
    (cd "$work/debs" && arm_apt apt-get -q download $fetch) >"$work/download.log" 2>&1 ||
      { cat "$work/download.log"; die "downloading $arch packages failed"; }
  fi
  for file in $files; do
    [ -s "$work/debs/$file" ] || die "$file did not download"
  done

  # Unpack them, unless the sysroot already holds exactly these files.
  local list
  list=$(tr ' ' '\n' <<<"$files" | grep . | sort)
  if [ -e "$sysroot/.debs" ] && [ "$(cat "$sysroot/.debs")" = "$list" ]; then
    echo "sysroot up to date: $sysroot"
    return
  fi
  local new=$sysroot.new
  rm -rf "$new"
  mkdir -p "$new"
  for file in $list; do
    dpkg-deb -x "$work/debs/$file" "$new" || die "cannot unpack $file"
  done
  # Absolute links point into this machine: make them point inside.
  local link target
  while IFS= read -r link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -ms --relative-to="$(dirname "$link")" "$new$target")" "$link"
  done < <(find "$new" -type l -lname '/*')
  echo "$list" >"$new/.debs"
  rm -rf "$sysroot"
  mv "$new" "$sysroot"
  echo "sysroot made: $sysroot ($(du -sh "$sysroot" | cut -f1))"
}

# ---------------------------------------------------------------------------
# Running ARM programs that the tests start themselves: the start-up tests
# run the handheld program with execv, which qemu-user does not follow.  A
# binfmt_misc entry for 32-bit ARM executables sends those to qemu, which
# finds the sysroot through QEMU_LD_PREFIX.  It is taken out again at exit.
binfmt=/proc/sys/fs/binfmt_misc
binfmt_name=blobmaze-qemu-arm
binfmt_ours=0
binfmt_off() {
  if [ $binfmt_ours = 1 ] && [ -e "$binfmt/$binfmt_name" ]; then
    echo -1 >"$binfmt/$binfmt_name" || true
  fi
  binfmt_ours=0
}
trap binfmt_off EXIT
binfmt_on() {
  [ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || return 1
  [ -e "$binfmt/$binfmt_name" ] && echo -1 >"$binfmt/$binfmt_name"
  # ELF, 32-bit, little-endian, executable or shared, machine 40 (ARM).
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00'
  local mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf ':%s:M::%s:%s:%s:F' "$binfmt_name" "$magic" "$mask" "$qemu" >"$binfmt/register" 2>/dev/null ||
    return 1
  binfmt_ours=1
}

# ---------------------------------------------------------------------------
# check_object.sh asks nm, ldconfig, gcc, cc and pkg-config: give it ARM ones
# through the PATH, the libraries being those of the sysroot.
arm_shims() {
  local shims=$work/shims triplet=$1
  rm -rf "$shims"
  mkdir -p "$shims"
  printf '#!/bin/sh\nexec %s-nm "$@"\n' "$triplet" >"$shims/nm"
  printf '#!/bin/sh\nexec %s-gcc --sysroot=%s "$@"\n' "$triplet" "$sysroot" >"$shims/gcc"
  cp "$shims/gcc" "$shims/cc"
  # Only "ldconfig -p" is asked, for the four libraries' paths.
  {
    echo '#!/bin/sh'
    # shellcheck disable=SC2016
    echo '[ "$1" = -p ] || exit 1'
    local lib path
    for lib in libSDL-1.2.so.0 libSDL_image-1.2.so.0 libSDL_mixer-1.2.so.0 libc.so.6; do
      path=$(find "$sysroot/lib" "$sysroot/usr/lib" -name "$lib" 2>/dev/null | head -1)
      [ -n "$path" ] && echo "echo '	$lib ($triplet) => $path'"
    done
  } >"$shims/ldconfig"
  chmod +x "$shims"/*
  echo "$shims"
}


# ---------------------------------------------------------------------------
# Runs one ARM gtest program under qemu from the top folder, on SDL's dummy
# drivers, and sets total, passed, failures and skipped from its report.
run_gtest() {
  local program=$build/$1 name log xml rc
  name=$(basename "$1")
  log=$work/$name.log xml=$work/$name.xml
  rm -f "$xml"
  set +e
  env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QEMU_LD_PREFIX="$sysroot" \
    "$qemu" -L "$sysroot" "$program" --gtest_output="xml:$xml" >"$log" 2>&1
  rc=$?
  set -e
  echo "$name:"
  grep -E '^\[  FAILED  \] [A-Za-z]|^\[  (PASSED|SKIPPED|FAILED)  \] [0-9]|^\[==========\] [0-9]' "$log" |
    sort -u -k4 | sed 's/^/  /' || true
  [ -s "$xml" ] || { tail -n 30 "$log"; die "$arch: $name did not finish (status $rc)"; }
  attr() { sed -n "s/.*<testsuites [^>]*\b$1=\"\([0-9]*\)\".*/\1/p" "$xml"; }
  local disabled errors
  total=$(attr tests) failures=$(attr failures) disabled=$(attr disabled) errors=$(attr errors)
  { [ -n "$total" ] && [ -n "$failures" ]; } || die "$arch: cannot read the counts in $xml"
  failures=$((failures + ${errors:-0}))
  skipped=$(grep -c '<skipped' "$xml" || true)
  passed=$((total - failures - ${disabled:-0} - skipped))
  if [ "$rc" != 0 ] || [ "$failures" != 0 ]; then
    status=1
    echo "  $name fails on $arch: the whole output is in $log"
  fi
}

# ---------------------------------------------------------------------------
status=0
report=()
for arch in "${arches[@]}"; do
  triplet=$(triplet_of "$arch")
  work=$top/build-arm/$arch
  sysroot=$work/sysroot
  build=$work/build
  arch_started=$SECONDS
  if [ $clean = 1 ]; then
    say "$arch: starting clean"
    rm -rf "$work"
  fi
  mkdir -p "$work"

  say "$arch: sysroot"
  make_sysroot "$arch"
  sysroot_done=$SECONDS

  say "$arch: configure and build"
  cmake -S "$top" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$top/tools/arm-toolchain.cmake" \
    -DBLOBMAZE_ARM_TRIPLET="$triplet" -DBLOBMAZE_ARM_SYSROOT="$sysroot" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; die "$arch: cmake configure failed"; }
  # The desktop layer's own tests come along: they are cheap, and its key
  # and pad maps read bytes and numbers too.
  cmake --build "$build" -j "$jobs" --target gameobject blobmaze-handheld blobmaze_tests \
    host_map_tests host_layer_tests ||
    die "$arch: build failed"
  # The float ABI is in each file's ARM attributes (the ELF header names it
  # for linked programs only).
  for f in main.o blobmaze-handheld tests/blobmaze_tests; do
    machine=$("$triplet-readelf" -h "$build/$f" | awk -F: '/Machine:/ { gsub(/^ +/, "", $2); print $2 }')
    attributes=$("$triplet-readelf" -A "$build/$f")
    cpu=$(awk -F': ' '/Tag_CPU_arch:/ { print $2 }' <<<"$attributes")
    if grep -q 'Tag_ABI_VFP_args: VFP registers' <<<"$attributes"; then abi=hard-float; else abi=soft-float; fi
    echo "$f: $machine, $cpu, $abi"
    [ "$machine" = ARM ] || die "$arch: $f is not an ARM object"
    case $arch in
      armhf) [ $abi = hard-float ] || die "$arch: $f is not hard-float" ;;
      armel) [ $abi = soft-float ] || die "$arch: $f is not soft-float" ;;
    esac
  done
  build_done=$SECONDS

  say "$arch: main.o is plain C to the linker"
  shims=$(arm_shims "$triplet")
  if PATH=$shims:$PATH PKG_CONFIG_SYSROOT_DIR=$sysroot \
    PKG_CONFIG_LIBDIR=$sysroot/usr/lib/$triplet/pkgconfig:$sysroot/usr/share/pkgconfig \
    bash "$top/tests/check_object.sh" "$build/main.o"; then
    objcheck=passed
  else
    objcheck=FAILED
    status=1
  fi

  say "$arch: the tests under qemu"
  if binfmt_on; then
    echo "ARM programs started by the tests run through binfmt_misc and $qemu"
  else
    echo "WARNING: binfmt_misc is not available: the tests that start the handheld program will fail"
  fi
  results=""
  for program in tests/blobmaze_tests tests/host/host_map_tests tests/host/host_layer_tests; do
    run_gtest "$program"
    results="$results; $(basename "$program") $passed passed, $failures failed, $skipped skipped (of $total)"
  done
  binfmt_off
  arch_done=$SECONDS
  report+=("$arch: main.o check $objcheck$results; sysroot $((sysroot_done - arch_started)) s, build $((build_done - sysroot_done)) s, checks and tests $((arch_done - build_done)) s")
done

say "summary"
echo "tools: $((tools_done - started)) s"
printf '%s\n' "${report[@]}"
echo "total: $((SECONDS - started)) s"
[ $status = 0 ] || die "see above"
echo "armcheck: all good"
