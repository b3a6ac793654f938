#!/usr/bin/env bash
# fullscreen=1 fills the screen with the 800 x 600 picture scaled and letterboxed, and
# the mouse lands where the picture shows it: without a window manager and with one
# (openbox). The screen is 1280 x 800, so the picture is 1067 x 800 with bars left and
# right. With SHOTS set to a folder, the photographs are kept there.
BUILD="$1"
source "$(dirname "$0")/lib.sh"
start_display 1280x800
PIC_NUM=4 PIC_DEN=3  # 800 / 600
OX=107 OY=0          # (1280 - 800 * 4 / 3) / 2

# Pixel colour of the screen at (x, y) as "r g b".
pixel() {
  import -window root -crop 1x1+"$1"+"$2" +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' | head -n 1
}


run_case() {
  make_install
  printf '[screen]\nfullscreen=1\n' >"$PROG/config.ini"
  start_game
  # The window is in place once start-up has shown it (and a manager, if any, has
  # answered); wait for that, then check it.
  local geometry=""
  wait_until 'WIN=$(xdotool search --name "^Korvala\$" 2>/dev/null | head -n 1 || true)
              [ -n "$WIN" ] && geometry=$(xwininfo -id "$WIN" 2>/dev/null || true) &&
              grep -q IsViewable <<<"$geometry" && grep -q "geometry 1280x800+0+0" <<<"$geometry"' || true
  grep -q 'Width: 1280' <<<"$geometry" || fail "$1: width: $geometry"
  grep -q 'Height: 800' <<<"$geometry" || fail "$1: height: $geometry"
  grep -q 'Absolute upper-left X:  0' <<<"$geometry" || fail "$1: x: $geometry"
  grep -q 'Absolute upper-left Y:  0' <<<"$geometry" || fail "$1: y: $geometry"
  wait_shown
  # The bars are black, the picture is not.
  [ "$(pixel 40 400)" = "0 0 0" ] || fail "$1: left bar: $(pixel 40 400)"
  [ "$(pixel 1240 400)" = "0 0 0" ] || fail "$1: right bar: $(pixel 1240 400)"
  local splash menu mails
  splash=$(picture_colour)
  [ "$splash" != "0 0 0" ] || fail "$1: no picture"
  click_intro            # skips the intro
  menu=$(changed_from "$splash")
  [ "$menu" != "$splash" ] || fail "$1: the click did not reach the intro"
  # The pointer over the picture's (560, 200) is the menu's cursor there.
  [ -n "${SHOTS:-}" ] && import -window root "$SHOTS/fullscreen-$1-menu.png"
  click_picture 560 200 "$1: \"Sākt\""  # the mails
  mails=$(changed_from "$menu")
  [ "$mails" != "$menu" ] || fail "$1: the click on \"Sākt\" missed"
  [ -n "${SHOTS:-}" ] && import -window root "$SHOTS/fullscreen-$1-mails.png"
  press Escape           # in the menus: the end
  wait_exit 2
  [ "$GAME_STATUS" -eq 0 ] || fail "$1: status $GAME_STATUS"
  echo "$1: full screen 1280x800+0+0, bars black, clicks land"
}

start_window_manager
run_case openbox
kill "$WM_PID"
wait "$WM_PID" 2>/dev/null || true
WM_PID=""
xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null || true
run_case no-wm
echo "PASS"
