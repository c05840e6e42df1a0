#!/usr/bin/env bash
# How fast a replay exports as a video: it records a match of two CPU players of the given
# length with the headless driver, then times `zanbit-sim --replay F --video OUT` a few times
# for each container and prints the minimum, median and maximum of the wall times, and how
# many times faster than the match itself the median is. Use a release build.
#
#   bash bench/video_export.sh --sim build/release/zanbit-sim --res build/release/res
#
# Options: --seconds N of match (300), --runs N per container (3), --cpus LIST runs the
# exports on those cores only (taskset -c, e.g. 0,1 for a machine of two), --keep DIR keeps
# the replay and the last video of each container there.
set -euo pipefail

SIM=""
RES=""
SECONDS_OF_PLAY=300
RUNS=3
KEEP=""
CPUS=""
while [[ $# -gt 0 ]]; do
    case "$1" in
    --sim) SIM="$2"; shift 2 ;;
    --res) RES="$2"; shift 2 ;;
    --seconds) SECONDS_OF_PLAY="$2"; shift 2 ;;
    --runs) RUNS="$2"; shift 2 ;;
    --keep) KEEP="$2"; shift 2 ;;
    --cpus) CPUS="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
if [[ -z "$SIM" || -z "$RES" ]]; then
    echo "give --sim (the zanbit-sim executable) and --res (the build's res folder)" >&2
    exit 2
fi
SIM=$(realpath "$SIM")
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$RES/Enemy.dat" "$here/tests/sim/Zanbit.ini" "$work/"
cd "$work"

# The golden runs' settings: effects and music on, as a player's match sounds.
"$SIM" --cpu 1=3 --cpu 2=3 --ticks $((SECONDS_OF_PLAY * 100 + 1)) --record match.zrp
frames=$("$SIM" --replay match.zrp --summary | sed -n 's/.*"ticks":\([0-9]*\).*/\1/p')
pin=()
if [[ -n "$CPUS" ]]; then
    pin=(taskset -c "$CPUS")
fi
echo "replay: $frames frames ($((frames / 100)) s of play), cores: $("${pin[@]}" nproc)"

for ext in webm mp4; do
    times=()
    for ((run = 1; run <= RUNS; ++run)); do
        start=$(date +%s.%N)
        "${pin[@]}" "$SIM" --replay match.zrp --video "video.$ext" 2> /dev/null
        end=$(date +%s.%N)
        times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')")
    done
    size=$(stat -c %s "video.$ext")
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    min=$(echo "$sorted" | head -1)
    max=$(echo "$sorted" | tail -1)
    median=$(echo "$sorted" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    speed=$(awk -v f="$frames" -v m="$median" 'BEGIN { printf "%.1f", f / 100 / m }')
    echo "$ext: min $min s, median $median s, max $max s over $RUNS runs" \
         "($speed times as fast as the match), $((size / 1000000)) MB"
    if [[ -n "$KEEP" ]]; then
        mkdir -p "$KEEP"
        cp "video.$ext" "$KEEP/"
    fi
done
if [[ -n "$KEEP" ]]; then
    cp match.zrp "$KEEP/"
fi
