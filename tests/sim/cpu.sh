#!/bin/sh
# The CPU players in the headless driver: --until-rounds stops on the tick the next round
# starts, --summary tells ticks, rounds and wins in one line, the script's keys for a CPU side
# count no more, and a CPU match runs the same every time from the same seeds.
#   cpu.sh SIM RESDIR SCRIPT
set -u
sim=$1 resdir=$2 script=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$resdir/Enemy.dat" "$here/Zanbit.ini" "$work/"
cd "$work"
failed=0
fail() { echo "$*"; failed=1; }

"$sim" --cpu 1=5 --cpu 2=0 --until-rounds 2 --summary > summary.txt 2> err.txt ||
    fail "the CPU run failed: $(cat err.txt)"
[ "$(wc -l < summary.txt)" -eq 1 ] || fail "--summary printed more than one line"
grep -Eq '^\{"ticks":[0-9]+,"rounds":2,"wins":\[[0-9]+,[0-9]+\]\}$' summary.txt ||
    fail "bad summary: $(cat summary.txt)"
ticks=$(sed 's/.*"ticks":\([0-9]*\).*/\1/' summary.txt)
wins=$(sed 's/.*"wins":\[\([0-9]*\),\([0-9]*\)\].*/\1 \2/' summary.txt)
set -- $wins
[ $(($1 + $2)) -eq 2 ] || fail "two rounds but wins $wins"

# The second round ends on the tick the summary names, not one tick earlier.
"$sim" --cpu 1=5 --cpu 2=0 --ticks "$ticks" --summary > at.txt
grep -q '"rounds":2' at.txt || fail "at tick $ticks: $(cat at.txt)"
"$sim" --cpu 1=5 --cpu 2=0 --ticks $((ticks - 1)) --summary > before.txt
grep -q '"rounds":1' before.txt || fail "at tick $((ticks - 1)): $(cat before.txt)"

# The same seeds play the same match; other seeds another.
"$sim" --cpu 1=5 --cpu 2=0 --until-rounds 2 --summary > again.txt
cmp -s summary.txt again.txt || fail "the same CPU match ended differently"
"$sim" --cpu 1=5 --cpu 2=0 --until-rounds 2 --summary --cpu-seed 99 > other.txt
cmp -s summary.txt other.txt && fail "another seed played the very same match"

# Player 2's joystick in the script does nothing while the CPU plays player 2.
sed 's/JOY [-0-9]* [-0-9]* [0-9]*//' "$script" > nojoy.txt
"$sim" --cpu 2=3 --input "$script" --ticks 1500 --state with.jsonl || fail "run with the joystick"
"$sim" --cpu 2=3 --input nojoy.txt --ticks 1500 --state without.jsonl ||
    fail "run without the joystick"
cmp -s with.jsonl without.jsonl || fail "player 2's script keys changed a CPU side's match"
# ...while without the CPU they do.
"$sim" --input "$script" --ticks 1500 --state keys.jsonl
"$sim" --input nojoy.txt --ticks 1500 --state nokeys.jsonl
cmp -s keys.jsonl nokeys.jsonl && fail "the script's joystick has no effect at all"

# A match with CPU players is recorded like any other and plays back without them.
"$sim" --cpu 1=5 --cpu 2=2 --until-rounds 1 --record cpu.zrp --summary > recorded.txt ||
    fail "recording a CPU match failed"
mkdir bare
(cd bare && "$sim" --replay ../cpu.zrp --verify) || fail "the CPU match's replay does not verify"
exit $failed
