#!/usr/bin/env bash
# Peak memory and time of `varnesk-cli psr --catalogue FILE --cores` on generated CSV wire
# catalogues of growing size: read a line at a time, the memory follows the rows kept (about
# 1 kB a row with its index), not the file's text. Not a test: it reports.
#   bench/catalogue-memory.sh [path/to/varnesk-cli] [rows ...]
# Needs /usr/bin/time (Debian package "time").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-${VARNESK_BUILD:-$root/build}/bin/varnesk-cli}
shift || true
[ $# -gt 0 ] || set -- 10000 100000 500000
[ -x "$cli" ] || { echo "no varnesk-cli at $cli; build it first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%10s %10s %10s %8s\n' rows "file MB" "peak MB" seconds
for rows in "$@"; do
    file=$work/wires-$rows.csv
    awk -v rows="$rows" 'BEGIN {
        print "wire,insulation,d [mm],od [mm],basis"
        for (i = 0; i < rows; ++i)
            printf "W%d,grade1,0.5,0.55,the data sheet of the maker of this wire on its page and in its table\n", i
    }' >"$file"
    /usr/bin/time -f '%M %e' -o "$work/time" "$cli" psr --catalogue "$file" --cores >/dev/null
    read -r kb seconds <"$work/time"
    printf '%10s %10s %10s %8s\n' "$rows" "$(($(stat -c %s "$file") / 1000000))" "$((kb / 1000))" "$seconds"
done
