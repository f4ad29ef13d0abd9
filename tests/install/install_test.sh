#!/usr/bin/env bash
# A player's install from the given build folder into a temporary HOME and XDG_DATA_HOME: the
# files and the menu entry, the installed launcher started twice on the display (its records
# kept), a second install over the first, and the uninstall, after which only the player's own
# files remain. Runs under xvfb-run.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp/home XDG_DATA_HOME=$tmp/data
mkdir -p "$HOME"
program=$XDG_DATA_HOME/falkrim
fail() { echo "FAIL: $*" >&2; exit 1; }

"$source_dir/scripts/install" "$build" >/dev/null

expected=(
  "$program/falkrim" "$program/sound.dat" "$HOME/.local/bin/falkrim"
  "$XDG_DATA_HOME/applications/falkrim.desktop"
)
for size in 32 64 128 256; do
  icon=$XDG_DATA_HOME/icons/hicolor/${size}x${size}/apps/falkrim.png
  expected+=("$icon")
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $icon is not ${size}x${size}"
done
for f in "${expected[@]}"; do [ -f "$f" ] || fail "missing $f"; done
[ -x "$HOME/.local/bin/falkrim" ] || fail "the launcher is not executable"
desktop-file-validate "$XDG_DATA_HOME/applications/falkrim.desktop" || fail "desktop-file-validate"
grep -q "^Exec=$HOME/.local/bin/falkrim$" "$XDG_DATA_HOME/applications/falkrim.desktop" || fail "Exec line"

# Starts the installed launcher, waits for its window and its settings file, and ends it as a
# session does (SDL turns SIGTERM into a close request); the game must exit cleanly.
run_once() {
  "$HOME/.local/bin/falkrim" 2>"$tmp/stderr.txt" &
  local pid=$!
  xdotool search --sync --name '^falKRIM$' >/dev/null || fail "no window"
  for _ in $(seq 100); do [ -f "$program/falKRIM.ini" ] && break; sleep 0.1; done
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { cat "$tmp/stderr.txt" >&2; fail "the game exited with $status"; }
}

# The player's files, with their contents, in the program folder.
players_files() { (cd "$program" && for f in falKRIM.ini score.dat; do [ -f "$f" ] && md5sum "$f"; done; true); }

run_once
[ -f "$program/falKRIM.ini" ] || fail "the first start wrote no falKRIM.ini into the program folder"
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
left=$(cd "$tmp" && find data home/.local -type f 2>/dev/null | sort)
want=$(printf '%s\n' data/falkrim/falKRIM.ini data/falkrim/score.dat)
[ "$left" = "$want" ] || fail "after the uninstall these files remain: $left"
echo "install, two runs, reinstall and uninstall: ok"
