#!/usr/bin/env bash
# Time until the window is shown and peak resident memory of build/bin/varnesk, beside
# Debian's SpeedCrunch in the same run, under Xvfb; median of several runs. Not a test: it
# reports.
#   bench/window-startup.sh [path/to/varnesk]        RUNS=7 by default
# Needs xvfb (xvfb-run), xdotool, /usr/bin/time ("time") and speedcrunch.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=${1:-${VARNESK_BUILD:-$root/build}/bin/varnesk}
runs=${RUNS:-7}

if [ -z "${VARNESK_STARTUP_INNER:-}" ]; then
    [ -x "$app" ] || { echo "no window program at $app; build it first" >&2; exit 1; }
    for tool in xvfb-run xdotool /usr/bin/time; do
        command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
    done
    VARNESK_STARTUP_INNER=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$app"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A fresh home for each program, so no settings of the user take part.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# One start: milliseconds until a visible window with the title appears, and peak RSS in kB
# (the program is left a second to paint, then ended).
measure() { # title command...
    local title=$1 start shown pid rss
    shift
    start=$(now_ms)
    /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>"$work/stderr" &
    pid=$!
    until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
        kill -0 "$pid" 2>/dev/null || { echo "$title ended before showing a window:" >&2; cat "$work/stderr" >&2; return 1; }
    done
    shown=$(now_ms)
    sleep 1
    pkill -TERM -P "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rss=$(tail -n 1 "$work/rss")
    echo "$((shown - start)) $rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

report() { # name title command...
    local name=$1 title=$2
    shift 2
    measure "$title" "$@" >/dev/null # warm the caches
    : >"$work/$name"
    for _ in $(seq "$runs"); do measure "$title" "$@" >>"$work/$name"; done
    printf '%-12s shown after %5s ms   peak RSS %7s kB   (median of %d)\n' "$name" \
        "$(cut -d' ' -f1 "$work/$name" | median)" "$(cut -d' ' -f2 "$work/$name" | median)" "$runs"
}

report varnesk Varnesk "$app"
if command -v speedcrunch >/dev/null; then
    report speedcrunch SpeedCrunch speedcrunch
else
    echo "speedcrunch not installed (apt-get install speedcrunch): no comparison"
fi
