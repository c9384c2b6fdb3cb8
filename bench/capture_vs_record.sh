#!/bin/bash
# Times the live recording chain against the offline one on the same input:
# `tellmark-audio capture` reading the sound through the file audio device at
# full speed (recorder, its worker and the device threads included) against
# `tellmark-audio record` pushing the same file through the same chain
# without a recorder. Ten minutes of speech-like sound per format; each run
# three times, the best wall time counts. Prints both times and the part the
# recorder adds (capture / record - 1); the goal is at most 5 %.
#
#   bench/capture_vs_record.sh [BUILD_DIR] [SECONDS]   (default: build, 600)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-600}
tool=$build/bin/tellmark-audio
for program in "$tool" sox; do
    command -v "$program" >/dev/null || { echo "missing: $program" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TELLMARK_DEVICE=$work/device TELLMARK_CARDS= TELLMARK_AUDIO=file TELLMARK_AUDIO_FAST=1

# Speech-like sound: a gliding tone under a syllable rhythm, with noise.
make_input() {
    sox -n -r "$1" -c 1 -b 16 "$2" synth "$seconds" sine 120-260 synth "$seconds" pinknoise mix \
        tremolo 2.5 90 vol 0.4 2>/dev/null
}

best_time() {
    local best=""
    for _ in 1 2 3; do
        local start end took
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
        end=$(date +%s.%N)
        took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
        if [ -z "$best" ] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then
            best=$took
        fi
    done
    echo "$best"
}

printf "%-8s %6s %12s %12s %9s\n" "format" "Hz" "record (s)" "capture (s)" "added"
for row in "PCM 44100" "ADPCM 22050" "GSM 8000"; do
    set -- $row
    format=$1 rate=$2
    make_input "$rate" "$work/in$rate.wav"
    export TELLMARK_AUDIO_IN=$work/in$rate.wav
    offline=$(best_time "$tool" record "$work/in$rate.wav" "$work/offline.wav" --format "$format")
    live=$(best_time "$tool" capture "$work/live.wav" --seconds "$seconds" --format "$format" --rate "$rate")
    cmp -s "$work/offline.wav" "$work/live.wav" || { echo "$format: capture and record wrote different files" >&2; exit 1; }
    printf "%-8s %6s %12s %12s %8s%%\n" "$format" "$rate" "$offline" "$live" \
        "$(awk -v a="$live" -v b="$offline" 'BEGIN { printf "%.1f", (a / b - 1) * 100 }')"
done
