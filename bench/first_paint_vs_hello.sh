#!/usr/bin/env bash
# The programs' start to their first painted window beside a Qt 6
# hello-world, on a private X server with SDL's dummy audio driver: each
# program says when its window has been painted (bench/first_paint.h), and
# first_paint_time takes the time to that line. Rounds interleave the
# programs; the medians and the ratios to the hello-world are printed.
#
#   bench/first_paint_vs_hello.sh BUILD_DIR [ROUNDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: first_paint_vs_hello.sh BUILD_DIR [ROUNDS]}
rounds=${2:-15}
probe=$build/bench/first_paint_time
for f in "$probe" "$build/bench/qt_hello" "$build/player/rinka" "$build/editor/pikola"; do
  [ -x "$f" ] || { echo "first_paint_vs_hello: $f is missing (a build with the programs is needed)" >&2; exit 2; }
done

source "$top/bench/private_display.sh"
export QT_QPA_PLATFORM=xcb
settings autoplay=0

labels=(hello rinka rinka-melody pikola)
run() {
  case $1 in
    hello) "$probe" "$build/bench/qt_hello" ;;
    rinka) "$probe" "$build/player/rinka" ;;
    rinka-melody) "$probe" "$build/player/rinka" "$top/examples/demo.mml" ;;
    pikola) "$probe" "$build/editor/pikola" "$top/examples/demo.mml" ;;
  esac
}
for label in "${labels[@]}"; do run "$label" >/dev/null 2>&1 || true; done  # warm the caches
for ((r = 0; r < rounds; r++)); do
  for label in "${labels[@]}"; do echo "$label $(run "$label" 2>/dev/null)"; done
done > "$work/times"

median() { awk -v l="$1" '$1 == l && NF == 2 { print $2 }' "$work/times" | sort -n |
  awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
hello=$(median hello)
echo "== start to first paint (medians of $rounds interleaved runs; each program says when it has painted)"
printf '  %-34s %6.1f ms\n' "Qt 6 hello-world" "$hello"
row() {  # LABEL WHAT TARGET
  awk -v what="$2" -v t="$(median "$1")" -v h="$hello" -v target="$3" \
    'BEGIN { printf "  %-34s %6.1f ms   ratio %.2f   %s\n", what, t, t / h, target }'
}
row rinka "rinka, empty window" "target: <= 1.40"
row rinka-melody "rinka, a melody named (autoplay off)" ""
row pikola "pikola examples/demo.mml" ""
