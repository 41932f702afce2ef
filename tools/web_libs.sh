#!/usr/bin/env bash
# The browser's build draws, plays and reads input through the same SDL2 and SDL2_ttf as the
# desktop. Debian ships them for the desktop only, so this builds them for WebAssembly from
# Debian's own source packages (apt verifies them against the signed archive), with FreeType
# beneath SDL2_ttf, into PREFIX. A finished PREFIX is kept; its stamp names the versions in it.
#
#   tools/web_libs.sh PREFIX
#
# Needs emcmake on the PATH and source lines for Debian's archive (./build.sh web adds them).
set -euo pipefail
prefix=$(realpath -m "${1:?usage: tools/web_libs.sh PREFIX}")
work="$prefix.work"
jobs=$(nproc)

versions=$(apt-cache showsrc libsdl2 libsdl2-ttf freetype 2>/dev/null | awk '/^Package:/{p=$2} /^Version:/{print p "=" $2}' | sort -u | tr '\n' ' ')
if [[ -z "$versions" ]]; then
  echo "web_libs: apt knows no source packages of libsdl2, libsdl2-ttf and freetype;" >&2
  echo "web_libs: add a 'deb-src' line for Debian's archive (./build.sh web does) and run apt-get update" >&2
  exit 1
fi
here=$(dirname "$(realpath "$0")")
# The stamp names how they are built too: a change to this script or its files builds them again.
versions+="build=$(cat "$0" "$here"/web_libs/* | sha256sum | cut -c1-16)"
if [[ -f "$prefix/stamp" && "$(cat "$prefix/stamp")" == "$versions" ]]; then
  exit 0
fi

echo "web_libs: building SDL2, SDL2_ttf and FreeType for the browser into $prefix"
rm -rf "$prefix" "$work"
mkdir -p "$work" "$prefix"
# apt-get source unpacks each package with Debian's patches applied.
(cd "$work" && apt-get source -qq libsdl2 libsdl2-ttf freetype >/dev/null 2>"$work/apt.log") || {
  cat "$work/apt.log" >&2
  exit 1
}
src() { find "$work" -mindepth 1 -maxdepth 1 -type d -name "$1" | head -1; }

configure_build() {
  local name=$1 dir=$2
  shift 2
  local initial=()
  [[ "${1:-}" == -C ]] && { initial=("$1" "$2"); shift 2; }
  emcmake cmake "${initial[@]}" -S "$dir" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" \
    >"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1
}

# SDL2's configure asks its C library three hundred questions one test compile at a time; for
# Debian 12's emscripten the answers are known (tools/web_libs/sdl2_checks.cmake).
sdl2_checks=()
if emcc --version | head -1 | grep -q ' 3\.1\.6 '; then
  sdl2_checks=(-C "$here/web_libs/sdl2_checks.cmake")
fi
# Only what the game uses: video with its renderer on WebGL, audio, events, the gamepad, timers;
# no video formats (YUV) nor run-length surfaces, which the game never makes (60 KB of the module).
configure_build sdl2 "$(src 'libsdl2-2*')" "${sdl2_checks[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_FILESYSTEM=OFF \
  -DSDL_LOADSO=OFF "-DCMAKE_C_FLAGS=-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0"
# Fonts only as the game reads them (TrueType from memory): no compressed or bitmap-image fonts,
# and only the modules TrueType needs (tools/web_libs/ftmodule.h: a third of FreeType's code).
freetype_src=$(src 'freetype-2*')
cp "$here/web_libs/ftmodule.h" "$freetype_src/include/freetype/config/ftmodule.h"
configure_build freetype "$freetype_src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
configure_build sdl2_ttf "$(src 'libsdl2-ttf-2*')" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF

echo "$versions" >"$prefix/stamp"
rm -rf "$work"
