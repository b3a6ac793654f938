#!/usr/bin/env bash
# The installed game as a player gets it: `cmake --install` into a fresh prefix, the
# desktop entry and the AppStream metadata valid, the icon in every size; then the
# whole prefix made read-only and the game started by a desktop launcher (gio) from
# its desktop entry under Xvfb. A profile chosen with the mouse must be saved in
# $XDG_CONFIG_HOME/korvala/config.ini and nothing written under the prefix. Last, the
# Debian package is built from the same build and its contents and dependencies looked at.
# Root ignores permission bits, so the game judges a folder by its bits, not by whether
# a write would succeed; and an installed game (bin/ beside share/korvala/paka.pak)
# never writes beside its binary. Either keeps this test meaningful when run as root.
BUILD="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib.sh"
ID=org.korvala.korvala
SCRATCH=$(mktemp -d)
PREFIX="$SCRATCH/prefix"
export HOME="$SCRATCH/home" XDG_CONFIG_HOME="$SCRATCH/config"
mkdir -p "$HOME"
install_cleanup() {
  cleanup
  [ -n "${LAUNCHED:-}" ] && kill "$LAUNCHED" 2>/dev/null || true
  chmod -R u+w "$SCRATCH" 2>/dev/null || true
  rm -rf "$SCRATCH"
}
trap install_cleanup EXIT

cmake --install "$BUILD" --prefix "$PREFIX" >"$SCRATCH/install.log" || fail "install: $(cat "$SCRATCH/install.log")"
touch "$SCRATCH/installed"
for f in bin/korvala share/korvala/paka.pak share/applications/$ID.desktop share/metainfo/$ID.metainfo.xml; do
  [ -f "$PREFIX/$f" ] || fail "not installed: $f"
done
for size in 16 24 32 48 64 128 256; do
  icon="$PREFIX/share/icons/hicolor/${size}x${size}/apps/korvala.png"
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "icon $size: $icon"
done
desktop-file-validate "$PREFIX/share/applications/$ID.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$PREFIX/share/metainfo/$ID.metainfo.xml" >"$SCRATCH/as.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$SCRATCH/as.log")"
entry() { sed -n "s/^$1=//p" "$PREFIX/share/applications/$ID.desktop"; }
[ "$(entry Exec)" = "$PREFIX/bin/korvala" ] || fail "Exec=$(entry Exec)"
[ "$(entry Path)" = "$PREFIX/share/korvala" ] || fail "Path=$(entry Path)"

cp "$PREFIX/share/applications/$ID.desktop" "$SCRATCH/$ID.desktop"
chmod -R a-w "$PREFIX"
start_display
cd "$SCRATCH"  # not the package's folder: the launcher must change there
gio launch "$SCRATCH/$ID.desktop" >"$SCRATCH/gio.log" 2>&1 || fail "gio launch: $(cat "$SCRATCH/gio.log")"
wait_window Korvala
# The launcher does not wait for the game: find the process that runs the installed binary.
LAUNCHED=""
for proc in /proc/[0-9]*; do
  if [ "$(readlink "$proc/exe" 2>/dev/null)" = "$PREFIX/bin/korvala" ]; then LAUNCHED=${proc#/proc/}; fi
done
[ -n "$LAUNCHED" ] || fail "no process runs $PREFIX/bin/korvala"
[ "$(readlink "/proc/$LAUNCHED/cwd")" = "$PREFIX/share/korvala" ] || fail "started in $(readlink "/proc/$LAUNCHED/cwd")"
wait_shown

click_intro                        # skips the intro
click_picture 560 320 "options"    # the options button: the profiles
click_picture 560 236 "profile"    # the third profile's row
CONFIG="$XDG_CONFIG_HOME/korvala/config.ini"
wait_until "grep -qx 'profils=3' \"\$CONFIG\" 2>/dev/null" ||
  fail "the profile was not saved in $CONFIG: $(cat "$CONFIG" 2>&1)"
[ "$(stat -c %a "$XDG_CONFIG_HOME/korvala")" = 700 ] || fail "the data folder is not the player's alone"
[ -z "$(find "$PREFIX" -newer "$SCRATCH/installed" -print -quit)" ] ||
  fail "written under the prefix: $(find "$PREFIX" -newer "$SCRATCH/installed")"
press Escape       # the main menu, no game paused: the program ends
wait_until '! kill -0 "$LAUNCHED" 2>/dev/null' 2 || fail "the game did not end on Escape"
LAUNCHED=""

# The Debian package of the same build.
(cd "$SCRATCH" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$SCRATCH/deb" >"$SCRATCH/cpack.log" 2>&1) ||
  fail "cpack: $(cat "$SCRATCH/cpack.log")"
DEB=$(ls "$SCRATCH"/deb/korvala_*.deb)
dpkg-deb --field "$DEB" Depends | grep -q 'libsdl2-2.0-0.*libsdl2-image-2.0-0.*libsdl2-mixer-2.0-0' ||
  fail "Depends: $(dpkg-deb --field "$DEB" Depends)"
dpkg-deb -c "$DEB" >"$SCRATCH/deb.list"
for f in ./usr/bin/korvala ./usr/share/korvala/paka.pak ./usr/share/applications/$ID.desktop \
         ./usr/share/metainfo/$ID.metainfo.xml ./usr/share/icons/hicolor/48x48/apps/korvala.png; do
  grep -q " $f\$" "$SCRATCH/deb.list" || fail "not in the package: $f"
done
mkdir "$SCRATCH/unpacked"
dpkg-deb -x "$DEB" "$SCRATCH/unpacked"
grep -qx 'Path=/usr/share/korvala' "$SCRATCH/unpacked/usr/share/applications/$ID.desktop" ||
  fail "the package's desktop entry: $(cat "$SCRATCH/unpacked/usr/share/applications/$ID.desktop")"
echo "PASS"
