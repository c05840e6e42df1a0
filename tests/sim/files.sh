#!/bin/sh
# Files that are not what they should be: the driver neither hangs nor grows, it says what it
# found as the game does and goes on (a settings file) or ends with status 1 (the enemy data).
# Every run has a bound; a run that reaches it counts as hung and fails.
#   files.sh SIM RESDIR
set -u
sim=$1 resdir=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# fresh: a folder of its own with both files as the game ships them.
fresh() {
    cd "$work" && rm -rf case && mkdir case && cd case || exit 2
    cp "$resdir/Enemy.dat" "$here/Zanbit.ini" .
}

# expect NAME STATUS TEXT: a short run must end with STATUS and say TEXT on standard error.
expect() {
    name=$1 want=$2 text=$3
    timeout 120 "$sim" --ticks 10 > out.txt 2> err.txt
    got=$?
    if [ "$got" -eq 124 ]; then
        echo "$name: the driver hung"
        failed=1
    elif [ "$got" -ne "$want" ]; then
        echo "$name: status $got (want $want):"
        cat err.txt
        failed=1
    elif [ -n "$text" ] && ! grep -qF -- "$text" err.txt; then
        echo "$name: standard error does not say \"$text\":"
        cat err.txt
        failed=1
    fi
}

fresh; rm Zanbit.ini; mkfifo Zanbit.ini
expect "a named pipe as Zanbit.ini" 0 "Zanbit.ini: cannot read: not a regular file; using the default settings"
fresh; rm Zanbit.ini; mkdir Zanbit.ini
expect "a directory as Zanbit.ini" 0 "Zanbit.ini: cannot read: Is a directory; using the default settings"
fresh; rm Zanbit.ini; ln -s /dev/zero Zanbit.ini
expect "a link to /dev/zero as Zanbit.ini" 0 "Zanbit.ini: cannot read: not a regular file"
fresh; rm Zanbit.ini; truncate -s 1G Zanbit.ini
expect "a gigabyte Zanbit.ini without a line end" 0 "Zanbit.ini: 1 of 22 lines"
fresh; : > Zanbit.ini
expect "an empty Zanbit.ini" 0 "Zanbit.ini: the file is empty; using the default settings"

fresh; rm Enemy.dat; mkfifo Enemy.dat
expect "a named pipe as Enemy.dat" 1 "ファイルを読み込めません (not a regular file)。"
fresh; rm Enemy.dat; mkdir Enemy.dat
expect "a directory as Enemy.dat" 1 "ファイルを読み込めません (Is a directory)。"
fresh; rm Enemy.dat; ln -s /dev/zero Enemy.dat
expect "a link to /dev/zero as Enemy.dat" 1 "ファイルを読み込めません (not a regular file)。"
# Past the longest table nothing is read: a good file grown to a gigabyte still plays.
fresh; truncate -s 1G Enemy.dat
expect "a gigabyte Enemy.dat" 0 ""
exit $failed
