#!/usr/bin/env bash
# The whole-process cost of converting one small melody with tonbo, side by
# side with midicsv doing the same for one small MIDI file (a small C tool
# that reads a file and writes another): wall time (medians of interleaved
# runs) into a new file and over an existing one, the ratio beside its
# target, and tonbo's peak resident memory (GNU time).
# Usage: bench/tonbo_convert_cost.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
rounds=${2:-10}
tonbo="$build/cli/tonbo"
in="$top/examples/demo.mml"
mid="$top/examples/demo.mid"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

declare -A median spread
while read -r label m s _; do
  median[$label]=$m
  spread[$label]=$s
done < <(python3 "$top/bench/side_by_side.py" "$rounds" 30 \
  new "$tonbo convert $in $out/new.mid" "rm -f $out/new.mid" -- \
  midicsv-new "midicsv $mid $out/new.csv" "rm -f $out/new.csv" -- \
  over "$tonbo convert $in $out/over.mid" -- \
  midicsv-over "midicsv $mid $out/over.csv" -- \
  mml "$tonbo convert $in $out/new.mml" "rm -f $out/new.mml")

row() {  # WHAT OURS [THEIRS TARGET]
  local o=0 os=0
  if [ -n "${3:-}" ]; then o=${median[$3]} os=${spread[$3]}; fi
  awk -v what="$1" -v t="${median[$2]}" -v ts="${spread[$2]}" -v o="$o" -v os="$os" -v target="${4:-}" '
    BEGIN {
      if (o > 0)
        printf "  %-36s tonbo %.2f ms (iqr %2.0f%%)   midicsv %.2f ms (iqr %2.0f%%)   ratio %.2f   %s\n",
          what, 1000 * t, 100 * ts, 1000 * o, 100 * os, t / o, target
      else
        printf "  %-36s tonbo %.2f ms (iqr %2.0f%%)\n", what, 1000 * t, 100 * ts }'
}
echo "== start-up: one small file (medians of $((rounds * 30)) interleaved runs, iqr: their interquartile range)"
row "demo.mml -> a new .mid" new midicsv-new "target: <= 1.20"
row "demo.mml -> over an existing .mid" over midicsv-over "target: <= 1.20"
row "demo.mml -> a new .mml" mml
for target in mid mml; do
  /usr/bin/time -f "  peak memory, demo.mml -> .$target: %M KiB" "$tonbo" convert "$in" "$out/demo.$target" 2>&1 >/dev/null |
    tail -n 1
done
