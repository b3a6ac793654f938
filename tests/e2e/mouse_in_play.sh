#!/usr/bin/env bash
# The mouse moved during a mission is where the menu's cursor stands when the mission
# is paused with Escape, before the mouse moves again (not where the launch click left
# it).
BUILD="$1"
source "$(dirname "$0")/lib.sh"
start_display 1024x768
OX=112 OY=84  # the centred 800 x 600 window

picture() { import -window root -crop 800x600+$OX+$OY +repage -depth 8 "$1" 2>/dev/null; }

# Waits until the photograph of the picture is the same as $1 ($2 = 1) or differs ($2 = 0).
same_picture() {
  picture "$WORK/now.png"
  local n
  n=$(compare -metric AE "$1" "$WORK/now.png" null: 2>&1 || true)
  [ "${n%%.*}" -eq 0 ] 2>/dev/null
}

make_install
start_game
wait_window Korvala
wait_shown
click_intro                               # skips the intro
launch_first_mission  # the cursor then stands on the launch button
wait_moving "the mission does not run"
# During play, to a place away from every menu item, in two steps as a hand does (the
# pause between them is a hand's).
xdotool mousemove $((OX + 240)) $((OY + 290)) sleep 0.1 mousemove $((OX + 250)) $((OY + 300))
press Escape                              # after the moves, which X delivers first
wait_still "Escape did not pause the mission"
picture "$WORK/paused.png"
# The mouse to the same place, through a neighbouring point: the cursor shows there,
# then the picture is the paused one again.
xdotool mousemove $((OX + 251)) $((OY + 300))
wait_until '! same_picture "$WORK/paused.png"' || fail "the menu's cursor does not follow the mouse"
xdotool mousemove $((OX + 250)) $((OY + 300))
wait_until 'same_picture "$WORK/paused.png"' || {
  differing=$(compare -metric AE "$WORK/paused.png" "$WORK/now.png" null: 2>&1 || true)
  fail "the paused menu's cursor is not where the mouse went in play ($differing pixels differ)"
}
cp "$WORK/now.png" "$WORK/moved.png"
[ -n "${SHOTS:-}" ] && cp "$WORK/paused.png" "$WORK/moved.png" "$SHOTS/"
# The cursor is drawn at all: elsewhere, the picture changes.
xdotool mousemove $((OX + 100)) $((OY + 100))
wait_until '! same_picture "$WORK/paused.png"' || fail "the menu does not show the hover at all"
cp "$WORK/now.png" "$WORK/away.png"
click_picture 560 450 "exit"              # "Iziet"
wait_exit 5
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS"
echo "PASS"
