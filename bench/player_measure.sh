#!/usr/bin/env bash
# rinka's start-up time to its first painted window, and its CPU use while
# playing and while idle, on a private X server with SDL's dummy audio
# driver (the synthesiser renders the same samples as for a sound card).
#
#   bench/player_measure.sh [RUNS]     after a build in build/
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TONBO_BUILD:-$top/build}
rinka=$build/player/rinka
probe=$build/bench/player_first_paint
runs=${1:-10}
for f in "$rinka" "$probe"; do
  [ -x "$f" ] || { echo "player_measure: build first ($f is missing)" >&2; exit 2; }
done

screen=800x600x24
source "$top/bench/private_display.sh"

# Median, lowest and highest of the numbers on standard input.
summary() { sort -n | awk '{v[NR]=$1} END {printf "median %.1f ms, lowest %.1f, highest %.1f (%d runs)\n", v[int((NR+1)/2)], v[1], v[NR], NR}'; }

startup() {
  for _ in $(seq "$runs"); do "$probe" "$rinka" "$@"; sleep 0.2; done | summary
}

# Percent of one core over `seconds`, from the process's user and system ticks.
cpu() {
  local pid=$1 seconds=$2 hz t0 t1
  hz=$(getconf CLK_TCK)
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$seconds"
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.1f%% of one core\n", 100 * d / hz / s}'
}

echo "rinka: start to the first painted window"
settings "autoplay=0"
printf '  empty window:             '; startup
printf '  with a melody to play:    '; settings "autoplay=1" "autooff=0"; startup "$top/examples/demo.mml"

echo "rinka: CPU over 10 s"
settings "loop=1"
"$rinka" "$top/examples/demo.mml" >/dev/null 2>&1 &
pid=$!
sleep 2
printf '  playing (loop):           '; cpu "$pid" 10
kill "$pid"; wait "$pid" 2>/dev/null || true
settings "autoplay=0"
"$rinka" >/dev/null 2>&1 &
pid=$!
sleep 2
printf '  idle:                     '; cpu "$pid" 10
kill "$pid"; wait "$pid" 2>/dev/null || true
