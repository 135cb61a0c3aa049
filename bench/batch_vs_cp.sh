#!/usr/bin/env bash
# A batch of small melodies side by side with copying the same files:
# `tonbo convert DIR -o OUT --to mid` against `cp -r DIR/. OUT` on 1, 2 and
# all the CPUs this script may run on (taskset), into an empty folder and
# into one that already holds the outputs; and MIDI files read and written
# again by tonbo and by python3 + mido (one process per CPU). Prints files
# per second and the ratios beside their targets.
# Usage: bench/batch_vs_cp.sh [BUILD_DIR] [FILES] [ROUNDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
files=${2:-10000}
rounds=${3:-10}
tonbo="$build/cli/tonbo"
python=/usr/bin/python3  # Debian's, with python3-mido
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The inputs: our examples over and over, MML and MIDI.
mkdir "$work/mml" "$work/mid"
examples=("$top"/examples/*.mml)
for ((i = 0; i < files; i++)); do
  e=${examples[i % ${#examples[@]}]}
  name=$(printf 'm%05d' "$i")
  cp "$e" "$work/mml/$name.mml"
  cp "${e%.mml}.mid" "$work/mid/$name.mid"
done
cat > "$work/mido_batch.py" <<'PY'
import os, sys
from multiprocessing import Pool
import mido
def convert(name):
    mido.MidiFile(os.path.join(src, name)).save(os.path.join(out, name))
src, out, procs = sys.argv[1], sys.argv[2], int(sys.argv[3])
os.makedirs(out, exist_ok=True)
with Pool(procs) as pool:
    pool.map(convert, sorted(os.listdir(src)), chunksize=64)
PY

# The CPUs: the first one, the first two, all.
read -r -a cpus <<< "$("$python" -c 'import os; print(*sorted(os.sched_getaffinity(0)))')"
two="${cpus[0]},${cpus[1]:-${cpus[0]}}"
all=$(IFS=,; echo "${cpus[*]}")

# LABEL MEDIAN SPREAD RUNS lines of side_by_side.py, into `median` and `spread`.
declare -A median spread
measure() {
  while read -r label m s _; do
    median[$label]=$m
    spread[$label]=$s
  done < <("$python" "$top/bench/side_by_side.py" "$rounds" 1 "$@")
}
show() {  # OURS THEIRS CPUS FOLDER THEIR-NAME TARGET
  awk -v n="$files" -v t="${median[$1]}" -v ts="${spread[$1]}" -v o="${median[$2]}" -v os="${spread[$2]}" \
    -v cpus="$3" -v folder="$4" -v other="$5" -v target="$6" 'BEGIN {
      printf "  %-3s CPUs, %-5s  tonbo %6.3f s (iqr %2.0f%%) %6.0f files/s   %-6s %6.3f s (iqr %2.0f%%)   ratio %4.2f   %s\n",
        cpus, folder, t, 100 * ts, n / t, other, o, 100 * os, t / o, target }'
}

echo "== batch: $files small MML files to MIDI against cp -r (medians of $rounds interleaved runs, iqr: their interquartile range)"
for set in 1 2 all; do
  case $set in 1) list=${cpus[0]} ;; 2) list=$two ;; all) list=$all ;; esac
  run=(taskset -c "$list")
  # Every run starts with what was written before on the disk (sync): a
  # full folder's old files then cost what they cost out of a cache.
  measure \
    empty "${run[*]} $tonbo convert $work/mml -o $work/t-empty --to mid" "sh -c 'rm -rf $work/t-empty; sync'" -- \
    cp-empty "${run[*]} cp -r $work/mml/. $work/c-empty" "sh -c 'rm -rf $work/c-empty; sync'" -- \
    full "${run[*]} $tonbo convert $work/mml -o $work/t-full --to mid" sync -- \
    cp-full "${run[*]} cp -r $work/mml/. $work/c-full" sync
  target=""
  [ "$set" = 2 ] && target="target: >= 10000 files/s, ratio <= 1.5"
  show empty cp-empty "$set" empty "cp -r" "$target"
  show full cp-full "$set" full "cp -r" "$target"
done

echo "== batch: $files small MIDI files read and written again, tonbo against python3 + mido (one process per CPU)"
for set in 2 all; do
  case $set in 2) list=$two; procs=2 ;; all) list=$all; procs=${#cpus[@]} ;; esac
  run=(taskset -c "$list")
  measure \
    empty "${run[*]} $tonbo convert $work/mid -o $work/t-mid --to mid" "sh -c 'rm -rf $work/t-mid; sync'" -- \
    mido "${run[*]} $python $work/mido_batch.py $work/mid $work/m-mid $procs" "sh -c 'rm -rf $work/m-mid; sync'"
  show empty mido "$set" empty "mido" ""
done
