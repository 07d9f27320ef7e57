# Shared by tools/armcheck.sh, tools/handheld.sh, tools/kernel.sh and the
# handheld package test (bash, sourced, as root on Debian 12): Debian's ARM
# cross compilers and qemu, a private sysroot of ARM Debian packages, a
# private apt configuration, the cross build, and a binfmt_misc entry that
# runs ARM programs through qemu.
#
# Everything for an ARCH (armel or armhf) lives in build-arm/ARCH/: the
# sysroot (kept between runs, made again only when its list of packages
# changes) and the CMake build (the preset of the ARCH's name).  Nothing of
# ARM is installed on this machine.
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
  local wanted="cmake make pkg-config python3 mmdebstrap"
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
# What a sysroot is made of: the run-time libraries, and the -dev packages
# that a build against them reads, each with what it depends on.  The
# compiler brings its own C and C++ start files; libc6 and libstdc++6 are
# there to run the programs under qemu.  busybox is the shell that the
# handheld's launcher runs with in the package test, and linux-libc-dev
# has the kernel's headers for the handheld's own program.  The tests
# read and write PNG files with libpng, whose pkg-config file asks for
# zlib's.
arm_packages="libc6 libgcc-s1 libstdc++6 libpng16-16 libsdl1.2debian libsdl-image1.2
  libsdl-mixer1.2 busybox libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libpng-dev
  zlib1g-dev linux-libc-dev libgtest-dev"

# Makes build-arm/ARCH/sysroot with mmdebstrap, which unpacks the ARCH's
# packages from this machine's own mirror and release (its apt sources)
# without installing anything, or finds it made from the same list.
arm_make_sysroot() {
  local arch=$1 suite sources packages made new link target
  arm_dirs "$arch"
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$suite" ] || arm_die "no VERSION_CODENAME in /etc/os-release"
  if [ -e /etc/apt/sources.list.d/debian.sources ]; then
    sources=/etc/apt/sources.list.d/debian.sources
  else
    sources=/etc/apt/sources.list
  fi
  # shellcheck disable=SC2086
  packages=$(printf '%s\n' $arm_packages | sort -u | paste -sd,)
  made="$arch $suite $packages"
  if [ -e "$arm_sysroot/.packages" ] && [ "$(cat "$arm_sysroot/.packages")" = "$made" ]; then
    echo "sysroot up to date: $arm_sysroot"
    return
  fi
  mkdir -p "$arm_work"
  new=$arm_sysroot.new
  # The package lists and downloads of the hand-made sysroots before it.
  rm -rf "$new" "$arm_work/apt" "$arm_work/debs"
  echo "unpacking the $arch packages into $arm_sysroot (about a minute)"
  mmdebstrap --variant=extract --architectures="$arch" --include="$packages" \
    --aptopt='APT::Install-Recommends "false"' "$suite" "$new" "$sources" \
    >"$arm_work/mmdebstrap.log" 2>&1 ||
    { tail -n 30 "$arm_work/mmdebstrap.log"; arm_die "mmdebstrap could not make the $arch sysroot"; }
  # Absolute links point into this machine: make them point inside.
  while IFS= read -r link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -ms --relative-to="$(dirname "$link")" "$new$target")" "$link"
  done < <(find "$new" -type l -lname '/*')
  echo "$made" >"$new/.packages"
  rm -rf "$arm_sysroot"
  mv "$new" "$arm_sysroot"
  echo "sysroot made: $arm_sysroot ($(du -sh "$arm_sysroot" | cut -f1))"
}

# Makes DIR a private apt configuration, DIR/apt.conf for APT_CONFIG, with
# its own lists, downloads and (empty) status, whose only sources are this
# machine's own mirror and release as KIND lines ("deb-src", or
# "deb [arch=armel]" with ARCH armel for another architecture's packages):
# the security and updates suites carry few packages, and apt would pick
# them first.  The lists fetched for other sources are dropped.
arm_private_apt() {
  local dir=$1 kind=$2 arch=${3:-} release
  mkdir -p "$dir/lists/partial" "$dir/archives/partial"
  [ -e "$dir/status" ] || : >"$dir/status"
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$release" ] || arm_die "no VERSION_CODENAME in /etc/os-release"
  # shellcheck disable=SC2016
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
    awk -v r="$release" -v k="$kind" '$2 == r { print k " " $0 }' |
    sort -u >"$dir/sources.list.new"
  [ -s "$dir/sources.list.new" ] || arm_die "apt knows no mirror for '$release'"
  cmp -s "$dir/sources.list.new" "$dir/sources.list" ||
    find "$dir/lists" -maxdepth 1 -type f -delete
  mv "$dir/sources.list.new" "$dir/sources.list"
  cat >"$dir/apt.conf" <<CONF
Dir::State "$dir";
Dir::State::Lists "$dir/lists";
Dir::State::status "$dir/status";
Dir::Cache "$dir";
Dir::Etc::SourceList "$dir/sources.list";
Dir::Etc::SourceParts "/nonexistent";
Acquire::Languages "none";
APT::Sandbox::User "root";
CONF
  if [ -n "$arch" ]; then
    printf 'APT::Architecture "%s";\nAPT::Architectures { "%s"; };\n' "$arch" "$arch" \
      >>"$dir/apt.conf"
  fi
}

# Configures the CMake preset PRESET (armel, armhf or handheld), whose
# build folder is BUILD.  The toolchain file's flags count only when a
# build folder is first configured, so a build made with another toolchain
# file starts afresh.
arm_configure() {
  local preset=$1 build=$2 fresh=""
  mkdir -p "$build"
  cmp -s "$top/tools/arm-toolchain.cmake" "$build/toolchain.cmake" || fresh=--fresh
  cmake --preset "$preset" $fresh >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; arm_die "$preset: cmake configure failed"; }
  cp "$top/tools/arm-toolchain.cmake" "$build/toolchain.cmake"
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
