# Shared by tools/armcheck.sh, tools/handheld.sh and the handheld package
# test (bash, sourced, as root on Debian 12): Debian's ARM cross compilers
# and qemu, a private sysroot of ARM Debian packages, the cross build, and
# a binfmt_misc entry that runs ARM programs through qemu.
#
# Everything for an ARCH (armel or armhf) lives in build-arm/ARCH/: the
# package lists and downloads, the sysroot (kept between runs, made again
# only when the packages change) and the CMake build.  Nothing of ARM is
# installed on this machine.
#
# The caller sets top (the repository's top folder) before sourcing.

: "${top:?set top to the repository before sourcing armlib.sh}"

arm_say() { printf '\n== %s\n' "$*"; }
arm_die() {
  printf '\n%s: FAILED: %s\n' "$(basename "$0")" "$*" >&2
  exit 1
}

# Steps to run when the script ends, however it ends: the last one added
# runs first.  A signal ends the script through exit, so they run then too.
arm_exit_steps=()
arm_on_exit() { arm_exit_steps+=("$1"); }
arm_run_exit_steps() {
  local i
  for ((i = ${#arm_exit_steps[@]} - 1; i >= 0; i--)); do eval "${arm_exit_steps[i]}" || true; done
  arm_exit_steps=()
}
trap arm_run_exit_steps EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

arm_triplet() {
  case $1 in
    armhf) echo arm-linux-gnueabihf ;;
    armel) echo arm-linux-gnueabi ;;
    *) arm_die "unknown ARM architecture '$1' (armel or armhf)" ;;
  esac
}

# The folders of an ARCH.
arm_dirs() {
  arm_work=$top/build-arm/$1
  arm_sysroot=$arm_work/sysroot
  arm_build=$arm_work/build
}

# ---------------------------------------------------------------------------
# Installs what is missing of: cmake, the cross compilers of the ARCHes
# given, qemu's user-mode emulator, and any further packages named after
# "--".  Sets arm_qemu.
arm_tools() {
  local wanted="cmake make pkg-config python3"
  while [ $# -gt 0 ]; do
    case $1 in
      --) shift && wanted="$wanted $*" && break ;;
      *) wanted="$wanted g++-$(arm_triplet "$1")" && shift ;;
    esac
  done
  command -v qemu-arm-static >/dev/null || command -v qemu-arm >/dev/null ||
    wanted="$wanted qemu-user-static"
  # shellcheck disable=SC2086
  "$top/tools/deps.sh" only $wanted || arm_die "could not install the packages above"
  arm_qemu=$(command -v qemu-arm-static || command -v qemu-arm) ||
    arm_die "no qemu-arm after installing"
  echo "qemu: $arm_qemu ($("$arm_qemu" --version | head -1))"
}

# ---------------------------------------------------------------------------
# What a sysroot is made of.  The run-time libraries are resolved by apt
# (with an empty package database, so the whole closure comes); the -dev
# packages are taken alone: their own dependencies are more -dev packages
# (X11, OpenGL, PulseAudio, image codecs) that a build against SDL's shared
# libraries does not read.  The compiler brings its own C and C++ headers
# and start files, so libc6-dev and libstdc++-dev are not needed; libc6 and
# libstdc++6 are, to run the programs under qemu.  busybox is the shell
# that the handheld's launcher runs with in the package test.  The tests
# read and write PNG files with libpng, whose pkg-config file asks for
# zlib's.
arm_runtime_packages="libc6 libgcc-s1 libstdc++6 libpng16-16 libsdl1.2debian libsdl-image1.2
  libsdl-mixer1.2 busybox"
arm_dev_packages="libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libpng-dev zlib1g-dev linux-libc-dev
  libgtest-dev"
# Tools and data that the closure drags in and nothing here links or runs.
arm_unused_packages="dpkg tar sysvinit-utils lsb-base readline-common timgm6mb-soundfont xkb-data"

