#!/bin/bash
# Runs every fuzz target at once for the given seconds, each from its kept corpus, with new
# inputs kept in the build folder; fails when any target finds an input that breaks its
# property (the input is left in BUILD/fuzz-findings/<target>/).
#
#   fuzz/run_fuzz.sh BUILD_FOLDER SECONDS
set -uo pipefail
build=$(cd "$1" && pwd)  # absolute: the properties change the working directory
seconds=$2
source_dir="$(cd "$(dirname "$0")" && pwd)"
targets=(text_input dos_path search_list env_value colour_writer record_file)

pids=()
for target in "${targets[@]}"; do
    work="$build/fuzz-corpus/$target"
    findings="$build/fuzz-findings/$target"
    mkdir -p "$work" "$findings"
    "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" -print_final_stats=1 \
        "$work" "$source_dir/corpus/$target" >"$build/fuzz-$target.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        stats=$(grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/fuzz-$target.log" | tail -2 | tr '\n' ' ')
        echo "fuzz $target: ok ($stats)"
    else
        echo "fuzz $target: FAILED, see $build/fuzz-$target.log and $build/fuzz-findings/$target/"
        tail -30 "$build/fuzz-$target.log"
        failed=1
    fi
done
exit $failed
