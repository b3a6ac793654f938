# Helpers for end-to-end tests: a private Xvfb display, the game started from a
# scratch program folder, waiting for its window, and photographs of the screen.
# Usage: source this file with BUILD set to the build folder.

set -euo pipefail

# Fails the test with $*; says too whether the game still runs and the end of what it
# printed, and keeps a photograph of the screen in E2E_FAILSHOTS when that is set.
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${GAME_PID:-}" ]; then
    if kill -0 "$GAME_PID" 2>/dev/null; then echo "(the game still runs)" >&2; else echo "(the game has ended)" >&2; fi
    [ -s "${WORK:-}/stderr" ] && tail -n 5 "$WORK/stderr" | sed 's/^/(game) /' >&2
  fi
  if [ -n "${E2E_FAILSHOTS:-}" ] && [ -n "${DISPLAY:-}" ]; then
    import -window root "$E2E_FAILSHOTS/fail-$(basename "$0" .sh)-$$.png" 2>/dev/null || true
  fi
  exit 1
}

# How long (whole seconds) a wait for the game or the X server may take before the test
# fails: generous, so that a loaded machine makes a test slower, not failed. E2E_WAIT
# sets another.
WAIT_S="${E2E_WAIT:-20}"

# Waits until the shell condition $1 (evaluated among the caller's variables) holds,
# polling, for WAIT_S seconds or $2; says by its status whether it came.
wait_until() {
  local _wait_until=$(( $(date +%s%N) + ${2:-$WAIT_S} * 1000000000 ))
  until eval "$1"; do
    [ "$(date +%s%N)" -lt "$_wait_until" ] || return 1
    sleep 0.05
  done
}

# The same, failing the test with "$2" when the condition does not come.
wait_for() { wait_until "$1" "${3:-}" || fail "${CASE:+$CASE: }$2 (waited ${3:-$WAIT_S} s)"; }

