# The handheld's own program (bash, sourced by tools/handheld.sh after
# tools/armlib.sh): one static ARMv4T program for the handheld's Linux 2.4
# kernel, with its C library and libraries built here from Debian's
# sources.
#
# Everything lives in build-arm/static/ and is kept between runs: the
# sources (apt-get source through a private apt configuration whose only
# lines are deb-src lines for this machine's own mirror and release),
# newlib, patched to the kernel's ABI (handheld/patches/), the C++
# library built on it for the game's tests, and the CMake build of SDL,
# SDL_mixer, libpng, zlib, the layer in handheld/static/, the program and
# the game's tests for it.  A second run rebuilds nothing.

static_work=$top/build-arm/static
static_sources=$static_work/src
static_newlib=$static_work/newlib
static_stdcxx=$static_work/stdcxx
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
  local src settings flags
  src=$(find "$static_sources" -maxdepth 1 -type d -name 'newlib-*' | head -1)
  # Threads and locks come from handheld/static/threads.c, signal() from
  # linux.c; time_t is a long as on the kernel; enums are ints as on ARM
  # Linux.  The kernel sleeps and makes folders (mkdtemp, for the tests).
  flags="-Os -march=armv4t -marm -mfloat-abi=soft -fno-short-enums -DSIGNAL_PROVIDED
    -DHAVE_NANOSLEEP -DHAVE_MKDIR"
  settings="--target=arm-none-eabi --disable-multilib --disable-nls
    --disable-newlib-supplied-syscalls --enable-newlib-long-time_t
    --enable-newlib-retargetable-locking --enable-newlib-io-long-long
    CFLAGS_FOR_TARGET=$flags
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
        CFLAGS_FOR_TARGET="$(echo $flags)" &&
      make -j "$jobs" all-target-newlib && make install-target-newlib
  ) >"$static_work/newlib.log" 2>&1 || { tail -n 30 "$static_work/newlib.log"; arm_die "newlib did not build"; }
  echo "$settings" >"$static_newlib/.settings"
}

# Builds build-arm/static/build/blobmaze from OBJECT, and the game's
# tests on the same libraries and OBJECT, blobmaze_tests.  The kernel's
# headers come from the armel sysroot (linux-libc-dev); GoogleTest's
# sources from Debian's googletest.
static_build_program() {
  local object=$1 headers=$static_work/kernel-headers
  mkdir -p "$headers"
  ln -sfn "$arm_sysroot/usr/include/linux" "$headers/linux"
  ln -sfn "$arm_sysroot/usr/include/asm-generic" "$headers/asm-generic"
  ln -sfn "$arm_sysroot/usr/include/arm-linux-gnueabi/asm" "$headers/asm"
  cmake -S "$top/handheld/static" -B "$static_build" \
    -DCMAKE_TOOLCHAIN_FILE="$top/tools/handheld-toolchain.cmake" -DBLOBMAZE_NEWLIB="$static_newlib" \
    -DBLOBMAZE_SOURCES="$static_sources" -DBLOBMAZE_KERNEL_HEADERS="$headers" \
    -DBLOBMAZE_GAME_OBJECT="$object" -DBLOBMAZE_STDCXX="$static_stdcxx" \
    -DBLOBMAZE_GTEST_SOURCES=/usr/src/googletest/googletest >"$static_work/configure.log" 2>&1 ||
    { cat "$static_work/configure.log"; arm_die "the handheld program's configure failed"; }
  cmake --build "$static_build" -j "$jobs" >"$static_work/build.log" 2>&1 ||
    { grep -B2 -A6 -E 'error|Error' "$static_work/build.log" | head -60; arm_die "the handheld program did not build"; }
}

