#!/usr/bin/env bash
# The one play command: installs what is missing, builds the release and starts the game in
# its data folder (~/.local/share/zanbit, or $XDG_DATA_HOME/zanbit), which holds
# "Enemy.dat" (refreshed from the build every time) and "Zanbit.ini" (copied only when there
# is none, so a player's settings stay).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc 2>/dev/null || echo 2)"

bash "$root/scripts/setup.sh" build play
cmake --preset release
if ! cmake --build --preset release -j "$jobs"; then
    echo "play: the build did not finish; starting what it made" >&2
fi

build="$root/build/release"
res="$build/res"
data="${XDG_DATA_HOME:-$HOME/.local/share}/zanbit"
mkdir -p "$data"
if [ -f "$res/Enemy.dat" ]; then
    cp "$res/Enemy.dat" "$data/Enemy.dat"
fi
if [ -f "$res/Zanbit.ini" ] && [ ! -f "$data/Zanbit.ini" ]; then
    cp "$res/Zanbit.ini" "$data/Zanbit.ini"
fi
if [ -f "$res/Zanbit.html" ]; then
    cp "$res/Zanbit.html" "$data/Zanbit.html"
fi

cd "$data"
if [ -x "$build/zanbit" ]; then
    exec "$build/zanbit"
fi
if [ -x "$build/zanbit-sim" ]; then
    # Until the window exists: ten seconds of the game run headless, with a few pictures.
    shots="$data/demo"
    mkdir -p "$shots"
    echo "The game window is not built yet; running 1000 ticks of the game headless."
    if "$build/zanbit-sim" --ticks 1000 --png "$shots" --png-ticks 50,300,600,1000 --bench; then
        echo "Pictures of the run: $shots"
        exit 0
    fi
    exec "$build/zanbit-sim" --ticks 1000 --bench
fi
echo "Neither the game window nor the headless driver is built yet. Built so far:"
find "$build" -maxdepth 1 -type f -perm -u+x -printf '  %f\n' | sort
echo "  res/: $(ls "$res" 2>/dev/null | wc -l) generated files in $res"