# Starts Xvfb with a screen of $1 (WxH, 1024x768 when not given); SCREEN_W and
# SCREEN_H hold its size.
start_display() {
  local fd_file size=${1:-1024x768}
  SCREEN_W=${size%x*} SCREEN_H=${size#*x}
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fd_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  wait_for '[ -s "$fd_file" ]' "Xvfb did not start"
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

# A shown window named $1 that is not the game's 800 x 600 one: a message box.
message_box() { windows_named "$1" | awk '$2 != "800x600" {print $1}' | head -n 1; }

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
  local name="$1"
  WIN=""
  wait_for 'WIN=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true); [ -n "$WIN" ]' \
    "no window named $name"
}

# Waits at most $1 seconds for the game to end; sets GAME_STATUS.
wait_exit() {
  wait_for '! kill -0 "$GAME_PID" 2>/dev/null' "the game did not end" "$1"
  set +e
  wait "$GAME_PID"
  GAME_STATUS=$?
  set -e
}

# The picture's place on the screen: its top-left at (OX, OY), each of its pixels
# PIC_NUM / PIC_DEN screen pixels wide (1 / 1 unless set). Unless a script says
# otherwise, the centred 800 x 600 window of a 1024 x 768 screen.
OX=112 OY=84
picture_area() {
  echo "$((800 * ${PIC_NUM:-1} / ${PIC_DEN:-1}))x$((600 * ${PIC_NUM:-1} / ${PIC_DEN:-1}))+$OX+$OY"
}

# The average colour of the picture's area, as "r g b".
picture_colour() {
  import -window root -crop "$(picture_area)" +repage -resize 1x1\! -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' | head -n 1
}

# A fingerprint of every pixel of the picture's area: a cursor moved by one pixel
# changes it.
picture_sum() { import -window root -crop "$(picture_area)" +repage -depth 8 rgb:- 2>/dev/null | md5sum; }

# A fingerprint of 300 x 200 pixels in the screen's middle, which lies in the picture
# both in a centred window and in full screen.
middle_sum() {
  import -window root -crop "300x200+$((SCREEN_W / 2 - 150))+$((SCREEN_H / 2 - 100))" +repage -depth 8 rgb:- \
    2>/dev/null | md5sum
}
# The screen's middle changes by itself within 0.4 s: a mission runs there.
middle_running() {
  local a b
  a=$(middle_sum)
  sleep 0.4  # the time over which a running mission changes the picture
  b=$(middle_sum)
  [ "$a" != "$b" ]
}
# Waits up to $2 seconds for the mission to be running ($1 = 1) or standing still (0).
wait_middle_running() {
  for _ in $(seq $(($2 * 2))); do
    if middle_running; then [ "$1" = 1 ] && return 0; else [ "$1" = 0 ] && return 0; fi
  done
  return 1
}

# The picture stands still for 0.4 s: a menu screen, not a running mission, which moves
# at every frame. Sets PICTURE to its fingerprint.
picture_still() {
  local first
  first=$(picture_sum)
  sleep 0.4  # the time it must stand still
  PICTURE=$(picture_sum)
  [ "$first" = "$PICTURE" ]
}

# Waits until the picture stands still (PICTURE is then its fingerprint); $1 says what
# did not come.
wait_still() { wait_for picture_still "$1"; }

# Waits until the picture moves by itself: a mission runs.
wait_moving() { wait_for '! picture_still' "$1"; }

# Waits until the picture's fingerprint differs from $1; $2 says what did not happen.
wait_changed() {
  local from="$1"
  wait_for '[ "$(picture_sum)" != "$from" ]' "$2"
}

# The picture's colour once it differs from $1 (WAIT_S seconds at most; the caller
# judges).
changed_from() {
  local from="$1" now=""
  wait_until 'now=$(picture_colour); [ "$now" != "$from" ]' || true
  echo "$now"
}

# Waits until the game has drawn its first picture (the splash): the window is no
# longer black and stands still. SHOWN is then its colour.
wait_shown() {
  wait_for '[ "$(picture_colour)" != "0 0 0" ] && picture_still' "the game drew nothing into its window"
  SHOWN=$(picture_colour)
}

# After wait_shown, waits for the intro to end by itself: the splash gives way to the
# logo, and that to the main menu, each standing still once there. Should the game end
# meanwhile, the test fails at once, saying $1.
wait_intro_end() {
  local splash="$SHOWN" logo now gone="${1:-the game ended during the intro}"
  local alive='{ kill -0 "$GAME_PID" 2>/dev/null || fail "$gone: $(cat "$WORK/stderr")"; }'
  wait_for "$alive"' && now=$(picture_colour) && [ "$now" != "$splash" ] && picture_still' \
    "the splash did not give way to the logo"
  logo=$(picture_colour)
  wait_for "$alive"' && now=$(picture_colour) && [ "$now" != "$splash" ] && [ "$now" != "$logo" ] && picture_still' \
    "the logo did not give way to the main menu"
}

# The screen point of the picture's (x, y), as "sx sy".
screen_point() { echo "$((OX + $1 * ${PIC_NUM:-1} / ${PIC_DEN:-1})) $((OY + $2 * ${PIC_NUM:-1} / ${PIC_DEN:-1}))"; }

# Moves the pointer to the picture's (x, y) on a menu screen and waits until the menu's
# cursor stands there: the item under it is highlighted before any click, so that the
# highlight is not taken for the click's effect. A pointer already there goes away and
# back, so that the game hears a move over the screen shown now.
point_at() {
  local sx sy before
  read -r sx sy <<<"$(screen_point "$1" "$2")"
  if [ "$(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | paste -sd' ')" = "$sx $sy" ]; then
    before=$(picture_sum)
    xdotool mousemove $((sx + 8)) $((sy + 8))
    wait_changed "$before" "the menu's cursor did not follow the pointer"
  fi
  before=$(picture_sum)
  xdotool mousemove "$sx" "$sy"
  wait_changed "$before" "the menu's cursor did not follow the pointer to ($1, $2)"
}

# Clicks the picture's (x, y) on a menu screen and waits until the picture changes; $3
# names the step in the failure.
click_picture() {
  local before
  point_at "$1" "$2"
  before=$(picture_sum)
  xdotool click 1
  wait_changed "$before" "${3:-the click at ($1, $2)}: the picture did not change"
}

# Clicks the intro at the picture's (300, 300), which skips it, and waits until the
# picture changes. The intro draws no cursor, so there is nothing to point at first.
click_intro() {
  local sx sy before
  read -r sx sy <<<"$(screen_point 300 300)"
  before=$(picture_sum)
  xdotool mousemove "$sx" "$sy" click 1
  wait_changed "$before" "the click on the intro: the picture did not change"
}

# From the main menu into mission 0 by mouse: "Sākt" (the mails), the first answer
# (the mission start), launch.
launch_first_mission() {
  click_picture 560 200 "start"
  click_picture 400 410 "answer"
  click_picture 700 565 "launch"
}

# Waits until the window WIN is viewable with geometry $1 (WxH+X+Y).
wait_geometry() {
  local geometry="$1" info=""
  wait_until 'info=$(xwininfo -id "$WIN" 2>/dev/null || true)
              grep -q "geometry $geometry" <<<"$info" && grep -q IsViewable <<<"$info"' ||
    fail "${CASE:+$CASE: }window geometry is not $geometry: $(grep -e geometry -e 'Map State' <<<"$info")"
}

hold() {  # hold key $1 for $2 seconds
  xdotool keydown --window "$WIN" "$1" 2>/dev/null || xdotool keydown "$1"
  sleep "$2"  # the time the key is held
  xdotool keyup --window "$WIN" "$1" 2>/dev/null || xdotool keyup "$1"
}

press() {
  xdotool windowfocus --sync "$WIN" >/dev/null 2>&1 || true
  xdotool key --window "$WIN" --clearmodifiers "$1" 2>/dev/null || xdotool key "$1"
}

# Starts openbox as the window manager and waits until it manages the screen.
start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  WM_PID=$!
  wait_for "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" "openbox did not start"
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
