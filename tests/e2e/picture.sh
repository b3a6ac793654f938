#!/usr/bin/env bash
# One picture at every scale. On a 2048 x 1536 screen with scale=2, the 1600 x 1200
# window shows the 800 x 600 frame doubled with sharp pixels: a photograph of the mails
# equals the F12 screenshot of the same frame enlarged 2x by nearest neighbour, pixel
# for pixel, and in play every 2 x 2 square of the window is one colour (terrain,
# planes, smoke and text all at the frame's resolution). With scale=1 the photograph
# is the screenshot itself. With SHOTS set to a folder, the photographs go there.
BUILD="$1"
source "$(dirname "$0")/lib.sh"
start_display 2048x1536

# The window's picture as a file $1.
photo() { import -window root -crop "$((800 * S))x$((600 * S))+$OX+$OY" +repage "$1" 2>/dev/null; }
# How many pixels of pictures $1 and $2 differ at all.
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
keep() { [ -n "${SHOTS:-}" ] && cp "$1" "$SHOTS/picture-scale$S-$2.png"; return 0; }

run_case() {
  S="$1" PIC_NUM="$1"
  OX=$(((2048 - 800 * S) / 2)) OY=$(((1536 - 600 * S) / 2))
  make_install
  printf '[screen]\nscale=%s\n' "$S" >"$PROG/config.ini"
  start_game
  wait_window Korvala
  wait_geometry "$((800 * S))x$((600 * S))+$OX+$OY"
  wait_shown
  local splash menu mails
  splash=$(picture_colour)
  click_intro            # skips the intro
  menu=$(changed_from "$splash")
  click_picture 560 200 "scale $S: \"Sākt\""  # the mails, which stand still
  mails=$(changed_from "$menu")
  [ "$mails" != "$menu" ] || fail "scale $S: the click on \"Sākt\" missed"
  wait_still "scale $S: the mails do not stand still"

  press F12
  local shot=""
  wait_until 'shot=$(ls "$PROG"/screenshots/korvala-*.png 2>/dev/null | head -n 1 || true)
              [ -n "$shot" ] && grep -q "screenshot saved to $shot" "$WORK/stderr"' ||
    fail "scale $S: no screenshot: $(cat "$WORK/stderr")"
  photo "$WORK/window.png"
  convert "$shot" -scale "$((100 * S))%" "$WORK/enlarged.png"
  keep "$WORK/window.png" mails
  local n
  n=$(differing "$WORK/window.png" "$WORK/enlarged.png")
  [ "$n" = 0 ] || fail "scale $S: the window differs from the screenshot enlarged ${S}x in $n pixels"

  click_picture 400 410 "scale $S: answer"  # the first answer: the mission start
  click_picture 700 565 "scale $S: launch"  # launch
  xdotool keydown z      # fire, so that there are shots and smoke over the terrain
  sleep 1.5              # a moment of firing, for the shots and smoke to be there
  photo "$WORK/play.png"
  sleep 0.3              # the time over which a running mission changes the picture
  photo "$WORK/later.png"
  xdotool keyup z
  keep "$WORK/play.png" play
  [ "$(differing "$WORK/play.png" "$WORK/later.png")" != 0 ] || fail "scale $S: the mission does not run"
  if [ "$S" -gt 1 ]; then
    # Each S x S square to one pixel and back again changes nothing.
    convert "$WORK/play.png" -sample "$((100 / S))%" -scale "$((100 * S))%" "$WORK/squares.png"
    n=$(differing "$WORK/play.png" "$WORK/squares.png")
    [ "$n" = 0 ] || fail "scale $S: $n pixels in play are finer than the frame's"
  fi
  kill "$GAME_PID"
  wait "$GAME_PID" 2>/dev/null || true
  echo "scale $S: the window is the screenshot enlarged ${S}x; in play the picture is the frame's"
  rm -rf "$PROG" "$WORK"
}

run_case 2
run_case 1
echo "PASS"
