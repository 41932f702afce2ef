#!/usr/bin/env bash
# The house rules a compiler does not check, run by CI after the tests:
#   0. every #include points down the layers (tools/layers.py, which holds the layer table), in
#      the code and in each layer's tests;
#   1. clang-tidy (src/.clang-tidy): names in the engine, the kit, the synth, the window and the app
#      follow one style (errors); the bugprone and performance warnings, the rules' too, are printed
#      to be looked at;
#   2. the generators make exactly the committed scenes, templates, table texts and C++ table rows,
#      and their Python passes pyflakes;
#   3. each bot, the expert and the novice, ends a game on every horde map with two seeds (a small
#      slice of tools/sweep.py);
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

echo "check: the layers' includes"
python3 tools/layers.py

echo "check: clang-tidy on src/ (names as errors, bugprone and performance as warnings)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Every file of src/ the build compiles (the browser's own two only emscripten compiles).
python3 -c 'import json, sys
files = sorted({e["file"] for e in json.load(open(sys.argv[1])) if "/src/" in e["file"]})
sys.stdout.write("".join(f + "\0" for f in files))' "$build/compile_commands.json" >"$scratch/files"
# clang-tidy counts on standard error the warnings it was told to leave out; only findings matter.
tidy=0
xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet <"$scratch/files" >"$scratch/tidy" \
  2> >(grep -v -E '^[0-9]+ warnings? generated\.$' >&2) || tidy=$?
# Each finding once (a header's come from every file that includes it), without its snippet.
grep -E '^/.*: (warning|error): ' "$scratch/tidy" | sed "s|^$PWD/||" | sort -u >"$scratch/findings" || true
cat "$scratch/findings"
echo "check: clang-tidy: $(grep -c ': error: ' "$scratch/findings") errors, $(grep -c ': warning: ' "$scratch/findings") warnings"
if [[ $tidy -ne 0 ]]; then
  echo "check: clang-tidy's errors are above (the names' style: src/.clang-tidy)" >&2
  exit 1
fi

echo "check: the tools' Python (pyflakes)"
pyflakes3 tools/*.py

echo "check: the committed generated files are the generators'"
out=$(mktemp -d)
trap 'rm -rf "$scratch" "$out"' EXIT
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

echo "check: every map's game ends (both bots, two seeds)"
python3 tools/sweep.py --binary "$build/wavebreak" --bot both --seeds 1-2 --jobs "$(nproc)"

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
