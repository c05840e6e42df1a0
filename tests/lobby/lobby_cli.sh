#!/bin/sh
# zanbit-lobby's command line: help and version exit 0, every refused option 2 with one line
# naming it, and a lobby that cannot listen 1.
lobby="$1"
failed=0
expect() {
    want="$1"
    shift
    out="$("$lobby" "$@" 2>&1)"
    got=$?
    if [ "$got" -ne "$want" ]; then
        echo "zanbit-lobby $*: exit $got, wanted $want: $out"
        failed=1
    fi
    printf '%s\n' "$out"
}
expect 0 --help | grep -q -- "--redis" || { echo "--help does not list --redis"; failed=1; }
expect 0 --version | grep -qx "zanbit-lobby [0-9.]*" || { echo "--version says no version"; failed=1; }
for bad in "--bogus" "--room-ttl 5" "--room-ttl x" "--max-rooms 0" "--max-rooms 3001" \
    "--listen host:0" "--listen host:x" "--redis http://x" "--listen"; do
    # shellcheck disable=SC2086
    expect 2 $bad | head -n 1 | grep -q "^zanbit-lobby: " || { echo "$bad: no one-line reason"; failed=1; }
done
expect 1 --redis unix:/nonexistent/redis.sock | grep -q "cannot reach Redis" ||
    { echo "an unreachable Redis is not said"; failed=1; }
exit "$failed"
