#!/usr/bin/env bash
# Where the window's resident memory goes during a match, on a private X display (Xvfb and
# openbox, as the end-to-end tests use): it starts the game, gives it the keyboard, presses
# Space (the game leaves its title and starts a match), waits, then reads /proc/PID/smaps and
# prints the resident memory by kind of mapping: the executable, each shared library, the
# heap and the other anonymous mappings (malloc's thread arenas, thread stacks, the rest),
# fonts and font caches, shared memory with the X server, and what is left.
#
#   bash bench/window_memory.sh --game build/release/zanbit --res build/release/res
#
# Options: --wait N seconds of match before reading (20: where bench/window_cpu.sh reads the
# resident size; early in a match the last song's freed samples still sit in the heap),
# --set LINE=VALUE writes VALUE on line LINE (counted from 1) of the game's Zanbit.ini (e.g.
# --set 3=0 --set 4=0 for effects and music off: SETTING_SOUND and SETTING_MUSIC of
# platform/SettingsFormat.h, which counts from 0), --env NAME=VALUE for the game's environment,
# --libraries N shown one by one (12; the rest are summed), --save FILE keeps the raw smaps,
# --heaptrack FILE runs the game under heaptrack and writes its profile.
set -euo pipefail

GAME=""
RES=""
WAIT=20
LIBRARIES=12
SAVE=""
HEAPTRACK=""
SETTINGS=()
GAME_ENV=()
while [[ $# -gt 0 ]]; do
    case "$1" in
    --game) GAME="$2"; shift 2 ;;
    --res) RES="$2"; shift 2 ;;
    --wait) WAIT="$2"; shift 2 ;;
    --libraries) LIBRARIES="$2"; shift 2 ;;
    --save) SAVE="$2"; shift 2 ;;
    --heaptrack) HEAPTRACK="$2"; shift 2 ;;
    --set) SETTINGS+=("$2"); shift 2 ;;
    --env) GAME_ENV+=("$2"); shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
if [[ -z "$GAME" || -z "$RES" ]]; then
    echo "give --game (the zanbit executable) and --res (the build's res folder)" >&2
    exit 2
fi
GAME=$(realpath "$GAME")

