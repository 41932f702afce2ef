#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./build.sh play [game options]   installs what is missing, builds, starts the game
#   ./build.sh test                  installs what is missing, builds with sanitizers, runs every test
#   ./build.sh check                 after test: the house checks (names, generated scenes, a short sweep,
#                                    a crash check, a short fuzzing), as CI runs them
#   ./build.sh web [--port N]        installs what is missing, builds the browser's build in build/web and
#                                    serves it on http://127.0.0.1:8080/
#   ./build.sh web-test              the browser's build and its tests (Node, headless Chromium)
#   ./build.sh package               the desktop game's Debian package from the release build
#                                    (build/release/wavebreak_*.deb); tools/package_check.sh installs,
#                                    plays and removes it
#   ./build.sh windows               installs what is missing, cross-compiles the Windows build and makes
#                                    build/windows/wavebreak-<version>-windows-x64.zip
#   ./build.sh windows-test          the Windows build under Wine: its version, bot games against this
#                                    system's, a profile folder with a non-ASCII name, the menu's picture;
#                                    then the engine's, synth's, kit's and rules' tests built for Windows
#                                    (build/windows-tests) and run under Wine
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core
  librecast-dev libbox2d-dev xvfb xauth)

CHECK_PACKAGES=(clang-tidy python3 pyflakes3 clang libclang-rt-14-dev desktop-file-utils appstream)

# The Debian package: CPack reads the libraries' packages off the executable with dpkg-shlibdeps
# (dpkg-dev), which it finds executables with `file` for; its check validates the installed desktop
# entry and metadata and opens the window on a virtual display.
PACKAGE_PACKAGES=(dpkg-dev file desktop-file-utils appstream xvfb xauth)

# The browser's build: the compiler, its optimiser's parser, Node to run it, Chromium to test it;
# dpkg-dev and xz-utils unpack the Debian sources of the libraries it builds for the browser;
# fontTools cuts the fonts down to the game's letters.
WEB_PACKAGES=(emscripten node-acorn nodejs python3 dpkg-dev xz-utils fonts-dejavu-core python3-fonttools)
WEB_TEST_PACKAGES=(chromium)

# The Windows build: Debian's MinGW-w64 (POSIX threads, for std::thread) and the same source
# tools as the browser's; zip packs it; Wine runs it here, on a virtual display for the window;
# the tests built for Windows build Debian's GoogleTest sources (googletest) for it too.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix cmake nlohmann-json3-dev dpkg-dev xz-utils fonts-dejavu-core zip)
WINDOWS_TEST_PACKAGES=(wine wine64 xvfb xauth python3 googletest)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "installing: ${missing[*]}"
  local sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc)

# SDL2, SDL2_ttf and FreeType for the browser are built from Debian's source packages: apt needs
# source lines for the archive it already uses (added beside its own, never in place of them).
add_debian_sources() {
  apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:' && return 0
  local sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  echo "adding source lines for Debian's archive (/etc/apt/sources.list.d/wavebreak-sources.*)"
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo[@]}" tee /etc/apt/sources.list.d/wavebreak-sources.sources >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | sed 's/^deb /deb-src /' |
      "${sudo[@]}" tee /etc/apt/sources.list.d/wavebreak-sources.list >/dev/null
  fi
  "${sudo[@]}" apt-get update -qq
}

build_web() {
  install_missing "${WEB_PACKAGES[@]}"
  add_debian_sources
  # The optimiser finds Debian's acorn through Node's package folder.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  tools/sdl_libs.sh web build/web-libs
  emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DWAVEBREAK_WERROR=ON >/dev/null
  cmake --build build/web -j "$jobs"
}

# The Windows libraries take minutes to build and change only with Debian's versions of them: they
# are kept outside the tree, for every clone on this machine.
WINDOWS_LIBS=${WAVEBREAK_WINDOWS_LIBS:-${XDG_CACHE_HOME:-$HOME/.cache}/wavebreak/windows-libs}

build_windows() {
  install_missing "${WINDOWS_PACKAGES[@]}"
  add_debian_sources
  tools/sdl_libs.sh windows "$WINDOWS_LIBS"
  cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DWAVEBREAK_WERROR=ON -DWAVEBREAK_TESTS=OFF -DWAVEBREAK_BENCH=OFF -DWAVEBREAK_WINDOWS_LIBS="$WINDOWS_LIBS" >/dev/null
  cmake --build build/windows -j "$jobs"
  (cd build/windows && cpack -G ZIP >/dev/null)
  ls build/windows/wavebreak-*-windows-x64.zip
}

case "${1:-}" in
  play)
    shift
    install_missing "${PACKAGES[@]}"
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DWAVEBREAK_TESTS=OFF -DWAVEBREAK_BENCH=OFF >/dev/null
    cmake --build build/release -j "$jobs" --target wavebreak
    exec build/release/wavebreak "$@"
    ;;
  test)
    install_missing "${PACKAGES[@]}"
    cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWAVEBREAK_WERROR=ON -DWAVEBREAK_SANITIZE=ON >/dev/null
    cmake --build build/test -j "$jobs"
    # The window tests need a display; a virtual one serves on a machine without one.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir build/test --output-on-failure -j "$jobs"
    ;;
  check)
    install_missing "${PACKAGES[@]}" "${CHECK_PACKAGES[@]}"
    cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWAVEBREAK_WERROR=ON -DWAVEBREAK_SANITIZE=ON >/dev/null
    tools/check.sh build/test
    ;;
  web)
    shift
    build_web
    exec python3 tools/serve_web.py build/web "$@"
    ;;
  web-test)
    install_missing "${WEB_TEST_PACKAGES[@]}"
    build_web
    node --no-experimental-fetch tests/web/node_test.mjs build/web
    node --no-experimental-fetch --experimental-websocket tests/web/browser_test.mjs build/web
    node --no-experimental-fetch --experimental-websocket tests/web/offline_test.mjs build/web
    ;;
  package)
    install_missing "${PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DWAVEBREAK_TESTS=OFF -DWAVEBREAK_BENCH=OFF >/dev/null
    cmake --build build/release -j "$jobs" --target wavebreak
    rm -f build/release/wavebreak_*.deb
    (cd build/release && cpack -G DEB)
    ;;
  windows)
    build_windows
    ;;
  windows-test)
    install_missing "${PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"
    build_windows
    # This system's own build gives the lines the Windows build must print: the test build when
    # there is one (it prints the same lines as the release build), else the release build.
    linux=build/test/wavebreak
    if [[ ! -x $linux ]]; then
      cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DWAVEBREAK_TESTS=OFF -DWAVEBREAK_BENCH=OFF >/dev/null
      cmake --build build/release -j "$jobs" --target wavebreak
      linux=build/release/wavebreak
    fi
    ASAN_OPTIONS=detect_leaks=0 tools/windows_check.sh build/windows "$linux"
    tools/windows_tests.sh build/windows-tests build/windows/wine
    ;;
  *)
    echo "usage: ./build.sh play [game options] | ./build.sh test | ./build.sh check | ./build.sh web | ./build.sh web-test | ./build.sh package | ./build.sh windows | ./build.sh windows-test" >&2
    exit 2
    ;;
esac
