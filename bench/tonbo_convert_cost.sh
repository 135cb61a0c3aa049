#!/usr/bin/env bash
# The whole-process cost of converting one small melody with tonbo: wall
# time (hyperfine, many runs) and peak resident memory (GNU time).
# Usage: bench/tonbo_convert_cost.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
tonbo="$build/cli/tonbo"
in="$top/examples/demo.mml"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for target in mid mml; do
  echo "== tonbo convert demo.mml -> .$target"
  hyperfine --warmup 20 --runs 200 -N --export-json "$out/h.json" \
    "$tonbo convert $in $out/demo.$target" >/dev/null
  python3 - "$out/h.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
print(f"wall: mean {r['mean']*1000:.2f} ms, median {r['median']*1000:.2f} ms, max {r['max']*1000:.2f} ms")
PY
  /usr/bin/time -f "peak memory: %M KiB" "$tonbo" convert "$in" "$out/demo.$target" 2>&1 >/dev/null | tail -n 1
done
