#!/usr/bin/env bash
# Real-display end-to-end tests: each screen on its own Xvfb and window manager, stopped again
# whatever happens. They mostly wait for the window, so they run side by side: the large screen
# (main window, design file round trip) and then 1280 × 1024, which compares the window with the
# large screen's first shot; beside them each small screen. Each one's output is shown when it
# has ended, with its wall time.
set -euo pipefail
root=${VARNESK_ROOT:?}
build=${VARNESK_BUILD:?}
out=$build/e2e-artefacts
rm -rf "$out"
mkdir -p "$out"

# on_screen DIR [WxH [TASKBAR]] -- COMMAND...: runs COMMAND on a fresh X session of its own.
on_screen() {
    local dir=$1 screen=()
    shift
    while [ "$1" != -- ]; do screen+=("$1"); shift; done
    shift
    (
        . "$root/tests/e2e/xsession.sh"
        trap xsession_stop EXIT
        xsession_start "$dir" "${screen[@]}"
        "$@"
    )
}

large_screen() {
    on_screen "$out" -- bash -c 'bash "$1/tests/e2e/e2e.sh" "$2" "$3" && bash "$1/tests/e2e/designfile.sh" "$2" "$3/designfile"' \
        _ "$root" "$build" "$out" &&
        on_screen "$out/screen-1280x1024" 1280x1024 -- \
        bash "$root/tests/e2e/smallscreen.sh" "$build" "$out/screen-1280x1024" "$out/01-psr-start.png"
}

# small_screen WxH:TASKBAR: a 1366 × 768 laptop with a 40-pixel taskbar and without one, and a
# 1024 × 600 netbook, where the pages scroll (on the laptop the page SSR only, on the netbook both).
small_screen() {
    local dir=$out/screen-${1/:/-taskbar-}
    on_screen "$dir" "${1%:*}" "${1#*:}" -- bash "$root/tests/e2e/smallscreen.sh" "$build" "$dir"
}

# timed NAME COMMAND...: runs COMMAND with its output in NAME.log and its wall time at the end.
timed() {
    local name=$1 start=$SECONDS status=0
    shift
    "$@" >"$out/$name.log" 2>&1 || status=$?
    echo "$name: $((SECONDS - start)) s, status $status" >>"$out/$name.log"
    return "$status"
}

lines=(large-screen)
timed large-screen large_screen &
pids=($!)
for screen in 1366x768:40 1366x768:0 1024x600:0; do
    lines+=("screen-${screen/:/-taskbar-}")
    timed "${lines[-1]}" small_screen "$screen" &
    pids+=($!)
done
failed=()
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("${lines[$i]}")
    echo "== e2e ${lines[$i]}"
    cat "$out/${lines[$i]}.log"
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "end-to-end tests failed on: ${failed[*]}" >&2
    exit 1
fi
