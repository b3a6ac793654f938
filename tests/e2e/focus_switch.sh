#!/usr/bin/env bash
# A full-screen switch does not pause a mission, but leaving the window for another
# program's window right after one does: F11, then within half a second the focus goes
# to another window, and the mission pauses into the main menu; Escape goes on with it.
# Without a window manager first, then with openbox.
BUILD="$1"
source "$(dirname "$0")/lib.sh"
start_display 1280x800
OX=240 OY=100  # the centred 800 x 600 window

# Asks for the focus to go to window $1: through the window manager where there is one.
focus_other() {
  if [ "$CASE" = openbox ]; then
    xdotool windowactivate "$1" 2>/dev/null || true
  else
    xdotool windowfocus "$1"
  fi
}

run_case() {
  CASE="$1"
  xmessage -geometry +0+0 "another program" &
  OTHER_PID=$!
  local other=""
  wait_for 'other=$(xdotool search --onlyvisible --name "^xmessage\$" 2>/dev/null | head -n 1 || true); [ -n "$other" ]' \
    "xmessage did not show"
  make_install
  start_game
  wait_window Korvala
  wait_geometry "800x600+$OX+$OY"
  wait_shown
  click_intro                     # skips the intro
  launch_first_mission
  xdotool keydown z      # the plane fires all along, so that it lives through the test
  wait_middle_running 1 5 || fail "$CASE: the mission does not run"

  # The switch alone: the mission goes on.
  press F11
  wait_geometry "1280x800+0+0"
  sleep 1.6  # past the 1.5 s in which a switch's focus flicker is forgiven
  wait_middle_running 1 2 || fail "$CASE: the switch to full screen paused the mission"
  press F11
  wait_geometry "800x600+$OX+$OY"
  wait_middle_running 1 5 || fail "$CASE: the switch back to the window paused the mission"

  # The switch, and at once another window: the mission pauses at the next frame, not
  # once the time a switch's own focus flicker is forgiven (1.5 s from F11) is over. Two
  # photographs 0.4 s apart, the first 0.25 s after the focus went, must be the same.
  # That tells only while the first is taken well inside the forgiven time: a wrongly
  # forgiven loss leaves the mission running for 0.2 s or more after it, so the second
  # would differ. A try whose first photograph came later than 1.3 s after F11 tells
  # nothing and is made again (on a loaded machine the switch alone can take a second).
  local t0 a b took paused=""
  for try in 1 2 3 4 5 6; do
    t0=$(date +%s%N)
    press F11
    wait_geometry "1280x800+0+0"
    # The window manager hands the focus on a moment after the request, and now and
    # then lets a request made while it is still busy with the switch go: asked again
    # until the focus is there (a slow hand-over makes a late try, made again below).
    wait_until 'focus_other "$other"; [ "$(xdotool getwindowfocus)" = "$other" ]' 5 ||
      fail "$CASE: the focus did not move to the other window ($(xdotool getwindowfocus))"
    sleep 0.25  # the pause, due at the next frame, is in the picture by then
    a=$(middle_sum)
    took=$((($(date +%s%N) - t0) / 1000000))
    sleep 0.4  # the time over which a running mission changes the picture
    b=$(middle_sum)
    if [ "$took" -lt 1300 ]; then
      [ "$a" = "$b" ] || fail "$CASE: leaving the window right after F11 did not pause the mission at once"
      echo "$CASE: try $try: paused in the photographs $took and $((took + 400)) ms after F11 or later"
      paused=1
      break
    fi
    echo "$CASE: try $try: the first photograph came $took ms after F11, again"
    xdotool windowfocus --sync "$WIN" 2>/dev/null || true
    [ "$CASE" = openbox ] && xdotool windowactivate "$WIN" 2>/dev/null || true
    sleep 1.6  # past the forgiven flicker, so that this try's pause, if any, has come
    middle_running || press Escape  # a pause of this try: go on
    press F11
    wait_geometry "800x600+$OX+$OY"
    wait_middle_running 1 5 || fail "$CASE: the mission did not go on after try $try"
  done
  [ -n "$paused" ] || fail "$CASE: no try was quick enough to tell"
  xdotool keyup z
  # Back in the window it is the pause menu: it stands until Escape goes on.
  xdotool windowfocus --sync "$WIN" 2>/dev/null || true
  [ "$CASE" = openbox ] && xdotool windowactivate "$WIN" 2>/dev/null || true
  wait_for '[ "$(xdotool getwindowfocus)" = "$WIN" ]' "the focus did not come back to the game"
  sleep 1  # a second back in the window, in which a wrong resume would show
  ! middle_running || fail "$CASE: the mission went on without Escape"
  press Escape
  wait_middle_running 1 3 || fail "$CASE: Escape did not go on with the paused mission"
  press Escape  # the pause menu again; "Iziet" ends the game
  wait_middle_running 0 5 || fail "$CASE: Escape did not pause the mission"
  press F11
  wait_geometry "800x600+$OX+$OY"
  click_picture 560 450 "exit"
  wait_exit 5
  [ "$GAME_STATUS" -eq 0 ] || fail "$CASE: status $GAME_STATUS"
  kill "$OTHER_PID" 2>/dev/null || true
  echo "$CASE: F11 alone keeps the mission going; F11 then another window pauses it"
  rm -rf "$PROG" "$WORK"
}

run_case no-wm
start_window_manager
run_case openbox
echo "PASS"
