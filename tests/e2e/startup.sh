#!/usr/bin/env bash
# Start-up failures end cleanly: the designed message in a message box, the detail on
# stderr (where paka.pak was looked for, the entry, the decoder's reason), and once the
# box is dismissed the program ends with status 1; no window is left behind. SIGTERM
# and SIGINT end the program while the box is up. Without a display the program says
# so and ends with status 1.
BUILD="$1"
source "$(dirname "$0")/lib.sh"
start_display
make_install
PAKBUILD="$BUILD/tools/pakbuild/pakbuild"

# Waits for the stderr line $1 (a fixed string) and for the message box; sets BOX.
wait_box() {
  local line="$1"
  wait_until 'grep -qxF -- "$line" "$WORK/stderr"' || fail "stderr: $(cat "$WORK/stderr") (wanted: $line)"
  BOX=""
  wait_until 'BOX=$(message_box Korvala); [ -n "$BOX" ]' ||
    fail "no message box: $(windows_named Korvala)"
  # The game's own window is not on the screen beside the box.
  for w in $(windows_named Korvala | awk '$2 == "800x600" {print $1}'); do
    grep -q 'IsViewable' <<<"$(xwininfo -id "$w")" && fail "the game window is shown with the box"
  done
  return 0
}

# Dismisses the box with Return; the program must end with status 1 at once.
dismiss_box() {
  xdotool windowfocus --sync "$BOX" 2>/dev/null || true
  xdotool key --window "$BOX" Return 2>/dev/null || xdotool key Return
  wait_exit 3
  [ "$GAME_STATUS" -eq 1 ] || fail "$1: status $GAME_STATUS after the box"
  [ -z "$(windows_named Korvala)" ] || fail "$1: a window is left: $(windows_named Korvala)"
}

# 1. No paka.pak in the current folder (it lies beside the program only).
mv "$WORK/paka.pak" "$PROG/"
start_game
wait_box "Korvala: Package File does not exist. (package $WORK/paka.pak: no such file)"
dismiss_box "no package"
echo "no package: box, path on stderr, status 1"

# 2. paka.pak is a named pipe: refused at once, not waited on; SIGTERM while the box
#    is up ends the program.
mkfifo "$WORK/paka.pak"
start_game
wait_box "Korvala: Package File does not exist. (package $WORK/paka.pak: a named pipe, not a regular file)"
kill -TERM "$GAME_PID"
wait_exit 2
[ "$GAME_STATUS" -eq 1 ] || fail "SIGTERM with the box: status $GAME_STATUS"
grep -q 'ended by signal 15' "$WORK/stderr" || fail "stderr: $(cat "$WORK/stderr")"
rm "$WORK/paka.pak"
echo "named pipe: box at once, SIGTERM ends it"

# 3. A 65-byte picture declaring 20000 x 20000 pixels in place of the logo: refused
#    before it is decoded, with the entry and the reason; SIGINT while the box is up.
tree=$(mktemp -d)
"$PAKBUILD" list "$PROG/paka.pak" | while IFS=$'\t' read -r path size offset; do
  file="$tree/${path//\\//}"
  mkdir -p "$(dirname "$file")"
  "$PAKBUILD" extract "$PROG/paka.pak" "$path" "$file"
done
hostile="$tree/menu/logo"
[ -f "$hostile" ] || fail "no entry menu\\logo in the package"
printf '\211PNG\r\n\032\n\0\0\0\rIHDR\0\0N \0\0N \b\006\0\0\0\0\0\0\0\0\0\0\bIDATx\234\003\0\0\0\0\001\0\0\0\0\0\0\0\0IEND\0\0\0\0' >"$hostile"
[ "$(stat -c %s "$hostile")" -eq 65 ] || fail "the hostile picture is $(stat -c %s "$hostile") bytes"
"$PAKBUILD" build "$tree" "$WORK/paka.pak" >/dev/null
rm -rf "$tree"
started=$(date +%s%N)
start_game
wait_box "Korvala: Could not create texture from stream. (picture entry menu\\logo of $WORK/paka.pak: the picture declares 20000 x 20000 pixels, more than 8192 x 8192)"
took=$(( ($(date +%s%N) - started) / 1000000 ))
rss=$(awk '/VmHWM/ {print $2}' "/proc/$GAME_PID/status")
[ "$rss" -lt 400000 ] || fail "start-up peaked at $rss kB"
kill -INT "$GAME_PID"
wait_exit 2
[ "$GAME_STATUS" -eq 1 ] || fail "SIGINT with the box: status $GAME_STATUS"
echo "hostile picture: box after $took ms, peak $rss kB, SIGINT ends it"

# 4. The same package, the box dismissed.
start_game
wait_box "Korvala: Could not create texture from stream. (picture entry menu\\logo of $WORK/paka.pak: the picture declares 20000 x 20000 pixels, more than 8192 x 8192)"
dismiss_box "hostile picture"

# 5. No display at all: a message and status 1, no box, no invisible game.
cp "$BUILD/paka.pak" "$WORK/paka.pak"
(cd "$WORK" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$PROG/korvala") \
  >"$WORK/stdout" 2>"$WORK/stderr" &
GAME_PID=$!
wait_exit 5
[ "$GAME_STATUS" -eq 1 ] || fail "no display: status $GAME_STATUS"
grep -q '^Korvala: No display to show the window on' "$WORK/stderr" || fail "no display: $(cat "$WORK/stderr")"
echo "no display: $(cat "$WORK/stderr")"

# 6. A video driver asked for by name runs without a display, as the tests do: it
#    presents its first frame (the start-up trace says when) and goes on running.
(cd "$WORK" && exec env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KORVALA_STARTUP_TRACE=1 "$PROG/korvala") \
  >"$WORK/stdout" 2>"$WORK/stderr" &
GAME_PID=$!
wait_until 'grep -q "^startup: first frame presented" "$WORK/stderr" || ! kill -0 "$GAME_PID" 2>/dev/null' || true
grep -q '^startup: first frame presented' "$WORK/stderr" && kill -0 "$GAME_PID" 2>/dev/null ||
  fail "the dummy driver did not run: $(cat "$WORK/stderr")"
kill -TERM "$GAME_PID"
wait_exit 3
[ "$GAME_STATUS" -eq 0 ] || fail "SIGTERM on the dummy driver: status $GAME_STATUS"
echo "PASS"
