#!/usr/bin/env bash
# The desktop game's Debian package (./build.sh package) installed, played and removed on this
# machine, as CI does it (as root):
#   1. apt-get installs it with its dependencies;
#   2. the installed desktop entry and metadata validate;
#   3. `wavebreak --version` and a headless bot game run from the installed files alone: the
#      build tree's assets folder (the one compiled in) is hidden under an empty one meanwhile, so
#      the game must find the installed assets beside its executable;
#   4. the desktop entry's command opens the window (on a virtual display) and draws the menu;
#   5. apt-get remove --purge takes every file the package listed (dpkg -L before) away.
# Usage: tools/package_check.sh [PACKAGE.deb]   (default: the one in build/release)
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:-$(find build/release -maxdepth 1 -name 'wavebreak_*.deb' | sort | tail -1)}
if [[ -z "$deb" || ! -f "$deb" ]]; then
  echo "package_check: no package to check (${deb:-build/release/wavebreak_*.deb}); make it with ./build.sh package" >&2
  exit 2
fi
if [[ $(id -u) -ne 0 ]]; then
  echo "package_check: installs and removes a package: run it as root" >&2
  exit 2
fi
if dpkg-query -W -f='${Status}' wavebreak 2>/dev/null | grep -q "install ok installed"; then
  echo "package_check: wavebreak is installed on this machine already; it is left as it is (remove it first to check)" >&2
  exit 2
fi
deb=$(realpath "$deb")
work=$(mktemp -d)
installed=0
cleanup() {
  if [[ $installed -eq 1 ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq wavebreak >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# Whatever the game writes for the user (a profile, the options) goes here, not to root's home.
export XDG_DATA_HOME="$work/data" HOME="$work/home"
mkdir -p "$XDG_DATA_HOME" "$HOME"

echo "package_check: installing $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log" >&2
  exit 1
}
installed=1
dpkg -L wavebreak | sort >"$work/files"
echo "package_check: $(wc -l <"$work/files") paths installed:"
grep -v '/assets/.' "$work/files" | sed 's/^/  /'

echo "package_check: the installed desktop entry and metadata"
desktop=$(grep '^/usr/share/applications/.*\.desktop$' "$work/files")
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$(grep '^/usr/share/metainfo/.*\.metainfo\.xml$' "$work/files")"

# The build tree's assets, compiled in as the fall-back, hidden while the installed game runs.
hide=$PWD/assets
run_installed() {
  unshare -m sh -c 'mount -t tmpfs none "$1" && shift && exec "$@"' sh "$hide" "$@"
}
if ! unshare -m true 2>/dev/null; then
  echo "package_check: cannot hide $hide here (unshare needs a mount namespace); the games below could read it" >&2
  run_installed() { "$@"; }
fi

echo "package_check: wavebreak --version"
version=$(cd "$work" && run_installed wavebreak --version)
echo "  $version"
[[ $version == "wavebreak "* ]] || { echo "package_check: wavebreak --version said '$version'" >&2; exit 1; }

echo "package_check: a headless bot game from the installed files"
(cd "$work" && run_installed timeout 600 wavebreak --headless --autoplay --scene 1 --seed 1) >"$work/game.log" 2>&1 || {
  tail -20 "$work/game.log" >&2
  echo "package_check: the installed game's bot game failed" >&2
  exit 1
}
tail -2 "$work/game.log" | sed 's/^/  /'

echo "package_check: the desktop entry's command opens the window"
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -1)
# shellcheck disable=SC2086  # the entry's command line, split as a launcher splits it
(cd "$work" && run_installed timeout 120 xvfb-run -a -s "-screen 0 1280x720x24" $exec_line --screenshot "$work/window.png" --after 2) \
  >"$work/window.log" 2>&1 || {
  tail -20 "$work/window.log" >&2
  echo "package_check: '$exec_line' from $desktop did not open the window" >&2
  exit 1
}
[[ -s "$work/window.png" ]] || { echo "package_check: the window drew no picture" >&2; exit 1; }
echo "  '$exec_line' drew $(stat -c %s "$work/window.png") bytes of PNG"

echo "package_check: removing the package"
DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq wavebreak >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log" >&2
  exit 1
}
installed=0
left=()
while IFS= read -r f; do
  # Folders other packages share (/usr/share/icons/hicolor/...) stay, as they should.
  [[ -d "$f" ]] && continue
  [[ -e "$f" || -L "$f" ]] && left+=("$f")
done <"$work/files"
[[ ! -e /usr/share/wavebreak ]] || left+=(/usr/share/wavebreak)
if dpkg-query -W wavebreak >/dev/null 2>&1; then
  left+=("dpkg still knows the package: $(dpkg-query -W -f='${Status}' wavebreak)")
fi
if [[ ${#left[@]} -gt 0 ]]; then
  printf 'package_check: left behind: %s\n' "${left[@]}" >&2
  exit 1
fi
echo "package_check: removed; none of its $(wc -l <"$work/files") paths is left"
