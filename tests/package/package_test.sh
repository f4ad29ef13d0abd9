#!/usr/bin/env bash
# The Debian package as a player meets it: checked by lintian, appstreamcli, desktop-file-validate
# and man; installed with apt-get, which pulls what it depends on; played by an ordinary user into
# a game and out; removed again, after which the program is gone and the player's files stay.
# Needs root, runs under xvfb-run, and leaves the machine as it found it: the package and whatever
# its installation pulled in are removed at the end, also after a failure.
# Usage: package_test.sh PACKAGE_FOLDER (where scripts/package left falkrim_*.deb)
set -euo pipefail
skip() { echo "SKIP: $*" >&2; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$source_dir/tests/RecordsBox.sh"
source "$source_dir/tests/ScreenWait.sh"
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
shots=$(cd "$1" && pwd)
deb=$(ls "$shots"/falkrim_*.deb)
# One run at a time on this machine, as the installed paths are the machine's own.
exec 9>/run/lock/falkrim-package-test.lock
flock 9
installed() { dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null | grep -qx installed; }
! installed falkrim || skip "falkrim is installed on this machine already; the test leaves it alone"

tmp=$(mktemp -d)
before=$tmp/packages-before
dpkg-query -W -f='${Package}\n' | sort >"$before"
export DEBIAN_FRONTEND=noninteractive
cleanup() {
  if installed falkrim; then apt-get purge -y -qq falkrim >/dev/null 2>&1 || true; fi
  local pulled
  pulled=$(dpkg-query -W -f='${Package}\n' | sort | comm -13 "$before" - | tr '\n' ' ')
  [ -z "$pulled" ] || apt-get purge -y -qq $pulled >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# The package's own checks, before it touches the machine. Another run of scripts/package on the
# same commit makes the same bytes (its dates are the commit's).
cp "$deb" "$tmp/first.deb"
"$source_dir/scripts/package" "$(dirname "$deb")" >/dev/null
cmp "$deb" "$tmp/first.deb" || fail "two package runs of one commit made different files"
version=$(dpkg-deb -f "$deb" Version)
lintian --fail-on error --tag-display-limit 0 "$deb" >"$tmp/lintian.txt" 2>&1 || {
  cat "$tmp/lintian.txt" >&2
  fail "lintian reports errors"
}
sed 's/^/lintian: /' "$tmp/lintian.txt"
dpkg-deb -x "$deb" "$tmp/root"
metainfo=$(ls "$tmp"/root/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata does not name version $version"
# No address that points nowhere: no placeholder home page or screenshot address. The maintainer
# is whoever made the package (scripts/package: DEBFULLNAME and DEBEMAIL, else the last commit's
# committer), so that field is checked against the maker instead.
dpkg-deb -f "$deb" | grep -v '^Maintainer:' >"$tmp/control"
maker="${DEBFULLNAME:-$(git -C "$source_dir" log -1 --format=%cn)} <${DEBEMAIL:-$(git -C "$source_dir" log -1 --format=%ce)}>"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maker" ] || fail "the maintainer is not the package's maker ($maker)"
for f in "$tmp/control" "$metainfo" "$tmp/root/usr/share/doc/falkrim/copyright"; do
  ! grep -qi example "$f" || { grep -i example "$f" >&2; fail "$(basename "$f") holds a placeholder"; }
done
# MIT, the project's licence, in each place that names one (Expat is Debian's name for it).
grep -qx '<project_license>MIT</project_license>' <(sed 's/^ *//' "$metainfo") || fail "the metadata's licence is not MIT"
grep -qx 'License: Expat' "$tmp/root/usr/share/doc/falkrim/copyright" || fail "the copyright file's licence is not MIT"
grep -Fq "$(sed -n 5p "$source_dir/LICENSE")" "$tmp/root/usr/share/doc/falkrim/copyright" ||
  fail "the copyright file does not carry the licence's text"
grep -qi 'network' <(dpkg-deb -f "$deb" Description) || fail "the description does not mention the network battle"
grep -qi 'network' "$metainfo" || fail "the metadata does not mention the network battle"

apt-get install -y -qq "$deb" >"$tmp/apt.txt" 2>&1 || { cat "$tmp/apt.txt" >&2; fail "apt-get install"; }
installed falkrim || fail "the package is not installed"
program=(/usr/games/falkrim /usr/libexec/falkrim/falkrim /usr/share/games/falkrim/sound.dat
  /usr/share/applications/falkrim.desktop /usr/share/icons/hicolor/256x256/apps/falkrim.png
  /usr/share/man/man6/falkrim.6.gz /usr/share/doc/falkrim/copyright /usr/share/doc/falkrim/README.md.gz
  "/usr/share/metainfo/$(basename "$metainfo")")
for f in "${program[@]}"; do [ -f "$f" ] || fail "the package did not install $f"; done
desktop-file-validate /usr/share/applications/falkrim.desktop || fail "desktop-file-validate"
MANWIDTH=80 man --warnings -l /usr/share/man/man6/falkrim.6.gz >"$tmp/man.txt" 2>"$tmp/man-errors.txt" ||
  fail "man -l"
[ ! -s "$tmp/man-errors.txt" ] || { cat "$tmp/man-errors.txt" >&2; fail "man -l warns"; }
! awk 'length > 80' "$tmp/man.txt" | grep -q . || fail "the manual page is wider than 80 columns"
grep -q '^\.TH FALKRIM 6 "[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]"' <(zcat /usr/share/man/man6/falkrim.6.gz) ||
  fail "the manual page has no date"
grep -q -- '--version' "$tmp/man.txt" || fail "the manual page does not show its options"
[ "$(/usr/games/falkrim --version)" = "falKRIM $version" ] || fail "--version does not say $version"

# An ordinary user ("nobody") with a home of its own plays: the records land in its data folder.
home=$tmp/home
mkdir -p "$home"
chown 65534:65534 "$home"
chmod 755 "$tmp"
cp "${XAUTHORITY:?}" "$tmp/xauthority"
chmod 644 "$tmp/xauthority"
data=$home/.local/share/falkrim
# The installed game reads its sounds from the architecture-independent data folder: a start
# under strace, by the same ordinary user in a scratch home, opens that sound.dat by the time its
# demo shows. (Run by root, the game would take the writable program folder for its files.)
mkdir -p "$tmp/trace-home"
chown 65534:65534 "$tmp/trace-home"
strace -f -qq -e trace=openat -o "$tmp/opened.txt" setpriv --reuid=65534 --regid=65534 --clear-groups \
  env -i HOME="$tmp/trace-home" DISPLAY="$DISPLAY" XAUTHORITY="$tmp/xauthority" SDL_AUDIODRIVER=dummy \
  PATH=/usr/bin:/bin:/usr/games falkrim 2>/dev/null &
traced=$!
traced_window=$(xdotool search --sync --class falkrim | head -1) || fail "no window under strace"
wait_for_screen "$traced_window" 1 traced_demo
kill -TERM "$(xdotool getwindowpid "$traced_window")"
wait "$traced" || true
# Its window gone, so that the player's start below finds its own.
for _ in $(seq 50); do xdotool search --class falkrim >/dev/null 2>&1 || break; sleep 0.1; done
# The game names it from its program folder (/usr/libexec/falkrim/../../share/...).
sounds=$(sed -n 's/.*openat([^"]*"\([^"]*\/sound\.dat\)", O_RDONLY[^)]*) = [0-9].*/\1/p' "$tmp/opened.txt" | head -1)
[ -n "$sounds" ] && [ "$(realpath "$sounds")" = /usr/share/games/falkrim/sound.dat ] ||
  fail "the installed game did not read /usr/share/games/falkrim/sound.dat (it opened: ${sounds:-no sound.dat})"

setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$home" DISPLAY="$DISPLAY" \
  XAUTHORITY="$tmp/xauthority" SDL_AUDIODRIVER=dummy PATH=/usr/bin:/bin:/usr/games \
  falkrim 2>"$tmp/stderr.txt" &
pid=$!
window=$(xdotool search --sync --class falkrim | head -1) || fail "no window"
# The process shows as the player typed it, not by the program folder's path.
[ "$(ps -o args= -p "$pid")" = falkrim ] || fail "the game shows in ps as: $(ps -o args= -p "$pid")"
# The first start writes empty records and shows no box.
expect_no_records_box "$data"
records_now() { md5sum "$data/score.dat" 2>/dev/null || true; }
# Out of the demo, A-Style, into a game, each key once its screen shows; hard drops until the well
# tops out and the records change.
keys() { xdotool windowfocus --sync "$window" key --delay 100 "$@" >/dev/null 2>&1 || fail "keys"; }
wait_for_screen "$window" 1 demo
keys z
wait_for_screen "$window" 3 title
keys Return
wait_for_screen "$window" 9 setup_a
keys Return
wait_for_screen "$window" 5 game
first=$(records_now)
for _ in $(seq 120); do
  [ "$(records_now)" = "$first" ] || break
  keys space space space
done
[ "$(records_now)" != "$first" ] || fail "no records were written after the game"
[ -f "$data/falKRIM.ini" ] || fail "no falKRIM.ini in the player's data folder"
# The records are written as the curtain falls; the game is ended on the tally that follows.
wait_for_screen "$window" 7 tally
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { cat "$tmp/stderr.txt" >&2; fail "the game exited with $status"; }
players_files=$(cd "$data" && md5sum falKRIM.ini score.dat)
[ "$(stat -c %u "$data/score.dat")" = 65534 ] || fail "the records do not belong to the player"

apt-get remove -y -qq falkrim >"$tmp/apt.txt" 2>&1 || { cat "$tmp/apt.txt" >&2; fail "apt-get remove"; }
! installed falkrim || fail "the package is still installed"
for f in "${program[@]}"; do [ ! -e "$f" ] || fail "$f is left after the removal"; done
[ ! -e /usr/libexec/falkrim ] || fail "the program folder is left after the removal"
[ "$(cd "$data" && md5sum falKRIM.ini score.dat)" = "$players_files" ] || fail "the player's files changed"
echo "package $version: checked, installed, played, removed, the player's files kept: ok"
