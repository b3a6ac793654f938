#!/usr/bin/env bash
# korvala.exe under Wine on Xvfb, unpacked from the zip into a folder named "Spēles":
# the intro shows, profile 3 is chosen with the mouse, the mails, the answer and the
# launch start a mission, which is photographed; F11 alone keeps it going, F11 and at
# once another program's window pauses it; Escape and the exit item end the game
# with status 0; config.ini beside korvala.exe holds the profile, and the replay the
# game wrote matches when the Linux build plays it.
# Usage: tests/windows/e2e.sh BUILD_WINDOWS_DIR LINUX_BUILD_DIR [PHOTO]
# (WINEPREFIX as scripts/windows sets it).
BUILD="$(cd "$1" && pwd)"
LINUX_BUILD="$(cd "$2" && pwd)"
PHOTO="${3:-}"
source "$(dirname "$0")/../e2e/lib.sh"
: "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all}
# Wine is slower to start and to draw than the Linux game.
WAIT_S="${E2E_WAIT:-60}"

SCRATCH=$(mktemp -d)
cleanup() {
  [ -z "${GAME_PID:-}" ] || kill "$GAME_PID" 2>/dev/null || true
  [ -z "${NOTEPAD_PID:-}" ] || kill "$NOTEPAD_PID" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

zip=$(ls "$BUILD"/korvala-*-win64.zip | head -n1)
mkdir -p "$SCRATCH/Spēles"
(cd "$SCRATCH/Spēles" && unzip -q "$zip")
PROG=$(echo "$SCRATCH/Spēles"/korvala-*-win64)
WORK=$PROG
[ -f "$PROG/korvala.exe" ] || fail "korvala.exe is not in the zip"

start_display
# Another program's window for the focus to go to: Wine's notepad, a Windows program.
wine notepad >/dev/null 2>&1 &
NOTEPAD_PID=$!
OTHER=""
wait_for 'OTHER=$(xdotool search --onlyvisible --name "Notepad" 2>/dev/null | head -n 1 || true); [ -n "$OTHER" ]' \
  "notepad did not show"
# The frame counters every 5 s and the time to the first frame, for the figures below.
(cd "$PROG" && KORVALA_FRAME_STATS=1 KORVALA_STARTUP_TRACE=1 exec wine ./korvala.exe) \
  >"$WORK/stdout" 2>"$WORK/stderr" &
GAME_PID=$!
wait_window Korvala
wait_shown

differs() { [ "$1" != "$2" ] || fail "$3: the picture did not change ($1)"; }
click_intro                        # skips the intro: the main menu
click_picture 560 320 "options"    # the options button: the profiles
click_picture 560 236 "profile"    # the third profile's row; back to the main menu
wait_until "tr -d '\\r' <\"\$PROG/config.ini\" 2>/dev/null | grep -qx 'profils=3'" ||
  fail "the profile was not saved in $PROG/config.ini: $(cat "$PROG/config.ini" 2>&1)"
wait_still "the main menu did not come back"
menu=$(picture_colour)
click_picture 560 200 "start"      # "Sākt": the mails
mails=$(picture_colour)
differs "$menu" "$mails" "start"
click_picture 400 410 "answer"     # the first answer: the mission start picture
shop=$(picture_colour)
differs "$mails" "$shop" "answer"
click_picture 700 565 "launch"     # launch: the mission runs
wait_moving "the mission does not run"
# A full-screen switch alone keeps the mission going; the switch and at once another
# program's window (Wine's notepad) pauses it at the next frame, not once the 1.5 s in
# which a switch's own focus flicker is forgiven are over.
#
# Back to the game as a player comes back: a click on it (in the corner, where no menu
# item lies), which makes Wine activate it, and the X focus for the keys that follow.
back_to_game() {
  xdotool mousemove 4 4 click 1
  xdotool windowfocus --sync "$WIN" >/dev/null 2>&1 || true
  wait_for '[ "$(xdotool getwindowfocus)" = "$WIN" ]' "the focus did not come back to the game"
}
# The focus checks come first in the mission, while the plane (firing all along) is sure
# to live: a mission that ended would also stand still.
xdotool keydown z
press F11
wait_geometry "1024x768+0+0"
sleep 1.6  # past the forgiven time of the switch's own focus flicker
wait_middle_running 1 3 || fail "the switch to full screen paused the mission"
press F11
wait_geometry "800x600+112+84"
wait_middle_running 1 5 || fail "the switch back to the window paused the mission"
# Under Wine a focus loss reaches the game 0.2-0.5 s after the X focus moved, and may
# come first as a loss to nobody, which is forgiven and then watched until the focus
# settles. So pairs of photographs 0.4 s apart are taken from the focus change on: the
# mission must stand still in a pair that begins within 1.3 s of F11. A wrongly forgiven
# loss keeps it running to 1.5 s after F11, so every such pair would differ. A try
# whose focus change came later than 0.8 s after F11 tells nothing and is made again.
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }
paused=""
for try in 1 2 3 4 5 6; do
  t0=$(date +%s%N)
  press F11
  wait_geometry "1024x768+0+0"
  xdotool windowfocus "$OTHER"
  took_focus=$(ms_since "$t0")
  still_at=""
  while [ "$(ms_since "$t0")" -lt 1300 ]; do
    pair_at=$(ms_since "$t0")
    a=$(middle_sum)
    sleep 0.4  # the time over which a running mission changes the picture
    b=$(middle_sum)
    if [ "$a" = "$b" ]; then still_at=$pair_at; break; fi
  done
  if [ -n "$still_at" ]; then
    echo "focus: F11, notepad focused $took_focus ms after it; still in the photographs from $still_at ms after F11"
    paused=1
    break
  fi
  [ "$took_focus" -gt 800 ] || fail "leaving the window for another program right after F11 did not pause the mission"
  echo "focus: try $try: the focus moved $took_focus ms after F11, again"
  back_to_game
  sleep 1.6  # past the forgiven time, so that this try's pause, if any, has come
  middle_running || press Escape  # a pause of this try: go on
  press F11
  wait_geometry "800x600+112+84"
  wait_middle_running 1 5 || fail "the mission did not go on after try $try"
