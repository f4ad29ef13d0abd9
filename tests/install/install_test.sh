#!/usr/bin/env bash
# A player's install from the given build folder into a temporary HOME and XDG_DATA_HOME: the
# files and the menu entry, the installed launcher started twice on the display (its records
# kept), a second install over the first, and the uninstall, after which only the player's own
# files remain. Runs under xvfb-run.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
export HOME=$tmp/home XDG_DATA_HOME=$tmp/data
mkdir -p "$HOME"
program=$XDG_DATA_HOME/falkrim
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$source_dir/tests/RecordsBox.sh"
source "$source_dir/tests/ScreenWait.sh"
shots=$build

"$source_dir/scripts/install" "$build" >/dev/null

expected=(
  "$program/falkrim" "$program/sound.dat" "$HOME/.local/bin/falkrim"
  "$XDG_DATA_HOME/applications/falkrim.desktop"
)
for size in 16 22 24 32 48 64 128 256; do
  icon=$XDG_DATA_HOME/icons/hicolor/${size}x${size}/apps/falkrim.png
  expected+=("$icon")
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $icon is not ${size}x${size}"
  # Transparent around the blocks: the top right corner is empty.
  [ "$(convert "$icon" -format '%[fx:p{w-1,0}.a]' info:)" = 0 ] || fail "icon $icon has no transparent background"
done
for f in "${expected[@]}"; do [ -f "$f" ] || fail "missing $f"; done
[ -x "$HOME/.local/bin/falkrim" ] || fail "the launcher is not executable"
file -b "$program/falkrim" | grep -q ', stripped' || fail "the installed executable is not stripped"
desktop-file-validate "$XDG_DATA_HOME/applications/falkrim.desktop" || fail "desktop-file-validate"
grep -q "^Exec=$HOME/.local/bin/falkrim$" "$XDG_DATA_HOME/applications/falkrim.desktop" || fail "Exec line"

# Starts a launcher (the command given), waits for the window, for the records (written without
# a box, also on the first start) and for the settings file, and ends the game as a session does
# (SDL turns SIGTERM into a close request); it must exit cleanly.
start_and_close() {
  local settings=$1
  shift
  "$@" 2>"$tmp/stderr.txt" &
  local pid=$! window
  window=$(xdotool search --sync --class falkrim | head -1) || fail "no window"
  expect_no_records_box "$(dirname "$settings")"
  wait_for_screen "$window" 1 demo
  for _ in $(seq 100); do [ -f "$settings" ] && break; sleep 0.1; done
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { cat "$tmp/stderr.txt" >&2; fail "the game exited with $status"; }
}

# The player's files, with their contents, in the program folder.
players_files() { (cd "$program" && for f in falKRIM.ini score.dat replays.idx; do [ -f "$f" ] && md5sum "$f"; done; true); }

run_once() { start_and_close "$program/falKRIM.ini" "$HOME/.local/bin/falkrim"; }

run_once
[ -f "$program/falKRIM.ini" ] || fail "the first start wrote no falKRIM.ini into the program folder"
[ -f "$program/score.dat" ] || fail "the first start wrote no empty records"
before=$(players_files)
run_once
[ "$(players_files)" = "$before" ] || fail "the second start changed the player's files"

# A second install leaves the player's files alone; so does the uninstall.
[ -f "$program/score.dat" ] || printf 'records of the player\n' >"$program/score.dat"
before=$(players_files)
"$source_dir/scripts/install" "$build" >/dev/null
[ "$(players_files)" = "$before" ] || fail "installing again changed the player's files"
"$source_dir/scripts/uninstall" >/dev/null
[ "$(players_files)" = "$before" ] || fail "the uninstall changed the player's files"
# What is left of the install under the data folder and ~/.local.
leftovers() { (cd "$tmp" && { find data home/.local -mindepth 1 2>/dev/null || true; } | sort); }
left=$(leftovers)
want=$(printf '%s\n' data/falkrim data/falkrim/falKRIM.ini data/falkrim/replays.idx data/falkrim/score.dat)
[ "$left" = "$want" ] || fail "after the uninstall these remain: $left"
# Without the player's files, nothing of the install is left, not even an empty folder; a folder
# that was there before the install stays.
mkdir -p "$XDG_DATA_HOME/applications"
"$source_dir/scripts/install" "$build" >/dev/null
rm "$program/falKRIM.ini" "$program/score.dat" "$program/replays.idx"
"$source_dir/scripts/uninstall" >/dev/null
left=$(leftovers)
[ "$left" = data/applications ] || fail "after the uninstall of an unused install these remain: $left"

# A packager's layout under a prefix, started through its launcher by a player who may not write
# the program folder (the account "nobody" when this runs as root): the settings go to the
# player's own folder, created at the first start, and the program folder stays as installed.
# Built again first, as a packager builds before installing: scripts/install has set the build
# folder back to the usual layout, whose sound folder the program knows by its relative path.
cmake --build "$build" --target falkrim >/dev/null
cmake --install "$build" --prefix "$tmp/usr" >/dev/null
for f in libexec/falkrim/falkrim share/games/falkrim/sound.dat bin/falkrim share/applications/falkrim.desktop \
  share/icons/hicolor/32x32/apps/falkrim.png share/icons/hicolor/256x256/apps/falkrim.png; do
  [ -f "$tmp/usr/$f" ] || fail "the install under a prefix lacks $f"
done
player=$tmp/player
mkdir -p "$player"
chmod 777 "$player"
chmod 755 "$tmp"
as_player=(env HOME="$player" XDG_DATA_HOME="$player/data")
if [ "$(id -u)" -eq 0 ]; then
  cp "${XAUTHORITY:?}" "$tmp/xauthority"
  chmod 644 "$tmp/xauthority"
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups "${as_player[@]}" XAUTHORITY="$tmp/xauthority")
else
  chmod a-w "$tmp/usr/libexec/falkrim"
fi
start_and_close "$player/data/falkrim/falKRIM.ini" "${as_player[@]}" "$tmp/usr/bin/falkrim"
[ -f "$player/data/falkrim/falKRIM.ini" ] || fail "no falKRIM.ini in the player's own folder"
[ "$(ls "$tmp/usr/libexec/falkrim")" = falkrim ] || fail "the program folder was written"
echo "install, two runs, reinstall, uninstall and the install under a prefix: ok"
