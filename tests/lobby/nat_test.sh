#!/usr/bin/env bash
# Two players behind home routers meet by a room code, on one machine in network namespaces of
# this test's own, with no traffic leaving it:
#
#   "public" 203.0.113.0/24 (a bridge in ns pub: the lobby and coturn on 203.0.113.1;
#     its default route leads to ns isp, which drops everything)
#     ├── router a: 203.0.113.10, masquerade, the port kept      ── home a 10.1.0.0/24
#     ├── router b: 203.0.113.20, masquerade, the port kept      ── home b 10.2.0.0/24
#     └── router c: 203.0.113.30, masquerade fully-random        ── home c 10.3.0.0/24
#
# Each router drops what comes unasked to its outside address, as a home router does (it also
# keeps an unanswered datagram from taking the port a later outgoing one needs). Routers a and
# b map endpoint-independently (one outside port for every destination); c is symmetric (a new
# outside port for every destination), which the test first checks from each home.
# Headless matches (zanbit-sim --net-host-room, --net-join-room):
#   a hosts, b joins  -> 1,300 frames on a direct path, both sides' --state the same; a second
#                        joiner from c is told the room is full; two watchers by the room's
#                        code (--net-watch-room), one from c before the joiner (through the
#                        relay) and one from b joining near frame 1000: each one's --state
#                        from the frame it joined is the players' very lines
#   (300 frames each below)
#   a hosts, c joins  -> through coturn's relay, both sides' --state the same; the probe
#                        (zanbit-rendezvous-probe) times 20 messages over the relayed path too
#   a wrong code, coturn down (c joining), the lobby down (both sides): one line, exit 6, and
#   each within its bound
# Skips (status 77) where the machine cannot make namespaces.
#   nat_test.sh LOBBY PROBE SIM RESDIR ZANBIT_INI
set -uo pipefail

lobby_bin="$1"
probe_bin="$2"
sim_bin="$3"
resdir="$4"
ini="$5"
SKIP=77

skip() {
    echo "SKIPPED: $*"
    exit "$SKIP"
}

[ "$(id -u)" -eq 0 ] || skip "namespaces need root (uid $(id -u))"
command -v ip >/dev/null || skip "no ip (iproute2)"
command -v nft >/dev/null || skip "no nft (nftables)"
command -v turnserver >/dev/null || skip "no turnserver (coturn)"
command -v python3 >/dev/null || skip "no python3"

tag="zn$$"
work="$(mktemp -d)"
made=()
started=()

cleanup() {
    local pid ns
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null
    done
    # Whatever still runs in a namespace of this test's own was started by it.
    for ns in "${made[@]}"; do
        for pid in $(ip netns pids "$ns" 2>/dev/null); do
            kill -9 "$pid" 2>/dev/null
        done
        ip netns del "$ns" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

# inns NS COMMAND...: runs a command in one of the test's namespaces.
inns() {
    local ns="$tag-$1"
    shift
    ip netns exec "$ns" "$@"
}

newns() {
    local ns="$tag-$1"
    if ! out="$(ip netns add "$ns" 2>&1)"; then
        [ "${#made[@]}" -eq 0 ] && skip "cannot make a network namespace: $out"
        fail "ip netns add $ns: $out"
        exit 1
    fi
    made+=("$ns")
    inns "$1" ip link set lo up
}

must() {
    "$@" || {
        fail "setting up: $*"
        exit 1
    }
}

newns pub
must inns pub ip link add br0 type bridge
must inns pub ip addr add 203.0.113.1/24 dev br0
must inns pub ip addr add 203.0.113.2/24 dev br0
must inns pub ip link set br0 up
# The rest of the world, past the public network's upstream (ns isp), drops what it is sent
# without a word, as the Internet does with private addresses: a relay that sends to a
# player's home address then fails quietly (coturn ends an allocation whose sends are
# refused with "network is unreachable").
newns isp
must inns pub ip link add uplink type veth peer name wan netns "$tag-isp"
must inns pub ip addr add 198.51.100.1/30 dev uplink
must inns pub ip link set uplink up
must inns isp ip addr add 198.51.100.2/30 dev wan
must inns isp ip link set wan up
must inns pub ip route add default via 198.51.100.2

# router NAME OUTSIDE HOME_NET MASQUERADE_FLAGS
router() {
    local name="$1" outside="$2" net="$3" flags="$4"
    newns "rt$name"
    newns "home$name"
    must inns pub ip link add "wan$name" type veth peer name wan netns "$tag-rt$name"
    must inns pub ip link set "wan$name" master br0 up
    must inns "rt$name" ip addr add "$outside/24" dev wan
    must inns "rt$name" ip link set wan up
    must inns "rt$name" ip route add default via 203.0.113.1
    must inns "rt$name" ip link add lan type veth peer name eth0 netns "$tag-home$name"
    must inns "rt$name" ip addr add "$net.1/24" dev lan
    must inns "rt$name" ip link set lan up
    must inns "rt$name" sysctl -qw net.ipv4.ip_forward=1
    must inns "home$name" ip addr add "$net.2/24" dev eth0
    must inns "home$name" ip link set eth0 up
    must inns "home$name" ip route add default via "$net.1"
    if ! out="$(inns "rt$name" nft -f - 2>&1 <<EOF
table ip nat {
    chain postrouting {
        type nat hook postrouting priority srcnat; policy accept;
        oifname "wan" masquerade $flags
    }
}
table ip filter {
    chain input {
        type filter hook input priority filter; policy accept;
        iifname "wan" ct state new,invalid drop
    }
}
EOF
)"; then
        skip "cannot make a NAT with nftables: $out"
    fi
}
router a 203.0.113.10 10.1.0 ""
router b 203.0.113.20 10.2.0 ""
router c 203.0.113.30 10.3.0 "fully-random"

