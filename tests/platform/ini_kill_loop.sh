#!/usr/bin/env bash
# Kills a process that writes config.ini over and over with SIGKILL at random moments,
# and checks after each kill that the file holds one of the two complete contents the
# writer alternates between; counts the kills that left a temporary file and checks that
# the next write removes them.
# A manual tool, not part of ctest:
#   tests/platform/ini_kill_loop.sh [build-dir] [kills] [mode] [padding]
# mode: rename (a plain file, replaced by rename; the default) or inplace (a file with a
# second hard link, rewritten in place). padding: bytes of comment added to the file
# (default 0, giving a file of about 200 bytes).
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
kills="${2:-500}"
mode="${3:-rename}"
padding="${4:-0}"

work="$(mktemp -d /tmp/korvala-kill-XXXXXX)"
trap 'rm -rf "$work"' EXIT
cat >"$work/writer.cpp" <<'EOF'
#include <cstdlib>
#include "platform/IniFile.h"
// Alternates howfar between a short and a long value, forever; with a second argument,
// writes the short value once.
int main(int Argc, char** Argv) {
  korvala::TIniFile Ini(Argv[1]);
  if (Argc > 2) return Ini.WriteInteger("prof1", "howfar", 7) ? 0 : 1;
  for (unsigned I = 0;; ++I) {
    if (!Ini.WriteInteger("prof1", "howfar", I % 2 ? 1234567 : 7)) return 1;
  }
}
EOF
c++ -std=c++20 -O2 -I. "$work/writer.cpp" "$build/libkorvala_core.a" -o "$work/writer"

dir="$work/dir"
mkdir "$dir"
comment="$(head -c "$padding" /dev/zero | tr '\0' '-')"
make_content() {
  printf '[profili]\nprofils=3\n[sound]\nvolume=30\n;%s\n[prof1]\ncaption=Anna\nhowfar=%s\n[prof2]\ncaption=Berta\nhowfar=2\n' "$comment" "$1"
}
make_content 7 >"$work/short"
make_content 1234567 >"$work/long"
cp "$work/short" "$dir/config.ini"
[ "$mode" = inplace ] && ln "$dir/config.ini" "$dir/second-name"

short=0 long=0 padded=0 bad=0 after_kill=0
for ((k = 1; k <= kills; k++)); do
  "$work/writer" "$dir/config.ini" &
  pid=$!
  sleep "0.0$((RANDOM % 30 + 2))"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  if cmp -s "$dir/config.ini" "$work/short"; then
    short=$((short + 1))
  elif cmp -s "$dir/config.ini" "$work/long"; then
    long=$((long + 1))
  elif [ "$(cat "$dir/config.ini")" = "$(cat "$work/short")" ] ||
       [ "$(cat "$dir/config.ini")" = "$(cat "$work/long")" ]; then
    # Followed by blank lines: killed between an in-place write and the cut to length,
    # once or more; the blank lines stay in the file.
    padded=$((padded + 1))
    cat "$work/short" >"$dir/config.ini"  # in place, so a hard link stays
  else
    bad=$((bad + 1))
    cp "$dir/config.ini" "/tmp/korvala-kill-bad-$k.ini"
  fi
  if [ "$mode" = inplace ] && [ "$(stat -c %h "$dir/config.ini")" != 2 ]; then
    echo "kill $k: the hard link was broken" >&2
    bad=$((bad + 1))
  fi
  extra=$(find "$dir" -mindepth 1 ! -name config.ini ! -name second-name | wc -l)
  [ "$extra" -gt 0 ] && after_kill=$((after_kill + 1))
done
# The next write removes what a killed writer left.
"$work/writer" "$dir/config.ini" once
leftovers=$(find "$dir" -mindepth 1 ! -name config.ini ! -name second-name | wc -l)
echo "mode=$mode size=$(stat -c %s "$work/short") kills=$kills short=$short long=$long" \
  "with-blank-lines=$padded corrupt=$bad" \
  "kills-leaving-a-temporary=$after_kill temporaries-after-next-write=$leftovers"
[ "$bad" -eq 0 ] && [ "$leftovers" -eq 0 ]
