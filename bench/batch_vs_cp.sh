#!/usr/bin/env bash
# Batch conversion side by side: 10 000 small melodies converted by
# `tonbo convert -o DIR` on CPUS (default 0,1),
# against `cp -r` of the same files and python3 + mido reading and writing
# the MIDI ones with as many processes; into an empty folder and into one
# that already holds the outputs. Prints files per second and the ratios
# beside their targets.
# Usage: bench/batch_vs_cp.sh [BUILD_DIR] [CPUS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
tonbo="$build/cli/tonbo"
cpus=${2:-0,1}
workers=$(taskset -c "$cpus" nproc)
files=10000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/mml" "$work/mid"
examples=("$top"/examples/*.mml)
midis=("$top"/examples/*.mid)
for ((i = 0; i < files; i++)); do
  cp "${examples[i % ${#examples[@]}]}" "$work/mml/$i.mml"
  cp "${midis[i % ${#midis[@]}]}" "$work/mid/$i.mid"
done
cat > "$work/mido_batch.py" <<'PY'
import multiprocessing, os, sys
import mido
def convert(name):
    mido.MidiFile(os.path.join(sys.argv[1], name)).save(os.path.join(sys.argv[2], name))
if __name__ == "__main__":
    with multiprocessing.Pool(int(sys.argv[3])) as pool:
        pool.map(convert, sorted(os.listdir(sys.argv[1])), chunksize=64)
PY

# The median seconds of five runs of a command, each after `prepare`.
median() {
  local prepare=$1 command=$2
  hyperfine --runs 5 --prepare "$prepare" --export-json "$work/h.json" "$command" >/dev/null 2>&1
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$work/h.json"
}
fresh="rm -rf $work/out && mkdir $work/out"
keep="mkdir -p $work/out"
run="taskset -c $cpus"

echo "$files files, tonbo and mido on CPUs $cpus ($workers workers)"
cp_fresh=$(median "$fresh" "$run cp -r $work/mml/. $work/out")
mml_fresh=$(median "$fresh" "$run $tonbo convert $work/mml/*.mml -o $work/out --to mid")
mml_again=$(median "$keep" "$run $tonbo convert $work/mml/*.mml -o $work/out --to mid")
mid_fresh=$(median "$fresh" "$run $tonbo convert $work/mid/*.mid -o $work/out --to mid")
mido_fresh=$(median "$fresh" "$run /usr/bin/python3 $work/mido_batch.py $work/mid $work/out $workers")
mido_again=$(median "$keep" "$run /usr/bin/python3 $work/mido_batch.py $work/mid $work/out $workers")
cp_again=$(median "$keep" "$run cp -r $work/mml/. $work/out")
python3 - "$files" "$cp_fresh" "$cp_again" "$mml_fresh" "$mml_again" "$mid_fresh" "$mido_fresh" "$mido_again" <<'PY'
import sys
n = int(sys.argv[1])
cp_fresh, cp_again, mml_fresh, mml_again, mid_fresh, mido_fresh, mido_again = map(float, sys.argv[2:])
print(f"cp -r                  empty {cp_fresh*1000:7.0f} ms   holding {cp_again*1000:7.0f} ms")
print(f"tonbo mml -> mid       empty {mml_fresh*1000:7.0f} ms   holding {mml_again*1000:7.0f} ms")
print(f"tonbo mid -> mid       empty {mid_fresh*1000:7.0f} ms")
print(f"python3 + mido         empty {mido_fresh*1000:7.0f} ms   holding {mido_again*1000:7.0f} ms")
print(f"files/s, into empty: {n/mml_fresh:8.0f}   target >= 10000")
print(f"files/s, holding:    {n/mml_again:8.0f}   target >= 10000")
print(f"tonbo / cp -r, empty:   {mml_fresh/cp_fresh:5.2f}   target <= 1.5")
print(f"tonbo / cp -r, holding: {mml_again/cp_again:5.2f}   target <= 1.5")
print(f"tonbo / mido (mid -> mid, empty): {mid_fresh/mido_fresh:5.2f}")
PY