# The routers' mappings: one socket in a home sends to three destinations (two ports of one
# address, and another address); the public side sees which outside ports they came from.
outside_ports() {
    local home="$1"
    inns pub python3 - >"$work/ports-$home" 2>&1 <<'EOF' &
import socket, sys
socks = []
for host, port in (("203.0.113.1", 40001), ("203.0.113.1", 40002), ("203.0.113.2", 40001)):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((host, port))
    s.settimeout(3)
    socks.append(s)
print("ready", flush=True)
for s in socks:
    _, sender = s.recvfrom(16)
    print(sender[1], end=" ")
print()
EOF
    local listener=$!
    for _ in $(seq 50); do
        grep -q ready "$work/ports-$home" 2>/dev/null && break
        sleep 0.05
    done
    inns "home$home" python3 -c '
import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("0.0.0.0", 0))
for to in (("203.0.113.1", 40001), ("203.0.113.1", 40002), ("203.0.113.2", 40001)):
    s.sendto(b"x", to)
print(s.getsockname()[1])' >"$work/local-$home"
    wait "$listener"
    echo "$(cat "$work/local-$home")" "$(sed -n 2p "$work/ports-$home")"
}
for home in a b c; do
    read -r local p1 p2 p3 <<<"$(outside_ports "$home")"
    echo "home $home: local port $local, seen outside as $p1 $p2 $p3"
    if [ -z "${p3:-}" ]; then
        fail "home $home: the public side did not hear all three datagrams"
    elif [ "$home" = c ]; then
        [ "$p1" != "$p2" ] && [ "$p2" != "$p3" ] && [ "$p1" != "$p3" ] ||
            fail "router c is not symmetric: one outside port served two destinations"
    else
        [ "$p1" = "$local" ] && [ "$p2" = "$local" ] && [ "$p3" = "$local" ] ||
            fail "router $home does not keep one outside port for every destination"
    fi
done
[ "$failed" -eq 0 ] || exit 1

lobby=203.0.113.1:47810
servers=(--stun 203.0.113.1:3478 --turn 203.0.113.1:3478 --turn-user zanbit
    --turn-password secret)

start_lobby() {
    ip netns exec "$tag-pub" "$lobby_bin" --listen "$lobby" >"$work/lobby.log" 2>&1 &
    lobby_pid=$!
    started+=("$lobby_pid")
}
start_lobby
ip netns exec "$tag-pub" turnserver -n --no-cli --no-tls --no-dtls --listening-ip 203.0.113.1 \
    --relay-ip 203.0.113.1 --listening-port 3478 --min-port 50000 --max-port 50999 \
    --lt-cred-mech --user zanbit:secret --realm zanbit.test --log-file stdout \
    >"$work/turn.log" 2>&1 &
