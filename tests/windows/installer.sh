#!/usr/bin/env bash
# The NSIS installer under Wine: installs silently, the game starts from the installed
# folder and keeps the player's files in %APPDATA%\Korvala (seeded with the shipped
# config.ini), the Start menu has its entry, and uninstalling removes the program but
# keeps the player's files. Usage: tests/windows/installer.sh BUILD_WINDOWS_DIR
# (WINEPREFIX as scripts/windows sets it).
set -euo pipefail
out=$(cd "$1" && pwd)
fail() { echo "installer.sh: $*" >&2; exit 1; }
installer=$(ls "$out"/korvala-*-win64.exe | head -n1)
: "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all}

drive=$WINEPREFIX/drive_c
program="$drive/Program Files/Korvala"
appdata=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
appdata_unix=$(winepath -u "$appdata" 2>/dev/null)
rm -rf "$appdata_unix/Korvala"

wine "$installer" /S
wineserver -w
for f in korvala.exe paka.pak config.ini installed.txt Uninstall.exe; do
  [ -f "$program/$f" ] || fail "not installed: $program/$f"
done
link=$(find "$drive" -name 'Korvala.lnk' -path '*Start Menu*' | head -n1)
[ -n "$link" ] || fail "no Start menu entry"

# The game from its folder, as the Start menu entry starts it, on its own Xvfb display:
# profile 3 chosen with the mouse is saved in %APPDATA%\Korvala, which starts as a copy
# of the shipped config.ini; nothing is written beside korvala.exe.
BUILD=$out
source "$(dirname "$0")/../e2e/lib.sh"
WAIT_S="${E2E_WAIT:-60}"
trap '[ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null || true' EXIT
WORK=$(mktemp -d)
start_display
(cd "$program" && exec wine ./korvala.exe) >"$WORK/stdout" 2>"$WORK/stderr" &
GAME_PID=$!
wait_window Korvala
wait_shown
[ -f "$appdata_unix/Korvala/config.ini" ] || fail "no config.ini in $appdata\\Korvala"
click_intro
click_picture 560 320 "options"
click_picture 560 236 "profile"
wait_until "tr -d '\\r' <\"\$appdata_unix/Korvala/config.ini\" 2>/dev/null | grep -qx 'profils=3'" ||
  fail "the profile was not saved in $appdata\\Korvala: $(cat "$appdata_unix/Korvala/config.ini" 2>&1)"
press Escape       # the main menu, no game paused: the program ends
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS: $(cat "$WORK/stderr")"
[ -z "$(find "$program" -newer "$program/installed.txt" -print -quit)" ] ||
  fail "written beside korvala.exe: $(find "$program" -newer "$program/installed.txt")"
rm -rf "$WORK"
echo "installed game: profile saved in $appdata\\Korvala, status 0"

wine "$program/Uninstall.exe" /S
# The uninstaller hands its work to a copy of itself that runs on after it has ended.
wait_until '[ ! -f "$program/korvala.exe" ] && [ -z "$(find "$drive" -name Korvala.lnk -path "*Start Menu*")" ]' || true
wineserver -w
[ ! -f "$program/korvala.exe" ] || fail "korvala.exe is still installed"
[ -f "$appdata_unix/Korvala/config.ini" ] || fail "uninstalling removed the player's config.ini"
[ -z "$(find "$drive" -name 'Korvala.lnk' -path '*Start Menu*')" ] || fail "the Start menu entry is left"
echo "installer.sh: installed, played from the installed folder, uninstalled; the player's files kept"
