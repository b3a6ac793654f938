# Helpers for end-to-end tests: a private Xvfb display, the game started from a
# scratch program folder, waiting for its window, and photographs of the screen.
# Usage: source this file with BUILD set to the build folder.

set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts Xvfb with a screen of $1 (WxH, 1024x768 when not given).
start_display() {
  local fd_file
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 3>"$fd_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$fd_file" ] && break
    sleep 0.05
  done
  [ -s "$fd_file" ] || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$fd_file")"
  rm -f "$fd_file"
  unset SDL_VIDEODRIVER
  # Window managers announce the border hint; without one SDL only sets it when the
  # hint's atom exists, so make it exist.
  xprop -root -f _MOTIF_WM_HINTS 32i -set _MOTIF_WM_HINTS 0 >/dev/null 2>&1 || true
}

# The top-level windows named $1 with their sizes, as "id WxH" lines.
windows_named() {
  xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\".* \([0-9]*x[0-9]*\)+.*/\1 \2/p"
}

# A program folder with the game binary (config.ini goes here) and a working folder
# with the package. Sets PROG and WORK.
make_install() {
  PROG=$(mktemp -d)
  WORK=$(mktemp -d)
  cp "$BUILD/korvala" "$PROG/"
  cp "$BUILD/paka.pak" "$WORK/"
}

start_game() {
  (cd "$WORK" && exec "$PROG/korvala") >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
}

# Waits for a shown window with exactly this name; sets WIN. (Making the renderer may
# replace the hidden window SDL made first, so an unmapped one is not taken.)
wait_window() {
  WIN=""
  for _ in $(seq 100); do
    WIN=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$WIN" ] && return 0
    sleep 0.05
  done
  fail "no window named $1"
}

# Waits at most $1 seconds for the game to end; sets GAME_STATUS.
wait_exit() {
  local deadline=$(( $(date +%s%N) + $1 * 1000000000 ))
  while kill -0 "$GAME_PID" 2>/dev/null; do
    [ "$(date +%s%N)" -lt "$deadline" ] || fail "the game did not end within $1 s"
    sleep 0.02
  done
  set +e
  wait "$GAME_PID"
  GAME_STATUS=$?
  set -e
}

# Clicks the picture's point (x, y), in 800 x 600 coordinates, where the picture's
# top-left is at (OX, OY) on the screen and each of its pixels is PIC_NUM / PIC_DEN
# screen pixels wide (1 / 1 unless set). The mouse moves twice, as a hand does.
click_picture() {
  local sx=$((OX + $1 * ${PIC_NUM:-1} / ${PIC_DEN:-1})) sy=$((OY + $2 * ${PIC_NUM:-1} / ${PIC_DEN:-1}))
  xdotool mousemove "$sx" "$sy" sleep 0.1 mousemove $((sx + 1)) "$sy" sleep 0.3
  xdotool click 1
  sleep 0.5
}

# The average colour of the picture's area (placed as for click_picture), as "r g b".
picture_colour() {
  local w=$((800 * ${PIC_NUM:-1} / ${PIC_DEN:-1})) h=$((600 * ${PIC_NUM:-1} / ${PIC_DEN:-1}))
  import -window root -crop "${w}x${h}+$OX+$OY" +repage -resize 1x1\! -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' | head -n 1
}

# The picture's colour once it differs from $1 (at most 5 s later).
changed_from() {
  local now
  for _ in $(seq 50); do
    now=$(picture_colour)
    [ "$now" != "$1" ] && break
    sleep 0.1
  done
  echo "$now"
}

# Waits until the window WIN is viewable with geometry $1 (WxH+X+Y; 5 s at most).
wait_geometry() {
  local info=""
  for _ in $(seq 100); do
    info=$(xwininfo -id "$WIN" 2>/dev/null || true)
    grep -q "geometry $1" <<<"$info" && grep -q IsViewable <<<"$info" && return 0
    sleep 0.05
  done
  fail "${CASE:-}: window geometry is not $1: $(grep -e geometry -e 'Map State' <<<"$info")"
}

hold() {  # hold key $1 for $2 seconds
  xdotool keydown --window "$WIN" "$1" 2>/dev/null || xdotool keydown "$1"
  sleep "$2"
  xdotool keyup --window "$WIN" "$1" 2>/dev/null || xdotool keyup "$1"
}

# On the centred 800 x 600 window of a 1024 x 768 screen: points at (x, y) and clicks
# until the picture changes ($3 names the step when it does not). The picture is taken
# with the pointer already over the item, so a highlighted button does not count as the
# click's effect; a slow build (a sanitizer's) gets five tries.
step() {
  local x=$((112 + $1)) y=$((84 + $2)) before
  xdotool mousemove "$x" "$y" sleep 0.2 mousemove $((x + 1)) "$y"
  sleep 0.5
  before=$(window_colour)
  for _ in 1 2 3 4 5; do
    xdotool mousemove "$x" "$y" sleep 0.1 mousemove $((x + 1)) "$y" sleep 0.2 click 1
    for _ in $(seq 8); do
      sleep 0.1
      [ "$(window_colour)" != "$before" ] && return 0
    done
  done
  fail "$3: the picture did not change"
}

press() {
  xdotool windowfocus --sync "$WIN" >/dev/null 2>&1 || true
  xdotool key --window "$WIN" --clearmodifiers "$1" 2>/dev/null || xdotool key "$1"
}

# The average colour of the window's area, as "r g b" in 0..255.
window_colour() {
  import -window root -crop 800x600+112+84 +repage -resize 1x1\! -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' | head -n 1
}

# Starts openbox as the window manager and waits until it manages the screen.
start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  WM_PID=$!
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  fail "openbox did not start"
}

cleanup() {
  # The game first, given a moment to end before its display goes.
  if [ -n "${GAME_PID:-}" ] && kill "$GAME_PID" 2>/dev/null; then
    for _ in $(seq 40); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.05; done
  fi
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  [ -n "${PROG:-}" ] && rm -rf "$PROG"
  [ -n "${WORK:-}" ] && rm -rf "$WORK"
  return 0
}
trap cleanup EXIT
