#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/install-deps.sh [--run]
#
# Installs the Debian packages the build, the program and the tests need, and
# nothing when they are all there. With --run, only what building and running
# the two programs needs (./run.sh). apt-get update runs only when something
# is missing. Works as root or through sudo.
set -euo pipefail

usage() {
  echo "usage: tools/install-deps.sh [--run]" >&2
  exit 2
}
only_run=false
case "${1:-}" in
  "") ;;
  --run) only_run=true ;;
  *) usage ;;
esac
[ $# -le 1 ] || usage

# Building and running the programs.
run_packages=(
  # build
  g++ cmake ninja-build pkg-config
  # libraries
  libcli11-dev nlohmann-json3-dev
  # many files in flight from one thread on Linux (io_uring)
  liburing-dev
  # desktop program: Qt 6 Widgets (moc and rcc come with the dev tools), the
  # platform plugins (xcb for a display, offscreen for the tests) and a CJK
  # font so that Chinese text does not show as boxes; Qt's own texts (the file
  # dialog, the edit box's menu) in Chinese
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev fonts-wqy-microhei
  qt6-translations-l10n
)

# The tests, the benchmarks, the cross build and the packages.
test_packages=(
  # the format check of ./test.sh: shell scripts (clang-format below)
  shellcheck
  # test and benchmark libraries
  libgtest-dev libbenchmark-dev
  # benchmarks (peak memory by /usr/bin/time)
  time
  # the share with latency (bench/latency_fs.cpp)
  libfuse3-dev fuse3
  # end-to-end tests in a real X server, also under a window manager, and
  # screenshots of them
  xvfb xauth xdotool x11-utils imagemagick openbox xclip
  # fuzzing: libFuzzer comes with clang's runtime; llvm-symbolizer names
  # the lines in a crash report. The unversioned packages are the release's
  # default clang.
  clang libclang-rt-dev llvm
  # Windows cross build and its tests under Wine
  g++-mingw-w64-x86-64-posix googletest wine wine64
  # the Windows installer (CPack's NSIS generator runs makensis)
  nsis
  # real runs with refused system calls (the rename fallbacks)
  strace
  # the Linux package (dpkg-shlibdeps), its manual pages built by pandoc, and
  # its test: lintian, the pages rendered by groff and man, the AppStream
  # metadata and the desktop entry validated
  dpkg-dev pandoc lintian groff-base man-db bash-completion appstream
  desktop-file-utils
  # the Debian source package, built by dpkg-buildpackage
  debhelper
  # the JSON report of ./run.sh read back by its test
  jq
  # sharded batches on a one-node Slurm (tests/slurm)
  slurmctld slurmd slurm-client munge
)

# The project's C++ style is clang-format 14's output; a later clang-format
# formats differently, so where the release offers no clang-format-14 none is
# installed and tools/check-format.sh skips the C++ check.
format_package=clang-format-14

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
offered() {
  apt-cache show --no-all-versions "$1" >/dev/null 2>&1
}

packages=("${run_packages[@]}")
$only_run || packages+=("${test_packages[@]}")
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
want_format=false
if ! $only_run && ! installed "$format_package"; then
  want_format=true
fi
no_format_package() {
  echo "install-deps: this release offers no $format_package;" \
    "tools/check-format.sh will skip the C++ format check" >&2
}
# Nothing else missing: no apt-get update only to learn again that the
# release has no clang-format-14.
if [ ${#missing[@]} -eq 0 ]; then
  if ! $want_format; then
    exit 0
  elif ! offered "$format_package"; then
    no_format_package
    exit 0
  fi
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    $want_format && missing+=("$format_package")
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  }
  sudo="sudo"
fi
$sudo apt-get update -qq
if $want_format; then
  if offered "$format_package"; then
    missing+=("$format_package")
  else
    no_format_package
  fi
fi
[ ${#missing[@]} -eq 0 ] && exit 0
echo "install-deps: installing ${missing[*]}"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