# Runs apt with the ARCH's own configuration: its own package lists, an
# empty package database and ARCH as the only architecture.  The machine's
# sources and apt settings are read as they are; nothing of theirs changes.
arm_apt() { APT_CONFIG=$arm_work/apt/apt.conf "$@"; }

# Makes build-arm/ARCH/sysroot, or finds it up to date.
arm_make_sysroot() {
  local arch=$1 aptdir
  arm_dirs "$arch"
  aptdir=$arm_work/apt
  mkdir -p "$aptdir/lists/partial" "$aptdir/archives/partial" "$aptdir/prefs.d" "$arm_work/debs"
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
    arm_apt apt-get update -q >"$arm_work/apt-update.log" 2>&1 ||
      { cat "$arm_work/apt-update.log"; arm_die "apt-get update for $arch failed"; }
  fi

  local p absent=""
  # shellcheck disable=SC2086
  if ! arm_apt apt-cache show --no-all-versions $arm_runtime_packages $arm_dev_packages \
    >/dev/null 2>&1; then
    for p in $arm_runtime_packages $arm_dev_packages; do
      arm_apt apt-cache show --no-all-versions "$p" >/dev/null 2>&1 || absent="$absent $p"
    done
    arm_die "$arch packages not in the archive:${absent:- (apt-cache failed)}"
  fi

  local resolved closure packages
  # shellcheck disable=SC2086
  resolved=$(arm_apt apt-get -s -q install --no-install-recommends $arm_runtime_packages 2>&1) ||
    { echo "$resolved"; arm_die "apt cannot resolve the $arch run-time libraries"; }
  closure=$(awk '/^Inst /{ print $2 }' <<<"$resolved" |
    grep -vxF -f <(tr ' ' '\n' <<<"$arm_unused_packages" | grep .) || true)
  # shellcheck disable=SC2086
  packages=$(printf '%s\n' $closure $arm_dev_packages | sort -u)
  echo "$(wc -l <<<"$packages") $arch packages"

  # Download what is not already here, whole.  apt-get checks each file's
  # hash as it fetches it.  It lists only the files missing from the folder
  # it runs in: ask in an empty one.
  local uris file size fetch="" files=""
  mkdir -p "$aptdir/empty"
  # shellcheck disable=SC2086
  uris=$(cd "$aptdir/empty" && arm_apt apt-get -q --print-uris download $packages 2>&1) ||
    { echo "$uris"; arm_die "apt-get cannot download these $arch packages"; }
  while read -r _ file size _; do
    files="$files $file"
    if [ "$(stat -c %s "$arm_work/debs/$file" 2>/dev/null || echo -)" != "$size" ]; then
      rm -f "$arm_work/debs/$file"
      fetch="$fetch ${file%%_*}"
    fi
  done < <(grep "^'" <<<"$uris" || true)
  [ "$(wc -w <<<"$files")" = "$(wc -l <<<"$packages")" ] ||
    { echo "$uris"; arm_die "apt-get names no file for some of these $arch packages"; }
  if [ -n "$fetch" ]; then
    echo "downloading$fetch"
    # shellcheck disable=SC2086
    (cd "$arm_work/debs" && arm_apt apt-get -q download $fetch) >"$arm_work/download.log" 2>&1 ||
      { cat "$arm_work/download.log"; arm_die "downloading $arch packages failed"; }
  fi
  for file in $files; do
    [ -s "$arm_work/debs/$file" ] || arm_die "$file did not download"
  done

  # Unpack them, unless the sysroot already holds exactly these files.
  local list new link target
  list=$(tr ' ' '\n' <<<"$files" | grep . | sort)
  if [ -e "$arm_sysroot/.debs" ] && [ "$(cat "$arm_sysroot/.debs")" = "$list" ]; then
    echo "sysroot up to date: $arm_sysroot"
    return
  fi
  new=$arm_sysroot.new
  rm -rf "$new"
  mkdir -p "$new"
  for file in $list; do
    dpkg-deb -x "$arm_work/debs/$file" "$new" || arm_die "cannot unpack $file"
  done
  # Absolute links point into this machine: make them point inside.
  while IFS= read -r link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -ms --relative-to="$(dirname "$link")" "$new$target")" "$link"
  done < <(find "$new" -type l -lname '/*')
  echo "$list" >"$new/.debs"
  rm -rf "$arm_sysroot"
  mv "$new" "$arm_sysroot"
  echo "sysroot made: $arm_sysroot ($(du -sh "$arm_sysroot" | cut -f1))"
}

