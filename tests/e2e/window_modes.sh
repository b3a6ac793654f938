#!/usr/bin/env bash
# The window's own keys and its scale on a 2048 x 1536 screen: scale=2 gives a
# 1600 x 1200 window whose clicks land on the menu items; F11 in play goes to full
# screen and back while the mission goes on (it is not paused); F12 writes an
# 800 x 600 PNG into screenshots/ that matches the window's picture. Without a window
# manager first, then with openbox. With SHOTS set to a folder, photographs go there.
BUILD="$1"
source "$(dirname "$0")/lib.sh"
start_display 2048x1536
OX=224 OY=168 PIC_NUM=2  # the centred 1600 x 1200 window

# The screen's area WxH+X+Y as a picture file $2.
photo() { import -window root -crop "$1" +repage "$2" 2>/dev/null; }
# The game is running a mission: the picture changes by itself over a second.
mission_running() {
  local a b
  a=$(import -window root -crop 400x300+$((OX + 400))+$((OY + 300)) +repage -depth 8 rgb:- 2>/dev/null | md5sum)
  sleep 0.4  # the time over which a running mission changes the picture
  b=$(import -window root -crop 400x300+$((OX + 400))+$((OY + 300)) +repage -depth 8 rgb:- 2>/dev/null | md5sum)
  [ "$a" != "$b" ]
}

run_case() {
  CASE="$1"
  make_install
  printf '[screen]\nscale=2\n' >"$PROG/config.ini"
  start_game
  wait_window Korvala
  wait_geometry "1600x1200+$OX+$OY"
  wait_shown
  local splash menu mails
  splash=$(picture_colour)
  click_intro            # skips the intro
  menu=$(changed_from "$splash")
  [ "$menu" != "$splash" ] || fail "$CASE: the click did not reach the intro"
  click_picture 560 200 "\"Sākt\""  # the mails
  mails=$(changed_from "$menu")
  [ "$mails" != "$menu" ] || fail "$CASE: the click on \"Sākt\" missed"

  # F12 on the mails: an 800 x 600 PNG equal to the window's picture halved.
  press F12
  local shot=""
  wait_until 'shot=$(ls "$PROG"/screenshots/korvala-*.png 2>/dev/null | head -n 1 || true)
              [ -n "$shot" ] && grep -q "screenshot saved to $shot" "$WORK/stderr"' ||
    fail "$CASE: no screenshot in $PROG/screenshots: $(cat "$WORK/stderr")"
  basename "$shot" | grep -Eq '^korvala-[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\.png$' ||
    fail "$CASE: screenshot name $(basename "$shot")"
  [ "$(identify -format '%wx%h' "$shot")" = "800x600" ] || fail "$CASE: screenshot size $(identify "$shot")"
  photo 1600x1200+$OX+$OY "$WORK/window.png"
  convert "$WORK/window.png" -filter point -resize 800x600\! "$WORK/halved.png"
  # The share of pixels that differ by more than 2 % in some channel.
  local differing
  differing=$(compare -metric AE -fuzz 2% "$shot" "$WORK/halved.png" null: 2>&1 || true)
  [ -n "${SHOTS:-}" ] && cp "$shot" "$SHOTS/window-$CASE-shot.png" && cp "$WORK/window.png" "$SHOTS/window-$CASE-window.png"
  [ "${differing%%.*}" -le 2400 ] 2>/dev/null ||
    fail "$CASE: the screenshot differs from the window in $differing of 480000 pixels"
  press F12  # a second one in the same second gets its own name
  wait_until '[ "$(ls "$PROG"/screenshots/ | wc -l)" -ge 2 ]' || true
  [ "$(ls "$PROG"/screenshots/ | wc -l)" -eq 2 ] || fail "$CASE: second screenshot: $(ls "$PROG"/screenshots/)"

  click_picture 400 410 "answer"  # the first answer: the mission start
  click_picture 700 565 "launch"  # launch
  xdotool keydown z      # the plane fires all along, so that it lives through the test
  wait_for mission_running "the mission does not run"
  press F11              # full screen during play
  wait_geometry "2048x1536+0+0"
  # Twice: the first look may see the switch's own redraw, the second only the game's.
  mission_running && mission_running || fail "$CASE: the mission stopped in full screen"
  [ -n "${SHOTS:-}" ] && import -window root "$SHOTS/window-$CASE-full.png"
  press F11              # and back
  wait_geometry "1600x1200+$OX+$OY"
  sleep 1.6              # longer than a focus flicker may be forgiven (1.5 s)
  mission_running || fail "$CASE: the mission stopped after going back to the window"
  press alt+Return       # Alt+Enter does the same
  wait_geometry "2048x1536+0+0"
  press alt+Return
  wait_geometry "1600x1200+$OX+$OY"
  mission_running || fail "$CASE: the mission stopped after Alt+Enter"
  xdotool keyup z
  grep -q 'scale=2' "$PROG/config.ini" && ! grep -q fullscreen "$PROG/config.ini" ||
    fail "$CASE: config.ini was rewritten: $(cat "$PROG/config.ini")"
  press Escape           # pause: the picture soon stands still (the probe sees a pause)
  wait_for '! mission_running' "Escape did not pause"
  click_picture 560 450 "exit"  # "Iziet" ends the game
  wait_exit 5
  [ "$GAME_STATUS" -eq 0 ] || fail "$CASE: status $GAME_STATUS"
  echo "$CASE: 1600x1200 window, clicks land, screenshot matches ($differing pixels differ), F11 and Alt+Enter keep the mission going"
  rm -rf "$PROG" "$WORK"
}

run_case no-wm
start_window_manager
run_case openbox
echo "PASS"
