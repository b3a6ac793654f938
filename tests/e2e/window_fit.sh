#!/usr/bin/env bash
# scale=2 on a 1920 x 1080 display: a 1600 x 1200 window would not fit, so the window
# is 800 x 600 (scale 1), wholly on the display, and stderr says why. Without a window
# manager first, then with openbox.
BUILD="$1"
source "$(dirname "$0")/lib.sh"
start_display 1920x1080

run_case() {
  CASE="$1"
  make_install
  printf '[screen]\nscale=2\n' >"$PROG/config.ini"
  start_game
  wait_window Korvala
  local info=""
  wait_until 'info=$(xwininfo -id "$WIN" 2>/dev/null || true)
              grep -q "geometry 800x600+560+240" <<<"$info" && grep -q IsViewable <<<"$info"' || true
  grep -q "geometry 800x600+560+240" <<<"$info" ||
    fail "$CASE: the window is not 800 x 600 in the middle: $(grep -e geometry <<<"$info")"
  local x y
  x=$(sed -n 's/ *Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/ *Absolute upper-left Y: *//p' <<<"$info")
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + 800)) -le 1920 ] && [ $((y + 600)) -le 1080 ] ||
    fail "$CASE: the window at $x,$y is not wholly on the display"
  grep -q "scale 2 (1600 x 1200) does not fit the display's usable 1920 x 1080; scale 1 (800 x 600) instead" \
    "$WORK/stderr" || fail "$CASE: stderr does not say why: $(cat "$WORK/stderr")"
  [ "$(grep -c 'does not fit' "$WORK/stderr")" -eq 1 ] || fail "$CASE: said more than once"
  grep -q 'scale=2' "$PROG/config.ini" || fail "$CASE: config.ini was changed: $(cat "$PROG/config.ini")"
  kill "$GAME_PID"
  wait_exit 5
  echo "$CASE: 800x600 at 560,240; $(grep 'does not fit' "$WORK/stderr")"
  rm -rf "$PROG" "$WORK"
}

run_case no-wm
start_window_manager
run_case openbox
echo "PASS"
