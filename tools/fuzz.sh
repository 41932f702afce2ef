#!/usr/bin/env bash
# Fuzzes the readers of outside input with clang's libFuzzer: scene files, the profile store's
# files, the options file and automation commands. Each target starts from seeds made from the real assets and a
# real profile, and runs SECONDS (default 20) on its own core; a crash, a sanitizer report or a
# broken promise stops it and leaves the input in build/fuzz/findings/.
#   tools/fuzz.sh            the short run CI makes (a minute in all)
#   tools/fuzz.sh 3600       the long run, an hour a target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWAVEBREAK_FUZZ=ON -DWAVEBREAK_SANITIZE=ON \
  -DWAVEBREAK_TESTS=OFF -DWAVEBREAK_BENCH=OFF -DWAVEBREAK_SDL=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target scene_loader_fuzz settings_store_fuzz options_fuzz automation_fuzz wavebreak

corpus=$build/corpus
mkdir -p "$corpus"/scene_loader "$corpus"/settings_store "$corpus"/options "$corpus"/automation "$build"/findings
cp assets/scenes/*.json assets/templates/*.json tests/fixtures/assets/scenes/*.json "$corpus"/scene_loader/
cp fuzz/seeds/automation.txt "$corpus"/automation/
# A real profile: a snapshot and a log, each behind the byte that tells the target which it is.
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
{
  for i in $(seq 1 40); do echo "{\"op\":\"set_profile\",\"key\":\"key$i\",\"int\":$i}"; done
  echo '{"op":"set_profile","key":"xp","float":12.5}'
  echo '{"op":"quit"}'
} | ASAN_OPTIONS=detect_leaks=0 "$build"/wavebreak --headless --automation --profile-dir "$profile" >/dev/null
for f in "$profile"/settings-*.snap; do { printf '\x01'; cat "$f"; } >"$corpus"/settings_store/snapshot; done
for f in "$profile"/settings-*.log; do { printf '\x00'; cat "$f"; } >"$corpus"/settings_store/log; done
cp "$profile"/options.json "$corpus"/options/

status=0
pids=()
for target in scene_loader settings_store options automation; do
  (
    cd "$build"/findings
    ../"${target}_fuzz" "../corpus/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
      -print_final_stats=1 >"../${target}.log" 2>&1
  ) &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  target=$(echo scene_loader settings_store options automation | cut -d' ' -f$((i + 1)))
  if wait "${pids[$i]}"; then
    echo "fuzz: $target clean: $(grep -E '^stat::number_of_executed_units' "$build/${target}.log" | awk '{print $2}') runs, corpus $(ls "$corpus/$target" | wc -l) inputs"
  else
    echo "fuzz: $target found a fault; see $build/${target}.log and $build/findings/" >&2
    tail -40 "$build/${target}.log" >&2
    status=1
  fi
done
exit $status
