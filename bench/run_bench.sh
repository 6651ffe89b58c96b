#!/bin/bash
# Times zorbu against the limit program on synthetic board trees and prints one table.
# Usage: bench/run_bench.sh BUILD_FOLDER (`make bench` builds Release in build-release first).
#
# Figures are whole-process wall times with the page cache warm, the median of BENCH_RUNS runs
# (default 9) after one warm-up, zorbu and the limit program taking turns. zorbu runs headless
# (a new session without a controlling terminal, standard input and output not a terminal),
# except for the last section, which runs the many shape in a real terminal (tmux, 80 x 25).
# The trees are made under BUILD_FOLDER/bench-trees when missing and kept for later runs.
# Other knobs: BENCH_SHAPES (default "realistic large many"), BENCH_TMUX_RUNS (default 3),
# BENCH_SCALE=0 to leave out the 50,000-database tree and the folders of 500,000 and 1,000,000
# names (some 700 MB and 1.5 million files, made once).
set -euo pipefail

build=$(cd "${1:-build-release}" && pwd)
runs=${BENCH_RUNS:-9}
shapes=${BENCH_SHAPES:-realistic large many}
tmux_runs=${BENCH_TMUX_RUNS:-3}
scale=${BENCH_SCALE:-1}
trees=$build/bench-trees
zorbu=$build/zorbu
generate=$build/bench/make_bench_tree
limit=$build/bench/freedl_limit
timed=$build/bench/run_timed
peer=$(cd "$(dirname "$0")" && pwd)/freedl_peer.py
python=$(command -v python3 || true)

# The shapes: databases and records per database. many-N are cuts and a multiple of the many
# shape that show how its time grows with the number of databases.
declare -A databases=([realistic]=20 [large]=200 [many]=5000 [many-500]=500 [many-1250]=1250
    [many-2500]=2500 [many-50000]=50000)
declare -A records=([realistic]=500 [large]=5000 [many]=20 [many-500]=20 [many-1250]=20
    [many-2500]=20 [many-50000]=20)

# Only the trees' own drive mapping counts.
while read -r variable; do unset "$variable"; done < <(compgen -e | grep '^DOSDRIVE_' || true)

for program in "$zorbu" "$generate" "$limit" "$timed"; do
    [ -x "$program" ] || { echo "missing $program: build the Release folder first" >&2; exit 1; }
done
mkdir -p "$trees"

free_kib() { df -Pk "$trees" | awk 'NR == 2 { print $4 }'; }

# Makes a tree when it is missing; the large one only when the disk can hold it and its lists.
ensure_tree() {
    local shape=$1 tree=$trees/$1
    [ -d "$tree" ] && return 0
    local need_kib=$(( databases[$shape] * records[$shape] * 582 / 1024 * 12 / 10 + 65536 ))
    if [ "$(free_kib)" -lt "$need_kib" ]; then
        echo "not enough disk for the $shape tree ($((need_kib / 1024)) MiB): skipped" >&2
        return 1
    fi
    echo "making the $shape tree in $tree ..." >&2
    case $shape in
        many-*) "$generate" many "$tree" "${shape#many-}" ;;
        *) "$generate" "$shape" "$tree" ;;
    esac || { echo "making the $shape tree failed" >&2; exit 1; }
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -g | tail -n 1; }

# One headless zorbu run in a tree: "wall user system peak_rss_kib status".
run_zorbu() {
    local tree=$1 line
    line=$(cd "$tree/bbs" && DOSDRIVE_C="$tree" "$timed" --headless --output "$trees/stop-line.txt" \
        -- "$zorbu") || {
        echo "zorbu failed in $tree: $(cat "$trees/stop-line.txt")" >&2
        exit 1
    }
    echo "$line"
}

run_limit() {
    local tree=$1 output=$2
    shift 2
    "$timed" -- "$limit" "$@" "$tree/bbs/text" "$tree/bbs" "$tree/bbs/data" "$output"
}

