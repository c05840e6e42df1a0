#!/bin/sh
# Runs zanbit-sim on one input script in a fresh folder and compares its per-tick state with
# the stored expectation, or stores the run as the new expectation.
#
#   golden.sh check  SIM RESDIR SCRIPT EXPECTED    (exit 1 and the first differing tick)
#   golden.sh update SIM RESDIR SCRIPT EXPECTED
#
# RESDIR holds the generated "Enemy.dat"; the settings are this folder's Zanbit.ini. The
# number of ticks is written on the script's first line as "ticks: N".
set -eu
mode=$1 sim=$2 resdir=$3 script=$4 expected=$5
here=$(cd "$(dirname "$0")" && pwd)
ticks=$(head -n 1 "$script" | sed -n 's/.*ticks: *\([0-9][0-9]*\).*/\1/p')
[ -n "$ticks" ] || { echo "$script: no 'ticks: N' on its first line"; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$resdir/Enemy.dat" "$here/Zanbit.ini" "$work/"
(cd "$work" && "$sim" --ticks "$ticks" --input "$script" --state run.jsonl)
cmp -s "$here/Zanbit.ini" "$work/Zanbit.ini" || { echo "the run changed Zanbit.ini"; exit 1; }

case $mode in
update)
    gzip -9 -n -c "$work/run.jsonl" > "$expected"
    echo "stored $(wc -l < "$work/run.jsonl") lines as $expected"
    ;;
check)
    gzip -d -c "$expected" > "$work/expected.jsonl"
    if ! cmp -s "$work/expected.jsonl" "$work/run.jsonl"; then
        line=$(cmp "$work/expected.jsonl" "$work/run.jsonl" 2>&1 | sed -n 's/.*line \([0-9]*\).*/\1/p')
        [ -n "$line" ] || line=$(( $(wc -l < "$work/expected.jsonl") + 1 ))
        echo "$(basename "$script"): the run differs from $(basename "$expected") at line $line" \
             "(line 1 is the enemy types, line N+1 is tick N)"
        echo "expected: $(sed -n "${line}p" "$work/expected.jsonl" | cut -c1-1500)"
        echo "actual:   $(sed -n "${line}p" "$work/run.jsonl" | cut -c1-1500)"
        echo "a change of behaviour on purpose? regenerate with tests/sim/regenerate.sh"
        exit 1
    fi
    echo "$(basename "$script"): $ticks ticks as expected"
    ;;
*)
    echo "mode is check or update"; exit 2 ;;
esac
