#!/bin/sh
# The match's ticks allocate nothing, the end of a round and the next round included.
#   noalloc.sh SIM RESDIR SCRIPT TICKS
set -eu
sim=$1 resdir=$2 script=$3 ticks=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$resdir/Enemy.dat" "$here/Zanbit.ini" "$work/"
cd "$work"
"$sim" --ticks "$ticks" --input "$script" --check-alloc --bench
