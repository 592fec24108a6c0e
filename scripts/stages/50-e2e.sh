#!/usr/bin/env bash
# Real-display end-to-end tests: each on its own Xvfb and window manager, stopped again whatever
# happens.
set -euo pipefail
root=${VARNESK_ROOT:?}
build=${VARNESK_BUILD:?}
out=$build/e2e-artefacts
rm -rf "$out"
mkdir -p "$out"
. "$root/tests/e2e/xsession.sh"
trap xsession_stop EXIT
xsession_start "$out"
bash "$root/tests/e2e/e2e.sh" "$build" "$out"
bash "$root/tests/e2e/designfile.sh" "$build" "$out/designfile"
xsession_stop

# Small screens: a 1366 × 768 laptop with a 40-pixel taskbar and without one, and a 1024 × 600
# netbook, where the pages scroll (on the laptop the page SSR only, on the netbook both);
# 1280 × 1024, which holds the window as it is.
for screen in 1366x768:40 1366x768:0 1024x600:0; do
    dir=$out/screen-${screen/:/-taskbar-}
    xsession_start "$dir" "${screen%:*}" "${screen#*:}"
    bash "$root/tests/e2e/smallscreen.sh" "$build" "$dir"
    xsession_stop
done
xsession_start "$out/screen-1280x1024" 1280x1024
bash "$root/tests/e2e/smallscreen.sh" "$build" "$out/screen-1280x1024" "$out/01-psr-start.png"
