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
wait_shown

differs() { [ "$1" != "$2" ] || fail "$3: the picture did not change ($1)"; }

splash=$(picture_colour)
click_intro                      # skips the intro: the main menu
menu=$(picture_colour)
differs "$splash" "$menu" "intro click"
click_picture 560 200 "start"    # "Sākt": the mails
mails=$(picture_colour)
differs "$menu" "$mails" "start"
click_picture 400 410 "answer"   # the first answer: the mission start picture
shop=$(picture_colour)
differs "$mails" "$shop" "answer"
click_picture 700 565 "launch"   # launch: the mission runs
wait_moving "the mission does not run"
game=$(picture_colour)
differs "$shop" "$game" "launch"
press Escape                     # pause: the main menu with "Turpināt"
wait_still "Escape did not pause the mission"
paused=$(picture_colour)
differs "$game" "$paused" "pause"
press Escape                     # continue
wait_moving "Escape did not go on with the mission"
differs "$paused" "$(picture_colour)" "continue"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during play: $(cat "$WORK/stderr")"
press Escape                     # pause again, then "Iziet" ends the program
wait_still "Escape did not pause the mission"
click_picture 560 450 "exit"
wait_exit 2
[ "$GAME_STATUS" -eq 0 ] || fail "exit: status $GAME_STATUS"
! grep -v -e 'no audio device' "$WORK/stderr" | grep -q . || fail "stderr: $(cat "$WORK/stderr")"
echo "PASS"