# Configures build-arm/ARCH/build.  The toolchain file's flags count only
# when a build folder is first configured, so a build made with another
# toolchain file starts afresh.  armel is the handheld's ABI: its build is
# code for the handheld's CPU (tools/arm-toolchain.cmake) and also makes
# the legacy-ABI object and the package.  Further arguments go to cmake.
arm_configure() {
  local arch=$1 handheld=OFF fresh=""
  shift
  arm_dirs "$arch"
  [ "$arch" = armel ] && handheld=ON
  cmp -s "$top/tools/arm-toolchain.cmake" "$arm_work/toolchain.cmake" || fresh=--fresh
  cmake $fresh -S "$top" -B "$arm_build" \
    -DCMAKE_TOOLCHAIN_FILE="$top/tools/arm-toolchain.cmake" \
    -DBLOBMAZE_ARM_TRIPLET="$(arm_triplet "$arch")" -DBLOBMAZE_ARM_SYSROOT="$arm_sysroot" \
    -DBLOBMAZE_HANDHELD=$handheld \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$arm_work/configure.log" 2>&1 ||
    { cat "$arm_work/configure.log"; arm_die "$arch: cmake configure failed"; }
  cp "$top/tools/arm-toolchain.cmake" "$arm_work/toolchain.cmake"
}

# ---------------------------------------------------------------------------
# ARM programs that other programs start: qemu-user does not follow
# execve, so a program that starts another (the start-up tests, the
# handheld's launcher) needs a binfmt_misc entry that sends 32-bit ARM
# executables to qemu.  The entry is machine-wide: it has this run's own
# name and is taken out when the script ends, however it ends.  With the F
# flag the kernel opens qemu now, so it also works inside a chroot.  qemu
# reads QEMU_CPU and QEMU_LD_PREFIX from the environment of the program it
# runs.
arm_binfmt=/proc/sys/fs/binfmt_misc
arm_binfmt_name=""
arm_binfmt_off() {
  if [ -n "$arm_binfmt_name" ] && [ -e "$arm_binfmt/$arm_binfmt_name" ]; then
    echo -1 >"$arm_binfmt/$arm_binfmt_name" || true
  fi
  arm_binfmt_name=""
}
arm_binfmt_on() {
  [ -n "$arm_binfmt_name" ] && return 0
  [ -e "$arm_binfmt/register" ] ||
    mount -t binfmt_misc binfmt_misc "$arm_binfmt" 2>/dev/null || return 1
  : "${arm_qemu:=$(command -v qemu-arm-static || command -v qemu-arm)}"
  [ -n "$arm_qemu" ] || return 1
  # ELF, 32-bit, little-endian, executable or shared, machine 40 (ARM).
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00'
  local mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  arm_binfmt_name="blobmaze-arm-$$-$(date +%s%N)"
  arm_on_exit arm_binfmt_off
  if ! printf ':%s:M::%s:%s:%s:F' "$arm_binfmt_name" "$magic" "$mask" "$arm_qemu" \
    >"$arm_binfmt/register" 2>/dev/null; then
    arm_binfmt_name=""
    return 1
  fi
  echo "ARM programs run through qemu while this runs (binfmt_misc entry $arm_binfmt_name)"
}
