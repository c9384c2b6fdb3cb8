#!/bin/bash
# Times tellmark-audio against sox on the same 10-minute speech input
# (8000 Hz mono 16-bit, what GSM takes): recording (encoding) to MS ADPCM and
# GSM 6.10 WAV, and decoding those files back to PCM WAV. Each conversion runs
# three times; the best wall time counts. Prints the times and ours / sox.
#
#   bench/wav_codecs_vs_sox.sh [BUILD_DIR]     (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tool=$build/bin/tellmark-audio
for program in "$tool" sox espeak-ng; do
    command -v "$program" >/dev/null || { echo "missing: $program" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ten minutes of speech: one spoken paragraph, repeated.
espeak-ng -w "$work/voice.wav" "Tellmark records voice notes and phone calls. The quick brown fox jumps over \
the lazy dog while the recording chain boosts quiet speech and skips the silence between sentences."
sox "$work/voice.wav" -r 8000 -c 1 -b 16 "$work/once.wav"
once=$(soxi -D "$work/once.wav")
repeats=$(awk -v d="$once" 'BEGIN { print int(600 / d) + 1 }')
sox "$work/once.wav" "$work/long.wav" repeat "$repeats" trim 0 600
echo "input: $(soxi -D "$work/long.wav") s of 8000 Hz mono speech"

# Best of three wall times of a command, in seconds.
best_time() {
    local best=""
    for _ in 1 2 3; do
        local start end took
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
        if [ -z "$best" ] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then
            best=$took
        fi
    done
    echo "$best"
}

printf "%-22s %10s %10s %8s\n" "conversion" "ours (s)" "sox (s)" "ours/sox"
report() {
    local name=$1 ours=$2 theirs=$3
    printf "%-22s %10s %10s %8s\n" "$name" "$ours" "$theirs" \
        "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')"
}

ours=$(best_time "$tool" record "$work/long.wav" "$work/ours_adpcm.wav" --format ADPCM)
theirs=$(best_time sox "$work/long.wav" -e ms-adpcm "$work/sox_adpcm.wav")
report "record ADPCM" "$ours" "$theirs"

ours=$(best_time "$tool" record "$work/long.wav" "$work/ours_gsm.wav" --format GSM)
theirs=$(best_time sox "$work/long.wav" -e gsm-full-rate "$work/sox_gsm.wav")
report "record GSM" "$ours" "$theirs"

ours=$(best_time "$tool" decode "$work/ours_adpcm.wav" "$work/ours_adpcm_pcm.wav")
theirs=$(best_time sox "$work/ours_adpcm.wav" -e signed -b 16 "$work/sox_adpcm_pcm.wav")
report "decode ADPCM" "$ours" "$theirs"

ours=$(best_time "$tool" decode "$work/ours_gsm.wav" "$work/ours_gsm_pcm.wav")
theirs=$(best_time sox "$work/ours_gsm.wav" -e signed -b 16 "$work/sox_gsm_pcm.wav")
report "decode GSM" "$ours" "$theirs"

# The decoders must have agreed for the times to mean anything.
for f in adpcm gsm; do
    cmp -s <(sox "$work/ours_${f}_pcm.wav" -t raw -) <(sox "$work/sox_${f}_pcm.wav" -t raw -) \
        || { echo "decoded $f samples differ from sox" >&2; exit 1; }
done