# Builds GCC's C++ library, libstdc++, into build-arm/static/stdcxx on
# that newlib, or finds it built from the same sources and settings: the
# game's tests are C++ with GoogleTest.  Debian's own build of it for
# this compiler (libstdc++-arm-none-eabi-newlib) is compiled against
# newlib as it comes: its struct stat, open flags, 64-bit time_t and
# small enums are not this C library's.  Its source is the compiler's
# own (gcc-arm-none-eabi-source); only the library's part is unpacked.
static_build_stdcxx() {
  local tarball=/usr/src/gcc-arm-none-eabi-source.tar.xz version src settings cpu includes args
  [ -e "$tarball" ] || arm_die "no $tarball (Debian: gcc-arm-none-eabi-source)"
  version=$(dpkg-query -W -f '${Version}' gcc-arm-none-eabi-source)
  [ "$version" = "$(dpkg-query -W -f '${Version}' gcc-arm-none-eabi)" ] ||
    arm_die "gcc-arm-none-eabi-source $version is not the compiler's version"
  src=$static_sources/gcc-${version#*:}
  if [ ! -e "$src/.unpacked" ]; then
    echo "unpacking libstdc++ from $tarball"
    rm -rf "$src" && mkdir -p "$src"
    # The library, the configure scripts' helpers and the unwinder's
    # headers; not its own test suite and manual, but their makefiles.
    tar xJf "$tarball" -C "$src" --exclude='./libstdc++-v3/testsuite/*' \
      --exclude='./libstdc++-v3/doc/*' ./libstdc++-v3 ./config ./include ./libiberty \
      ./libgcc ./gcc/BASE-VER ./gcc/DATESTAMP ./gcc/DEV-PHASE ./config.guess ./config.sub \
      ./install-sh ./ltmain.sh ./config-ml.in ./mkinstalldirs ./missing ./compile \
      ./depcomp &&
      tar xJf "$tarball" -C "$src" ./libstdc++-v3/testsuite/Makefile.in \
        ./libstdc++-v3/doc/Makefile.in ./libstdc++-v3/doc/xsl/customization.xsl.in ||
      arm_die "cannot unpack libstdc++"
    touch "$src/.unpacked"
  fi
  # The handheld's CPU, newlib and the layer's headers (folders, links)
  # before newlib's.  No executables can be linked here (the C library has
  # no start-up of its own), so configure only compiles, as in a build of
  # GCC (--with-target-subdir), and would take newlib's declaration of
  # openat for a call that a 2.4 kernel has not got (linux.c has what it
  # can of unlinkat, which remove_all needs).  Its threads are none
  # (newlib has no gthreads): the tests run on one, and SDL's sound thread
  # never enters it.
  cpu="-march=armv4t -marm -mfloat-abi=soft -fno-short-enums"
  includes="-isystem $top/handheld/static/include -isystem $static_newlib/arm-none-eabi/include"
  args=(--host=arm-none-eabi --prefix="$static_stdcxx" --with-newlib --with-target-subdir=.
    --disable-multilib --disable-nls --disable-shared --enable-static --disable-libstdcxx-pch
    --disable-libstdcxx-verbose --disable-libstdcxx-backtrace
    --enable-cxx-flags="-ffunction-sections -fdata-sections"
    CC="arm-none-eabi-gcc $cpu $includes" CXX="arm-none-eabi-g++ $cpu -nostdinc++ $includes"
    CFLAGS=-Os CXXFLAGS=-Os glibcxx_cv_openat=no)
  settings="$version ${args[*]} $(cat "$static_newlib/.settings")
    $(find "$top/handheld/static/include" -type f | sort | xargs cat | sha256sum)"
  if [ -e "$static_stdcxx/.settings" ] && [ "$(cat "$static_stdcxx/.settings")" = "$settings" ]; then
    echo "libstdc++ up to date: $static_stdcxx"
    return
  fi
  echo "building libstdc++ (about a minute)"
  rm -rf "$static_work/stdcxx-build" "$static_stdcxx"
  mkdir -p "$static_work/stdcxx-build"
  (
    cd "$static_work/stdcxx-build" &&
      "$src/libstdc++-v3/configure" "${args[@]}" && make -j "$jobs" && make install
  ) >"$static_work/stdcxx.log" 2>&1 || { tail -n 30 "$static_work/stdcxx.log"; arm_die "libstdc++ did not build"; }
  echo "$settings" >"$static_stdcxx/.settings"
}
