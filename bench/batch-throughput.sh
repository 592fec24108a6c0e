#!/usr/bin/env bash
# Rows per second and peak memory of `varnesk-cli PAGE --batch design verify` on generated
# 100 000-row files of each page (and of design, choose, verify and build on a tenth of them),
# pinned to one core. Not a test: it reports.
#   bench/batch-throughput.sh [path/to/varnesk-cli] [rows]
# Needs /usr/bin/time (Debian package "time").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-${VARNESK_BUILD:-$root/build}/bin/varnesk-cli}
rows=${2:-100000}
runs=${RUNS:-3}
[ -x "$cli" ] || { echo "no varnesk-cli at $cli; build it first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }
pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Varied designs around each page's defaults: every input scaled by its own random factor,
# whole turn counts for the chosen windings, a few texts that stop a chain.
generate() { # page rows seed
    awk -v page="$1" -v rows="$2" -v seed="$3" 'BEGIN {
        srand(seed)
        if (page == "psr") {
            n = split("ACVmin ACVmax Vo Io efficiency f Vf Vor Bm Ae Vcc Vthoc Kt Vref C Rdown Vocc zNp zNs zNf zLp zRs zRdown", name, " ")
            split("90 264 26.5 0.45 85 44 0.1 85 3300 35 15 0.75 2 4.05 0.9 56 0.15 96 30 17 1.6 1.2 56", base, " ")
        } else {
            n = split("Vacmin Vacmax Vacuvp Vo Vovp Io Iocp Vf ef Vor f Bmax Ae Vcc Vth_oc Krf zNp zNs zNf zLp zRs zRdown zRup", name, " ")
            split("90 264 80 12 15 5 6 0.15 90 109 65 3450 130 14 0.75 0.52 27 3 4 0.65 0.3621 20 120", base, " ")
        }
        line = name[1]; for (i = 2; i <= n; i++) line = line "," name[i]; print line
        for (r = 0; r < rows; r++) {
            line = ""
            for (i = 1; i <= n; i++) {
                v = base[i] * (0.5 + rand())
                if (name[i] ~ /^zN/) text = sprintf("%d", v + 1)
                else text = sprintf("%.*g", 2 + int(rand() * 6), v)
                if (rand() < 0.0005) text = "x"
                line = (i == 1) ? text : line "," text
            }
            print line
        }
    }'
}

measure() { # label args... ; input from $input
    # Best of the runs by CPU time (user + system): on a shared machine the wall clock
    # mostly measures the neighbours.
    local label=$1 best="" wall="" rss=0
    shift
    for _ in $(seq "$runs"); do
        /usr/bin/time -f '%e %U %S %M' -o "$work/time" "${pin[@]}" "$cli" "$@" <"$input" >"$work/out" 2>/dev/null || [ $? -eq 3 ]
        read -r seconds user system kb < <(tail -n 1 "$work/time")
        cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
        if [ -z "$best" ] || awk -v a="$cpu" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$cpu wall=$seconds; fi
        [ "$kb" -gt "$rss" ] && rss=$kb
    done
    local out
    out=$(grep -c '' "$work/out")
    case " $* " in *" --json "*) ;; *) out=$((out - 1)) ;; esac
    awk -v l="$label" -v r="$rows" -v c="$best" -v w="$wall" -v m="$rss" -v o="$out" 'BEGIN {
        printf "%-30s cpu %6.2f s %8.0f rows/s | wall %6.2f s %8.0f rows/s | peak RSS %5.1f MiB | %d rows out\n",
            l, c, (c > 0 ? r / c : 0), w, (w > 0 ? r / w : 0), m / 1024, o }'
}

echo "varnesk-cli: $cli; $rows rows; best of $runs runs; ${pin[*]:-unpinned}"
for page in psr ssr; do
    input=$work/$page.csv
    generate "$page" "$rows" 17 >"$input"
    measure "$page design verify" "$page" --batch design verify
    measure "$page design verify --json" "$page" --batch --json design verify
    measure "$page (no action)" "$page" --batch
    # Flat memory: a tenth of the rows should need the same peak.
    head -n $((rows / 10 + 1)) "$input" >"$work/small.csv"
    saved=$input rowsSaved=$rows input=$work/small.csv rows=$((rows / 10))
    measure "$page design verify, 1/10" "$page" --batch design verify
    # With the build on a fixed core, whose Ae --core types in place of the file's: both operating
    # points, their losses and hot spots per row.
    awk -F, -v OFS=, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "Ae") drop = i }
        { out = ""; for (i = 1; i <= NF; i++) if (i != drop) out = (out == "" ? $i : out OFS $i); print out }' \
        "$input" >"$work/core.csv"
    input=$work/core.csv
    measure "$page ... build ETD 34, 1/10" "$page" --batch --core 'ETD 34' design choose verify build
    input=$saved rows=$rowsSaved
done
