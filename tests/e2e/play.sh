#!/usr/bin/env bash
# A player's way into a mission on the real window: a click skips the intro, "Sākt"
# opens the mails, the answer opens the mission start, the launch button starts the
# mission; Escape pauses into the main menu and continues; "Iziet" ends the program.
# Each step is checked by the picture changing as it should.
BUILD="$1"
source "$(dirname "$0")/lib.sh"
start_display
make_install
start_game
wait_window Korvala
sleep 1

# Moves the pointer to (x, y) of the window and clicks, with a pause for the next frame.
click_at() {
  xdotool mousemove $((112 + $1)) $((84 + $2)) sleep 0.1 mousemove $((112 + $1 + 1)) $((84 + $2)) sleep 0.2
  xdotool click 1
  sleep 0.4
}
differs() { [ "$1" != "$2" ] || fail "$3: the picture did not change ($1)"; }

splash=$(window_colour)
click_at 300 300                 # skips the intro: the main menu
menu=$(window_colour)
differs "$splash" "$menu" "intro click"
click_at 560 200                 # "Sākt": the mails
mails=$(window_colour)
differs "$menu" "$mails" "start"
click_at 400 410                 # the first answer: the mission start picture
shop=$(window_colour)
differs "$mails" "$shop" "answer"
click_at 700 565                 # launch: the mission runs
sleep 0.5
game=$(window_colour)
differs "$shop" "$game" "launch"
press Escape                     # pause: the main menu with "Turpināt"
sleep 0.4
paused=$(window_colour)
differs "$game" "$paused" "pause"
press Escape                     # continue
sleep 0.4
differs "$paused" "$(window_colour)" "continue"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during play: $(cat "$WORK/stderr")"
press Escape                     # pause again, then "Iziet" ends the program
sleep 0.4
click_at 560 450
wait_exit 2
[ "$GAME_STATUS" -eq 0 ] || fail "exit: status $GAME_STATUS"
! grep -v -e 'no audio device' "$WORK/stderr" | grep -q . || fail "stderr: $(cat "$WORK/stderr")"
echo "PASS"
