# The handheld's own program (bash, sourced by tools/handheld.sh after
# tools/armlib.sh): one static ARMv4T program for the handheld's Linux 2.4
# kernel, with its C library and libraries built here from Debian's
# sources.
#
# The sources live in build-arm/static/src/ and are kept between runs:
# newlib, SDL, SDL_mixer, libpng and zlib through apt-get source (a private
# apt configuration whose only lines are deb-src lines for this machine's
# own mirror and release), SDL's with its patches (handheld/patches/:
# newlib's and zlib's are their external projects' patch steps), and
# libstdc++ from the compiler's own source.  The "handheld" preset builds
# them all, the layer in handheld/static/, the program and the game's tests
# for it (handheld/CMakeLists.txt).

static_work=$top/build-arm/static
static_sources=$static_work/src
# The Debian source packages, and the patches that SDL takes (from
# handheld/patches/), which its build in handheld/static/ has no patch
# step for.
static_packages="newlib libsdl1.2 sdl-mixer1.2 libpng1.6 zlib"
static_patches_libsdl1_2="sdl-quit-signal.patch sdl-handheld-threads.patch sdl-handheld-console.patch
  sdl-keyed-blits.patch sdl-audio-silence.patch"

static_apt() { APT_CONFIG=$static_work/apt/apt.conf "$@"; }

# Fetches and unpacks the sources that are not here yet, each with its
# patches applied.
static_fetch() {
  local aptdir=$static_work/apt p dir patches patch
  mkdir -p "$static_sources"
  arm_private_apt "$aptdir" deb-src
  for p in $static_packages; do
    patches=static_patches_${p//[.-]/_}
    if compgen -G "$static_sources/$p-*/.unpacked" >/dev/null; then
      # Unpacked with the patches as they are now?
      dir=$(compgen -G "$static_sources/$p-*/.unpacked" | head -1)
      [ "$(cat "$dir")" = "$(static_patch_sums "${!patches-}")" ] && continue
      rm -rf "$(dirname "$dir")"
    fi
    # The lists, fetched once for these sources (arm_private_apt drops
    # them when the sources change).
    if [ ! -e "$aptdir/lists/.fetched" ]; then
      echo "fetching the source lists: $(cat "$aptdir/sources.list" | tr '\n' ' ')"
      static_apt apt-get update -q >"$static_work/apt-update.log" 2>&1 ||
        { cat "$static_work/apt-update.log"; arm_die "apt-get update for the sources failed"; }
      touch "$aptdir/lists/.fetched"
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

# Unpacks the source of GCC's C++ library, libstdc++, into
# build-arm/static/src/gcc-VERSION, unless it is there: the game's tests
# are C++ with GoogleTest, and the "handheld" preset builds the library on
# the handheld's newlib (handheld/CMakeLists.txt says why not Debian's own
# build of it).  Its source is the compiler's own
# (gcc-arm-none-eabi-source); only the library's part is unpacked.
static_fetch_stdcxx() {
  local tarball=/usr/src/gcc-arm-none-eabi-source.tar.xz version src old
  [ -e "$tarball" ] || arm_die "no $tarball (Debian: gcc-arm-none-eabi-source)"
  version=$(dpkg-query -W -f '${Version}' gcc-arm-none-eabi-source)
  [ "$version" = "$(dpkg-query -W -f '${Version}' gcc-arm-none-eabi)" ] ||
    arm_die "gcc-arm-none-eabi-source $version is not the compiler's version"
  src=$static_sources/gcc-${version#*:}
  # Another compiler's, from before.
  for old in "$static_sources"/gcc-*; do
    [ "$old" = "$src" ] || rm -rf "$old"
  done
  [ -e "$src/.unpacked" ] && return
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
  echo "$version" >"$src/.unpacked"
}
