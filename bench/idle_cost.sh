#!/usr/bin/env bash
# Whole-program idle cost: the game in the menus on a private Xvfb display, its CPU
# time (user + system, all threads, from /proc) over a measuring window.
# Usage: bench/idle_cost.sh BUILD_DIR [SECONDS]
set -euo pipefail
BUILD=$(cd "$1" && pwd)
SECONDS_TO_MEASURE=${2:-20}
source "$(dirname "$0")/../tests/e2e/lib.sh"
start_display
make_install
start_game
wait_window Korvala
sleep 7  # past the intro: the menus
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }
before=$(cpu)
sleep "$SECONDS_TO_MEASURE"
after=$(cpu)
awk -v a="$after" -v b="$before" -v t="$ticks" -v s="$SECONDS_TO_MEASURE" \
  'BEGIN { printf "idle cost in the menus: %.2f%% of one core (%.2f s CPU over %d s)\n", 100 * (a - b) / t / s, (a - b) / t, s }'
press Escape
wait_exit 2
