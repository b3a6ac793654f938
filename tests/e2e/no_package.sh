#!/usr/bin/env bash
# Started from a folder without paka.pak (the package sits beside the program only),
# start-up stops with the message box "Package File does not exist."; the window stays
# open without frames until it is closed. config.ini is still read beside the program.
BUILD="$1"
source "$(dirname "$0")/lib.sh"
start_display
make_install
mv "$WORK/paka.pak" "$PROG/"

start_game
# The message box comes first, captioned like the window.
for _ in $(seq 100); do
  grep -q 'Package File does not exist.' "$WORK/stderr" && break
  sleep 0.05
done
grep -q '^Korvala: Package File does not exist.$' "$WORK/stderr" || fail "stderr: $(cat "$WORK/stderr")"
box=""
for _ in $(seq 100); do
  box=$(windows_named Korvala | awk '$2 != "800x600" {print $1}' | head -n 1)
  [ -n "$box" ] && break
  sleep 0.05
done
[ -n "$box" ] || fail "no message box: $(windows_named Korvala)"
xdotool windowfocus --sync "$box"
xdotool key Return
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the program ended after the message"
WIN=$(windows_named Korvala | awk '$2 == "800x600" {print $1}')
[ -n "$WIN" ] || fail "the main window is not shown"
[ -z "$(windows_named Korvala | awk '$2 != "800x600"')" ] || fail "the message box is still open"
xwininfo -id "$WIN" | grep -q 'IsViewable' || fail "the main window is not mapped"
threads=$(ls "/proc/$GAME_PID/task" | wc -l)
xdotool windowclose "$WIN"
wait_exit 2
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS"
echo "PASS (threads while waiting: $threads)"
