#!/usr/bin/env bash
# A batch of small melodies side by side with copying the same files:
# `tonbo convert DIR -o OUT --to mid` against `cp -r DIR/. OUT` and against
# the plainest writes of the same files (batch_floor) on 1, 2, 4 and all the
# CPUs this script may run on (taskset), into an empty folder and into one
# that already holds the outputs; and MIDI files read and written again by
# tonbo and by python3 + mido (one process per CPU). Prints files per
# second, CPU time and the ratios beside their targets.
# Usage: bench/batch_vs_cp.sh [BUILD_DIR] [FILES] [ROUNDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
files=${2:-10000}
rounds=${3:-5}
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

# The CPUs: the first one, the first two, the first four, all.
read -r -a cpus <<< "$("$python" -c 'import os; print(*sorted(os.sched_getaffinity(0)))')"
first() { local n=$1; (IFS=,; echo "${cpus[*]:0:n}"); }
sets=(1)
[ "${#cpus[@]}" -ge 2 ] && sets+=(2)
[ "${#cpus[@]}" -ge 4 ] && sets+=(4)
[ "${#cpus[@]}" -gt 4 ] && sets+=("${#cpus[@]}")
two="$(first 2)"
all="$(first "${#cpus[@]}")"

# LABEL MEDIAN SPREAD RUNS CPU lines of side_by_side.py, into `median`,
# `spread` and `cpu` under "LABEL@CPUS".
declare -A median spread cpu
measure() {  # CPUS, then side_by_side.py's groups
  local set=$1
  shift
  while read -r label m s _ c; do
    median[$label@$set]=$m
    spread[$label@$set]=$s
    cpu[$label@$set]=$c
  done < <("$python" "$top/bench/side_by_side.py" "$rounds" 1 "$@")
}
show() {  # OURS THEIRS CPUS FOLDER THEIR-NAME TARGET
  awk -v n="$files" -v t="${median[$1@$3]}" -v ts="${spread[$1@$3]}" -v tc="${cpu[$1@$3]}" -v o="${median[$2@$3]}" \
    -v os="${spread[$2@$3]}" -v cpus="$3" -v folder="$4" -v other="$5" -v target="$6" 'BEGIN {
      printf "  %-3s CPUs, %-5s  tonbo %6.3f s (iqr %2.0f%%, CPU %6.3f s) %6.0f files/s   %-6s %6.3f s (iqr %2.0f%%)   ratio %4.2f   %s\n",
        cpus, folder, t, 100 * ts, tc, n / t, other, o, 100 * os, t / o, target }'
}
# WHAT RATIO TARGET-TEXT LIMIT: a ratio beside its target.
verdict() {
  awk -v what="$1" -v r="$2" -v target="$3" -v limit="$4" \
    'BEGIN { printf "  %-58s %5.2f   target: %s%s\n", what, r, target, (r <= limit) ? "" : "   (short)" }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }

floor="$build/bench/batch_floor"
echo "== batch: $files small MML files to MIDI against cp -r and the plainest writes (batch_floor: open O_TRUNC, write, close)"
echo "   medians of $rounds interleaved runs; iqr: their interquartile range; CPU: user and system time of a run"
for set in "${sets[@]}"; do
  run=(taskset -c "$(first "$set")")
  # Every run starts with what was written before on the disk (sync): a
  # full folder's old files then cost what they cost out of a cache.
  measure "$set" \
    empty "${run[*]} $tonbo convert $work/mml -o $work/t-empty --to mid -q" "sh -c 'rm -rf $work/t-empty; sync'" -- \
    cp-empty "${run[*]} cp -r $work/mml/. $work/c-empty" "sh -c 'rm -rf $work/c-empty; sync'" -- \
    floor-empty "${run[*]} $floor $work/mml $work/f-empty" "sh -c 'rm -rf $work/f-empty; sync'" -- \
    full "${run[*]} $tonbo convert $work/mml -o $work/t-full --to mid -q" sync -- \
    floor-full "${run[*]} $floor $work/mml $work/f-full" sync
  target=""
  [ "$set" = 2 ] && target="target: >= 10000 files/s, ratio <= 1.5"
  show empty cp-empty "$set" empty "cp -r" "$target"
  show empty floor-empty "$set" empty "floor" ""
  show full floor-full "$set" full "floor" ""
done
if [ "${#cpus[@]}" -ge 4 ]; then
  for set in "${sets[@]}"; do
    [ "$set" -ge 4 ] || continue
    verdict "empty folder, wall time on $set CPUs / on 2" "$(ratio "${median[empty@$set]}" "${median[empty@2]}")" \
      "<= 1.05 (held)" 1.05
    verdict "empty folder, CPU on $set CPUs / on 2" "$(ratio "${cpu[empty@$set]}" "${cpu[empty@2]}")" "<= 1.10" 1.10
  done
fi
if [ "${#cpus[@]}" -ge 2 ]; then
  verdict "over existing outputs, 2 CPUs: wall time / the floor's" "$(ratio "${median[full@2]}" "${median[floor-full@2]}")" \
    "<= 1.10" 1.10
  verdict "over existing outputs, 2 CPUs: CPU / the floor's" "$(ratio "${cpu[full@2]}" "${cpu[floor-full@2]}")" \
    "<= 1.50" 1.50
fi

echo "== batch: $files small MIDI files read and written again, tonbo against python3 + mido (one process per CPU)"
for set in 2 all; do
  case $set in 2) list=$two; procs=2 ;; all) list=$all; procs=${#cpus[@]} ;; esac
  run=(taskset -c "$list")
  measure "$set" \
    mid "${run[*]} $tonbo convert $work/mid -o $work/t-mid --to mid -q" "sh -c 'rm -rf $work/t-mid; sync'" -- \
    mido "${run[*]} $python $work/mido_batch.py $work/mid $work/m-mid $procs" "sh -c 'rm -rf $work/m-mid; sync'"
  show mid mido "$set" empty "mido" ""
done
