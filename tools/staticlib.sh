# The handheld's own program (bash, sourced by tools/handheld.sh after
# tools/armlib.sh): one static ARMv4T program for the handheld's Linux 2.4
# kernel, with its C library and libraries built here from Debian's
# sources.
#
# Everything lives in build-arm/static/ and is kept between runs: the
# sources (apt-get source through a private apt configuration whose only
# lines are deb-src lines for this machine's own mirror and release),
# newlib, patched to the kernel's ABI (handheld/patches/), and the CMake
# build of SDL, SDL_mixer, libpng, zlib, the layer in handheld/static/ and
# the program.  A second run rebuilds nothing.

static_work=$top/build-arm/static
static_sources=$static_work/src
static_newlib=$static_work/newlib
static_build=$static_work/build
# The Debian source packages, and the patches each takes (from
# handheld/patches/).
static_packages="newlib libsdl1.2 sdl-mixer1.2 libpng1.6 zlib"
static_patches_newlib="newlib-linux-abi.patch"
static_patches_libsdl1_2="sdl-quit-signal.patch sdl-handheld-threads.patch"

static_apt() { APT_CONFIG=$static_work/apt/apt.conf "$@"; }

# Fetches and unpacks the sources that are not here yet, each with its
# patches applied.
static_fetch() {
  local aptdir=$static_work/apt release uri line p dir patches patch
  mkdir -p "$aptdir/lists/partial" "$aptdir/archives/partial" "$static_sources"
  [ -e "$aptdir/status" ] || : >"$aptdir/status"
  # This machine's release, from its own mirror: the security and
  # updates suites carry few sources, and apt would pick them first.
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$release" ] || arm_die "no VERSION_CODENAME in /etc/os-release"
  : >"$aptdir/sources.list.new"
  while read -r uri line; do
    echo "deb-src $uri $line" >>"$aptdir/sources.list.new"
  done < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
    'Identifier: Packages' | awk -v r="$release" '$2 == r' | sort -u)
  [ -s "$aptdir/sources.list.new" ] || arm_die "apt knows no mirror for $release"
  cmp -s "$aptdir/sources.list.new" "$aptdir/sources.list" ||
    rm -f "$aptdir"/lists/*Sources* "$static_work/.lists"
  mv "$aptdir/sources.list.new" "$aptdir/sources.list"
  cat >"$aptdir/apt.conf" <<CONF
Dir::State "$aptdir";
Dir::State::Lists "$aptdir/lists";
Dir::State::status "$aptdir/status";
Dir::Cache "$aptdir";
Dir::Etc::SourceList "$aptdir/sources.list";
Dir::Etc::SourceParts "/nonexistent";
Acquire::Languages "none";
APT::Sandbox::User "root";
CONF
  for p in $static_packages; do
    patches=static_patches_${p//[.-]/_}
    if compgen -G "$static_sources/$p-*/.unpacked" >/dev/null; then
      # Unpacked with the patches as they are now?
      dir=$(compgen -G "$static_sources/$p-*/.unpacked" | head -1)
      [ "$(cat "$dir")" = "$(static_patch_sums "${!patches-}")" ] && continue
      rm -rf "$(dirname "$dir")"
    fi
    if [ ! -e "$static_work/.lists" ]; then
      echo "fetching the source lists: $(cat "$aptdir/sources.list" | tr '\n' ' ')"
      static_apt apt-get update -q >"$static_work/apt-update.log" 2>&1 ||
        { cat "$static_work/apt-update.log"; arm_die "apt-get update for the sources failed"; }
      touch "$static_work/.lists"
    fi
    echo "source: $p"
    (cd "$static_sources" && static_apt apt-get source -q "$p") >"$static_work/source-$p.log" 2>&1 ||
      { tail -n 20 "$static_work/source-$p.log"; arm_die "apt-get source $p failed"; }
    dir=$(find "$static_sources" -maxdepth 1 -type d -name "$p-*" | head -1)
    [ -n "$dir" ] || arm_die "apt-get source $p unpacked nothing"
    for patch in ${!patches-}; do
      patch -d "$dir" -p1 -s <"$top/handheld/patches/$patch" || arm_die "$patch does not apply to $dir"
    done
    static_patch_sums "${!patches-}" >"$dir/.unpacked"
  done
}

