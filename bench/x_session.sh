# Sourced by the window benchmarks: starts a private X display (Xvfb, 1280x1024) with openbox,
# as the end-to-end tests use, and points the game's folders into $WORK. Expects WORK (a
# scratch folder) and PIDS (the processes to end on exit); sets XVFB to the server's id.
start_x_session() {
    local n
    DISPLAY_NUMBER=""
    for n in $(seq 90 99); do
        if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then
            DISPLAY_NUMBER=$n
            break
        fi
    done
    [[ -n "$DISPLAY_NUMBER" ]] || { echo "no free X display" >&2; exit 1; }
    Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFB=$!
    PIDS+=("$XVFB")
    export DISPLAY=":$DISPLAY_NUMBER"
    for _ in $(seq 100); do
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