done
[ -n "$paused" ] || fail "no try was quick enough to tell"
xdotool keyup z
back_to_game
sleep 1  # a second back in the window, in which a wrong resume would show
! middle_running || fail "the mission went on without Escape"
press Escape
wait_middle_running 1 5 || fail "Escape did not go on with the paused mission"
press F11
wait_geometry "800x600+112+84"

# Ten seconds of play: the process's CPU (Wine's own threads included) and the frames.
cpu() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }
before=$(cpu)
lines=$(wc -l <"$WORK/stderr")
xdotool keydown z
sleep 10
xdotool keyup z
cpu_percent=$(( ($(cpu) - before) * 100 / $(getconf CLK_TCK) / 10 ))
stats=$(tail -n +"$((lines + 1))" "$WORK/stderr" | grep -a '^Korvala frames:' | tail -n 1)
[ -z "$PHOTO" ] || import -window root -crop "$(picture_area)" +repage "$PHOTO"

press Escape                       # pause: the main menu with "Turpināt"
wait_still "Escape did not pause the mission"
click_picture 560 450 "exit"       # "Iziet": the end
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit: status $GAME_STATUS: $(cat "$WORK/stderr")"
tr -d '\r' <"$PROG/config.ini" | grep -qx 'profils=3' || fail "config.ini lost the profile"

# The mission the Windows build recorded, played by the Linux build.
replay=$(ls "$PROG"/replays/*.kvr 2>/dev/null | head -n1)
[ -n "$replay" ] || fail "no replay was written in $PROG/replays"
result=$(cd "$LINUX_BUILD" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./korvala --replay "$replay" --headless --fast)
echo "$result" | grep -q '"match":true' || fail "the Windows replay does not match on Linux: $result"
grep -a '^startup:' "$WORK/stderr" || true
echo "in play: $stats; CPU ${cpu_percent}% of one core"
echo "$stats" | awk '{ if ($6 + 0 < 0.95 * ($3 + 0) || $3 + 0 < 25) exit 1 }' ||
  fail "the game's frames or the pictures shown of them are too few: $stats"
echo "PASS: $result"
