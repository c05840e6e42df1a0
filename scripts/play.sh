#!/usr/bin/env bash
# The one play command: installs what is missing, builds the release and starts the game. The
# game keeps its files in its own folder (~/.local/share/zanbit, or $XDG_DATA_HOME/zanbit),
# which it makes and fills by itself wherever it is started from.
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

game="$root/build/release/zanbit"
if [ -x "$game" ]; then
    exec "$game"
fi
echo "play: $game is missing after the build" >&2
exit 1
