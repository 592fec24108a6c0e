#!/usr/bin/env bash
# Counts the instructions varnesk-cli executes (valgrind's callgrind: the same count on every run,
# whatever else the machine does) for a single design with its build, for --core auto over the
# catalogue, and per design of a batch with build; with two programs, side by side with the change.
#   bench/instructions.sh build/bin/varnesk-cli [other/bin/varnesk-cli]
set -euo pipefail
[ $# -ge 1 ] || {
    echo "usage: $0 VARNESK-CLI [VARNESK-CLI]" >&2
    exit 2
}
command -v valgrind >/dev/null || {
    echo "$0: needs valgrind" >&2
    exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=200
{
    echo "Vo,Io"
    for i in $(seq 1 $rows); do echo "$((5 + i % 20)),$((1 + i % 3))"; done
} >"$work/designs.csv"

count() { # CLI ARGS...: instructions of one run
    local cli=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$work/out" "$cli" "$@" <"$work/input" >/dev/null 2>"$work/log" || true
    sed -n 's/^summary: //p' "$work/out"
}
charger=(ssr Vo=5 Io=2 Iocp=2.5 Vovp=6 Vf=0.45 ef=82 Vor=90 f=65 Bmax=3000 Krf=0.6)
printf '%-34s' "instructions"
for cli in "$@"; do printf '%16s' "$(basename "$(dirname "$(dirname "$(realpath "$cli")")")")"; done
echo
row() { # NAME INPUT DIVISOR ARGS...
    local name=$1 input=$2 divisor=$3
    shift 3
    cp "$input" "$work/input"
    printf '%-34s' "$name"
    for cli in "${clis[@]}"; do printf '%16d' $(($(count "$cli" "$@") / divisor)); done
    echo
}
clis=("$@")
row "single design, ETD 34, build" /dev/null 1 "${charger[@]}" --core 'ETD 34' design choose verify build --json
row "single design, --core auto" /dev/null 1 "${charger[@]}" --core auto design choose verify build --json
row "per batch row with build" "$work/designs.csv" "$rows" ssr --batch --jobs 1 --core 'ETD 34' design choose verify build
row "per batch row without build" "$work/designs.csv" "$rows" ssr --batch --jobs 1 design choose verify
