#!/usr/bin/env bash
# Reading the same real MIDI files side by side: `tonbo dump` against
# `midicsv`, in one run, and the ratio of their times.
# Usage: bench/dump_vs_midicsv.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
tonbo="$build/cli/tonbo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The MIDI files Debian's packages ship, decompressed into one folder.
n=0
while read -r f; do
  case "$f" in
    *.mid) cp "$f" "$work/$n.mid" ;;
    *.mid.gz) gzip -dc "$f" > "$work/$n.mid" ;;
    *) continue ;;
  esac
  n=$((n + 1))
done < <(dpkg -L playmidi planetblupi-music-midi 2>/dev/null | grep -E '\.mid(\.gz)?$')
[ "$n" -gt 0 ] || { echo "no MIDI files found"; exit 1; }
bytes=$(cat "$work"/*.mid | wc -c)
echo "$n files, $bytes bytes"

cat > "$work/tonbo.sh" <<SH
for f in $work/*.mid; do "$tonbo" dump "\$f" >/dev/null; done
SH
cat > "$work/midicsv.sh" <<SH
for f in $work/*.mid; do midicsv "\$f" >/dev/null; done
SH
hyperfine --warmup 3 --runs 20 --export-json "$work/h.json" \
  -n "tonbo dump" "bash $work/tonbo.sh" -n "midicsv" "bash $work/midicsv.sh" >/dev/null
python3 - "$work/h.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
t, m = r["tonbo dump"], r["midicsv"]
print(f"tonbo dump: {t*1000:.1f} ms   midicsv: {m*1000:.1f} ms   ratio tonbo/midicsv: {t/m:.2f}   target <= 0.5")
PY
