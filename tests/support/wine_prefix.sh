#!/bin/bash
# Makes the Windows build's own wine prefix once: the system wine needs (its C:), with no PATH
# of its own in the registry, so a program's PATH is exactly the one it is given.
# Usage: wine_prefix.sh PREFIX
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all
if [ ! -f "$prefix/.zorbu-ready" ]; then
    rm -rf "$prefix"
    wineboot -i >/dev/null 2>&1
    wine reg delete 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' \
        /v PATH /f >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.zorbu-ready"
fi
