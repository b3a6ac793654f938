#!/usr/bin/env bash
# Start-up time of the whole program: from the process's start to its first frame on
# a real window, under a private Xvfb display. Runs the game RUNS times (default 10)
# from a scratch folder holding paka.pak, reads the line the game prints with
# KORVALA_STARTUP_TRACE set, and prints the median and the maximum.
# Usage: bench/startup.sh BUILD [RUNS]
BUILD="$(cd "${1:?usage: bench/startup.sh BUILD [RUNS]}" && pwd)"
RUNS="${2:-10}"
source "$(dirname "$0")/../tests/e2e/lib.sh"
[ -x "$BUILD/korvala" ] && [ -f "$BUILD/paka.pak" ] || fail "build $BUILD first (korvala and paka.pak)"

start_display
make_install

times=()
for run in $(seq "$RUNS"); do
  (cd "$WORK" && KORVALA_STARTUP_TRACE=1 exec "$PROG/korvala") >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
  line=""
  for _ in $(seq 200); do
    line=$(grep -m 1 '^startup: first frame presented' "$WORK/stderr" || true)
    [ -n "$line" ] && break
    sleep 0.025
  done
  kill "$GAME_PID" 2>/dev/null || true
  wait "$GAME_PID" 2>/dev/null || true
  [ -n "$line" ] || fail "run $run: no first frame within 5 s: $(cat "$WORK/stderr")"
  ms=$(echo "$line" | sed -n 's/^startup: first frame presented \([0-9]*\) ms.*/\1/p')
  times+=("$ms")
  echo "run $run: ${line#startup: }"
done

sorted=($(printf '%s\n' "${times[@]}" | sort -n))
count=${#sorted[@]}
if (( count % 2 )); then
  median=${sorted[count / 2]}
else
  median=$(( (sorted[count / 2 - 1] + sorted[count / 2]) / 2 ))
fi
echo "first frame after process start: median ${median} ms, max ${sorted[count - 1]} ms over $count runs"
echo "paka.pak: $(stat -c %s "$BUILD/paka.pak") bytes"
