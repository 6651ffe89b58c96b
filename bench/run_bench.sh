#!/bin/bash
# Times zorbu against the limit program on synthetic board trees and prints one table.
# Usage: bench/run_bench.sh BUILD_FOLDER (`make bench` builds Release in build-release first).
#
# Figures are whole-process wall times with the page cache warm, the median of BENCH_RUNS runs
# (default 9) after one warm-up, zorbu and the limit program taking turns. zorbu runs headless
# (a new session without a controlling terminal, standard input and output not a terminal),
# except for the last section, which runs the many shape in a real terminal (tmux, 80 x 25).
# The trees are made under BUILD_FOLDER/bench-trees when missing and kept for later runs.
# Other knobs: BENCH_SHAPES (default "realistic large many"), BENCH_TMUX_RUNS (default 3).
set -euo pipefail

build=$(cd "${1:-build-release}" && pwd)
runs=${BENCH_RUNS:-9}
shapes=${BENCH_SHAPES:-realistic large many}
tmux_runs=${BENCH_TMUX_RUNS:-3}
trees=$build/bench-trees
zorbu=$build/zorbu
generate=$build/bench/make_bench_tree
limit=$build/bench/freedl_limit
timed=$build/bench/run_timed
peer=$(cd "$(dirname "$0")" && pwd)/freedl_peer.py
python=$(command -v python3 || true)

# The shapes: databases and records per database. many-1250 and many-2500 are cuts of the many
# shape that show how its time grows with the number of databases.
declare -A databases=([realistic]=20 [large]=200 [many]=5000 [many-1250]=1250 [many-2500]=2500)
declare -A records=([realistic]=500 [large]=5000 [many]=20 [many-1250]=20 [many-2500]=20)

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

# Times one shape; leaves one line per run in the files of $trees/results/SHAPE.
measure_shape() {
    local shape=$1 tree=$trees/$1 out=$trees/results/$1
    mkdir -p "$out"
    : >"$out/zorbu" ; : >"$out/limit" ; : >"$out/limit-large" ; : >"$out/peer"
    run_zorbu "$tree" >/dev/null
    run_limit "$tree" "$trees/$shape.limit.txt" >/dev/null
    run_limit "$tree" "$trees/$shape.limit-large.txt" --large-blocks >/dev/null
    [ -n "$python" ] && run_peer "$tree" "$trees/$shape.peer.txt" >/dev/null
    for ((run = 0; run < runs; run++)); do
        run_zorbu "$tree" >>"$out/zorbu"
        run_limit "$tree" "$trees/$shape.limit.txt" >>"$out/limit"
        run_limit "$tree" "$trees/$shape.limit-large.txt" --large-blocks >>"$out/limit-large"
        [ -n "$python" ] && run_peer "$tree" "$trees/$shape.peer.txt" >>"$out/peer"
    done
    local list
    for list in "$trees/$shape.limit.txt" "$trees/$shape.limit-large.txt" \
        ${python:+"$trees/$shape.peer.txt"}; do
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
    for shape in many-1250 many-2500; do ensure_tree "$shape" && scaling+=("$shape"); done
    scaling+=(many)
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

# ---- A folder of 200,000 names ---------------------------------------------------------------
# One database among 200,000 other names in its folder, looked up in another case: the kept
# listing of that folder is what the run's memory holds beyond its usual few KiB.

wide_kib=""
wide=$trees/wide
if [ ! -d "$wide" ] && [ "$(free_kib)" -gt 1048576 ]; then
    echo "making the wide tree in $wide ..." >&2
    "$generate" many "$wide" 1 >/dev/null
    (cd "$wide/bbs/data" && seq -f 'other%06g.dat' 0 199999 | xargs touch)
fi
if [ -d "$wide" ]; then
    wide_kib=$(for ((run = 0; run < 3; run++)); do run_zorbu "$wide"; done | column /dev/stdin 4 |
        maximum)
    echo
    echo "a folder of 200,001 names: zorbu's peak RSS $wide_kib KiB"
fi

# ---- Targets -------------------------------------------------------------------------------

echo
echo "targets (information only; a benchmark fails nothing):"
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "met" : "MISSED" }'; }
if [ -n "${zorbu_s[large]:-}" ]; then
    r=$(ratio "${zorbu_s[large]}" "${limit_s[large]}")
    echo "  large at most 1.2 x the limit:             $r  $(verdict "$r" 1.2)"
fi
if [ -n "${zorbu_s[many]:-}" ]; then
    r=$(ratio "${zorbu_s[many]}" "${limit_s[many]}")
    echo "  many at most 1.5 x the limit:              $r  $(verdict "$r" 1.5)"
    if [ "${peer_s[many]:-0}" != 0 ]; then
        r=$(ratio "${zorbu_s[many]}" "${peer_s[many]}")
        echo "  many at most 0.6 x the Python peer:        $r  $(verdict "$r" 0.6)"
    fi
    if [ -n "${zorbu_s[many-1250]:-}" ]; then
        r=$(awk -v a="${zorbu_s[many]}" -v b="${zorbu_s[many-1250]}" 'BEGIN { printf "%.2f", (a / 5000) / (b / 1250) }')
        echo "  many linear (time per database, 5000 / 1250): $r  $(verdict "$r" 1.25)"
    fi
    if [ -s "$trees/results/many/strace.txt" ]; then
        r=$(awk '$NF == "total" { printf "%.1f", $4 / 5000 }' "$trees/results/many/strace.txt")
        echo "  many at most 9 system calls a database:    $r  $(verdict "$r" 9)"
    fi
fi
peak=0
for shape in "${timed_shapes[@]}"; do [ "${rss_kib[$shape]}" -gt "$peak" ] && peak=${rss_kib[$shape]}; done
echo "  peak RSS at most 4096 KiB:                 $peak KiB  $(verdict "$peak" 4096)"
if [ -n "$wide_kib" ]; then
    echo "  a folder of 200,000 names at most 8192 KiB: $wide_kib KiB  $(verdict "$wide_kib" 8192)"
fi
if [ -n "${rss_kib[large]:-}" ] && [ -n "${rss_kib[realistic]:-}" ]; then
    r=$(awk -v a="${rss_kib[large]}" -v b="${rss_kib[realistic]}" 'BEGIN { d = a / b - 1; if (d < 0) d = -d; printf "%.1f", d * 100 }')
    echo "  RSS realistic and large within 5%:         $r%  $(verdict "$r" 5)"
fi
if [ -n "$tmux_s" ]; then
    r=$(awk -v t="$tmux_s" -v h="${zorbu_s[many]}" 'BEGIN { printf "%.0f", (t / h - 1) * 100 }')
    echo "  drawing in tmux adds at most 50%:          $r%  $(verdict "$r" 50)"
fi
