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

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/config/tonbo" "$work/runtime"
chmod 700 "$work/runtime"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
  XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
printf '[section]\nautoplay=0\n' > "$work/config/tonbo/tonbo.ini"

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
