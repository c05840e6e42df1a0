#!/usr/bin/env bash
# Dropouts of the game's sound on a busy machine, heard where they happen: a private
# PulseAudio server with a null sink plays bench_audio_callback's BM_SdlDeviceRealTime (the
# match song and every effect asked for again each 10 ms tick, through SDL as the game plays
# them), and parec records what the sink played. A run of 64 or more frames of digital
# silence inside the recording is a dropout: the song and the effects never fall silent
# that long. Each run prints the dropouts and their total and longest length beside the
# device's own counts (late renders, dry spells, dry_ms: upper bounds from when the buffers
# were ready) and the server's count of times the stream was found empty.
#
#   bash bench/audio_underruns.sh --bench build/release/bench/bench_audio_callback --busy
#
# Options: --seconds N a run (60), --runs N (3), --busy keeps every core busy with a loop of
# its own in a session of its own (as another program started elsewhere would be: in the
# bench's session they would share its scheduling group and take its share), --env
# NAME=VALUE for the bench's environment (PULSE_LATENCY_MSEC=6, say, for SDL's own buffer).
# Needs pulseaudio and pulseaudio-utils (parec); the server is ended when the script ends.
set -euo pipefail

BENCH=""
SECONDS_A_RUN=60
RUNS=3
BUSY=0
BENCH_ENV=()
while [ $# -gt 0 ]; do
    case "$1" in
    --bench) BENCH="$2"; shift 2 ;;
    --seconds) SECONDS_A_RUN="$2"; shift 2 ;;
    --runs) RUNS="$2"; shift 2 ;;
    --busy) BUSY=1; shift ;;
    --env) BENCH_ENV+=("$2"); shift 2 ;;
    *) echo "audio_underruns.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
if [ -z "$BENCH" ] || [ ! -x "$BENCH" ]; then
    echo "audio_underruns.sh: --bench names the built bench_audio_callback" >&2
    exit 2
fi
for tool in pulseaudio parec od awk; do
    if ! command -v "$tool" >/dev/null; then
        echo "audio_underruns.sh: $tool is missing (Debian: pulseaudio, pulseaudio-utils)" >&2
        exit 2
    fi
done

DIR=$(mktemp -d)
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$DIR"
}
trap cleanup EXIT

cat >"$DIR/default.pa" <<EOF
load-module module-null-sink sink_name=bench rate=44100
load-module module-native-protocol-unix auth-anonymous=1 socket=$DIR/native
set-default-sink bench
EOF
XDG_RUNTIME_DIR="$DIR" HOME="$DIR" pulseaudio -n -F "$DIR/default.pa" --daemonize=no \
    --exit-idle-time=-1 --use-pid-file=no --log-level=debug --log-target="file:$DIR/server.log" \
    >/dev/null 2>&1 &
PIDS+=($!)
export PULSE_SERVER="unix:$DIR/native"
for _ in $(seq 50); do
    [ -S "$DIR/native" ] && break
    sleep 0.1
done

if [ "$BUSY" = 1 ]; then
    for _ in $(seq "$(nproc)"); do
        setsid sh -c 'while :; do :; done' &
        PIDS+=($!)
    done
fi

for run in $(seq "$RUNS"); do
    before=$(wc -l <"$DIR/server.log")
    parec --device=bench.monitor --format=s16le --rate=44100 --channels=2 --raw >"$DIR/played.raw" &
    recorder=$!
    sleep 0.5
    counts=$(env "${BENCH_ENV[@]}" SDL_AUDIODRIVER=pulseaudio ZANBIT_BENCH_AUDIO_SECONDS="$SECONDS_A_RUN" \
        "$BENCH" --benchmark_filter=BM_SdlDeviceRealTime 2>&1 | grep -o 'callback_frames=.*' || true)
    kill "$recorder"
    wait "$recorder" 2>/dev/null || true
    empty=$(tail -n +"$before" "$DIR/server.log" | grep -c 'Implicit underrun' || true)
    # Frames as "left right" pairs. The silence before the bench's sound starts and after it
    # stops is no dropout: counting starts at the first sound, and a run counts when sound
    # follows it.
    dropouts=$(od -An -v -t d2 -w4 "$DIR/played.raw" | awk '
        $1 == 0 && $2 == 0 { if (started) run++; next }
        { if (run >= 64) { k++; t += run; if (run > m) m = run } run = 0; started = 1; n++ }
        END { printf "dropouts=%d dropout_ms=%.1f longest_ms=%.1f", k, t * 1000 / 44100, m * 1000 / 44100 }')
    echo "run $run: $dropouts server_found_empty=$empty $counts"
done