static_patch_sums() {
  local patch
  for patch in $1; do sha256sum "$top/handheld/patches/$patch"; done
}

# Builds newlib into build-arm/static/newlib for the handheld's CPU, or
# finds it built from the same sources and settings.
static_build_newlib() {
  local src settings
  src=$(find "$static_sources" -maxdepth 1 -type d -name 'newlib-*' | head -1)
  # Threads and locks come from handheld/static/threads.c, signal() from
  # linux.c; time_t is a long as on the kernel; enums are ints as on ARM
  # Linux.
  settings="--target=arm-none-eabi --disable-multilib --disable-nls
    --disable-newlib-supplied-syscalls --enable-newlib-long-time_t
    --enable-newlib-retargetable-locking --enable-newlib-io-long-long
    CFLAGS_FOR_TARGET=-Os -march=armv4t -marm -mfloat-abi=soft -fno-short-enums -DSIGNAL_PROVIDED -DHAVE_NANOSLEEP
    $(cat "$src/.unpacked")"
  if [ -e "$static_newlib/.settings" ] && [ "$(cat "$static_newlib/.settings")" = "$settings" ]; then
    echo "newlib up to date: $static_newlib"
    return
  fi
  echo "building newlib (about a minute)"
  rm -rf "$static_work/newlib-build" "$static_newlib"
  mkdir -p "$static_work/newlib-build"
  (
    cd "$static_work/newlib-build" &&
      "$src/configure" --prefix="$static_newlib" --target=arm-none-eabi --disable-multilib \
        --disable-nls --disable-newlib-supplied-syscalls --enable-newlib-long-time_t \
        --enable-newlib-retargetable-locking --enable-newlib-io-long-long \
        CFLAGS_FOR_TARGET="-Os -march=armv4t -marm -mfloat-abi=soft -fno-short-enums -DSIGNAL_PROVIDED -DHAVE_NANOSLEEP" &&
      make -j "$jobs" all-target-newlib && make install-target-newlib
  ) >"$static_work/newlib.log" 2>&1 || { tail -n 30 "$static_work/newlib.log"; arm_die "newlib did not build"; }
  echo "$settings" >"$static_newlib/.settings"
}

# Builds build-arm/static/build/blobmaze from OBJECT.  The kernel's
# headers come from the armel sysroot (linux-libc-dev).
static_build_program() {
  local object=$1 headers=$static_work/kernel-headers
  mkdir -p "$headers"
  ln -sfn "$arm_sysroot/usr/include/linux" "$headers/linux"
  ln -sfn "$arm_sysroot/usr/include/asm-generic" "$headers/asm-generic"
  ln -sfn "$arm_sysroot/usr/include/arm-linux-gnueabi/asm" "$headers/asm"
  cmake -S "$top/handheld/static" -B "$static_build" \
    -DCMAKE_TOOLCHAIN_FILE="$top/tools/handheld-toolchain.cmake" -DBLOBMAZE_NEWLIB="$static_newlib" \
    -DBLOBMAZE_SOURCES="$static_sources" -DBLOBMAZE_KERNEL_HEADERS="$headers" \
    -DBLOBMAZE_GAME_OBJECT="$object" >"$static_work/configure.log" 2>&1 ||
    { cat "$static_work/configure.log"; arm_die "the handheld program's configure failed"; }
  cmake --build "$static_build" -j "$jobs" >"$static_work/build.log" 2>&1 ||
    { grep -B2 -A6 -E 'error|Error' "$static_work/build.log" | head -60; arm_die "the handheld program did not build"; }
}
