#!/bin/sh
# Bad options and input end the driver with status 2 and one line; a bad "Enemy.dat" ends it
# as it ends the game, with status 1 and a message naming the file.
#   options.sh SIM RESDIR
set -u
sim=$1 resdir=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$resdir/Enemy.dat" "$here/Zanbit.ini" "$work/"
cd "$work"
printf '30\nJOY 5000 0 1\n' > badjoy.txt
printf '30 SPACEBAR\n' > badword.txt
printf '300\n' > badkey.txt
failed=0

expect() { # expect STATUS LINES-OF-STDERR ARGS...
    want=$1 lines=$2
    shift 2
    "$sim" "$@" > out.txt 2> err.txt
    got=$?
    n=$(wc -l < err.txt)
    if [ "$got" -ne "$want" ] || { [ "$lines" -gt 0 ] && [ "$n" -ne "$lines" ]; }; then
        echo "zanbit-sim $*: status $got (want $want), $n lines on stderr:"
        cat err.txt
        failed=1
    fi
}

expect 2 1 --bogus
expect 2 1 --ticks
expect 2 1 --ticks abc
expect 2 1 --ticks -5
expect 2 1 --input missing.txt
expect 2 1 --input badjoy.txt
expect 2 1 --input badword.txt
expect 2 1 --input badkey.txt
expect 2 1 --png pictures
expect 2 1 --png-ticks 1,2
expect 2 1 --png pictures --png-ticks 1,x
expect 2 1 --ticks 10000000001
# A tick count near the largest number once made --bench reserve memory for every tick.
expect 2 1 --bench --ticks 9223372036854775807
expect 2 1 --cpu 3=1
expect 2 1 --cpu 1=9
expect 2 1 --cpu x
grep -q "P=L" err.txt || { echo "--cpu x does not say what it needs"; cat err.txt; failed=1; }
expect 2 1 --until-rounds 0
# A replay whose folder is not there is refused before the run, naming the replay.
expect 2 1 --ticks 3 --record missing-folder/x.zrp
grep -q "missing-folder/x.zrp" err.txt || { echo "--record into a missing folder does not name it"; cat err.txt; failed=1; }
expect 0 0 --help
grep -q "^usage: zanbit-sim" out.txt || { echo "--help prints no usage"; cat out.txt; failed=1; }
grep -q -- "--until-rounds" out.txt || { echo "--help does not list every option"; failed=1; }
expect 0 0 --ticks 3
expect 0 1 --bench --ticks 3
grep -q "^bench: 3 ticks" err.txt || { echo "--bench does not report its ticks"; cat err.txt; failed=1; }

printf 'not enemies' > Enemy.dat
expect 1 0 --ticks 3
grep -q "Enemy.dat" err.txt || { echo "the bad Enemy.dat message does not name the file"; failed=1; }
rm Enemy.dat
expect 1 0 --ticks 3
grep -q "Enemy.dat" err.txt || { echo "the missing Enemy.dat message does not name the file"; failed=1; }
exit $failed
