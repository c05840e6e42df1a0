#!/bin/sh
# Replays through the headless driver: a run recorded with --record plays back with --verify
# in a folder with neither "Enemy.dat" nor "Zanbit.ini"; the stored replay of the golden match
# still plays the same; a replay with one input changed reports where it stops playing the
# same (status 4); files that are no good replays end it with status 2 and one line naming
# the file.
#   replay.sh SIM RESDIR MATCH_SCRIPT STORED_REPLAY
set -u
sim=$1 resdir=$2 script=$3 stored=$4
here=$(cd "$(dirname "$0")" && pwd)
tool="python3 $here/replay_tool.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/record" "$work/play"
cp "$resdir/Enemy.dat" "$here/Zanbit.ini" "$work/record/"
ticks=$(head -n 1 "$script" | sed -n 's/.*ticks: *\([0-9][0-9]*\).*/\1/p')
failed=0

fail() {
    echo "$*"
    failed=1
}

# play REPLAY [OPTIONS...]: plays in the empty folder; status in $got, stderr in play/err.txt.
play() {
    file=$1
    shift
    (cd "$work/play" && "$sim" --replay "$file" "$@" > out.txt 2> err.txt)
    got=$?
}

(cd "$work/record" && "$sim" --ticks "$ticks" --input "$script" --record match.zrp --check-alloc) ||
    fail "recording the golden script failed"
play "$work/record/match.zrp" --verify
[ "$got" -eq 0 ] || { fail "the recorded match does not verify (status $got)"; cat "$work/play/err.txt"; }
[ -z "$(ls "$work/play" | grep -v -e out.txt -e err.txt)" ] || fail "playing wrote files: $(ls "$work/play")"
size=$(wc -c < "$work/record/match.zrp")
echo "the golden match ($ticks ticks) records to $size bytes"

play "$stored" --verify --state state.jsonl
[ "$got" -eq 0 ] || { fail "the stored replay of the golden match no longer plays the same:"; cat "$work/play/err.txt"; }
frames=$($tool info "$stored" | sed -n 's/^frames //p')
lines=$(wc -l < "$work/play/state.jsonl")
[ "$lines" -eq $((frames + 1)) ] || fail "--state wrote $lines lines for $frames frames"

# A recording says its frames in its facts, and format 1 (no facts) still plays.
facts=$($tool info "$work/record/match.zrp" | sed -n 's/^facts //p')
recorded=$($tool info "$work/record/match.zrp" | sed -n 's/^frames //p')
case " $facts " in
*" frames=$recorded "*) ;;
*) fail "the recording's facts do not say its $recorded frames: $facts" ;;
esac
$tool edit "$work/record/match.zrp" "$work/format1.zrp" --format 1
play "$work/format1.zrp" --verify
[ "$got" -eq 0 ] || { fail "the recording as format 1 does not verify (status $got)"; cat "$work/play/err.txt"; }

# One input changed: the first stored hash after it differs.
for case in "1050 0 4 1100" "2000 3 4 2000" "3959 0 4 3959"; do
    set -- $case
    $tool edit "$work/record/match.zrp" "$work/changed.zrp" --flip-input "$1" "$2" "$3"
    play "$work/changed.zrp" --verify
    message=$(cat "$work/play/err.txt")
    [ "$got" -eq 4 ] && [ "$message" = "desync at frame $4" ] ||
        fail "input of frame $1 changed: status $got, '$message' (want 4, 'desync at frame $4')"
done
# Without --verify the changed replay just plays.
play "$work/changed.zrp"
[ "$got" -eq 0 ] || fail "a changed replay without --verify ends with status $got"

# Files that are no good replays: status 2, one line that names the file and the fault.
good="$work/record/match.zrp"
size=$(wc -c < "$good")
printf 'just some text\n' > "$work/text.zrp"
: > "$work/empty.zrp"
head -c 20 "$good" > "$work/header-cut.zrp"
head -c $((size - 10)) "$good" > "$work/cut.zrp"
cp "$good" "$work/trailing.zrp" && printf 'x' >> "$work/trailing.zrp"
# A byte in the middle of the packed payload.
python3 -c "
import sys
d = bytearray(open(sys.argv[1], 'rb').read()); d[len(d) // 2] ^= 0x55
open(sys.argv[2], 'wb').write(d)" "$good" "$work/flipped.zrp"
$tool edit "$good" "$work/newer.zrp" --format 3
# Format 2's facts: their check sum, a winner the rounds do not give, a frame count that is
# not the replay's.
$tool edit "$good" "$work/factsum.zrp" --facts-crc 0
$tool edit "$good" "$work/factwinner.zrp" --fact winner 2
$tool edit "$good" "$work/factframes.zrp" --fact frames 5
$tool edit "$good" "$work/badkey.zrp" --setting 4 300
# The first record's frame count becomes 200, more than a type has.
$tool edit "$good" "$work/badenemy.zrp" --enemy-byte 1 $(( (200 & 255) ^ 0x5A ^ 0xC3 ))
# Player 1's enemy manager, first slot's type (words: 20 round flow, 38 ships, 10 scalars,
# 40 active): type 99 does not exist.
$tool edit "$good" "$work/badstate.zrp" --state-word 108 99
mkdir "$work/folder.zrp"
for case in "text:not a replay" "empty:not a replay" "header-cut:cut short" "cut:cut short" \
    "trailing:damaged" "flipped:damaged" "newer:newer" "badkey:key code" \
    "factsum:damaged (its facts)" "factwinner:damaged (its facts say" \
    "factframes:its facts and its frames disagree" \
    "badenemy:enemy data" "badstate:state" "folder:" "missing:"; do
    name=${case%%:*} words=${case#*:}
    play "$work/$name.zrp" --verify
    n=$(wc -l < "$work/play/err.txt")
    message=$(cat "$work/play/err.txt")
    if [ "$got" -ne 2 ] || [ "$n" -ne 1 ]; then
        fail "$name.zrp: status $got with $n lines (want 2 with one): $message"
    fi
    case $message in
    *"$name.zrp"*"$words"*) ;;
    *) fail "$name.zrp: the message does not name the file and '$words': $message" ;;
    esac
done

# Bad options around replays.
(cd "$work/play" && "$sim" --verify > /dev/null 2>&1)
[ $? -eq 2 ] || fail "--verify alone is not refused"
(cd "$work/play" && "$sim" --replay "$good" --ticks 5 > /dev/null 2>&1)
[ $? -eq 2 ] || fail "--replay with --ticks is not refused"
(cd "$work/record" && "$sim" --ticks 5 --record never.zrp > /dev/null 2> err.txt)
[ $? -eq 2 ] || fail "--record of a run that never reached the match is not refused"
[ ! -e "$work/record/never.zrp" ] || fail "--record wrote a replay of no match"

[ "$failed" -eq 0 ] && echo "replays record, verify and refuse as they should"
exit "$failed"
