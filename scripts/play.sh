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
# Only the game and what it embeds; the tests are the test command's business.
if ! cmake --build --preset release -j "$jobs" --target zanbit; then
    echo "play: the game did not build; see the messages above" >&2
    exit 1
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
echo "play: $build/zanbit is missing after the build" >&2
exit 1
