#!/bin/bash
# Times tellmark-audio on 10 minutes of speech, in one run:
#   record --format Mp3Middle   against  lame -b 64 -m m   (goal: <= 1.05)
#   decode of MP3, Ogg Vorbis and Musepack  against a bare loop over libmad,
#   Tremor and libmpcdec (bare_decode, goal: <= 1.1), and against mpg123,
#   oggdec and mpcdec.
# Each command runs three times; the best CPU time (user + system) counts.
#
#   bench/mp3_vs_references.sh [BUILD_DIR]     (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tool=$build/bin/tellmark-audio
bare=$build/bin/bare_decode
for program in "$tool" "$bare" sox espeak-ng lame mpg123 oggenc oggdec mpcenc mpcdec; do
    command -v "$program" >/dev/null || { echo "missing: $program" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ten minutes of speech: one spoken paragraph, repeated, at the rate the
# middle recording format captures (44100 Hz mono), so no side converts.
espeak-ng -w "$work/voice.wav" "Tellmark records voice notes and phone calls. The quick brown fox jumps over \
the lazy dog while the recording chain boosts quiet speech and skips the silence between sentences."
sox "$work/voice.wav" -r 44100 -c 1 -b 16 "$work/once.wav"
once=$(soxi -D "$work/once.wav")
repeats=$(awk -v d="$once" 'BEGIN { print int(600 / d) + 1 }')
sox "$work/once.wav" "$work/long.wav" repeat "$repeats" trim 0 600
echo "input: $(soxi -D "$work/long.wav") s of 44100 Hz mono speech"

# Best of three CPU times (user + system, all threads) of a command, in
# seconds: on a busy shared machine wall time mostly measures the neighbours.
best_time() {
    local best=""
    for _ in 1 2 3; do
        local took
        took=$( { TIMEFORMAT='%3U %3S'; time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.3f", $1 + $2 }')
        if [ -z "$best" ] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then
            best=$took
        fi
    done
    echo "$best"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

printf "%-16s %9s %-10s %9s %7s %-8s %9s %7s\n" "task" "ours (s)" "bare" "(s)" "ratio" "tool" "(s)" "ratio"

ours=$(best_time "$tool" record "$work/long.wav" "$work/ours.mp3" --format Mp3Middle)
theirs=$(best_time lame --quiet -b 64 -m m "$work/long.wav" "$work/lame.mp3")
printf "%-16s %9s %-10s %9s %7s %-8s %9s %7s\n" "record Mp3Middle" "$ours" "-" "-" "-" "lame" "$theirs" "$(ratio "$ours" "$theirs")"

oggenc -Q -q 2 -o "$work/long.ogg" "$work/long.wav"
mpcenc --silent --overwrite --standard "$work/long.wav" "$work/long.mpc"

decode_row() {
    local name=$1 kind=$2 file=$3 reference=$4
    shift 4
    local ours bare_time tool_time
    ours=$(best_time "$tool" decode "$file" "$work/ours.wav")
    bare_time=$(best_time "$bare" "$kind" "$file" "$work/bare.raw")
    tool_time=$(best_time "$@")
    printf "%-16s %9s %-10s %9s %7s %-8s %9s %7s\n" "$name" "$ours" "$kind loop" "$bare_time" "$(ratio "$ours" "$bare_time")" \
        "$reference" "$tool_time" "$(ratio "$ours" "$tool_time")"
}
decode_row "decode mp3" mp3 "$work/lame.mp3" mpg123 mpg123 -q --no-gapless -w "$work/ref.wav" "$work/lame.mp3"
decode_row "decode ogg" ogg "$work/long.ogg" oggdec oggdec -Q -o "$work/ref.wav" "$work/long.ogg"
decode_row "decode mpc" mpc "$work/long.mpc" mpcdec mpcdec "$work/long.mpc" "$work/ref.wav"