WORK=$(mktemp -d /tmp/zanbit-mem-XXXXXX)
PIDS=()
cleanup() {
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# shellcheck source=bench/x_session.sh
source "$(dirname "$0")/x_session.sh"
start_x_session

folder="$WORK/zanbit"
mkdir "$folder"
cp "$RES/Enemy.dat" "$RES/Zanbit.ini" "$folder/"
sed -i '1s/.*/0/' "$folder/Zanbit.ini" # the 960x640 window
for item in "${SETTINGS[@]+"${SETTINGS[@]}"}"; do
    sed -i "${item%%=*}s/.*/${item#*=}/" "$folder/Zanbit.ini"
done
RUN=("$GAME")
if [[ -n "$HEAPTRACK" ]]; then
    RUN=(heaptrack -o "$WORK/heaptrack" "$GAME")
fi
(cd "$folder" && exec env "${GAME_ENV[@]+"${GAME_ENV[@]}"}" "${RUN[@]}" >"$WORK/zanbit.log" 2>&1) &
launcher=$!
PIDS+=("$launcher")

window=""
pid=""
for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --class zanbit 2>/dev/null | head -n 1) || true
    [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || { echo "the game shows no window" >&2; cat "$WORK/zanbit.log" >&2; exit 1; }
pid=$(xdotool getwindowpid "$window")
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
sleep 2
xdotool key space >/dev/null 2>&1 || true
sleep "$WAIT"

cp "/proc/$pid/smaps" "$WORK/smaps"
[[ -n "$SAVE" ]] && cp "$WORK/smaps" "$SAVE"
grep -E '^(Rss|Pss|Private_Dirty|Anonymous):' "/proc/$pid/smaps_rollup" |
    awk '{ printf "%s %.1f MB  ", $1, $2 / 1024 } END { print "" }'
threads=$(ls "/proc/$pid/task" | wc -l)
echo "threads: $threads"

# One line a kind, in MB: resident, proportional, dirty (private and shared), clean and shared.
awk -v libraries="$LIBRARIES" -v game="$GAME" '
function kb(x) { return sprintf("%7.1f", x / 1024) }
function add(kind, i) {
    rss[kind] += r[i]; pss[kind] += p[i]; dirty[kind] += d[i]; clean[kind] += c[i]
    if (!(kind in seen)) { seen[kind] = 1; order[++kinds] = kind }
}
function classify(i,    n, path) {
    path = file[i]
    if (path == game) return "the executable"
    if (path == "[heap]") return "[heap] (main arena)"
    if (path == "[stack]") return "[stack] (main thread)"
    if (path ~ /^\[/) return "kernel pages " path
    if (path ~ /\.(ttf|otf|pfb|pcf|pcf\.gz|ttc)$/ || path ~ /fontconfig/) return "fonts and font caches"
    if (path ~ /^\/SYSV|^\/dev\/shm|^\/memfd:|\(deleted\)$/) return "shared memory (X, audio)"
    if (path ~ /\.so(\.[0-9]+)*$/) {
        n = path; sub(/.*\//, "", n); sub(/\.so.*/, "", n)
        return "lib " n
    }
    if (path ~ /^\/usr\/lib\/locale|\.mo$|gconv/) return "locale data"
    if (path != "") return "other files"
    # A thread stack: 8 MB (or 8 MB with its guard) after an inaccessible guard page. A thread
    # arena of malloc: a read-write start of a 64 MB reservation whose rest is inaccessible.
    if (i > 1 && perm[i - 1] == "---p" && file[i - 1] == "" &&
        (size[i] == 8192 || size[i - 1] + size[i] == 8192))
        return "thread stacks"
    if (perm[i] == "rw-p" && i < count && perm[i + 1] == "---p" && file[i + 1] == "" &&
        size[i] + size[i + 1] == 65536) return "malloc thread arenas"
    return "other anonymous"
}
/^[0-9a-f]+-[0-9a-f]+ / {
    ++count
    perm[count] = $2
    file[count] = (NF >= 6) ? $6 : ""
    for (i = 7; i <= NF; i++) file[count] = file[count] " " $i
    next
}
/^Size:/ { size[count] = $2 }
/^Rss:/ { r[count] = $2 }
/^Pss:/ { p[count] = $2 }
/^(Private|Shared)_Dirty:/ { d[count] += $2 }
/^Shared_Clean:/ { c[count] = $2 }
END {
    for (i = 1; i <= count; i++) add(classify(i), i)
    # Libraries: the largest by resident size one by one, the rest summed.
    nlib = 0
    for (i = 1; i <= kinds; i++) if (order[i] ~ /^lib /) lib[++nlib] = order[i]
    for (i = 1; i <= nlib; i++)
        for (j = i + 1; j <= nlib; j++)
            if (rss[lib[j]] > rss[lib[i]]) { t = lib[i]; lib[i] = lib[j]; lib[j] = t }
    printf "%-34s %7s %7s %7s %7s\n", "kind (MB)", "RSS", "PSS", "dirty", "clean/s"
    all = 0
    for (i = 1; i <= kinds; i++) {
        k = order[i]
        if (k ~ /^lib /) continue
        printf "%-34s %s %s %s %s\n", k, kb(rss[k]), kb(pss[k]), kb(dirty[k]), kb(clean[k])
        all += rss[k]
    }
    lr = lp = ld = lc = rr = rp = rd = rc = 0
    for (i = 1; i <= nlib; i++) {
        k = lib[i]
        lr += rss[k]; lp += pss[k]; ld += dirty[k]; lc += clean[k]
        if (i > libraries) { rr += rss[k]; rp += pss[k]; rd += dirty[k]; rc += clean[k] }
    }
    printf "%-34s %s %s %s %s\n", "shared libraries (" nlib ")", kb(lr), kb(lp), kb(ld), kb(lc)
    for (i = 1; i <= nlib && i <= libraries; i++) {
        k = lib[i]
        printf "  %-32s %s %s %s %s\n", substr(k, 5), kb(rss[k]), kb(pss[k]), kb(dirty[k]), kb(clean[k])
    }
    if (nlib > libraries)
        printf "  %-32s %s %s %s %s\n", "the other " (nlib - libraries), kb(rr), kb(rp), kb(rd), kb(rc)
    all += lr
    printf "%-34s %s\n", "total", kb(all)
}' "$WORK/smaps"

if [[ -n "$HEAPTRACK" ]]; then
    # heaptrack writes its profile out once the game has ended.
    kill "$pid" 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
    cp "$WORK"/heaptrack.* "$HEAPTRACK"
    echo "heaptrack profile: $HEAPTRACK"
fi
