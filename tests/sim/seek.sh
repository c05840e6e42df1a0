#!/bin/sh
# A seek in the headless driver's playback: after --seek S, tick T shows what frame S + T
# showed when played straight, state and picture alike, for seeks before, on and after the
# playback's snapshots; the hashes of the frames a seek runs are checked as it runs them; a
# seek past the end plays nothing. Options that do not fit are refused.
#   seek.sh SIM STORED_REPLAY
set -u
sim=$1 stored=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

fail() {
    echo "$*"
    failed=1
}

# The state lines without their tick numbers, from tick FIRST on.
states() {
    tail -n +"$(($2 + 1))" "$1" | sed 's/^{"tick":[0-9]*,//'
}

frames=$(python3 "$here/replay_tool.py" info "$stored" | sed -n 's/^frames //p')
shots="1,2,3,150"
straight=""
for seek in 1 199 200 201 2345 $((frames - 200)); do
    for tick in 1 2 3 150; do
        straight="$straight,$((seek + tick))"
    done
done
mkdir "$work/straight"
(cd "$work" && "$sim" --replay "$stored" --state straight.jsonl --png straight \
    --png-ticks "${straight#,}") || fail "the straight playback failed"

for seek in 1 199 200 201 2345 $((frames - 200)); do
    mkdir "$work/seek-$seek"
    (cd "$work" && "$sim" --replay "$stored" --seek "$seek" --verify --state "seek-$seek.jsonl" \
        --png "seek-$seek" --png-ticks "$shots") || fail "the playback seeking to $seek failed"
    lines=$(($(wc -l < "$work/seek-$seek.jsonl") - 1))
    [ "$lines" -eq $((frames - seek)) ] || fail "seek $seek: $lines ticks, want $((frames - seek))"
    states "$work/seek-$seek.jsonl" 1 > "$work/a.txt"
    states "$work/straight.jsonl" $((seek + 1)) > "$work/b.txt"
    cmp -s "$work/a.txt" "$work/b.txt" ||
        fail "seek $seek: the states differ from playing straight ($(cmp "$work/a.txt" "$work/b.txt"))"
    for tick in 1 2 3 150; do
        cmp -s "$work/seek-$seek/tick-$tick.png" "$work/straight/tick-$((seek + tick)).png" ||
            fail "seek $seek: the picture of tick $tick is not that of frame $((seek + tick))"
    done
done

# The frames a seek runs are checked: an input changed before the frame sought is found.
python3 "$here/replay_tool.py" edit "$stored" "$work/changed.zrp" --flip-input 1050 0 4
message=$(cd "$work" && "$sim" --replay changed.zrp --seek 2345 --verify 2>&1 >/dev/null)
got=$?
[ "$got" -eq 4 ] && [ "$message" = "desync at frame 1100" ] ||
    fail "a seek over a changed input: status $got, '$message' (want 4, 'desync at frame 1100')"

# Past the end: nothing left to play.
(cd "$work" && "$sim" --replay "$stored" --seek $((frames + 5)) --verify --state past.jsonl) ||
    fail "a seek past the end failed"
[ "$(wc -l < "$work/past.jsonl")" -eq 1 ] || fail "a seek past the end played ticks"

for args in "--seek 10" "--replay $stored --seek" "--replay $stored --seek -3" \
    "--replay $stored --seek 12x" "--replay $stored --seek 5 --video $work/o.webm"; do
    # shellcheck disable=SC2086
    (cd "$work" && "$sim" $args > /dev/null 2>&1)
    [ $? -eq 2 ] || fail "'$args' was not refused with status 2"
done

[ "$failed" -eq 0 ] && echo "every seek shows and plays on as playing straight did"
exit "$failed"
