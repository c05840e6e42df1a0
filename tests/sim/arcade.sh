#!/bin/sh
# The arcade headless: with the CPU on player 1's side too, --arcade climbs the ladder to its
# final screen, --summary tells its result, and the best result is written to ZanbitArcade.ini
# and read back by the next run; a damaged records file is said in one line and replaced.
# --match-to ends a CPU match with its results.
#   arcade.sh SIM RESDIR
set -u
sim=$1 resdir=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$resdir/Enemy.dat" "$work/"
# The hard level: its ships drift, so the rounds between strong CPU players end sooner.
sed '21s/.*/3/' "$here/Zanbit.ini" > "$work/Zanbit.ini"
cd "$work"
failed=0
fail() { echo "$*"; failed=1; }
ladder() { "$sim" --arcade --cpu 1=5 --cpu-seed 3 --ticks 400000 --summary; }

ladder > first.txt 2> first-err.txt || fail "the arcade run failed: $(cat first-err.txt)"
grep -Eq '"arcade":\{"finished":true,"stage":5,' first.txt || fail "not finished: $(cat first.txt)"
grep -q '"newRecord":true' first.txt || fail "the first finish is no record: $(cat first.txt)"
[ "$(wc -l < first-err.txt)" -eq 1 ] && grep -q 'ZanbitArcade.ini' first-err.txt ||
    fail "a missing records file is not said in one line: $(cat first-err.txt)"
frames=$(sed 's/.*"arcade":{[^}]*"frames":\([0-9]*\).*/\1/' first.txt)
continues=$(sed 's/.*"arcade":{[^}]*"continues":\([0-9]*\).*/\1/' first.txt)
# The run is the ladder and nothing else: no challenger's match, no tick outside it.
ticks=$(sed 's/^{"ticks":\([0-9]*\),.*/\1/' first.txt)
[ "$ticks" = "$frames" ] || fail "the run is not the ladder alone ($ticks ticks, $frames frames)"
grep -qx "hard=$continues,$frames,[0-9]*" ZanbitArcade.ini ||
    fail "the best is not in ZanbitArcade.ini: $(cat ZanbitArcade.ini)"
[ -e ZanbitArcade.ini.tmp ] && fail "the records' temporary file stayed"

# The same ladder again: the record is read back, and an equal result is none.
ladder > second.txt 2> second-err.txt || fail "the second run failed: $(cat second-err.txt)"
[ -s second-err.txt ] && fail "reading the records said: $(cat second-err.txt)"
grep -q "\"newRecord\":false,\"best\":{\"continues\":$continues,\"frames\":$frames," second.txt ||
    fail "the kept best was not read back: $(cat second.txt)"

# Damaged: one line, no records, and the finished ladder writes them anew.
printf 'hard=1,2\n' > ZanbitArcade.ini
ladder > third.txt 2> third-err.txt || fail "the run over a damaged file failed"
[ "$(wc -l < third-err.txt)" -eq 1 ] && grep -q 'damaged' third-err.txt ||
    fail "a damaged records file is not said in one line: $(cat third-err.txt)"
grep -q '"newRecord":true' third.txt || fail "the damaged records were kept: $(cat third.txt)"
grep -qx "hard=$continues,$frames,[0-9]*" ZanbitArcade.ini || fail "not written anew"

# A CPU match of first to 1 ends with its results.
"$sim" --cpu 1=5 --cpu 2=0 --match-to 1 --summary > match.txt || fail "the match run failed"
grep -Eq '"rounds":1,"wins":\[1,0\],"match":\{"to":1,"over":true,"winner":1,"wins":\[1,0\],' \
    match.txt || fail "bad match summary: $(cat match.txt)"
exit $failed
