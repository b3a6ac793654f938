#!/usr/bin/env bash
# The real game in a real X window: one borderless 800 x 600 window titled "Korvala",
# centred; the splash, then the main menu; Escape does nothing during the intro and ends the program from the menus;
# a close request from outside ends it too; both with status 0 and no thread left.
BUILD="$1"
source "$(dirname "$0")/lib.sh"
start_display
make_install

start_game
wait_window Korvala
geometry=$(xwininfo -id "$WIN")
echo "$geometry" | grep -q 'Width: 800' || fail "width: $geometry"
echo "$geometry" | grep -q 'Height: 600' || fail "height: $geometry"
echo "$geometry" | grep -q 'Absolute upper-left X:  112' || fail "not centred: $geometry"
echo "$geometry" | grep -q 'Absolute upper-left Y:  84' || fail "not centred: $geometry"
xprop -id "$WIN" -f _MOTIF_WM_HINTS 32c _MOTIF_WM_HINTS | grep -q '= 2, 0, 0' || fail "window has a border"
[ "$(xdotool search --name '^Korvala$' | wc -l)" -eq 1 ] || fail "more than one window"

wait_shown
splash=$(picture_colour)
[ "$splash" != "255 255 255" ] || fail "the splash is not shown"
press Escape
# The intro runs out by itself (6 s) into the main menu, Escape or not.
wait_intro_end "Escape during the intro ended the program"
kill -0 "$GAME_PID" 2>/dev/null || fail "Escape during the intro ended the program"
threads=$(ls "/proc/$GAME_PID/task" | wc -l)
[ "$threads" -ge 2 ] || fail "no frame timer thread ($threads threads)"
colour=$(picture_colour)
[ "$colour" != "255 255 255" ] && [ "$colour" != "$splash" ] || fail "the menu is not shown: $colour"
started=$(date +%s%N)
press Escape
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "Escape in the menus: status $GAME_STATUS"
echo "Escape ended the game in $(( ($(date +%s%N) - started) / 1000000 )) ms"
! grep -q 'frame timer stopped' "$WORK/stderr" || fail "$(cat "$WORK/stderr")"

# A close request from outside, during the intro.
start_game
wait_window Korvala
wait_shown
xdotool windowclose "$WIN"
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "close request: status $GAME_STATUS"
echo "PASS"
