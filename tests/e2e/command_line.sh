#!/usr/bin/env bash
# The command line as a player meets it: --help and --version print and end at once,
# without a display and without writing anything; a wrong command line ends with the
# reason and the usage on stderr and status 2. With no display at all, a valid command
# line gets as far as the video system and fails there, which shows that the first
# cases really ended before it.
BUILD="$1"
source "$(dirname "$0")/lib.sh"
make_install
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11

run() {
  set +e
  (cd "$WORK" && exec "$PROG/korvala" "$@") >"$WORK/out" 2>"$WORK/err"
  STATUS=$?
  set -e
}

run --help
[ "$STATUS" -eq 0 ] || fail "--help: status $STATUS: $(cat "$WORK/err")"
[ ! -s "$WORK/err" ] || fail "--help wrote to stderr: $(cat "$WORK/err")"
head -n 1 "$WORK/out" | grep -qx 'Usage: korvala \[OPTION\]\.\.\.' || fail "--help: $(head -n 1 "$WORK/out")"
for option in --fullscreen --windowed '--scale N' '--replay FILE' --headless --fast --version; do
  grep -q -- "$option" "$WORK/out" || fail "--help does not name $option"
done

version=$(sed -n 's/^project(korvala VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
run --version
[ "$STATUS" -eq 0 ] || fail "--version: status $STATUS"
[ "$(cat "$WORK/out")" = "korvala $version" ] || fail "--version printed '$(cat "$WORK/out")', not 'korvala $version'"
[ ! -s "$WORK/err" ] || fail "--version wrote to stderr"

check_usage_error() {  # $1: the expected first line; the arguments follow
  local expected="$1"
  shift
  run "$@"
  [ "$STATUS" -eq 2 ] || fail "$*: status $STATUS, not 2"
  [ ! -s "$WORK/out" ] || fail "$*: wrote to stdout"
  [ "$(head -n 1 "$WORK/err")" = "$expected" ] || fail "$*: '$(head -n 1 "$WORK/err")'"
  sed -n 2p "$WORK/err" | grep -qx 'Usage: korvala \[OPTION\]\.\.\.' || fail "$*: no usage on stderr"
}
check_usage_error "korvala: unknown option '--bogus'" --bogus
check_usage_error "korvala: --scale needs a number from 0 to 8, not '9'" --scale 9
check_usage_error "korvala: unexpected argument 'paka.pak'" paka.pak
check_usage_error "korvala: --headless only goes with --replay FILE" --headless

[ "$(ls "$PROG")" = "korvala" ] || fail "the program folder changed: $(ls "$PROG")"

run --windowed --scale 2
[ "$STATUS" -ne 0 ] && [ "$STATUS" -ne 2 ] && [ -s "$WORK/err" ] ||
  fail "a valid command line without a display: status $STATUS, '$(cat "$WORK/err")'"
echo "PASS"
