# For the shell tests that start the game on a display: a start writes its records (empty ones on
# a first start) without a box about them. Sourced; the caller defines fail.
expect_no_records_box() {
  local folder=$1
  for _ in $(seq 100); do [ -f "$folder/score.dat" ] && break; sleep 0.1; done
  [ -f "$folder/score.dat" ] || fail "no records in $folder"
  # A box would be up before the records are written; xdotool's name search does not see its
  # title, xwininfo does.
  ! xwininfo -root -tree | grep -q '"Falkrim2"' || fail "a start told of missing records"
}
