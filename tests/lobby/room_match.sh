#!/usr/bin/env bash
# Headless net matches by room code on this machine (127.0.0.1 alone, no STUN or TURN): a lobby
# of the test's own, zanbit-sim hosting with --net-host-room and joining with --net-join-room.
#   a host and its joiner play 200 frames: both exit 0, "path direct", the same --state
#   two watchers by the room's code, one before the joiner and one once the match runs, each
#   over a path of its own: their --state from the frame they joined is the players' lines
#   a second joiner of that room: "full"; a code no room has (for a joiner and a watcher); a
#   room nobody joins until it expires; a lobby that is not there: each one line, exit 6,
#   within its bound
#   two lobbies sharing one Redis: a host on one and its joiner on the other play 200 frames
#   room_match.sh SIM LOBBY RESDIR ZANBIT_INI
set -uo pipefail

sim="$1"
lobby_bin="$2"
resdir="$3"
ini="$4"

work="$(mktemp -d)"
started=()
cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

free_port() {
    python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The rooms wait 10 s for their joiner (the lobby's least), so that one expires within the run.
lobby="127.0.0.1:$(free_port)"
"$lobby_bin" --listen "$lobby" --room-ttl 10 >"$work/lobby.log" 2>&1 &
started+=($!)
for _ in $(seq 100); do
    grep -q "listening on" "$work/lobby.log" && break
    sleep 0.05
done

# side NAME ARGS...: zanbit-sim in a folder of its own, bounded from outside too; its standard
# error in $work/NAME/err, its status in $work/NAME/status, how long it took in $work/NAME/took.
side() {
    local name="$1"
    shift
    mkdir -p "$work/$name"
    cp "$resdir/Enemy.dat" "$work/$name/"
    cp "$ini" "$work/$name/Zanbit.ini"
    local t0
    t0=$(date +%s)
    (cd "$work/$name" && timeout 40 "$sim" "$@" --ice-address 127.0.0.1 2>err)
    echo $? >"$work/$name/status"
    echo $(($(date +%s) - t0)) >"$work/$name/took"
}

# code_of NAME: the room code a host printed ("room: CODE"), waiting for it up to 10 s.
code_of() {
    local code=""
    for _ in $(seq 200); do
        code="$(sed -n 's/^room: \(......\)$/\1/p' "$work/$1/err" 2>/dev/null)"
        [ -n "$code" ] && break
        sleep 0.05
    done
    echo "$code"
}

# refused NAME BOUND PATTERN: the side ended with status 6 within BOUND s, its last line (after
# the net line of no frames) saying why, PATTERN.
refused() {
    local name="$1" bound="$2" pattern="$3"
    local said status took
    said="$(tail -n 1 "$work/$name/err")"
    status="$(cat "$work/$name/status")"
    took="$(cat "$work/$name/took")"
    echo "$name: \"$said\" (exit $status, $took s)"
    [ "$status" -eq 6 ] || fail "$name: exit $status, wanted 6"
    grep -q "^zanbit-sim: .*$pattern" <<<"$said" || fail "$name: the line does not say \"$pattern\""
    [ "$took" -le "$bound" ] || fail "$name: took $took s, more than $bound"
}

side host --net-host-room "$lobby" --ticks 200 --state host.jsonl &
host_job=$!
side lonely --net-host-room "$lobby" &
lonely_job=$!
side wrong --net-join-room "$lobby" ZZZZZZ &
wrong_job=$!
side nolobby --net-join-room "127.0.0.1:$(free_port)" ZZZZZZ &
nolobby_job=$!
side wwrong --net-watch-room "$lobby" ZZZZZZ &
wwrong_job=$!

code="$(code_of host)"
if [ -z "$code" ]; then
    fail "the host gave no room code: $(cat "$work/host/err")"
else
    side early --net-watch-room "$lobby" "$code" --state watch.jsonl &
    early_job=$!
    sleep 0.5
    side join --net-join-room "$lobby" "$code" --ticks 200 --state join.jsonl &
    join_job=$!
    sleep 1
    side late --net-watch-room "$lobby" "$code" --state watch.jsonl &
    late_job=$!
    # The room is full once the joiner has its candidates; a second joiner is told so.
    sleep 1
    side second --net-join-room "$lobby" "$code"
    wait "$join_job"
    wait "$host_job"
    wait "$early_job"
    wait "$late_job"
    for name in early late; do
        said="$(grep '^watch: ' "$work/$name/err")"
        echo "$name: $said (exit $(cat "$work/$name/status"))"
        [ "$(cat "$work/$name/status")" -eq 0 ] || fail "$name: exit $(cat "$work/$name/status")"
        joined="$(sed -n 's/^watch: the match ended at frame 200 .*watched from frame \([0-9]*\),.*/\1/p' \
            <<<"$said")"
        if [ -z "$joined" ]; then
            fail "$name: did not see the match end at frame 200: $(tail -n 3 "$work/$name/err")"
        elif ! cmp -s <(sed -n 1p "$work/host/host.jsonl"; tail -n +"$((joined + 1))" \
            "$work/host/host.jsonl") "$work/$name/watch.jsonl"; then
            fail "$name: its --state from frame $joined is not the players'"
        fi
    done
    grep -q "watched from frame 1," "$work/early/err" || fail "early: did not watch from frame 1"
    grep -q "watched from frame 1," "$work/late/err" && fail "late: watched from frame 1"

    for name in host join; do
        echo "$name: $(tail -n 1 "$work/$name/err") (exit $(cat "$work/$name/status"))"
        [ "$(cat "$work/$name/status")" -eq 0 ] || fail "$name: exit $(cat "$work/$name/status")"
        grep -q "^net: frames 200, .*, path direct, first frame after " "$work/$name/err" ||
            fail "$name: no net line of a direct path for 200 frames"
    done
    if ! cmp -s "$work/host/host.jsonl" "$work/join/join.jsonl"; then
        fail "the two sides' states differ"
    elif [ "$(wc -l <"$work/host/host.jsonl")" -ne 201 ]; then
        fail "the state has $(wc -l <"$work/host/host.jsonl") lines, wanted 201"
    fi
    refused second 8 "already has two players"
fi
wait "$wrong_job"
refused wrong 8 "no room has that code"
wait "$nolobby_job"
refused nolobby 10 "does not answer"
wait "$wwrong_job"
refused wwrong 8 "no room has that code"
wait "$lonely_job"
refused lonely 16 "nobody joined the room in time"

# Two lobby processes sharing one Redis (where redis-server is installed): a host registered on
# one, its joiner on the other, and their match of 200 frames with the same --state.
if command -v redis-server >/dev/null 2>&1; then
    redis-server --port 0 --unixsocket "$work/redis.sock" --save "" --appendonly no \
        --dir "$work" --loglevel warning >"$work/redis.log" 2>&1 &
    started+=($!)
    for _ in $(seq 200); do
        [ -S "$work/redis.sock" ] && break
        sleep 0.05
    done
    lobby_a="127.0.0.1:$(free_port)"
    lobby_b="127.0.0.1:$(free_port)"
    "$lobby_bin" --listen "$lobby_a" --redis "unix:$work/redis.sock" >"$work/lobby-a.log" 2>&1 &
    started+=($!)
    "$lobby_bin" --listen "$lobby_b" --redis "unix:$work/redis.sock" >"$work/lobby-b.log" 2>&1 &
    started+=($!)
    for log in lobby-a lobby-b; do
        for _ in $(seq 100); do
            grep -q "listening on" "$work/$log.log" && break
            sleep 0.05
        done
    done
    side rhost --net-host-room "$lobby_a" --ticks 200 --state host.jsonl &
    rhost_job=$!
    code="$(code_of rhost)"
    if [ -z "$code" ]; then
        fail "the host on the first lobby gave no room code: $(cat "$work/rhost/err")"
    else
        side rjoin --net-join-room "$lobby_b" "$code" --ticks 200 --state join.jsonl
        wait "$rhost_job"
        for name in rhost rjoin; do
            echo "$name: $(tail -n 1 "$work/$name/err") (exit $(cat "$work/$name/status"))"
            [ "$(cat "$work/$name/status")" -eq 0 ] || fail "$name: exit $(cat "$work/$name/status")"
        done
        if ! cmp -s "$work/rhost/host.jsonl" "$work/rjoin/join.jsonl"; then
            fail "through two lobbies and one Redis, the two sides' states differ"
        elif [ "$(wc -l <"$work/rhost/host.jsonl")" -ne 201 ]; then
            fail "through two lobbies, the state has $(wc -l <"$work/rhost/host.jsonl") lines"
        fi
    fi
else
    echo "redis-server is not installed: the two lobbies sharing one Redis are not tried"
fi

if [ "$failed" -ne 0 ]; then
    for log in lobby-a lobby-b redis; do
        [ -f "$work/$log.log" ] && { echo "--- $log.log"; cat "$work/$log.log"; }
    done
    echo "--- lobby.log"
    cat "$work/lobby.log"
    exit 1
fi
echo "all room matches passed"
