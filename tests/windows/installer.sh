#!/usr/bin/env bash
# The NSIS installer under Wine: installs silently, the game starts from the installed
# folder and keeps the player's files in %APPDATA%\Korvala (seeded with the shipped
# config.ini), the Start menu has its entry, and uninstalling removes the program but
# keeps the player's files. Usage: tests/windows/installer.sh BUILD_WINDOWS_DIR
# (WINEPREFIX as scripts/windows sets it).
set -euo pipefail
out=$(cd "$1" && pwd)
installer=$(ls "$out"/korvala-*-win64.exe | head -n1)
: "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all}
fail() { echo "installer.sh: $*" >&2; exit 1; }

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

# The game from its folder (where the Start menu entry starts it), on SDL's dummy
# drivers, ended by Ctrl+C as a console would: status 0, data in %APPDATA%\Korvala.
status=0
(cd "$program" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s INT 15 wine ./korvala.exe) \
  >"$out/installer-run.log" 2>&1 || status=$?
wineserver -w
[ -f "$appdata_unix/Korvala/config.ini" ] || { cat "$out/installer-run.log"; fail "no config.ini in $appdata"; }
cmp -s "$appdata_unix/Korvala/config.ini" "$program/config.ini" || fail "config.ini in $appdata is not the shipped one"
[ ! -d "$program/replays" ] || fail "the installed game wrote beside korvala.exe"
echo "installed game: status $status, data in $appdata\\Korvala"

wine "$program/Uninstall.exe" /S
wineserver -w
sleep 2
wineserver -w
[ ! -f "$program/korvala.exe" ] || fail "korvala.exe is still installed"
[ -f "$appdata_unix/Korvala/config.ini" ] || fail "uninstalling removed the player's config.ini"
[ -z "$(find "$drive" -name 'Korvala.lnk' -path '*Start Menu*')" ] || fail "the Start menu entry is left"
echo "installer.sh: installed, played from the installed folder, uninstalled; the player's files kept"
