#!/usr/bin/env bash
# Times the installed program's start: tellmark-pkg installs the build into a
# fresh device, then the installed copy is started from its start-menu
# shortcut under Xvfb, RUNS times, and each start is timed until the program
# shows its window (xdotool sees it mapped) and until its log reports the
# main screen is up (the log line "load_secondary_things:" that follows it).
# Prints the median of each. Goal: main screen within 0.6 s, 0.5 s of it the
# splash.
#
#   bench/startup_installed.sh [BUILD_DIR] [RUNS]     (defaults: build, 10)
set -euo pipefail

build=${1:-build}
runs=${2:-10}
for needed in xvfb-run xdotool; do
    command -v "$needed" > /dev/null || { echo "$needed is needed" >&2; exit 1; }
done
[[ -x "$build/bin/tellmark-pkg" ]] || { echo "no $build/bin/tellmark-pkg: build it first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TELLMARK_DEVICE="$work/device" TELLMARK_CARDS= TELLMARK_AUDIO=null
"$build/bin/tellmark-pkg" install "$build/bin"
"$build/bin/tellmark-reg" set 'HKEY_CURRENT_USER\Software\Orvane' Log dword 1 > /dev/null
shortcut=$(cut -d'#' -f2- "$TELLMARK_DEVICE/Windows/Start Menu/Programs/Tellmark.lnk")
program="$TELLMARK_DEVICE$(echo "$shortcut" | sed 's/^"\(.*\)"$/\1/; s|\\|/|g')"

cat > "$work/one.sh" <<'ONE'
#!/usr/bin/env bash
# One start: prints seconds to the mapped window and to the main screen (or -).
program=$1
log="$TELLMARK_DEVICE/Temp/tellmark.txt"
rm -f "$log"
start=$(date +%s.%N)
"$program" & pid=$!
# xdotool's own --sync waits in half-second steps; ask in a tight loop instead.
deadline=$(( $(date +%s) + 20 ))
until xdotool search --onlyvisible --name '^Tellmark$' > /dev/null 2>&1; do
    kill -0 "$pid" 2> /dev/null || { echo "program ended" >&2; exit 1; }
    (( $(date +%s) < deadline )) || { echo "no window within 20 s" >&2; kill "$pid"; exit 1; }
done
mapped=$(date +%s.%N)
main=-
for _ in $(seq 200); do
    if [[ -f "$log" ]] && iconv -f UTF-16 -t UTF-8 "$log" 2>/dev/null | grep -q "^load_secondary_things:"; then
        main=$(echo "$(date +%s.%N) - $start" | bc); break
    fi
    sleep 0.005
done
kill "$pid"; wait "$pid" || true
echo "$(echo "$mapped - $start" | bc) $main"
ONE
chmod +x "$work/one.sh"
for _ in $(seq "$runs"); do
    xvfb-run -a -s "-screen 0 1024x768x24" "$work/one.sh" "$program"
done > "$work/times"
median() { sort -n | awk '{ a[NR] = $1 } END { if (NR == 0) print "-"; else print a[int((NR + 1) / 2)] }'; }
echo "installed start, median of $runs:"
echo "  window shown: $(cut -d' ' -f1 "$work/times" | median) s"
echo "  main screen:  $(cut -d' ' -f2 "$work/times" | grep -v -- - | median) s"
