# Sourced by the window benchmarks: starts a private X display (Xvfb, 1280x1024) with openbox,
# as the end-to-end tests use, and points the game's folders into $WORK. Expects WORK (a
# scratch folder) and PIDS (the processes to end on exit); sets XVFB to the server's id.
start_x_session() {
    local said="$WORK/xvfb-display" number=""
    # The server claims a free display number itself and writes it, with a newline, to the
    # descriptor given to -displayfd: a number picked here because it looked free raced with
    # other servers starting at the same time.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$said" >/dev/null 2>&1 &
    XVFB=$!
    PIDS+=("$XVFB")
    for _ in $(seq 300); do
        # Whole once the newline is there: $(...) drops it, so the last byte reads empty.
        if [[ -s "$said" && -z "$(tail -c 1 "$said")" ]]; then
            number=$(head -n 1 "$said")
            break
        fi
        kill -0 "$XVFB" 2>/dev/null || break
        sleep 0.1
    done
    [[ "$number" =~ ^[0-9]+$ ]] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$number"
    for _ in $(seq 300); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    mkdir -m 700 "$WORK/runtime"
    export XDG_RUNTIME_DIR="$WORK/runtime" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb
    # The game enters <XDG_DATA_HOME>/zanbit wherever it starts: the caller prepares it.
    export XDG_DATA_HOME="$WORK"
    unset WAYLAND_DISPLAY
    openbox --sm-disable >/dev/null 2>&1 &
    PIDS+=("$!")
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
}
