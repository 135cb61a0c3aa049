#!/usr/bin/env bash
# Builds the benchmarks in Release (build-release/) and runs every Google
# Benchmark program of the library on one core, printing each benchmark's
# input rate. The audio engine's and the editor's measurement programs
# (platform_*_bench, editor_*_bench) report times and latencies: run them by
# themselves. Then, without a FILTER, the side-by-side scripts: tonbo's
# start-up and dump against midicsv, a batch against cp -r and python3 +
# mido, each ratio beside its target.
# Usage: bench/run_all.sh [FILTER]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-release"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONBO_GUI=OFF -DTONBO_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" >/dev/null
# Every reader and writer at 200 MB/s of input at least; the three that were
# slowest at 300.
fast='^BM_(ReadMidiFormat0|WriteJskyTriplets|ReadMml)$'
for b in "$build"/bench/*_bench; do
  case "$(basename "$b")" in platform_* | editor_*) continue ;; esac
  echo "== $(basename "$b")"
  taskset -c 1 "$b" --benchmark_filter="${1:-.}" --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -v fast="$fast" '/_median/ {
      rate = 0
      for (i = 1; i <= NF; i++) if ($i ~ /^bytes_per_second=/) {
        v = $i; sub(/bytes_per_second=/, "", v)
        unit = substr(v, length(v) - 2)
        rate = v + 0
        if (unit == "G/s") rate *= 1000; else if (unit == "k/s") rate /= 1000; else if (unit != "M/s") rate /= 1e6
      }
      name = $1; sub(/_median$/, "", name)
      target = (name ~ fast) ? 300 : 200
      printf "  %-48s %8.1f MB/s   target >= %d%s\n", name, rate, target, (rate >= target) ? "" : "   (short)"
    }'
done
[ -z "${1:-}" ] || exit 0
"$top/bench/tonbo_convert_cost.sh" "$build"
"$top/bench/dump_vs_midicsv.sh" "$build"
"$top/bench/batch_vs_cp.sh" "$build"
