#!/usr/bin/env bash
# The browser's and the Windows build draw, play and read input through the same SDL2 and
# SDL2_ttf as the desktop. Debian ships them for its own desktop only, so this builds them for
# WebAssembly or for 64-bit Windows from Debian's own source packages (apt verifies them against
# the signed archive), with FreeType beneath SDL2_ttf (and, for Windows, SDL2_image for the
# screenshots' PNGs), into PREFIX. A finished PREFIX is kept; its stamp names the versions in it.
#
#   tools/sdl_libs.sh web PREFIX       (needs emcmake on the PATH)
#   tools/sdl_libs.sh windows PREFIX   (needs Debian's MinGW-w64 cross compiler, POSIX threads)
#
# Needs source lines for Debian's archive (./build.sh web and ./build.sh windows add them).
set -euo pipefail
target=${1:-}
[[ "$target" == web || "$target" == windows ]] || { echo "usage: tools/sdl_libs.sh web|windows PREFIX" >&2; exit 2; }
prefix=$(realpath -m "${2:?usage: tools/sdl_libs.sh web|windows PREFIX}")
work="$prefix.work"
jobs=$(nproc)
here=$(dirname "$(realpath "$0")")

packages=(libsdl2 libsdl2-ttf freetype)
[[ "$target" == windows ]] && packages+=(libsdl2-image)
versions=$(apt-cache showsrc "${packages[@]}" 2>/dev/null | awk '/^Package:/{p=$2} /^Version:/{print p "=" $2}' | sort -u | tr '\n' ' ')
if [[ -z "$versions" ]]; then
  echo "sdl_libs: apt knows no source packages of ${packages[*]};" >&2
  echo "sdl_libs: add a 'deb-src' line for Debian's archive (./build.sh $target does) and run apt-get update" >&2
  exit 1
fi
# The stamp names how they are built too: a change to this script or its files builds them again.
versions+="build=$(cat "$0" "$here"/sdl_libs/* "$here"/../cmake/windows-x64.cmake | sha256sum | cut -c1-16)"
if [[ -f "$prefix/stamp" && "$(cat "$prefix/stamp")" == "$versions" ]]; then
  exit 0
fi

echo "sdl_libs: building ${packages[*]} for $target into $prefix"
rm -rf "$prefix" "$work"
mkdir -p "$work" "$prefix"
# apt-get source unpacks each package with Debian's patches applied.
(cd "$work" && apt-get source -qq "${packages[@]}" >/dev/null 2>"$work/apt.log") || {
  cat "$work/apt.log" >&2
  exit 1
}
src() { find "$work" -mindepth 1 -maxdepth 1 -type d -name "$1" | head -1; }

if [[ "$target" == web ]]; then
  cmake_for_target=(emcmake cmake)
else
  cmake_for_target=(cmake -DCMAKE_TOOLCHAIN_FILE="$(dirname "$here")/cmake/windows-x64.cmake")
fi
configure_build() {
  local name=$1 dir=$2
  shift 2
  local initial=()
  [[ "${1:-}" == -C ]] && { initial=("$1" "$2"); shift 2; }
  "${cmake_for_target[@]}" "${initial[@]}" -S "$dir" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1
}

if [[ "$target" == web ]]; then
  # SDL2's configure asks its C library three hundred questions one test compile at a time; for
  # Debian 12's emscripten the answers are known (tools/sdl_libs/sdl2_checks.cmake).
  sdl2_checks=()
  if emcc --version | head -1 | grep -q ' 3\.1\.6 '; then
    sdl2_checks=(-C "$here/sdl_libs/sdl2_checks.cmake")
  fi
  # Only what the game uses: video with its renderer on WebGL, audio, events, the gamepad, timers;
  # no video formats (YUV) nor run-length surfaces, which the game never makes (60 KB of the module).
  configure_build sdl2 "$(src 'libsdl2-2*')" "${sdl2_checks[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_FILESYSTEM=OFF \
    -DSDL_LOADSO=OFF "-DCMAKE_C_FLAGS=-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0"
else
  # Windows' own video, sound and pads (a pad's rumble included); the game has its own main().
  configure_build sdl2 "$(src 'libsdl2-2*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
fi
# Fonts only as the game reads them (TrueType from memory): no compressed or bitmap-image fonts,
# and only the modules TrueType needs (tools/sdl_libs/ftmodule.h: a third of FreeType's code).
freetype_src=$(src 'freetype-2*')
cp "$here/sdl_libs/ftmodule.h" "$freetype_src/include/freetype/config/ftmodule.h"
configure_build freetype "$freetype_src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
configure_build sdl2_ttf "$(src 'libsdl2-ttf-2*')" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF
if [[ "$target" == windows ]]; then
  # PNG only, written by the library's own small deflate (the screenshots); nothing else read.
  formats=()
  for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do formats+=("-DSDL2IMAGE_$f=OFF"); done
  configure_build sdl2_image "$(src 'libsdl2-image-2*')" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON "${formats[@]}"
fi

echo "$versions" >"$prefix/stamp"
rm -rf "$work"
