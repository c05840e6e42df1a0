#!/usr/bin/env bash
# Installs the Debian packages the given lists name and the machine lacks.
#   bash scripts/setup.sh build test    -> scripts/packages-build.txt + packages-test.txt
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
lists=("$@")
if [ ${#lists[@]} -eq 0 ]; then
    lists=(build)
fi

wanted=()
for list in "${lists[@]}"; do
    file="$here/packages-$list.txt"
    if [ ! -f "$file" ]; then
        echo "setup: no package list $file" >&2
        exit 2
    fi
    while read -r line; do
        line="${line%%#*}"
        line="$(echo "$line" | tr -d '[:space:]')"
        [ -n "$line" ] && wanted+=("$line")
    done <"$file"
done

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        # Each package once, even when two lists name it.
        case " ${missing[*]:-} " in
        *" $pkg "*) ;;
        *) missing+=("$pkg") ;;
        esac
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all ${#wanted[@]} packages of (${lists[*]}) are installed"
    exit 0
fi

echo "setup: installing ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "setup: these packages are missing and there is no sudo: ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
