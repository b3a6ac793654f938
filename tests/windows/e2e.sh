#!/usr/bin/env bash
# korvala.exe under Wine on Xvfb, unpacked from the zip into a folder named "Spēles":
# the intro shows, profile 3 is chosen with the mouse, the mails, the answer and the
# launch start a mission, which is photographed; Escape and the exit item end the game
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
# Ten seconds of play: the process's CPU (Wine's own threads included) and the frames.
cpu() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }
before=$(cpu)
lines=$(wc -l <"$WORK/stderr")
sleep 10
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
