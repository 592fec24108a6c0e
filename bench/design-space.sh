#!/usr/bin/env bash
# Designs per second of sweeps and batch files with one job and with every core, and peak
# memory at 10^4 and 10^6 designs. Not a test: it reports.
#   bench/design-space.sh [path/to/varnesk-cli]
# Needs /usr/bin/time (Debian package "time"). Environment: RUNS (best of, default 3),
# DESIGNS (sweep and batch size for the speed figures, default 20000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-${VARNESK_BUILD:-$root/build}/bin/varnesk-cli}
runs=${RUNS:-3}
designs=${DESIGNS:-20000}
[ -x "$cli" ] || { echo "no varnesk-cli at $cli; build it first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }
cores=$(nproc)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The words of a full design: the part choice where the page has it.
words=(design verify)
if "$cli" psr choose >/dev/null 2>&1 || [ $? -eq 3 ]; then words=(design choose verify); fi

# A grid of about n designs over the reflected voltage, the flux density and the output
# current of the PSR page.
sweep() { # n
    local n=$1 a b c
    a=$(awk -v n="$n" 'BEGIN { printf "%d", int(n ^ (1 / 3) + 0.5) }')
    b=$a
    c=$(((n + a * b - 1) / (a * b)))
    echo --sweep "Vor=60:100:$a" --sweep "Bm=2500:3400:$b" --sweep "Io=0.2:0.8:$c"
}

# The same designs as a file for batch mode.
batchFile() { # n file
    "$cli" psr $(sweep "$1") >"$work/grid.csv" 2>/dev/null
    awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "Vor" || $i == "Bm" || $i == "Io") col[++k] = i }
             { print $col[1] "," $col[2] "," $col[3] }' "$work/grid.csv" >"$2"
}

measure() { # label count input args...
    # Best of the runs by wall time: parallel work shows only there. CPU time beside it.
    local label=$1 count=$2 input=$3 best="" cpu="" rss=0
    shift 3
    for _ in $(seq "$runs"); do
        /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$cli" "$@" <"$input" >/dev/null 2>"$work/err" || [ $? -eq 3 ]
        read -r seconds user system kb < <(tail -n 1 "$work/time")
        if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$seconds
            cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
        fi
        [ "$kb" -gt "$rss" ] && rss=$kb
    done
    awk -v l="$label" -v n="$count" -v w="$best" -v c="$cpu" -v m="$rss" 'BEGIN {
        printf "%-42s wall %7.2f s %9.0f designs/s | cpu %7.2f s | peak RSS %6.1f MiB\n",
            l, w, (w > 0 ? n / w : 0), c, m / 1024 }'
}

echo "varnesk-cli: $cli; $cores cores; words: ${words[*]}; best of $runs runs; load: $(cut -d' ' -f1-3 /proc/loadavg)"
batchFile "$designs" "$work/batch.csv"
count=$(($(wc -l <"$work/batch.csv") - 1))
for jobs in 1 "$cores"; do
    measure "sweep of $count, --jobs $jobs" "$count" /dev/null psr $(sweep "$designs") --jobs "$jobs" "${words[@]}"
    measure "sweep of $count --json, --jobs $jobs" "$count" /dev/null psr $(sweep "$designs") --json --jobs "$jobs" "${words[@]}"
    measure "batch of $count rows, --jobs $jobs" "$count" "$work/batch.csv" psr --batch --jobs "$jobs" "${words[@]}"
done
runs=1
for n in 10000 1000000; do
    batchFile "$n" "$work/memory.csv"
    count=$(($(wc -l <"$work/memory.csv") - 1))
    measure "memory: sweep of $count, --jobs $cores" "$count" /dev/null psr $(sweep "$n") --jobs "$cores" "${words[@]}"
    measure "memory: batch of $count rows, --jobs $cores" "$count" "$work/memory.csv" psr --batch --jobs "$cores" "${words[@]}"
done
