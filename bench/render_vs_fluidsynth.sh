#!/usr/bin/env bash
# Times tonbo's offline render against FluidSynth's own file renderer on the
# same MIDI file, SoundFont and rate, side by side, and prints the ratio.
#
#   bench/render_vs_fluidsynth.sh RENDER [MIDI] [SOUNDFONT] [RATE] [RUNS]
#
# RENDER is a built program called as `RENDER IN.mid OUT.wav RATE` with the
# SoundFont in TONBO_SOUNDFONT: build-rel/bench/render_wav, or
# "build-rel/cli/tonbo render" once tonbo has the command (then the rate
# argument is left out and 44100 is assumed). Nothing is built here.
# MIDI defaults to the first two minutes of a Planet Blupi tune
# (planetblupi-music-midi), cut with midicsv/csvmidi.
set -euo pipefail

render=${1:?usage: render_vs_fluidsynth.sh RENDER [MIDI] [SOUNDFONT] [RATE] [RUNS]}
midi=${2:-}
font=${3:-/usr/share/sounds/sf2/TimGM6mb.sf2}
rate=${4:-44100}
runs=${5:-5}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -z "$midi" ]; then
  tune=/usr/share/planetblupi/music/music009.mid
  [ -f "$tune" ] || { echo "no MIDI file given and $tune is missing" >&2; exit 2; }
  # The first 120 s: events up to the tick where two minutes end, then the
  # ends of the tracks there (the tune has one tempo, in its first track).
  midi=$work/two-minutes.mid
  midicsv "$tune" | awk -F', *' -v seconds=120 '
    $3 == "Header" { division = $6 }
    $3 == "Tempo" && !tempo { tempo = $4 }
    { lines[NR] = $0; track[NR] = $1; tick[NR] = $2; type[NR] = $3 }
    END {
      limit = int(seconds * 1e6 / tempo * division)
      for (i = 1; i <= NR; i++) {
        if (type[i] == "End_track") print track[i] ", " limit ", End_track"
        else if (type[i] == "End_of_file" || tick[i] <= limit) print lines[i]
      }
    }' | csvmidi > "$midi"
fi

[ -x "$(command -v fluidsynth)" ] || { echo "fluidsynth is not installed" >&2; exit 2; }

seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

read -r -a cmd <<< "$render"
ours=() theirs=()
for ((i = 0; i < runs; i++)); do
  t0=$(seconds)
  if [[ "$render" == *" render" ]]; then
    TONBO_SOUNDFONT=$font "${cmd[@]}" "$midi" "$work/ours.wav" >/dev/null
  else
    TONBO_SOUNDFONT=$font "${cmd[@]}" "$midi" "$work/ours.wav" "$rate" >/dev/null
  fi
  t1=$(seconds)
  fluidsynth -ni -q -r "$rate" -F "$work/theirs.wav" "$font" "$midi" >/dev/null 2>&1
  t2=$(seconds)
  ours+=("$(elapsed "$t0" "$t1")")
  theirs+=("$(elapsed "$t1" "$t2")")
done

ours_s=$(printf '%s\n' "${ours[@]}" | median)
theirs_s=$(printf '%s\n' "${theirs[@]}" | median)
audio_s=$(soxi -D "$work/ours.wav")
their_audio_s=$(soxi -D "$work/theirs.wav")
echo "file: $midi ($(basename "$font"), $rate Hz, median of $runs runs)"
printf '  tonbo render : %6.3f s for %7.2f s of audio  (%.0fx real time)\n' "$ours_s" "$audio_s" \
  "$(awk -v a="$audio_s" -v t="$ours_s" 'BEGIN { print a / t }')"
printf '  fluidsynth -F: %6.3f s for %7.2f s of audio  (%.0fx real time)\n' "$theirs_s" "$their_audio_s" \
  "$(awk -v a="$their_audio_s" -v t="$theirs_s" 'BEGIN { print a / t }')"
printf '  ratio tonbo / fluidsynth: %.2f (target <= 0.90)\n' "$(awk -v a="$ours_s" -v b="$theirs_s" 'BEGIN { print a / b }')"
