#!/bin/sh
# Stores new expectations for the golden runs and new reference pictures, on purpose: after a
# change of the game's behaviour or of its generated pictures and "Enemy.dat". Review the
# change first (the pictures: look at them, e.g. with git difftool or an image viewer).
#
#   tests/sim/regenerate.sh [BUILD_DIR]        (default build/release)
#   or: cmake --build BUILD_DIR --target regenerate-golden
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/release}" && pwd)
sim=$build/zanbit-sim
[ -x "$sim" ] || { echo "no $sim: build the zanbit-sim target first"; exit 2; }
for script in "$here"/scripts/*.txt; do
    name=$(basename "$script" .txt)
    sh "$here/golden.sh" update "$sim" "$build/res" "$script" "$here/expected/$name.jsonl.gz"
done
# The golden match's replay companion, recorded from the same script.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/res/Enemy.dat" "$here/Zanbit.ini" "$work/"
ticks=$(head -n 1 "$here/scripts/match.txt" | sed -n 's/.*ticks: *\([0-9][0-9]*\).*/\1/p')
(cd "$work" && "$sim" --ticks "$ticks" --input "$here/scripts/match.txt" --record match.zrp)
cp "$work/match.zrp" "$here/replays/match.zrp"
echo "stored the golden match's replay as $here/replays/match.zrp"
sh "$here/pictures.sh" update "$sim" "$build/res"
