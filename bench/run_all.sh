#!/usr/bin/env bash
# Builds the programs and benchmarks in Release outside the source tree
# (TONBO_BENCH_BUILD, else a folder of this tree's own under $TMPDIR, so
# that nothing measured comes from a build of other flags, and without the
# compiler cache's launcher), then, on the CPUs given (a taskset list):
#   - every Google Benchmark program of the library on the first of them,
#     each reader's and writer's input rate beside its target;
#   - without a FILTER, the side-by-side scripts, each figure beside its
#     target: tonbo's start-up, dump and render against midicsv and
#     fluidsynth -F; batches against cp -r and the plainest writes; the
#     programs' first paint against a Qt hello-world; the programs idle;
#     the tone-change latency; the cost against the input's size.
# Usage: bench/run_all.sh CPUS [FILTER]      e.g. bench/run_all.sh 4-7
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cpus=${1:?usage: bench/run_all.sh CPUS [FILTER]   (CPUS: the CPUs to run on, as taskset -c takes them)}
filter=${2:-}
build=${TONBO_BENCH_BUILD:-${TMPDIR:-/tmp}/tonbo-bench-$(id -u)-$(printf '%s' "$top" | cksum | cut -d' ' -f1)}
read -r -a pinned <<< "$(taskset -c "$cpus" python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)))')"
one=${pinned[0]}
if [ ! -f "$build/CMakeCache.txt" ]; then
  env -u CMAKE_CXX_COMPILER_LAUNCHER -u CMAKE_C_COMPILER_LAUNCHER \
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONBO_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j 6 >/dev/null
echo "build: $build; CPUs: ${pinned[*]} (single-core figures on $one)"

# Every reader and writer at 200 MB/s of input at least; at 300 the readers
# that were slowest, and the writers of J-SKY triplets, of ALS with options
# 1 and no phrase, and of MOZIO on streams of mixed lengths (triplets).
fast='^BM_(ReadMidiFormat0|ReadMml|WriteJskyTriplets|WriteAls/options:1/phrase:0|WriteMozio/2/[01])$'
for b in "$build"/bench/*_bench; do
  case "$(basename "$b")" in platform_* | editor_*) continue ;; esac
  echo "== $(basename "$b")"
  taskset -c "$one" "$b" --benchmark_filter="${filter:-.}" --benchmark_repetitions=3 \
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
[ -z "$filter" ] || exit 0
pin=(taskset -c "$cpus")
"${pin[@]}" "$top/bench/tonbo_convert_cost.sh" "$build"
"${pin[@]}" "$top/bench/dump_vs_midicsv.sh" "$build"
"${pin[@]}" "$top/bench/batch_vs_cp.sh" "$build"
echo "== render: a 2-minute tune against fluidsynth -F"
"${pin[@]}" "$top/bench/render_vs_fluidsynth.sh" "$build/cli/tonbo render" | sed 's/^/  /'
"${pin[@]}" "$top/bench/first_paint_vs_hello.sh" "$build"
"${pin[@]}" "$top/bench/idle_wakeups.sh" "$build"
echo "== tone change, from the note-sound call to the first frame that carries it (SDL dummy driver and the silent clock)"
SDL_AUDIODRIVER=dummy taskset -c "$one" "$build/bench/platform_tone_latency_bench" --benchmark_filter=ToneChange 2>/dev/null |
  awk '/^ToneChange/ {
    name = $1; sub(/^ToneChange\//, "", name); sub(/\/iterations.*/, "", name)
    for (i = 1; i <= NF; i++) { if ($i ~ /^p99_ms=/) { p = $i; sub(/p99_ms=/, "", p) } if ($i ~ /^paused=/) { z = $i; sub(/paused=/, "", z) } }
    printf "  %-34s p99 %5.2f ms%s   target: <= 5 ms%s\n", name, p, (z + 0 > 0.5) ? " (from a paused output)" : "", (p + 0 <= 5) ? "" : "   (short)"
  }'
"${pin[@]}" python3 "$top/bench/cost_by_size.py" "$build/cli/tonbo" 5
