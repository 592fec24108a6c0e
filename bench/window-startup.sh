#!/usr/bin/env bash
# Time until the window is shown, peak resident memory and processor time (the steadier figure
# on a busy machine) of build/bin/varnesk, beside
# Debian's SpeedCrunch in the same run, under Xvfb; median of several runs. Not a test: it
# reports.
#   bench/window-startup.sh [path/to/varnesk]        RUNS=9 by default
# Needs xvfb (xvfb-run), a C compiler with libx11-dev, and speedcrunch for the comparison;
# runs in a session bus of its own when dbus-run-session is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=$(realpath -m "${1:-${VARNESK_BUILD:-$root/build}/bin/varnesk}")
runs=${RUNS:-9}

if [ -z "${VARNESK_STARTUP_INNER:-}" ]; then
    [ -x "$app" ] || { echo "no window program at $app; build it first" >&2; exit 1; }
    command -v xvfb-run >/dev/null || { echo "needs xvfb-run (apt-get install xvfb xauth)" >&2; exit 1; }
    # A desktop has a session bus; without one, each Qt program first tries to start one.
    session=()
    command -v dbus-run-session >/dev/null && session=(dbus-run-session --)
    # The bus daemon's complaint about its file limit is no concern of the measurement.
    VARNESK_STARTUP_INNER=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' "${session[@]}" "$0" "$app" \
        2> >(grep -v 'Failed to set fd limit' >&2)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/window-shown" "$root/bench/window-shown.c" -lX11

# A fresh home, so no settings of the user take part.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

report() { # name title program...
    local name=$1 title=$2
    shift 2
    "$work/window-shown" "$title" "$@" >/dev/null 2>&1 # warm the caches
    : >"$work/$name"
    for _ in $(seq "$runs"); do "$work/window-shown" "$title" "$@" >>"$work/$name" 2>/dev/null; done
    printf '%-12s shown after %5s ms   peak RSS %7s kB   processor time %5s ms   (median of %d)\n' "$name" \
        "$(cut -d' ' -f1 "$work/$name" | median)" "$(cut -d' ' -f2 "$work/$name" | median)" \
        "$(cut -d' ' -f3 "$work/$name" | median)" "$runs"
}

report varnesk Varnesk "$app"
if command -v speedcrunch >/dev/null; then
    report speedcrunch SpeedCrunch speedcrunch
else
    echo "speedcrunch not installed (apt-get install speedcrunch): no comparison"
fi
