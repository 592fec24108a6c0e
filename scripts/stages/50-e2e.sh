#!/usr/bin/env bash
# Real-display end-to-end test: its own Xvfb and window manager, stopped again whatever happens.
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
