#!/usr/bin/env bash
# A sanitizer build's game played on the real window and closed as a player does: the
# way into mission 0 by mouse, PLAY_SECONDS (default 15) seconds of flying and firing,
# a pause with Escape and "Iziet". It must end with status 0 and print nothing on
# stderr but the missing sound card's line: no leak, no error, no runtime error of the
# address and undefined-behaviour sanitizers, so that such a play session can be judged
# by its exit status. Registered in the address-sanitizer build only.
BUILD="$1"
SECONDS_TO_FLY="${PLAY_SECONDS:-15}"
source "$(dirname "$0")/lib.sh"
# A report of any kind is printed; the table of the system libraries' suppressed leaks
# is not a report and is left out.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
start_display
make_install
start_game
wait_window Korvala

window_picture() { import -window root -crop 800x600+112+84 +repage -depth 8 rgb:- 2>/dev/null | md5sum; }

wait_shown
click_intro                      # a click skips the intro: the main menu
launch_first_mission
xdotool mousemove 1000 700       # the pointer off the window
xdotool windowfocus --sync "$WIN" >/dev/null 2>&1 || true
xdotool keydown space            # fire all along
for _ in $(seq $((SECONDS_TO_FLY / 2))); do
  before=$(window_picture)
  hold Left 0.5
  hold Up 0.3
  hold Right 0.7
  hold Down 0.3
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during play: $(cat "$WORK/stderr")"
  [ "$(window_picture)" != "$before" ] || fail "the mission does not run"
done
xdotool keyup space
press Escape                     # pause, then "Iziet" ends the program
wait_still "Escape did not pause the mission"
click_picture 560 450 "exit"
wait_exit 30
stderr=$(grep -v -e 'no audio device' "$WORK/stderr" || true)
[ "$GAME_STATUS" -eq 0 ] || fail "exit: status $GAME_STATUS; stderr: $stderr"
[ -z "$stderr" ] || fail "stderr: $stderr"
echo "PASS: played ${SECONDS_TO_FLY} s, status 0, nothing on stderr"
