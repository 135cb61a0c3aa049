#!/usr/bin/env bash
# Start-up side by side with a small C tool: `tonbo convert` of the demo
# against `midicsv` of its MIDI file, one process each; then `tonbo dump`
# against `midicsv` on mma's small example files, one process per file.
# Prints the ratios beside their targets.
# Usage: bench/startup_vs_midicsv.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
tonbo="$build/cli/tonbo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ratio() {  # the mean time of the first result over the second's
  python3 - "$1" <<'PY'
import json, sys
a, b = (r["mean"] for r in json.load(open(sys.argv[1]))["results"])
print(f"{a * 1000:.2f} ms against {b * 1000:.2f} ms: {a / b:.2f}")
PY
}

hyperfine -N --warmup 20 --runs 300 --export-json "$work/one.json" \
  "$tonbo convert $top/examples/demo.mml $work/demo.mid" "midicsv $top/examples/demo.mid" >/dev/null 2>&1
echo "one small file, tonbo convert / midicsv:   $(ratio "$work/one.json")   target <= 1.2"

mapfile -t small < <(dpkg -L mma 2>/dev/null | grep -E '/examples/.*\.mid$')
if [ ${#small[@]} -eq 0 ]; then
  echo "mma's examples are not installed (scripts/setup)"
  exit 1
fi
printf '%s\n' "${small[@]}" > "$work/list"
cat > "$work/tonbo.sh" <<SH
while read -r f; do "$tonbo" dump "\$f" >/dev/null; done < "$work/list"
SH
cat > "$work/midicsv.sh" <<SH
while read -r f; do midicsv "\$f" >/dev/null; done < "$work/list"
SH
hyperfine --warmup 2 --runs 10 --export-json "$work/mma.json" "bash $work/tonbo.sh" "bash $work/midicsv.sh" >/dev/null 2>&1
echo "${#small[@]} small files, tonbo dump / midicsv: $(ratio "$work/mma.json")   target <= 1.2"