ms() { awk -v s="$1" 'BEGIN { printf "%.1f", s * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Times one shape; leaves one line per run in the files of $trees/results/SHAPE. A cut of the
# many shape is timed against the limit program alone.
measure_shape() {
    local shape=$1 tree=$trees/$1 out=$trees/results/$1 full=1 with_peer=$python
    [[ $shape == many-* ]] && { full=0; with_peer=""; }
    mkdir -p "$out"
    : >"$out/zorbu" ; : >"$out/limit" ; : >"$out/limit-large" ; : >"$out/peer"
    run_zorbu "$tree" >/dev/null
    run_limit "$tree" "$trees/$shape.limit.txt" >/dev/null
    [ "$full" = 1 ] && run_limit "$tree" "$trees/$shape.limit-large.txt" --large-blocks >/dev/null
    [ -n "$with_peer" ] && run_peer "$tree" "$trees/$shape.peer.txt" >/dev/null
    for ((run = 0; run < runs; run++)); do
        run_zorbu "$tree" >>"$out/zorbu"
        run_limit "$tree" "$trees/$shape.limit.txt" >>"$out/limit"
        [ "$full" = 1 ] && run_limit "$tree" "$trees/$shape.limit-large.txt" --large-blocks \
            >>"$out/limit-large"
        [ -n "$with_peer" ] && run_peer "$tree" "$trees/$shape.peer.txt" >>"$out/peer"
    done
    local list
    for list in "$trees/$shape.limit.txt" ${with_peer:+"$trees/$shape.peer.txt"} \
        $([ "$full" = 1 ] && echo "$trees/$shape.limit-large.txt"); do
        if ! cmp -s "$tree/bbs/text/FREEDL.TXT" "$list"; then
            echo "zorbu's FREEDL.TXT and $list differ: the figures for $shape mean nothing" >&2
            exit 1
        fi
    done
}

column() { awk -v c="$2" '{ print $c }' "$1"; }

run_peer() {
    local tree=$1 output=$2
    "$timed" -- "$python" "$peer" "$tree/bbs/text" "$tree/bbs" "$tree/bbs/data" "$output"
}

# zorbu's system calls in one untimed run under strace: "total per_database per_record top...".
count_syscalls() {
    local shape=$1 tree=$trees/$1 report=$trees/results/$1/strace.txt
    (cd "$tree/bbs" && DOSDRIVE_C="$tree" "$timed" --headless -- strace -c -o "$report" "$zorbu") \
        >/dev/null
    local total top
    total=$(awk '$NF == "total" { print $4 }' "$report")
    top=$(awk '$NF != "total" && $4 ~ /^[0-9]+$/ { print $4, $NF }' "$report" | sort -nr | head -n 6 |
        awk -v d="${databases[$shape]}" '{ printf " %s %.1f", $2, $1 / d }')
    awk -v t="$total" -v d="${databases[$shape]}" -v r="$(( databases[$shape] * records[$shape] ))" \
        -v top="$top" 'BEGIN { printf "%8d %10.1f %10.3f  %s\n", t, t / d, t / r, top }'
}

# One run of the many shape in a tmux pane of 80 x 25 on a private server; prints its wall time.
socket=zorbu-bench-$$
stop_tmux() { tmux -L "$socket" kill-server 2>/dev/null || true; }
run_in_tmux() {
    local tree=$1 run=$2 result=$trees/results/tmux-$2.txt deadline
    rm -f "$result"
    tmux -L "$socket" -f "$trees/tmux.conf" new-session -d -s "run$run" -x 80 -y 25 \
        -c "$tree/bbs" -e "DOSDRIVE_C=$tree" -e LC_ALL=C.UTF-8 "$timed" --result "$result" -- "$zorbu"
    deadline=$(( SECONDS + 120 ))
    until [ "$(tmux -L "$socket" display -p -t "run$run" '#{pane_dead}')" = 1 ]; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "zorbu did not end in tmux within 120 s" >&2
            exit 1
        fi
        sleep 0.02
    done
    if ! tmux -L "$socket" capture-pane -p -t "run$run" | grep -q 'Database: Complete!'; then
        echo "zorbu did not draw its final status in tmux:" >&2
        tmux -L "$socket" capture-pane -p -t "run$run" >&2
        exit 1
    fi
    tmux -L "$socket" kill-session -t "run$run"
    column "$result" 1
}

# ---- Trees and runs ------------------------------------------------------------------------

timed_shapes=()
for shape in $shapes; do
    ensure_tree "$shape" && timed_shapes+=("$shape")
done
scaling=()
if [[ " ${timed_shapes[*]} " == *" many "* ]]; then
    for shape in many-500 many-1250 many-2500; do ensure_tree "$shape" && scaling+=("$shape"); done
    scaling+=(many)
    if [ "$scale" = 1 ] && ensure_tree many-50000; then scaling+=(many-50000); fi
fi

measured=" "
for shape in "${timed_shapes[@]}" "${scaling[@]}"; do
    [[ $measured == *" $shape "* ]] && continue
    echo "timing $shape ..." >&2
    measure_shape "$shape"
    measured+="$shape "
done

# ---- Table ---------------------------------------------------------------------------------

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo
echo "zorbu against the limit program: $(nproc) x ${cpu:-unknown CPU}, $(uname -sr)"
echo "median of $runs runs after a warm-up, page cache warm, zorbu headless; limit = same list"
echo "in zorbu's 128-byte blocks, limit 1M = the same in 1 MiB blocks; all lists identical"
echo
printf '%-10s %9s %9s %10s %10s %7s %10s %7s %9s %7s %10s\n' shape databases records "zorbu ms" \
    "limit ms" ratio "limit1M ms" ratio "peer ms" ratio "peak RSS"
declare -A zorbu_s limit_s peer_s rss_kib
for shape in $measured; do
    out=$trees/results/$shape
    zorbu_s[$shape]=$(column "$out/zorbu" 1 | median)
    limit_s[$shape]=$(column "$out/limit" 1 | median)
    large_s=$(column "$out/limit-large" 1 | median)
    peer_s[$shape]=$( [ -s "$out/peer" ] && column "$out/peer" 1 | median || echo 0)
    rss_kib[$shape]=$(column "$out/zorbu" 4 | maximum)
    [[ " ${timed_shapes[*]} " == *" $shape "* ]] || continue
    peer_ratio=-
    [ "${peer_s[$shape]}" != 0 ] && peer_ratio=$(ratio "${zorbu_s[$shape]}" "${peer_s[$shape]}")
    printf '%-10s %9d %9d %10s %10s %7s %10s %7s %9s %7s %6s KiB\n' "$shape" "${databases[$shape]}" \
        "$(( databases[$shape] * records[$shape] ))" "$(ms "${zorbu_s[$shape]}")" \
        "$(ms "${limit_s[$shape]}")" "$(ratio "${zorbu_s[$shape]}" "${limit_s[$shape]}")" \
        "$(ms "$large_s")" "$(ratio "${zorbu_s[$shape]}" "$large_s")" \
        "$(ms "${peer_s[$shape]}")" "$peer_ratio" "${rss_kib[$shape]}"
done

if [ ${#scaling[@]} -gt 1 ]; then
    echo
    echo "the many shape by its number of databases (20 records each):"
    printf '%-10s %9s %10s %12s %10s %12s %7s\n' shape databases "zorbu ms" "us/database" \
        "limit ms" "us/database" ratio
    for shape in "${scaling[@]}"; do
        printf '%-10s %9d %10s %12s %10s %12s %7s\n' "$shape" "${databases[$shape]}" \
            "$(ms "${zorbu_s[$shape]}")" \
            "$(awk -v s="${zorbu_s[$shape]}" -v d="${databases[$shape]}" 'BEGIN { printf "%.1f", s * 1e6 / d }')" \
            "$(ms "${limit_s[$shape]}")" \
            "$(awk -v s="${limit_s[$shape]}" -v d="${databases[$shape]}" 'BEGIN { printf "%.1f", s * 1e6 / d }')" \
            "$(ratio "${zorbu_s[$shape]}" "${limit_s[$shape]}")"
    done
fi

tmux_s=""
if [[ " ${timed_shapes[*]} " == *" many "* ]] && command -v tmux >/dev/null; then
    printf '%s\n' 'set -g remain-on-exit on' 'set -g remain-on-exit-format ""' \
        'set -g status off' 'set -g default-size 80x25' >"$trees/tmux.conf"
    trap stop_tmux EXIT
    for ((run = 0; run < tmux_runs; run++)); do run_in_tmux "$trees/many" "$run"; done \
        >"$trees/results/tmux"
    stop_tmux
    tmux_s=$(median <"$trees/results/tmux")
    echo
    echo "the many shape drawn in a terminal (tmux 80 x 25, median of $tmux_runs runs):"
    echo "  headless $(ms "${zorbu_s[many]}") ms, in tmux $(ms "$tmux_s") ms:" \
        "drawing adds $(awk -v t="$tmux_s" -v h="${zorbu_s[many]}" 'BEGIN { printf "%.0f", (t / h - 1) * 100 }')%"
fi

if command -v strace >/dev/null; then
    echo
    echo "zorbu's system calls (strace -c, one untimed run), and the most frequent per database:"
    printf '%-10s %8s %10s %10s   %s\n' shape total "per db" "per record" "calls per database"
    for shape in "${timed_shapes[@]}"; do
        printf '%-10s %s\n' "$shape" "$(count_syscalls "$shape")"
    done
fi

# ---- Folders of many names ---------------------------------------------------------------
# One database among N-1 other names in its folder, looked up in another case: the time, and
# the kept listing of that folder, which is what the run's memory holds beyond its usual few
# KiB. The names are "other%06g.dat", 15 bytes each.

# Makes a tree of one database among count names in all; false when the disk cannot hold it.
ensure_names_tree() {
    local tree=$1 count=$2
    [ -d "$tree" ] && return 0
    [ "$(free_kib)" -gt $(( count / 1024 * 8 + 1048576 )) ] || return 1
    echo "making a folder of $count names in $tree ..." >&2
    "$generate" many "$tree" 1 >/dev/null
    (cd "$tree/bbs/data" && seq -f 'other%06g.dat' 0 $(( count - 2 )) | xargs touch)
}

declare -A names_s names_kib
name_counts=(50000)
[ "$scale" = 1 ] && name_counts+=(1000000)
for count in "${name_counts[@]}"; do
    tree=$trees/names-$count
    ensure_names_tree "$tree" "$count" || continue
    for ((run = 0; run < 3; run++)); do run_zorbu "$tree"; done >"$trees/results/names-$count"
    names_s[$count]=$(column "$trees/results/names-$count" 1 | median)
    names_kib[$count]=$(column "$trees/results/names-$count" 4 | maximum)
done
if [ ${#names_s[@]} -gt 0 ]; then
    echo
    echo "one database among N names in its folder (median of 3 runs):"
    for count in "${!names_s[@]}"; do
        printf '  %8d names: %8s ms, peak RSS %6s KiB\n' "$count" "$(ms "${names_s[$count]}")" \
            "${names_kib[$count]}"
    done
fi
per_name=""
if [ -n "${names_kib[1000000]:-}" ] && [ -n "${names_kib[50000]:-}" ]; then
    per_name=$(awk -v a="${names_kib[1000000]}" -v b="${names_kib[50000]}" \
        'BEGIN { printf "%.1f", (a - b) * 1024 / 950000 - 15 }')
    echo "  a kept listing: $per_name bytes a name beyond the name's own 15"
fi

# ---- A folder that never rests --------------------------------------------------------------
# Another program makes and removes a lock file in DatabaseDir every millisecond: the many shape,
# and 1,000 databases among 500,000 names, each timed quiet and then churned (median of runs).

churn_ratio=""
crowd_ratio=""
churn_runs=${BENCH_CHURN_RUNS:-5}
time_quiet_and_churned() {
    local tree=$1 name=$2 churner
    for ((run = 0; run < churn_runs; run++)); do run_zorbu "$tree"; done >"$trees/results/$name-quiet"
    "$python" -c 'import os, sys, time
path = sys.argv[1]
while True:
    open(path, "w").close()
    os.unlink(path)
    time.sleep(0.001)' "$tree/bbs/data/busy.lck" &
    churner=$!
    sleep 0.2
    for ((run = 0; run < churn_runs; run++)); do run_zorbu "$tree"; done >"$trees/results/$name-churned"
    kill "$churner"
    wait "$churner" 2>/dev/null || true
    rm -f "$tree/bbs/data/busy.lck"
    local quiet churned
    quiet=$(column "$trees/results/$name-quiet" 1 | median)
    churned=$(column "$trees/results/$name-churned" 1 | median)
    last_ratio=$(ratio "$churned" "$quiet")
    echo "  $name: quiet $(ms "$quiet") ms, churned $(ms "$churned") ms: $last_ratio x"
}
if [ -n "$python" ] && [[ " ${timed_shapes[*]} " == *" many "* ]]; then
    echo
    echo "a lock file made and removed every millisecond in DatabaseDir:"
    time_quiet_and_churned "$trees/many" many
    churn_ratio=$last_ratio
    crowd=$trees/crowd
    if [ "$scale" = 1 ] && [ ! -d "$crowd" ] && [ "$(free_kib)" -gt 2097152 ]; then
        echo "making the crowd tree (1,000 databases among 500,000 names) in $crowd ..." >&2
        "$generate" many "$crowd" 1000 >/dev/null
        (cd "$crowd/bbs/data" && seq -f 'other%06g.dat' 0 498999 | xargs touch)
    fi
    if [ -d "$crowd" ]; then
        time_quiet_and_churned "$crowd" crowd
        crowd_ratio=$last_ratio
    fi
fi

# ---- The keeper that takes the watches' release ---------------------------------------------
# How long after zorbu's own end the process it leaves to retire its change notices is gone.

keeper_ms=""
if [[ " ${timed_shapes[*]} " == *" many "* ]]; then
    keeper_ms=$(for ((run = 0; run < 9; run++)); do
        (cd "$trees/many/bbs" && DOSDRIVE_C="$trees/many" "$timed" --headless --left-behind -- "$zorbu")
    done | column /dev/stdin 6 | maximum | awk '{ printf "%.1f", $1 * 1000 }')
    echo
    echo "the keeper that retires the change notices is gone at most $keeper_ms ms after the run" \
        "(9 runs of many)"
fi

# ---- Targets -------------------------------------------------------------------------------

echo
echo "targets (information only; a benchmark fails nothing):"
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "met" : "MISSED" }'; }
target() {  # target TEXT VALUE LIMIT
    [ -n "$2" ] && printf '  %-58s %8s  %s\n' "$1" "$2" "$(verdict "$2" "$3")"
    true
}
ratio_of() { [ -n "${zorbu_s[$1]:-}" ] && ratio "${zorbu_s[$1]}" "${limit_s[$1]}"; true; }
target "many at most 1.3 x the limit:" "$(ratio_of many)" 1.3
if [ -s "$trees/results/many/strace.txt" ]; then
    target "many at most 7 system calls a database:" \
        "$(awk '$NF == "total" { printf "%.1f", $4 / 5000 }' "$trees/results/many/strace.txt")" 7
fi
target "large at most 1.1 x the limit:" "$(ratio_of large)" 1.1
target "realistic at most 1.25 x the limit:" "$(ratio_of realistic)" 1.25
target "500 databases at most 1.5 x the limit:" "$(ratio_of many-500)" 1.5
if [ -n "${zorbu_s[many-50000]:-}" ]; then
    target "time a database at 50,000 at most 1.15 x at 5,000:" \
        "$(awk -v a="${zorbu_s[many-50000]}" -v b="${zorbu_s[many]}" 'BEGIN { printf "%.2f", (a / 50000) / (b / 5000) }')" 1.15
fi
if [ -n "$tmux_s" ]; then
    target "drawing in a terminal adds at most 10% on many:" \
        "$(awk -v t="$tmux_s" -v h="${zorbu_s[many]}" 'BEGIN { printf "%.0f", (t / h - 1) * 100 }')" 10
fi
target "churn at most 2 x the quiet run, many:" "$churn_ratio" 2
target "churn at most 2 x, 1,000 lookups among 500,000 names:" "$crowd_ratio" 2
peak=0
for shape in realistic large many; do
    [ -n "${rss_kib[$shape]:-}" ] && [ "${rss_kib[$shape]}" -gt "$peak" ] && peak=${rss_kib[$shape]}
done
target "peak RSS at most 4096 KiB (realistic, large, many):" "$peak" 4096
target "a kept listing at most 8 bytes a name beyond its own:" "$per_name" 8
target "the notices' keeper gone within 50 ms:" "$keeper_ms" 50
