#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the program and the tests need, and
# nothing when they are all there. apt-get update runs only when something is
# missing. Works as root or through sudo.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config
  # the format check of ./test.sh: C++ and shell scripts
  clang-format-14 shellcheck
  # libraries
  libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
  # many files in flight from one thread on Linux (io_uring)
  liburing-dev
  # benchmarks (peak memory by /usr/bin/time)
  time
  # the share with latency (bench/latency_fs.cpp)
  libfuse3-dev fuse3
  # desktop program: Qt 6 Widgets (moc and rcc come with the dev tools), the
  # platform plugins (xcb for a display, offscreen for the tests) and a CJK
  # font so that Chinese text does not show as boxes; Qt's own texts (the file
  # dialog, the edit box's menu) in Chinese
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev fonts-wqy-microhei
  qt6-translations-l10n
  # end-to-end tests in a real X server, also under a window manager, and
  # screenshots of them
  xvfb xauth xdotool x11-utils imagemagick openbox xclip
  # fuzzing: libFuzzer comes with clang's runtime; llvm-symbolizer names
  # the lines in a crash report
  clang-14 libclang-rt-14-dev llvm-14
  # Windows cross build and its tests under Wine
  g++-mingw-w64-x86-64-posix googletest wine wine64
  # the Windows installer (CPack's NSIS generator runs makensis)
  nsis
  # real runs with refused system calls (the rename fallbacks)
  strace
  # the Linux package (dpkg-shlibdeps), its manual pages built by pandoc, and
  # its test: lintian, the pages rendered by groff and man
  dpkg-dev pandoc lintian groff-base man-db bash-completion
  # sharded batches on a one-node Slurm (tests/slurm)
  slurmctld slurmd slurm-client munge
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
