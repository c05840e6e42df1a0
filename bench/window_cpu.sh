#!/usr/bin/env bash
# The window's CPU use during a match, beside peer games, on one private X display (Xvfb and
# openbox, as the end-to-end tests use): for each program in turn it starts the program, gives
# it the keyboard, presses Space (the game leaves its title and starts a match), waits, then
# samples the program's and the X server's CPU time for a number of seconds from
# /proc/PID/stat, and prints both as a share of one core, with the program's resident memory.
#
#   bash bench/window_cpu.sh --game build/release/zanbit --res build/release/res \
#       --peer kobodl --peer xsoldier
#
# Options: --seconds N (20), --size WxH of the game's window (960x640, the game's default),
# --set LINE=VALUE for the game's Zanbit.ini, --env NAME=VALUE for the game's environment,
# --peer COMMAND (a command line, run in a fresh home folder; several may be given),
# --peer-keys "KEY ..." for the keys that start play in the peer after it has a moment to
# show its window, one every 1.5 s (xdotool names; "space" unless given, but for kobodl,
# which started in a fresh home folder needs "space a Return Return Return Return" to leave
# its menu for a game: its name, the menu, the skill level). --shots DIR saves a picture of
# each program's window (NAME.png) halfway through its sampling, to see that it was in a
# game. --perf FILE records the game's profile (perf record, PERF_OPTIONS from
# --perf-options, "-g" unless given) while it is sampled; the figures then include perf's cost.
set -euo pipefail

GAME=""
RES=""
SECONDS_TO_SAMPLE=20
SIZE=""
PEERS=()
SETTINGS=()
GAME_ENV=()
PEER_KEYS=()
PERF_OUT=""
PERF_OPTIONS="-g"
SHOTS=""
while [[ $# -gt 0 ]]; do
    case "$1" in
    --game) GAME="$2"; shift 2 ;;
    --res) RES="$2"; shift 2 ;;
    --seconds) SECONDS_TO_SAMPLE="$2"; shift 2 ;;
    --size) SIZE="$2"; shift 2 ;;
    --set) SETTINGS+=("$2"); shift 2 ;;
    --env) GAME_ENV+=("$2"); shift 2 ;;
    --peer)
        PEERS+=("$2")
        case "${2%% *}" in
        kobodl | */kobodl) PEER_KEYS+=("space a Return Return Return Return") ;;
        *) PEER_KEYS+=("space") ;;
        esac
        shift 2 ;;
    --shots) SHOTS="$(realpath "$2")"; mkdir -p "$SHOTS"; shift 2 ;;
    --peer-keys) PEER_KEYS[${#PEER_KEYS[@]}-1]="$2"; shift 2 ;;
    --perf) PERF_OUT="$2"; shift 2 ;;
    --perf-options) PERF_OPTIONS="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
if [[ -z "$GAME" && ${#PEERS[@]} -eq 0 ]]; then
    echo "nothing to measure: give --game (with --res) and/or --peer" >&2
    exit 2
fi

WORK=$(mktemp -d /tmp/zanbit-cpu-XXXXXX)
PIDS=()
cleanup() {
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# utime + stime in clock ticks: fields 14 and 15, counted after the name in parentheses.
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo 0; return; }
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    echo $((${12} + ${13}))
}

rss_mb() {
    awk '/^Rss:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo "?"
}

# shellcheck source=bench/x_session.sh
source "$(dirname "$0")/x_session.sh"
start_x_session

TICK=$(getconf CLK_TCK)

# measure NAME PID KEYS: waits for the program's window, presses the keys, samples.
measure() {
    local name="$1" pid="$2" keys="$3" window="" key
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) || true
        [[ -n "$window" ]] && break
        sleep 0.1
    done
    if [[ -z "$window" ]]; then
        echo "$name: no window" >&2
        return
    fi
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    sleep 2
    for key in $keys; do
        xdotool key "$key" >/dev/null 2>&1 || true
        sleep 1.5
    done
    sleep 3
    local p0 x0 t0 p1 x1 t1
    p0=$(cpu_ticks "$pid")
    x0=$(cpu_ticks "$XVFB")
    t0=$(date +%s.%N)
    if [[ -n "$PERF_OUT" && "$name" == zanbit ]]; then
        # shellcheck disable=SC2086
        perf record $PERF_OPTIONS -o "$PERF_OUT" -p "$pid" -- sleep "$SECONDS_TO_SAMPLE" \
            >/dev/null 2>&1
    elif [[ -n "$SHOTS" ]]; then
        local half=$((SECONDS_TO_SAMPLE / 2))
        sleep "$half"
        import -window "$window" "$SHOTS/$name.png" >/dev/null 2>&1 || echo "$name: no picture" >&2
        sleep $((SECONDS_TO_SAMPLE - half))
    else
        sleep "$SECONDS_TO_SAMPLE"
    fi
    p1=$(cpu_ticks "$pid")
    x1=$(cpu_ticks "$XVFB")
    t1=$(date +%s.%N)
    local geometry
    geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry/ { print $2 }')
    awk -v name="$name" -v p="$((p1 - p0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" \
        -v hz="$TICK" -v rss="$(rss_mb "$pid")" -v geom="$geometry" 'BEGIN {
        wall = t1 - t0
        printf "%-12s window %-9s  own CPU %5.1f %%  X server %5.1f %%  RSS %s MB  (%.1f s)\n",
            name, geom, 100 * p / hz / wall, 100 * x / hz / wall, rss, wall
    }'
}

stop() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

if [[ -n "$GAME" ]]; then
    [[ -n "$RES" ]] || { echo "--game needs --res (the build's res folder)" >&2; exit 2; }
    folder="$WORK/zanbit"
    mkdir "$folder"
    cp "$RES/Enemy.dat" "$RES/Zanbit.ini" "$folder/"
    sed -i '1s/.*/0/' "$folder/Zanbit.ini" # the 960x640 window
    for item in "${SETTINGS[@]+"${SETTINGS[@]}"}"; do
        sed -i "${item%%=*}s/.*/${item#*=}/" "$folder/Zanbit.ini"
    done
    (cd "$folder" && exec env "${GAME_ENV[@]+"${GAME_ENV[@]}"}" "$(realpath "$OLDPWD/$GAME" 2>/dev/null || echo "$GAME")" >"$WORK/zanbit.log" 2>&1) &
    pid=$!
    PIDS+=("$pid")
    if [[ -n "$SIZE" ]]; then
        for _ in $(seq 300); do
            w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) || true
            [[ -n "$w" ]] && break
            sleep 0.1
        done
        sleep 1
        xdotool windowsize "$w" "${SIZE%x*}" "${SIZE#*x}"
    fi
    measure zanbit "$pid" space
    stop "$pid"
fi

for index in "${!PEERS[@]}"; do
    peer="${PEERS[index]}"
    home="$WORK/home-$RANDOM"
    mkdir "$home"
    # shellcheck disable=SC2086
    (cd "$home" && HOME="$home" PATH="$PATH:/usr/games" exec $peer >/dev/null 2>&1) &
    pid=$!
    PIDS+=("$pid")
    measure "${peer%% *}" "$pid" "${PEER_KEYS[index]}"
    stop "$pid"
done
