#!/bin/sh
# Stores new expectations for the golden runs, on purpose: after a change of the game's
# behaviour or of its generated pictures and "Enemy.dat". Review the change first.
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
