#!/usr/bin/env bash
# SIGTERM and SIGINT end the game as a close request does: status 0, no thread left,
# config.ini as it was. In the intro, in the menus and in play.
BUILD="$1"
source "$(dirname "$0")/lib.sh"
start_display
make_install
printf '[screen]\nvolume=40\n\n[prof]\ncurrent=2\n\n[prof2]\nprogress=0\n' >"$PROG/config.ini"
before=$(sha256sum <"$PROG/config.ini")

# Sends signal $1 and expects the game to end with status 0 within 2 s.
end_with() {
  local started
  started=$(date +%s%N)
  kill "-$1" "$GAME_PID"
  wait_exit 2
  [ "$GAME_STATUS" -eq 0 ] || fail "$2: status $GAME_STATUS after SIG$1: $(cat "$WORK/stderr")"
  [ "$(sha256sum <"$PROG/config.ini")" = "$before" ] || fail "$2: config.ini changed"
  echo "$2: SIG$1 ended the game in $(( ($(date +%s%N) - started) / 1000000 )) ms"
}

start_game
wait_window Korvala
wait_shown
end_with TERM "intro"

start_game
wait_window Korvala
wait_shown
click_intro               # skips the intro: the main menu
end_with INT "menus"

# Into a mission by mouse; the picture then moves.
into_play() {
  start_game
  wait_window Korvala
  wait_shown
  click_intro                      # the main menu
  launch_first_mission
  wait_moving "the mission does not run"
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before play"
}

into_play
end_with TERM "play"

into_play
end_with INT "play"
echo "PASS"
