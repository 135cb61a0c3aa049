#!/usr/bin/env bash
# pikola and rinka left idle (a window open, nothing sounding) on a private
# X server with SDL's dummy audio driver: how often their threads wake (the
# voluntary and involuntary context switches of every thread, from
# /proc/PID/task/*/status, over 10 s once they have settled) and how much
# CPU they use meanwhile.
#
#   bench/idle_wakeups.sh BUILD_DIR [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: idle_wakeups.sh BUILD_DIR [SECONDS]}
seconds=${2:-10}
for f in "$build/player/rinka" "$build/editor/pikola"; do
  [ -x "$f" ] || { echo "idle_wakeups: $f is missing (a build with the programs is needed)" >&2; exit 2; }
done

source "$top/bench/private_display.sh"
export QT_QPA_PLATFORM=xcb
settings autoplay=0

switches() {  # PID: context switches of all its threads so far
  cat "/proc/$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

echo "== idle: a window open and nothing sounding, over $seconds s (threads' context switches, CPU)"
for program in rinka pikola; do
  case $program in
    rinka) "$build/player/rinka" >/dev/null 2>&1 & ;;
    pikola) "$build/editor/pikola" "$top/examples/demo.mml" >/dev/null 2>&1 & ;;
  esac
  pid=$!
  sleep 3
  s0=$(switches "$pid") t0=$(ticks "$pid")
  sleep "$seconds"
  s1=$(switches "$pid") t1=$(ticks "$pid")
  threads=$(ls "/proc/$pid/task" | wc -l)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v p="$program" -v s=$((s1 - s0)) -v t=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" -v secs="$seconds" -v n="$threads" \
    'BEGIN { r = s / secs; printf "  %-7s %6.1f wake-ups a second, %.2f%% of a core (%d threads)   target: 0 wake-ups a second%s\n",
             p, r, 100 * t / hz / secs, n, (r < 1) ? "" : "   (short)" }'
done
