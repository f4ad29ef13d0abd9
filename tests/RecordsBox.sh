# For the shell tests that start the game on a display: answers the box that a start without
# records (or with damaged ones) shows before the demo. Sourced; the caller defines fail.
answer_records_box() {
  # xdotool's name search does not see the box's title; xwininfo does.
  local box=""
  for _ in $(seq 100); do
    box=$(xwininfo -root -tree | awk '/"Falkrim2"/ { print $1; exit }')
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no box about the records appeared"
  xdotool windowfocus --sync "$box" key Return >/dev/null 2>&1 || fail "the box about the records did not close"
}
