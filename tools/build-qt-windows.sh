#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a static Qt 6 for 64-bit Windows with mingw-w64 (posix threads) from
# Debian's own qt6-base source, the version the Linux build uses, with only what
# datacheck.exe and its tests need: Core, Gui, Widgets, Test, the windows
# platform plugin and the Windows styles. Debian's qt6-base-dev-tools are the
# host tools (moc, rcc, uic).
#
# It installs into $DATACHECK_QT_WINDOWS, by default
# ${XDG_CACHE_HOME:-~/.cache}/datacheck/qt6-windows-<version>; a second call
# finds the finished install and does nothing. The build takes 45 to 60
# minutes on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."

version=6.4.2
prefix=${DATACHECK_QT_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/datacheck/qt6-windows-$version}
if [ -f "$prefix/.complete" ]; then
  echo "build-qt-windows: Qt for Windows is already in $prefix"
  exit 0
fi

./tools/install-deps.sh

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# The source comes from where the Linux packages come from: the machine's own
# apt sources, their "deb" entries copied as "deb-src", so that a mirror or a
# proxy the machine uses serves the source too.
deb822_source_entries() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # One stanza per paragraph; comments dropped, disabled stanzas skipped.
    awk 'BEGIN { RS = ""; FS = "\n" }
      {
        out = ""; binary = 0; enabled = 1
        for (i = 1; i <= NF; i++) {
          line = $i
          if (line ~ /^#/) continue
          if (tolower(line) ~ /^types:/) {
            if (line ~ /[:[:space:]]deb([[:space:]]|$)/) binary = 1
            line = "Types: deb-src"
          } else if (tolower(line) ~ /^enabled:[[:space:]]*no/) {
            enabled = 0
          }
          out = out line "\n"
        }
        if (binary && enabled) printf "%s\n", out
      }' "$file"
  done
}
one_line_source_entries() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file"
  done
}
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
  echo "build-qt-windows: adding deb-src entries beside the machine's deb entries"
  deb822=$(deb822_source_entries)
  one_line=$(one_line_source_entries)
  if [ -z "$deb822" ] && [ -z "$one_line" ]; then
    echo "build-qt-windows: the apt sources hold no deb entry to copy; add a deb-src entry for qt6-base" >&2
    exit 1
  fi
  [ -z "$deb822" ] ||
    printf '%s\n' "$deb822" | $sudo tee /etc/apt/sources.list.d/datacheck-deb-src.sources >/dev/null
  [ -z "$one_line" ] ||
    printf '%s\n' "$one_line" | $sudo tee /etc/apt/sources.list.d/datacheck-deb-src.list >/dev/null
  $sudo apt-get update -qq
fi

work=$(dirname "$prefix")/qt6-windows-build
mkdir -p "$work"
cd "$work"
if ! ls -d qt6-base-*/ >/dev/null 2>&1; then
  apt-get source --download-only qt6-base
  dpkg-source --no-check -x qt6-base_*.dsc
fi
src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | sort | head -1)

cat >"$work/toolchain.cmake" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

# Everything the program does not use is off. Debian's source has no wintab.h
# (tablet events), and with OpenGL off dynamicgl must be off too, or the
# windows platform plugin does not compile. All third-party libraries are
# Qt's bundled copies, so nothing of the host leaks into the Windows build.
cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=OFF \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_icu=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DINPUT_openssl=no
cmake --build "$work/build" --parallel "$(nproc)"
cmake --install "$work/build"
touch "$prefix/.complete"
echo "build-qt-windows: installed into $prefix"
