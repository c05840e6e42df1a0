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
#   a hosts, b joins  -> a direct path
#   a hosts, c joins  -> through coturn's relay
#   a wrong code, coturn down (c joining), the lobby down (both sides): one line, exit 1, and
#   each within its bound
# Skips (status 77) where the machine cannot make namespaces.
#   nat_test.sh LOBBY PROBE
set -uo pipefail

lobby_bin="$1"
probe_bin="$2"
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

# meet HOST_HOME JOIN_HOME NAME: a host in one home, and a joiner in the other given the host's
# code; their outputs in $work/NAME-host and $work/NAME-join, and how long the joiner took in
# $work/NAME.took. False when the host gave no code.
meet() {
    local at="$1" from="$2" name="$3"
    probe "$at" "$name-host" --host "$lobby" "${servers[@]}" --wait 30 &
    local host=$!
    local code=""
    for _ in $(seq 200); do
        code="$(sed -n 's/^room \(......\)$/\1/p' "$work/$name-host")"
        [ -n "$code" ] && break
        sleep 0.05
    done
    if [ -z "$code" ]; then
        wait "$host"
        fail "$name: $at hosting gave no room code ($(tail -n 1 "$work/$name-host"))"
        return 1
    fi
    local t0
    t0=$(date +%s)
    probe "$from" "$name-join" --join "$lobby" "$code" "${servers[@]}"
    wait "$host"
    echo $(($(date +%s) - t0)) >"$work/$name.took"
}

# meets HOST_HOME JOIN_HOME WANT: both sides meet over a WANT path ("direct" or "relayed").
meets() {
    local at="$1" from="$2" want="$3"
    meet "$at" "$from" "$at$from" || return
    local side
    for side in host join; do
        local out="$work/$at$from-$side"
        echo "$at hosts, $from joins, $side: $(tail -n 1 "$out") (exit $(cat "$out.status"))"
        [ "$(cat "$out.status")" -eq 0 ] || fail "$side did not meet its match"
        grep -q "^path $want, .* 20/20 messages$" "$out" || fail "$side: not a $want path"
    done
}

# refused NAME BOUND PATTERN TOOK: a probe that ended with status 1 within BOUND s, saying
# PATTERN in one line (a host's "room CODE" before it aside).
refused() {
    local name="$1" bound="$2" pattern="$3" took="$4"
    local said
    said="$(grep -v '^room ......$' "$work/$name")"
    echo "$name: \"$said\" (exit $(cat "$work/$name.status"), $took s)"
    [ "$(cat "$work/$name.status")" -eq 1 ] || fail "$name: exit $(cat "$work/$name.status"), wanted 1"
    [ "$(wc -l <<<"$said")" -eq 1 ] || fail "$name: more than one line"
    grep -q "$pattern" <<<"$said" || fail "$name: the line does not say \"$pattern\""
    [ "$took" -le "$bound" ] || fail "$name: took $took s, more than $bound"
}

meets a b direct
meets a c relayed

t0=$(date +%s)
probe b wrong --join "$lobby" ZZZZZZ "${servers[@]}"
refused wrong 5 "no room has that code" $(($(date +%s) - t0))

# coturn down: router c leaves no direct path, and nothing answers on the relay's port. Each
# side gathers only its own addresses, the two meet at the lobby, and no path is found.
kill "$turn_pid"
wait "$turn_pid" 2>/dev/null
if meet a c turn; then
    took="$(cat "$work/turn.took")"
    refused turn-join 25 "no path between the two machines" "$took"
    refused turn-host 25 "no path between the two machines" "$took"
fi

kill "$lobby_pid"
wait "$lobby_pid" 2>/dev/null
t0=$(date +%s)
probe a down-host --host "$lobby" &
down_host=$!
probe b down-join --join "$lobby" ZZZZZZ
wait "$down_host"
took=$(($(date +%s) - t0))
refused down-host 10 "the lobby at $lobby does not answer" "$took"
refused down-join 10 "the lobby at $lobby does not answer" "$took"

if [ "$failed" -ne 0 ]; then
    for log in lobby.log turn.log; do
        echo "--- $log"
        tail -n 20 "$work/$log"
    done
    exit 1
fi
echo "all NAT cases passed"
