#!/usr/bin/env bash
# The mouse moved during a mission is where the menu's cursor stands when the mission
# is paused with Escape, before the mouse moves again (not where the launch click left
# it).
BUILD="$1"
source "$(dirname "$0")/lib.sh"
start_display 1024x768
OX=112 OY=84  # the centred 800 x 600 window

picture() { import -window root -crop 800x600+$OX+$OY +repage -depth 8 "$1" 2>/dev/null; }

make_install
start_game
wait_window Korvala
sleep 1
click_picture 300 300  # skips the intro
click_picture 560 200  # "Sākt": the mails
click_picture 400 410  # the first answer: the mission start
click_picture 700 565  # launch: the cursor stood on the launch button
sleep 0.5
# During play, to a place away from every menu item, in two steps as a hand does.
xdotool mousemove $((OX + 240)) $((OY + 290)) sleep 0.1 mousemove $((OX + 250)) $((OY + 300))
sleep 0.3
press Escape
sleep 0.8
picture "$WORK/paused.png"
xdotool mousemove $((OX + 251)) $((OY + 300)) sleep 0.1 mousemove $((OX + 250)) $((OY + 300))  # the same place
sleep 0.8
picture "$WORK/moved.png"
[ -n "${SHOTS:-}" ] && cp "$WORK/paused.png" "$WORK/moved.png" "$SHOTS/"
differing=$(compare -metric AE "$WORK/paused.png" "$WORK/moved.png" null: 2>&1 || true)
[ "${differing%%.*}" -eq 0 ] 2>/dev/null ||
  fail "the paused menu's cursor is not where the mouse went in play ($differing pixels differ)"
# The cursor is drawn at all: elsewhere, the picture changes.
xdotool mousemove $((OX + 100)) $((OY + 100))
sleep 0.8
picture "$WORK/away.png"
differing=$(compare -metric AE "$WORK/paused.png" "$WORK/away.png" null: 2>&1 || true)
[ "${differing%%.*}" -gt 0 ] 2>/dev/null || fail "the menu does not show the hover at all"
click_picture 560 450  # "Iziet"
wait_exit 5
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS"
echo "PASS"
