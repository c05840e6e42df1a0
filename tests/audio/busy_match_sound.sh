#!/bin/sh
# 40 s of a busy match between two CPU players, the effects alone and with the music: the
# limiter keeps every peak, between the samples too, at or under -1 dBFS, and no sample
# reaches its ceiling (-1.01 dBFS), let alone stays there as a clipped wave's flat top does.
#   busy_match_sound.sh SIM RESDIR SETTINGS
set -eu
sim=$1 resdir=$2 settings=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for music in 0 1; do
    dir="$work/music-$music"
    mkdir "$dir"
    cp "$resdir/Enemy.dat" "$dir/"
    # Line 4 of Zanbit.ini is the music: on or off; the effects (line 3) stay on.
    sed "4s/.*/$music/" "$settings" >"$dir/Zanbit.ini"
    (cd "$dir" && "$sim" --cpu 1=5 --cpu 2=5 --ticks 4000 --audio-out sound.wav --audio-peaks \
        >peaks.json)
    line=$(cat "$dir/peaks.json")
    echo "music $music: $line"
    value() { echo "$line" | sed -n "s/.*\"$1\":\([-0-9.]*\).*/\1/p"; }
    awk -v p="$(value peak_dbfs)" -v t="$(value true_peak_dbfs)" \
        'BEGIN { exit !(p <= -1.0 && t <= -1.0) }' ||
        { echo "  a peak above -1 dBFS"; failed=1; }
    [ "$(value at_ceiling)" -eq 0 ] || { echo "  samples at the ceiling"; failed=1; }
    [ "$(value longest_run_at_ceiling)" -lt 2 ] || { echo "  flat tops at the ceiling"; failed=1; }
done
# The music must really have played, or the second run proved nothing new.
if cmp -s "$work/music-0/sound.wav" "$work/music-1/sound.wav"; then
    echo "the music was silent"
    failed=1
fi
exit "$failed"
