#!/bin/sh
# Checks that the limit program makes zorbu's FREEDL.TXT byte for byte on the realistic tree.
# Usage: same_output.sh ZORBU MAKE_BENCH_HOST FREEDL_LIMIT RUN_TIMED WORK_FOLDER
set -eu
zorbu=$1 generate=$2 limit=$3 timed=$4 work=$5
rm -rf "$work" "$work.partial"
mkdir -p "$(dirname "$work")"
"$generate" realistic "$work/tree"
tree="$work/tree"
(cd "$tree/bbs" && DOSDRIVE_C="$tree" "$timed" --headless --output "$work/stop-line.txt" \
    --result "$work/zorbu-run.txt" -- "$zorbu") || {
    echo "zorbu failed: $(cat "$work/stop-line.txt" 2>/dev/null)"
    exit 1
}
for blocks in "" --large-blocks; do
    "$limit" $blocks "$tree/bbs/text" "$tree/bbs" "$tree/bbs/data" "$work/limit.txt"
    if ! cmp "$tree/bbs/text/FREEDL.TXT" "$work/limit.txt"; then
        echo "freedl_limit ${blocks:-(128-byte blocks)} makes another list than zorbu"
        exit 1
    fi
done
echo "freedl_limit matches zorbu: $(wc -c <"$work/limit.txt") bytes"