turn_pid=$!
started+=("$turn_pid")
for _ in $(seq 100); do
    grep -q "listening on" "$work/lobby.log" && grep -q "Total General servers" "$work/turn.log" &&
        break
    sleep 0.05
done

# probe HOME NAME ARGS...: one probe in a home, its output in $work/NAME, bounded from outside
# too (a probe that hangs is a failure of its own).
probe() {
    local home="$1" name="$2"
    shift 2
    inns "home$home" timeout 45 "$probe_bin" "$@" >"$work/$name" 2>&1
    echo $? >"$work/$name.status"
}

# side HOME NAME ARGS...: zanbit-sim in a home, in a folder of its own ($work/NAME, with the
# game's files), bounded from outside too; its standard error in $work/NAME/err, its status in
# $work/NAME/status and how long it ran in $work/NAME/took.
side() {
    local home="$1" name="$2"
    shift 2
    mkdir -p "$work/$name"
    cp "$resdir/Enemy.dat" "$work/$name/"
    cp "$ini" "$work/$name/Zanbit.ini"
    local t0
    t0=$(date +%s)
    (cd "$work/$name" && inns "home$home" timeout 45 "$sim_bin" "$@" 2>err)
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

frames=300

# match HOST_HOME JOIN_HOME WANT [THIRD_HOME [FRAMES WATCH_EARLY WATCH_LATE]]: a match of
# $frames (or FRAMES) frames by room code between two homes, over a WANT path ("direct" or
# "relayed"): both sides end well with the same --state. With THIRD_HOME, a second joiner from
# there is told the room is full. With WATCH_EARLY and WATCH_LATE, a watcher from each of those
# homes: the first before the joiner, the second late enough to join near frame 1000.
match() {
    local at="$1" from="$2" want="$3" third="${4:-}" frames="${5:-$frames}"
    local early="${6:-}" late="${7:-}"
    local name="$at$from"
    side "$at" "$name-host" --net-host-room "$lobby" "${servers[@]}" --ticks "$frames" \
        --state state &
    local host=$!
    local code
    code="$(code_of "$name-host")"
    if [ -z "$code" ]; then
        wait "$host"
        fail "$name: $at hosting gave no room code ($(tail -n 1 "$work/$name-host/err"))"
        return
    fi
    local watch_early="" watch_late=""
    if [ -n "$early" ]; then
        side "$early" "$name-early" --net-watch-room "$lobby" "$code" "${servers[@]}" \
            --state state &
        watch_early=$!
        sleep 0.5
    fi
    side "$from" "$name-join" --net-join-room "$lobby" "$code" "${servers[@]}" \
        --ticks "$frames" --state state &
    local join=$!
    local t0
    t0=$(date +%s.%N)
    if [ -n "$third" ]; then
        sleep 2
        side "$third" "$name-full" --net-join-room "$lobby" "$code" "${servers[@]}"
        refused "$name-full" 8 "that room already has two players"
    fi
    if [ -n "$late" ]; then
        # The match's first frame comes under 1 s after the joiner starts, frame 1000 some
        # 10 s later (100 frames a second); the watcher's own path takes about a second.
        sleep "$(python3 -c "print(max(0.0, 9.8 - ($(date +%s.%N) - $t0)))")"
        side "$late" "$name-late" --net-watch-room "$lobby" "$code" "${servers[@]}" \
            --state state &
        watch_late=$!
    fi
    wait "$join"
    wait "$host"
    [ -n "$watch_early" ] && wait "$watch_early"
    [ -n "$watch_late" ] && wait "$watch_late"
    local part
    for part in host join; do
        local dir="$work/$name-$part"
        echo "$at hosts, $from joins, $part: $(tail -n 1 "$dir/err") (exit $(cat "$dir/status"))"
        [ "$(cat "$dir/status")" -eq 0 ] || fail "$name-$part: exit $(cat "$dir/status")"
        grep -q "^net: frames $frames, .*, path $want, first frame after " "$dir/err" ||
            fail "$name-$part: no net line of $frames frames over a $want path"
    done
    if ! cmp -s "$work/$name-host/state" "$work/$name-join/state"; then
        fail "$name: the two sides' states differ"
    elif [ "$(wc -l <"$work/$name-host/state")" -ne $((frames + 1)) ]; then
        fail "$name: $(wc -l <"$work/$name-host/state") state lines, wanted $((frames + 1))"
    fi
    [ -n "$early" ] && watched "$name" early "$frames" 1 1
    [ -n "$late" ] && watched "$name" late "$frames" 900 1150
}

# watched MATCH WHICH FRAMES LOW HIGH: the watcher saw the match end at frame FRAMES, joined
# on a frame from LOW to HIGH, and wrote the players' --state lines from it on.
watched() {
    local name="$1" which="$2" frames="$3" low="$4" high="$5"
    local dir="$work/$name-$which" said joined
    said="$(grep '^watch: ' "$dir/err")"
    echo "$name, the $which watcher: ${said:-$(tail -n 1 "$dir/err")} (exit $(cat "$dir/status"))"
    [ "$(cat "$dir/status")" -eq 0 ] || fail "$name-$which: exit $(cat "$dir/status")"
    joined="$(sed -n "s/^watch: the match ended at frame $frames .*watched from frame \([0-9]*\),.*/\1/p" \
        <<<"$said")"
    if [ -z "$joined" ]; then
        fail "$name-$which: did not see the match end at frame $frames"
    elif [ "$joined" -lt "$low" ] || [ "$joined" -gt "$high" ]; then
        fail "$name-$which: joined on frame $joined, not from $low to $high"
    elif ! cmp -s <(sed -n 1p "$work/$name-host/state"
        tail -n +"$((joined + 1))" "$work/$name-host/state") "$dir/state"; then
        fail "$name-$which: its --state from frame $joined is not the players'"
    fi
}

# refused NAME BOUND PATTERN: a side that ended with status 6 within BOUND s, its last line
# (after the net line of no frames) saying PATTERN.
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

match a b direct c 1300 c b
match a c relayed

# The probe over the relayed path: the round trip of its messages, to the tenth of a ms.
probe a relay-host --host "$lobby" "${servers[@]}" --wait 30 &
relay_host=$!
code=""
for _ in $(seq 200); do
    code="$(sed -n 's/^room \(......\)$/\1/p' "$work/relay-host")"
    [ -n "$code" ] && break
    sleep 0.05
done
probe c relay-join --join "$lobby" "${code:-ZZZZZZ}" "${servers[@]}"
wait "$relay_host"
for part in host join; do
    echo "probe, a hosts, c joins, $part: $(tail -n 1 "$work/relay-$part")"
    grep -q "^path relayed, .* 20/20 messages$" "$work/relay-$part" ||
        fail "probe $part: not 20 messages over a relayed path"
done

side b wrong --net-join-room "$lobby" ZZZZZZ "${servers[@]}"
refused wrong 8 "no room has that code"

# coturn down: router c leaves no direct path, and nothing answers on the relay's port. Each
# side gathers only its own addresses, the two meet at the lobby, and no path is found.
kill "$turn_pid"
wait "$turn_pid" 2>/dev/null
side a turn-host --net-host-room "$lobby" "${servers[@]}" &
turn_host=$!
code="$(code_of turn-host)"
if [ -z "$code" ]; then
    wait "$turn_host"
    fail "coturn down: a hosting gave no room code ($(tail -n 1 "$work/turn-host/err"))"
else
    side c turn-join --net-join-room "$lobby" "$code" "${servers[@]}"
    wait "$turn_host"
    refused turn-join 30 "no path between the two machines"
    refused turn-host 30 "no path between the two machines"
fi

kill "$lobby_pid"
wait "$lobby_pid" 2>/dev/null
side a down-host --net-host-room "$lobby" &
down_host=$!
side b down-join --net-join-room "$lobby" ZZZZZZ
wait "$down_host"
refused down-host 10 "the lobby at $lobby does not answer"
refused down-join 10 "the lobby at $lobby does not answer"

if [ "$failed" -ne 0 ]; then
    for log in lobby.log turn.log; do
        echo "--- $log"
        tail -n 20 "$work/$log"
    done
    exit 1
fi
echo "all NAT cases passed"
