#!/usr/bin/env bash
# Times our boost stage (with the level meter) against sox's compand on the
# same hour of speech, in one run. Both read and write raw 16-bit mono PCM at
# 44100 Hz, so the file work is alike; our tool also reports the time spent
# inside the two stages alone.
#
#   bench/boost_vs_sox.sh [BUILD_DIR] [SECONDS]     (defaults: build, 3600)
set -euo pipefail

build=${1:-build}
seconds=${2:-3600}
tool="$build/bin/tellmark-audio"
[[ -x "$tool" ]] || { echo "no $tool: build the tellmark-audio target first" >&2; exit 1; }
for needed in sox espeak-ng; do
    command -v "$needed" > /dev/null || { echo "$needed is needed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Speech: espeak-ng reads a paragraph at a quiet level; sox resamples it to
# 44100 Hz, adds a faint noise floor and repeats it to the length wanted.
espeak-ng -s 150 -w "$work/voice.wav" "Recording notes on the go works best when the words come through \
clearly. This paragraph stands in for someone speaking into a phone held at arm's length, \
with pauses between sentences, some louder words, and some quieter ones at the end of a thought. \
The boost stage should lift the quiet parts without clipping the loud ones."
sox "$work/voice.wav" -r 44100 -c 1 -b 16 "$work/voice44.wav" vol 0.25 pad 0 0.7
sox -n -r 44100 -c 1 -b 16 "$work/floor.wav" synth "$(soxi -D "$work/voice44.wav")" whitenoise vol 0.003
sox -m "$work/voice44.wav" "$work/floor.wav" "$work/once.wav"
once=$(soxi -D "$work/once.wav")
repeats=$(awk -v s="$seconds" -v o="$once" 'BEGIN { r = int(s / o); if (r * o < s) r++; print r - 1 }')
sox "$work/once.wav" -t raw -e signed -b 16 -L "$work/long.raw" repeat "$repeats"
sox -t raw -r 44100 -e signed -b 16 -c 1 -L "$work/long.raw" -t raw "$work/hour.raw" trim 0 "$seconds"
rm -f "$work/long.raw"
audio_seconds=$(awk -v b="$(stat -c %s "$work/hour.raw")" 'BEGIN { printf "%.1f", b / 2 / 44100 }')

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

echo "signal: $audio_seconds s of speech-like audio, 44100 Hz mono 16-bit"

start=$(now)
ours=$("$tool" boost "$work/hour.raw" "$work/ours.raw" --boost Boost3 --rate 44100)
ours_wall=$(elapsed "$start" "$(now)")

# A speech compressor with the same 100 ms look-ahead, raising quiet input by
# up to about 18 dB (a factor of 8) and holding loud input below full scale.
start=$(now)
sox -t raw -r 44100 -e signed -b 16 -c 1 -L "$work/hour.raw" -t raw "$work/sox.raw" \
    compand 0.005,0.1 -80,-80,-62,-44,-40,-22,-10,-4,0,-2 0 -90 0.1
sox_wall=$(elapsed "$start" "$(now)")

start=$(now)
sox -t raw -r 44100 -e signed -b 16 -c 1 -L "$work/hour.raw" -t raw "$work/copy.raw"
copy_wall=$(elapsed "$start" "$(now)")

echo "ours (tellmark-audio boost, Boost3): $ours_wall s wall; $ours"
echo "sox compand:                         $sox_wall s wall"
echo "sox plain copy (file work only):     $copy_wall s wall"
awk -v a="$audio_seconds" -v o="$ours_wall" -v s="$sox_wall" 'BEGIN {
    printf "multiple of real time, wall clock: ours %.0f, sox compand %.0f\n", a / o, a / s
    printf "sox compand takes %.1f times as long as ours\n", s / o
}'
