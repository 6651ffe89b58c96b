#!/bin/sh
# The example systemd units pass `systemd-analyze verify` without a word: no unknown key, no
# unit missing, no bad value. It needs no running systemd. The program they start is taken from
# the build, as the examples name the installed one.
# Usage: units_test.sh SOURCE_FOLDER PROGRAM (exit 77, skipped, without systemd-analyze)
set -eu
source=$1
program=$2
command -v systemd-analyze >/dev/null || { echo "systemd-analyze is not installed" >&2; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

units="zorbu.service zorbu.timer zorbu.path zorbu-changed.timer"
for unit in $units; do
    sed "s|^ExecStart=/usr/bin/zorbu|ExecStart=$program|" "$source/examples/$unit" >"$scratch/$unit"
done
grep -q "^ExecStart=$program\$" "$scratch/zorbu.service" || { echo "no ExecStart" >&2; exit 1; }
said=$(cd "$scratch" && systemd-analyze verify --man=no $units 2>&1) || {
    echo "$said" >&2
    exit 1
}
[ -z "$said" ] || { echo "$said" >&2; exit 1; }
