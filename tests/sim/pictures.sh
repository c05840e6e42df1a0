#!/bin/sh
# Reference pictures: a few frames of the golden runs as the window would show them, stored as
# PNG files in pictures/ and compared pixel for pixel. A state hash says that a frame changed;
# the picture shows how.
#
#   pictures.sh check  SIM RESDIR [OUTDIR]    (exit 1 naming each picture that differs; the
#                                             frame drawn now and a picture of the difference
#                                             are left in OUTDIR)
#   pictures.sh update SIM RESDIR
#
# Each picture is NAME-TICK.png: the frame of tick TICK of scripts/NAME.txt.
set -eu
mode=$1 sim=$2 resdir=$3 outdir=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
pictures="$here/pictures"
# The title at two moments (the logo; the credits over the scene), a special's caption in the
# match, and the end of a round with its win and lose pictures.
wanted="title:600,1800 match:1060,1820"

command -v compare > /dev/null || { echo "pictures.sh needs ImageMagick's compare"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$resdir/Enemy.dat" "$here/Zanbit.ini" "$work/"
failed=0
for entry in $wanted; do
    name=${entry%%:*} ticks=${entry#*:}
    last=${ticks##*,}
    (cd "$work" && "$sim" --ticks "$last" --input "$here/scripts/$name.txt" --png "$name" \
        --png-ticks "$ticks")
    for tick in $(echo "$ticks" | tr ',' ' '); do
        drawn="$work/$name/tick-$tick.png"
        stored="$pictures/$name-$tick.png"
        if [ "$mode" = update ]; then
            mkdir -p "$pictures"
            cp "$drawn" "$stored"
            echo "stored $stored"
            continue
        fi
        # AE: the number of pixels that differ at all (no fuzz).
        differing=$(compare -metric AE "$stored" "$drawn" "$work/diff.png" 2>&1 || true)
        if [ "$differing" != 0 ]; then
            echo "$name-$tick.png: $differing pixels differ from the stored picture"
            if [ -n "$outdir" ]; then
                mkdir -p "$outdir"
                cp "$drawn" "$outdir/$name-$tick.png"
                cp "$work/diff.png" "$outdir/$name-$tick-diff.png"
                echo "  drawn now: $outdir/$name-$tick.png, difference: $outdir/$name-$tick-diff.png"
            fi
            failed=1
        fi
    done
done
if [ "$failed" -ne 0 ]; then
    echo "a change of the pictures on purpose? regenerate with tests/sim/regenerate.sh"
    exit 1
fi
[ "$mode" = update ] || echo "every reference picture as stored"
