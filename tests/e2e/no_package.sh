#!/usr/bin/env bash
# Started from a folder without paka.pak (the package sits beside the program only),
# start-up stops with the message box "Package File does not exist." and the stderr
# line names the full path looked at; once the box is dismissed the program ends with
# status 1 and leaves no window.
BUILD="$1"
source "$(dirname "$0")/lib.sh"
start_display
make_install
mv "$WORK/paka.pak" "$PROG/"

start_game
# The message box comes first, captioned like the window.
wait_until "grep -q 'Package File does not exist.' \"\$WORK/stderr\"" || true
grep -qxF "Korvala: Package File does not exist. (package $WORK/paka.pak: no such file)" "$WORK/stderr" || fail "stderr: $(cat "$WORK/stderr")"
box=""
wait_until 'box=$(message_box Korvala); [ -n "$box" ]' || true
[ -n "$box" ] || fail "no message box: $(windows_named Korvala)"
for w in $(windows_named Korvala | awk '$2 == "800x600" {print $1}'); do
  grep -q 'IsUnMapped' <<<"$(xwininfo -id "$w")" || fail "the game window is shown with the box"
done
xdotool windowfocus --sync "$box"
xdotool key Return
wait_exit 2
[ "$GAME_STATUS" -eq 1 ] || fail "status $GAME_STATUS after the box"
[ -z "$(windows_named Korvala)" ] || fail "a window is left: $(windows_named Korvala)"
echo "PASS"
