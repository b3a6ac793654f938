#!/usr/bin/env bash
# Frames as a player sees them: the real game on a private Xvfb display, reached through
# the menus by mouse with a prepared config.ini, the trigger held, for missions 3 and 5,
# with the default renderer and with SDL's software renderer. Reports, over a measuring
# window in play: game frames drawn a second (handed to the window) and frames the window
# presented a second (from the game's KORVALA_FRAME_STATS lines), the process's CPU and
# each busy thread's, the frame thread's wake-ups a second, and the resident memory.
# Note the machine's load when you run it: other work on the CPU shows in the figures.
# Usage: bench/play_fps.sh BUILD_DIR [SECONDS] [MISSIONS] [RENDERERS]
#   MISSIONS default "3 5", RENDERERS default "default software". In the environment:
#   VSYNC=0 writes [screen] vsync=0; SCALE=N writes [screen] scale=N; FULLSCREEN=1 writes
#   [screen] fullscreen=1; SCREEN=WxH sizes the Xvfb screen (1024x768); SHOT=/tmp/x
#   photographs the window at the end.
set -euo pipefail
BUILD=$(cd "$1" && pwd)
MEASURE=${2:-20}
MISSIONS=${3:-"3 5"}
RENDERERS=${4:-"default software"}
source "$(dirname "$0")/../tests/e2e/lib.sh"
start_display "${SCREEN:-1024x768}"
ticks=$(getconf CLK_TCK)

# howfar that offers each mission's mail as the first answer.
howfar_for() { case "$1" in 0) echo 0 ;; 1) echo 1 ;; 3) echo 2 ;; 4) echo 3 ;; 5) echo 4 ;; *) fail "mission $1 is not reached by a first answer" ;; esac; }

# Clicks the picture's point ($1, $2): the picture fills the window as far as its shape
# allows, centred.
click_at() {
  local x y
  x=$(awk -v l="$left" -v f="$factor" -v p="$1" 'BEGIN { printf "%d", l + p * f }')
  y=$(awk -v t="$top" -v f="$factor" -v p="$2" 'BEGIN { printf "%d", t + p * f }')
  xdotool mousemove "$x" "$y" sleep 0.1 mousemove $((x + 1)) "$y" sleep 0.2
  xdotool click 1
  sleep 0.4
}

# "name cpu-ticks" for every thread of the game.
threads() {
  for t in /proc/"$GAME_PID"/task/*; do
    printf '%s %s %s\n' "$(basename "$t")" "$(tr ' ' '_' <"$t/comm")" "$(awk '{print $14 + $15}' "$t/stat")"
  done
}
frame_thread_switches() {
  for t in /proc/"$GAME_PID"/task/*; do
    if [ "$(cat "$t/comm")" = korvala-frames ]; then
      awk '/^voluntary_ctxt_switches/ {v = $2} /^nonvoluntary_ctxt_switches/ {n = $2} END {print v + n}' "$t/status"
      return
    fi
  done
  echo 0
}

for renderer in $RENDERERS; do
  for mission in $MISSIONS; do
    make_install
    printf '[profili]\nprofils=1\n[prof1]\nhowfar=%s\n[screen]\nvsync=%s\nscale=%s\nfullscreen=%s\n' \
      "$(howfar_for "$mission")" "${VSYNC:-1}" "${SCALE:-1}" "${FULLSCREEN:-0}" >"$PROG/config.ini"
    if [ "$renderer" = software ]; then export SDL_RENDER_DRIVER=software; else unset SDL_RENDER_DRIVER; fi
    export KORVALA_FRAME_STATS=1
    start_game
    wait_window Korvala
    sleep 7  # past the intro; the window has its place by then
    geometry=$(xwininfo -id "$WIN")
    wx=$(echo "$geometry" | sed -n 's/.*Absolute upper-left X: *\([0-9]*\).*/\1/p')
    wy=$(echo "$geometry" | sed -n 's/.*Absolute upper-left Y: *\([0-9]*\).*/\1/p')
    ww=$(echo "$geometry" | sed -n 's/.*Width: *\([0-9]*\).*/\1/p')
    wh=$(echo "$geometry" | sed -n 's/.*Height: *\([0-9]*\).*/\1/p')
    read -r factor left top < <(awk -v x="$wx" -v y="$wy" -v w="$ww" -v h="$wh" 'BEGIN {
      f = w / 800 < h / 600 ? w / 800 : h / 600
      printf "%f %d %d\n", f, x + (w - 800 * f) / 2, y + (h - 600 * f) / 2 }')
    click_at 560 200  # the mails
    click_at 400 410  # the first answer: the mission start picture
    click_at 700 565  # launch
    xdotool keydown space
    sleep 3
    load=$(cut -d' ' -f1-3 /proc/loadavg)
    lines_before=$(wc -l <"$WORK/stderr")
    cpu_before=$(awk '{print $14 + $15}' "/proc/$GAME_PID/stat")
    threads >"$WORK/threads_before"
    switches_before=$(frame_thread_switches)
    sleep "$MEASURE"
    cpu_after=$(awk '{print $14 + $15}' "/proc/$GAME_PID/stat")
    threads >"$WORK/threads_after"
    switches_after=$(frame_thread_switches)
    rss=$(awk '/^VmRSS/ {print $2 / 1024}' "/proc/$GAME_PID/status")
    [ -n "${SHOT:-}" ] && import -window root -crop "${ww}x${wh}+$wx+$wy" +repage "$SHOT-$mission-$renderer.png"
    xdotool keyup space
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended: $(cat "$WORK/stderr")"
    echo "== mission $mission, renderer $renderer, window ${ww}x${wh}, ${MEASURE} s in play, load before: $load"
    tail -n +"$((lines_before + 1))" "$WORK/stderr" | awk '
      /^Korvala frames:/ { h += $3; p += $6; n++ }
      END { if (n) printf "game frames %.1f/s, presented %.1f/s (%.0f%%), %d samples\n", h / n, p / n, h ? 100 * p / h : 0, n;
            else print "no frame counters in the window" }'
    awk -v a="$cpu_after" -v b="$cpu_before" -v t="$ticks" -v s="$MEASURE" -v r="$rss" \
      'BEGIN { printf "process CPU %.1f%% of a core, RSS %.0f MB\n", 100 * (a - b) / t / s, r }'
    awk -v s="$MEASURE" -v t="$ticks" 'NR == FNR { before[$1] = $3; next }
      { d = $3 - before[$1]; if (d > 0) printf "  thread %-16s %.1f%%\n", $2, 100 * d / t / s }' \
      "$WORK/threads_before" "$WORK/threads_after"
    awk -v a="$switches_after" -v b="$switches_before" -v s="$MEASURE" \
      'BEGIN { printf "frame thread wake-ups %.1f/s\n", (a - b) / s }'
    kill "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    rm -rf "$PROG" "$WORK"
  done
done
