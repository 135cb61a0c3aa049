#!/usr/bin/env bash
# Reading MIDI files side by side, one process per file: `tonbo dump`
# against `midicsv` on mma's small examples and on the larger MIDI files of
# Debian's playmidi and planetblupi-music-midi. Each file's time is the
# median of its interleaved runs; the sums over the files and their ratios
# are printed beside the targets.
# Usage: bench/dump_vs_midicsv.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
rounds=${2:-5}
tonbo="$build/cli/tonbo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Files named after the package, decompressed where they come compressed.
collect() {  # FOLDER PACKAGE...
  local folder=$1 n=0 f
  shift
  mkdir "$folder"
  while read -r f; do
    case "$f" in
      *.mid) cp "$f" "$folder/$n.mid" ;;
      *.mid.gz) gzip -dc "$f" > "$folder/$n.mid" ;;
      *) continue ;;
    esac
    n=$((n + 1))
  done < <(dpkg -L "$@" 2>/dev/null | grep -E '\.mid(\.gz)?$')
  [ "$n" -gt 0 ] || { echo "no MIDI files in $*" >&2; exit 1; }
}

# One line: the sums of the files' medians, the typical spread, the ratio.
compare() {  # FOLDER WHAT TARGET-TEXT
  local folder=$1 args=() f
  for f in "$folder"/*.mid; do
    args+=("t:$(basename "$f")" "$tonbo dump $f" -- "m:$(basename "$f")" "midicsv $f" --)
  done
  python3 "$top/bench/side_by_side.py" "$rounds" 10 "${args[@]}" > "$work/times"
  spread() { grep "^$1:" "$work/times" | awk '{ print $3 }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  awk -v what="$2" -v target="$3" -v files="$(ls "$folder" | wc -l)" -v bytes="$(cat "$folder"/*.mid | wc -c)" \
    -v ts="$(spread t)" -v ms="$(spread m)" '
    /^t:/ { t += $2 }
    /^m:/ { m += $2 }
    END {
      printf "  %s (%d files, %d bytes): tonbo dump %.1f ms (iqr %2.0f%%)   midicsv %.1f ms (iqr %2.0f%%)   ratio %.2f   %s\n",
        what, files, bytes, 1000 * t, 100 * ts, 1000 * m, 100 * ms, t / m, target }' "$work/times"
}

collect "$work/small" mma
collect "$work/large" playmidi planetblupi-music-midi
echo "== tonbo dump against midicsv, one process per file (sums of each file's median of $((rounds * 10)) interleaved runs; iqr: the files' typical interquartile range)"
compare "$work/small" "mma's examples" "target: <= 1.20"
compare "$work/large" "Debian's larger files" "target: <= 0.50 (twice as fast)"
