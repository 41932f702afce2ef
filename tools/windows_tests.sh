#!/usr/bin/env bash
# The engine's, the synth's, the kit's and the rules' tests built for Windows and run under Wine,
# each printing GoogleTest's counts; fails when a test fails or a binary does not run through.
# (The window's tests and the whole games need a window and the game as a child process: they are
# not built for Windows.)
#
#   tools/windows_tests.sh BUILD_DIR WINEPREFIX
#
# The tests read the fixtures from this tree through the path compiled in: Wine shows / as Z:.
set -euo pipefail
repo=$(dirname "$(realpath "$0")")/..
usage="usage: tools/windows_tests.sh BUILD_DIR WINEPREFIX"
build=${1:?$usage}
export WINEPREFIX=$(realpath -m "${2:?$usage}") WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
layers=(engine synth kit rules)

# Only the four test binaries and what they link: no window, no benchmarks, no game.
cmake -S "$repo" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/windows-x64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DWAVEBREAK_WERROR=ON -DWAVEBREAK_TESTS=ON -DWAVEBREAK_BENCH=OFF -DWAVEBREAK_SDL=OFF >/dev/null
targets=()
for layer in "${layers[@]}"; do targets+=("wavebreak_${layer}_tests"); done
cmake --build "$build" -j "${WAVEBREAK_JOBS:-$(nproc)}" --target "${targets[@]}"

# Wine's first start makes its prefix; a server left by an earlier run (on a display since gone)
# is let go first.
[[ -d $WINEPREFIX/drive_c ]] || { wineboot -i >/dev/null 2>&1 || true; }
wineserver -w
status=0
for layer in "${layers[@]}"; do
  log="$build/wavebreak_${layer}_tests.log"
  if wine "$build/wavebreak_${layer}_tests.exe" >"$log" 2>&1; then ran=0; else ran=$?; fi
  tr -d '\r' <"$log" >"$log.txt" && mv "$log.txt" "$log"
  # GoogleTest's own counts: how many ran, passed, were skipped and failed, and which.
  counts=$(grep -E '^\[(==========|  PASSED  |  SKIPPED |  FAILED  )\] [0-9]+ tests?' "$log" | grep -v '^\[  FAILED  \] .*, listed below' || true)
  echo "windows_tests: wavebreak_${layer}_tests under Wine"
  sed 's/^/  /' <<<"$counts"
  grep -E '^\[  FAILED  \] [A-Za-z_]+\.' "$log" | sort -u | sed 's/^/  /' || true
  if [[ $ran -ne 0 ]] || ! grep -q '^\[  PASSED  \]' "$log"; then
    echo "windows_tests: wavebreak_${layer}_tests failed (exit status $ran; its output is in $log)" >&2
    status=1
  fi
done
exit $status
