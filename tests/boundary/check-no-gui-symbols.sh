#!/bin/sh
# check-no-gui-symbols.sh <nm> <GUI library> <a GUI-side library> <engine libraries...>
#
# Fails when an engine library uses a symbol that the GUI part of the
# framework defines. The GUI-side library (which must use some) shows that
# the comparison finds such symbols at all.
set -eu
nm="$1"; gui="$2"; guiSide="$3"; shift 3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$nm" -g --defined-only --format=posix "$gui" 2>/dev/null | awk 'NF >= 2 && $2 != "U" { print $1 }' | sort -u > "$work/gui"
if [ ! -s "$work/gui" ]; then
    echo "no symbols read from $gui" >&2
    exit 1
fi

uses() { "$nm" -u --format=posix "$1" 2>/dev/null | awk '{ print $1 }' | sort -u; }

uses "$guiSide" | comm -12 - "$work/gui" > "$work/control"
if [ ! -s "$work/control" ]; then
    echo "the check is blind: $guiSide uses nothing of $gui" >&2
    exit 1
fi

status=0
for lib in "$@"; do
    uses "$lib" | comm -12 - "$work/gui" > "$work/found"
    if [ -s "$work/found" ]; then
        echo "$(basename "$lib") uses the GUI part of the framework:" >&2
        c++filt < "$work/found" | head -20 >&2
        status=1
    else
        echo "$(basename "$lib"): no GUI symbols"
    fi
done
exit $status
