# For the shell tests that drive the game on a display: waits for its window to show a screen, as
# the game names it in the window's property _FALKRIM_SCREEN (the numbers of ScreenStates: 1 the
# demo, 3 the title, 5 a game in play, 7 the tally, 9 the A-Style setup). Sourced; the caller
# defines fail and sets shots to the folder where the picture of a screen that did not come goes.
# Usage: wait_for_screen WINDOW NUMBER NAME [SECONDS]
wait_for_screen() {
  local window=$1 screen=$2 name=$3 limit=${4:-30} seen=""
  local end=$((SECONDS + limit))
  while [ "$SECONDS" -lt "$end" ]; do
    seen=$(xprop -id "$window" _FALKRIM_SCREEN 2>/dev/null | sed -n 's/^_FALKRIM_SCREEN(CARDINAL) = //p')
    [ "$seen" = "$screen" ] && return 0
    sleep 0.1
  done
  local picture=$shots/screen_missed_$name.png
  import -window "$window" "$picture" >/dev/null 2>&1 || picture="none could be taken"
  fail "waited $limit s for the screen $name ($screen); the window showed ${seen:-nothing named yet} (picture: $picture)"
}
