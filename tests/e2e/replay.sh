#!/usr/bin/env bash
# A mission played by hand on the real window is recorded, and its replay matches: the
# way into mission 0 by mouse, then about REPLAY_SECONDS (default 20) seconds of flying
# with keys held, guns changed, a barrage, a pause with Escape and a continue; the exit
# item ends the program. The replay in replays/ beside the program then plays back
# headless to the very same end, and leaves config.ini as it was.
BUILD="$1"
SECONDS_TO_FLY="${REPLAY_SECONDS:-20}"
source "$(dirname "$0")/lib.sh"
start_display
make_install
start_game
wait_window Korvala
wait_shown
wait_intro_end                   # the intro ends by itself: the main menu
launch_first_mission
xdotool mousemove 1000 700       # the pointer off the window: no stray hovering
xdotool windowfocus --sync "$WIN" >/dev/null 2>&1 || true
xdotool keydown space
half=$((SECONDS_TO_FLY / 2))
for _ in $(seq $((half / 2))); do
  hold Left 0.9
  hold Right 1.1
done
press 2
press w
press e                          # the barrage, if there is one
press Escape                     # pause
wait_still "Escape did not pause the mission"
press Escape                     # continue
xdotool windowfocus --sync "$WIN" >/dev/null 2>&1 || true
for _ in $(seq $(( (SECONDS_TO_FLY - half) / 2 ))); do
  hold Up 0.3
  hold Right 0.7
  hold Down 0.3
  hold Left 0.7
done
xdotool keyup space
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during play: $(cat "$WORK/stderr")"
press Escape                     # pause, then "Iziet": the program ends and the replay is written
wait_still "Escape did not pause the mission"
click_picture 560 450 "exit"
wait_exit 5
[ "$GAME_STATUS" -eq 0 ] || fail "exit: status $GAME_STATUS"

shopt -s nullglob
files=("$PROG"/replays/*.kvr)
[ "${#files[@]}" -eq 1 ] || fail "expected one replay, found ${#files[@]}: ${files[*]}"
config_state() { md5sum "$PROG/config.ini" 2>/dev/null || echo "no config.ini"; }
before=$(config_state)
set +e
result=$(cd "$WORK" && "$PROG/korvala" --replay "${files[0]}" --headless --fast 2>"$WORK/replay.err")
status=$?
set -e
echo "$result"
[ "$status" -eq 0 ] || fail "the replay does not match (status $status): $result $(cat "$WORK/replay.err")"
echo "$result" | grep -q '"outcome":"exited"' || fail "outcome: $result"
echo "$result" | grep -q '"mission":0' || fail "mission: $result"
[ "$(config_state)" = "$before" ] || fail "the replay changed config.ini"
echo "PASS"
