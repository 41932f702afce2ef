#!/usr/bin/env bash
# The Windows build under Wine, as a player gets it: the zip unpacked into a folder whose name has
# a non-ASCII letter, started from there (so the assets and fonts are the ones beside the
# executable), with the profile in %APPDATA%\Wavebreak of a user named "Usuário".
#
#   tools/windows_check.sh BUILD_DIR LINUX_BINARY [MAPS] [SEEDS]
#
# Checks: --version names the build's version; a headless bot game prints exactly the Linux
# build's lines (line ends aside) on MAPS x SEEDS (default 1 8 14 x 1 2 3), and leaves a profile
# in the user's folder; the window opens the menu on a virtual display and saves its picture
# (BUILD_DIR/windows-menu.png).
set -euo pipefail
repo=$(dirname "$(realpath "$0")")/..
build=$(realpath "${1:?usage: tools/windows_check.sh BUILD_DIR LINUX_BINARY [MAPS] [SEEDS]}")
linux=$(realpath "${2:?usage: tools/windows_check.sh BUILD_DIR LINUX_BINARY [MAPS] [SEEDS]}")
maps=${3:-1 8 14}
seeds=${4:-1 2 3}
zip=$(ls "$build"/wavebreak-*-windows-x64.zip | head -1)

export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's first start makes its prefix; the user's folders come from its own registry.
wineboot -i >/dev/null 2>&1 || true
wineserver -w
user_dir="$WINEPREFIX/drive_c/users/Usuário"
folder="$user_dir/Downloads"
rm -rf "$user_dir"
mkdir -p "$folder"
(cd "$folder" && unzip -q "$zip")
game_dir=$(find "$folder" -mindepth 1 -maxdepth 1 -type d -name 'wavebreak-*' | head -1)
exe="$game_dir/wavebreak.exe"
export APPDATA='C:\users\Usuário\AppData\Roaming'
export WINE_APPDATA="$user_dir/AppData/Roaming"
status=0
fail() { echo "windows_check: $*" >&2; status=1; }

# Started from the game's own folder on drive C:, nothing of this system's is in reach.
cd "$game_dir"
version=$(wine "$exe" --version | tr -d '\r')
want="wavebreak $(sed -n 's/^project(wavebreak VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")"
[[ "$version" == "$want" ]] || fail "--version printed '$version', not '$want'"
echo "windows_check: $version"

games=0
for m in $maps; do
  for s in $seeds; do
    lin=$("$linux" --headless --autoplay --scene "$m" --seed "$s" 2>/dev/null)
    win=$(wine "$exe" --headless --autoplay --scene "$m" --seed "$s" 2>/dev/null | tr -d '\r')
    [[ "$lin" == "$win" ]] || { fail "map $m, seed $s: the lines differ"; diff <(echo "$lin") <(echo "$win") >&2 || true; }
    games=$((games + 1))
  done
done
echo "windows_check: $games bot games print the Linux build's lines"

# A game in the player's own profile folder (the default one), with a non-ASCII name on the way.
wine "$exe" --headless --autoplay --scene 1 --seed 1 --profile-dir 'C:\users\Usuário\AppData\Roaming\Wavebreak' >/dev/null 2>&1 ||
  fail "a bot game in the profile folder failed"
ls "$WINE_APPDATA/Wavebreak/options.json" "$WINE_APPDATA"/Wavebreak/settings-*.log >/dev/null 2>&1 ||
  fail "no profile was written to $WINE_APPDATA/Wavebreak"
echo "windows_check: the profile is kept in C:\\users\\Usuário\\AppData\\Roaming\\Wavebreak"

# The window: the menu on a virtual display, drawn by the software renderer. Wine's server and
# desktop of the headless runs have no display: they are let go first, so the window's start
# makes them afresh on the virtual one.
wineserver -w
rm -f "$build/windows-menu.png"
SDL_RENDER_DRIVER=software timeout 180 xvfb-run -a -s "-screen 0 1280x720x24" \
  wine "$exe" --screenshot 'Z:'"$build/windows-menu.png" --after 3 --size 1280x720 >"$build/windows-menu.log" 2>&1 ||
  fail "the window could not take the menu's picture"
python3 - "$build/windows-menu.png" <<'PY' || fail "the menu's picture is blank"
import sys, zlib, struct
data = open(sys.argv[1], 'rb').read()
# Many different bytes in the picture's data: the menu, not a blank or one-coloured screen.
chunks, i = b'', 8
while i < len(data):
    n, = struct.unpack('>I', data[i:i + 4]); kind = data[i + 4:i + 8]
    if kind == b'IDAT': chunks += data[i + 8:i + 8 + n]
    i += 12 + n
sys.exit(0 if len(set(zlib.decompress(chunks))) > 64 else 1)
PY
echo "windows_check: the menu's picture is $build/windows-menu.png"
exit $status
