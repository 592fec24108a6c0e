#!/usr/bin/env bash
# A design kept in a file, driven with real X events:
#   designfile.sh BUILD_DIR ARTEFACT_DIR
# Needs DISPLAY with a window manager (see xsession.sh). A design typed into the window is saved
# with Ctrl+S through the file dialog; varnesk-cli --open must give the same JSON as the
# command line that computes that design, and the window started with the file must show its
# texts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/window.sh"
build=${1:?build dir}
out=${2:?artefact dir}
program=$build/bin/varnesk
cli=$build/bin/varnesk-cli
mkdir -p "$out"
file=$out/supply.varnesk
rm -f "$file"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

# json_fields JSON_FILE: its "fields" object, one "name text" line each.
json_fields() {
    python3 -c 'import json, sys; [print(k, v) for k, v in json.load(open(sys.argv[1]))["fields"].items()]' "$1"
}

# start_window [FILE]: starts the program and sets PID and WINDOW, with the page origin measured.
start_window() {
    "$program" "$@" >>"$out/varnesk.log" 2>&1 &
    PID=$!
    WINDOW=$(varnesk_wait_window "$PID")
    shot "$WINDOW" "$out/start-$PID.png"
    varnesk_find_page_origin "$out/start-$PID.png"
}

# close_window: closes it as a desktop does; it asks nothing and ends.
close_window() {
    wmctrl -i -c "$WINDOW"
    wait_until 10 bash -c "! kill -0 $PID 2>/dev/null" || { kill "$PID"; fail "the window did not close"; }
    wait "$PID" || fail "the program ended with status $?"
}

file_written() { [ -s "$file" ]; }
dialog_open() { xdotool search --onlyvisible --pid "$PID" --name '保存设计' >/dev/null 2>&1; }

export LC_ALL=C.UTF-8
pointer_away
start_window
trap 'kill "$PID" 2>/dev/null || true' EXIT

# Type a design, compute it, and save it from the keyboard.
click_rect "$WINDOW" $(field_rect psr Vo)
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 12
click_rect "$WINDOW" $(button_rect psr count)
click_rect "$WINDOW" $(field_rect psr Io)
xdotool key --clearmodifiers ctrl+s
check "Ctrl+S asks where to save" wait_until 10 dialog_open
# The dialog is mapped a moment before its file name box takes the keys.
sleep 1
xdotool type --delay 20 "$file"
xdotool key Return
check "the design file is written" wait_until 10 file_written
close_window

"$cli" psr --open "$file" --json >"$out/opened.json"
"$cli" psr Vo=12 design --json >"$out/computed.json"
check "varnesk-cli --open gives the JSON of the design typed" cmp -s "$out/opened.json" "$out/computed.json"
json_fields "$out/opened.json" >"$out/opened-fields.txt"
check "the file holds the window's texts" diff <(json_fields "$file") "$out/opened-fields.txt"

# The window started with the file shows its texts.
start_window "$file"
for name in Vo n Lg; do
    expected=$(awk -v n="$name" '$1 == n { print $2 }' "$out/opened-fields.txt")
    got=$(box_text "$WINDOW" psr "$name")
    check "varnesk FILE shows $name = $expected (got $got)" [ "$got" = "$expected" ]
done
close_window
trap - EXIT

[ "$failures" -eq 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "design file: all checks passed"
