#!/usr/bin/env bash
# The house rules a compiler does not check, run by CI after the tests:
#   1. names in the engine and the kit follow src/platform/.clang-tidy (errors, not warnings);
#   2. the generators make exactly the committed scenes, templates, table texts and C++ table rows,
#      and their Python passes pyflakes;
#   3. the bot ends a game on every horde map with two seeds (a small slice of tools/sweep.py);
#   4. the game killed while it writes keeps every acknowledged profile value (tools/crash_check.py);
#   5. a short fuzzing of the scene loader, the profile store, the options file and the automation interface
#      (tools/fuzz.sh, with clang);
#   6. the desktop entry and the AppStream metadata validate, and the committed icons are what
#      tools/make_icons.cpp draws.
# Usage: tools/check.sh [BUILD_DIR]   (a configured build with compile_commands.json; default build/test)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}

if [[ ! -f $build/compile_commands.json ]]; then
  echo "check: $build/compile_commands.json is missing; configure that build first" >&2
  exit 2
fi

echo "check: names in src/platform"
# clang-tidy counts on standard error the warnings it was told to leave out; only findings matter.
find src/platform -name '*.cpp' -print0 | sort -z |
  xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2> >(grep -v -E '^[0-9]+ warnings? generated\.$' >&2)

echo "check: the tools' Python (pyflakes)"
pyflakes3 tools/*.py

echo "check: the committed generated files are the generators'"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 tools/make_horde_scenes.py --out "$out"
stale=0
while IFS= read -r -d '' f; do
  rel=${f#"$out"/}
  if ! cmp -s "$f" "$rel"; then
    echo "check: $rel is not what tools/make_horde_scenes.py makes; run it and commit the result" >&2
    stale=1
  fi
done < <(find "$out" -type f -print0)
[[ $stale -eq 0 ]] || exit 1

echo "check: every map's game ends (the bot, two seeds)"
python3 tools/sweep.py --binary "$build/wavebreak" --seeds 1-2 --jobs "$(nproc)"

echo "check: a killed game keeps every acknowledged profile value"
python3 tools/crash_check.py --binary "$build/wavebreak" --trials 20

echo "check: fuzzing (a minute)"
tools/fuzz.sh 20

echo "check: the desktop entry and the AppStream metadata (packaging/linux)"
desktop-file-validate packaging/linux/*.desktop
appstreamcli validate --no-net packaging/linux/*.metainfo.xml

echo "check: the committed icons are tools/make_icons.cpp's"
cmake --build "$build" --target make_icons >/dev/null
mkdir "$out/icons"
"$build/make_icons" "$out/icons"
for f in "$out"/icons/*.png; do
  rel=assets/icons/$(basename "$f")
  cmp -s "$f" "$rel" || { echo "check: $rel is not what make_icons draws; run it (make_icons assets/icons) and commit the result" >&2; exit 1; }
done
[[ $(find assets/icons -name '*.png' | wc -l) -eq $(find "$out/icons" -name '*.png' | wc -l) ]] ||
  { echo "check: assets/icons holds pictures make_icons does not draw" >&2; exit 1; }
