#!/bin/sh
# Two runs of the same script give the same state, pictures and sound, byte for byte.
#   reproducible.sh SIM RESDIR SCRIPT TICKS
set -eu
sim=$1 resdir=$2 script=$3 ticks=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for run in 1 2; do
    mkdir "$work/$run"
    cp "$resdir/Enemy.dat" "$here/Zanbit.ini" "$work/$run/"
    (cd "$work/$run" && "$sim" --ticks "$ticks" --input "$script" --state state.jsonl \
        --png png --png-ticks 1,2,500,1060,1800,$ticks --audio-out sound.wav)
done
for f in state.jsonl sound.wav png/tick-1.png png/tick-2.png png/tick-500.png \
         png/tick-1060.png png/tick-1800.png "png/tick-$ticks.png"; do
    cmp "$work/1/$f" "$work/2/$f" || { echo "the two runs differ in $f"; exit 1; }
done
[ "$(wc -l < "$work/1/state.jsonl")" -eq $((ticks + 1)) ] || { echo "short state"; exit 1; }
echo "two runs of $ticks ticks alike"
