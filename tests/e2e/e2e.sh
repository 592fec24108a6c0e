#!/usr/bin/env bash
# End-to-end test of the window program on a real X display, driven like a person:
#   e2e.sh BUILD_DIR ARTEFACT_DIR
# Needs DISPLAY with a window manager (see xsession.sh). Which result boxes must change
# after each click is taken from varnesk-cli, which runs the same calculations.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/window.sh"
build=${1:?build dir}
out=${2:?artefact dir}
program=$build/bin/varnesk
cli=$build/bin/varnesk-cli
mkdir -p "$out"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

# cli_fields ARGS...: "name text" lines of every field of the page after the CLI ran ARGS.
cli_fields() {
    "$cli" "$@" --json | sed -n 's/^    "\([^"]*\)": "\(.*\)",\{0,1\}$/\1 \2/p'
}

# changed_fields "ARGS BEFORE" "ARGS AFTER": names of the fields whose text differs.
changed_fields() {
    paste -d '\n' <(cli_fields $1) <(cli_fields $2) | paste - - |
        awk -F'\t' '{ split($1, a, " "); if ($1 != $2) print a[1] }'
}

# marked_fields ARGS...: names of the fields that the checks fired after the CLI ran ARGS name;
# the window marks those boxes after the same clicks.
marked_fields() {
    "$cli" "$@" --json | python3 -c 'import json, sys
print("\n".join(sorted({f for c in json.load(sys.stdin)["checks"] for f in c["fields"]})))'
}

# expect_changes PAGE BEFORE AFTER FIELDS... -- OTHERS...: each listed field's box differs
# between the screenshots, and outside those boxes and the OTHERS (buttons or fields whose
# focus or hover look may change) nothing differs.
expect_changes() {
    local page=$1 before=$2 after=$3 name masked_before=$out/masked-a.png masked_after=$out/masked-b.png
    shift 3
    local fields=() others=() draw=() problems=$failures
    while [ $# -gt 0 ] && [ "$1" != -- ]; do fields+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    others=("$@")
    for name in "${fields[@]}" "${others[@]}"; do
        local r
        if [ -n "${BUTTON[$page.$name]:-}" ]; then r=($(button_rect "$page" "$name")); else r=($(field_rect "$page" "$name")); fi
        # One pixel of margin: a focus frame reaches the edge of its box.
        draw+=(-draw "rectangle $((r[0] - 1)),$((r[1] - 1)) $((r[0] + r[2])),$((r[1] + r[3]))")
    done
    for name in "${fields[@]}"; do
        images_differ "$before" "$after" "$(region_geometry $(field_rect "$page" "$name"))" ||
            fail "$page: box $name did not change ($(basename "$after"))"
    done
    convert "$before" -fill black "${draw[@]}" "$masked_before"
    convert "$after" -fill black "${draw[@]}" "$masked_after"
    local status=0
    images_differ "$masked_before" "$masked_after" || status=$?
    if [ "$status" -eq 0 ]; then
        compare "$masked_before" "$masked_after" "$out/unexpected-$(basename "$after")" 2>/dev/null || true
        fail "$page: $(pixels_differing "$masked_before" "$masked_after") pixels changed outside the expected boxes ($(basename "$after"), see unexpected-*)"
    elif [ "$status" -eq 2 ]; then
        fail "$page: could not compare $(basename "$before") with $(basename "$after")"
    fi
    rm -f "$masked_before" "$masked_after"
    [ "$problems" -eq "$failures" ] && echo "ok: $(basename "$after"): ${#fields[@]} boxes changed, nothing else"
    return 0
}

# close_and_wait WINDOW PID [PROMPTS]: asks the window to close as a desktop does, discards the
# unsaved changes of PROMPTS pages when asked (Alt+D), and checks exit status 0.
close_and_wait() {
    local window=$1 pid=$2 prompts=${3:-0} i status
    wmctrl -i -c "$window"
    [ "$prompts" -eq 0 ] ||
        check "closing asks about the unsaved changes of $prompts pages" discard_unsaved "$pid" "$prompts" "$out/unsaved-prompt.png"
    for i in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        fail "the program did not end when its window was closed"
        return
    fi
    status=0
    wait "$pid" || status=$?
    check "closing the window ends the program with exit status 0 (got $status)" [ "$status" -eq 0 ]
}

export LC_ALL=C.UTF-8
pointer_away
"$program" >"$out/varnesk.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(varnesk_wait_window "$pid")

check "the window is found by its caption" bash -c "xdotool getwindowname $window | grep -q '^Varnesk变压器设计 V1.2 '"
check "client area 772 x 749 at start" [ "$(client_size "$window")" = "772 749" ]
check "the window carries its icon" bash -c "xprop -id $window _NET_WM_ICON | grep -q 'Icon ('"
# Taskbars tie the window to its desktop entry by the window class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$here/../../packaging/org.varnesk.Varnesk.desktop")
check "the window class is the desktop entry's StartupWMClass ($wm_class)" \
    bash -c "xprop -id $window WM_CLASS | grep -q ', \"$wm_class\"\$'"
# Motif functions: bit 0x10 is maximise, which the window does not offer.
motif_functions=$(xprop -id "$window" _MOTIF_WM_HINTS | awk -F'[=,]' '{print $3 + 0}')
check "no maximise function" [ $((motif_functions & 0x10)) -eq 0 ]

# Height limit: ask for 1200 pixels; the frame counts towards the 900.
taller() { [ "$2" -gt 749 ]; }
at_start_size() { [ "$1 $2" = "772 749" ]; }
# framed_height WINDOW: the client height plus the frame's top and bottom.
framed_height() {
    local height frame
    read -r _ height < <(client_size "$1")
    frame=($(xprop -id "$1" _NET_FRAME_EXTENTS | awk -F'[=,]' '{print $2, $3, $4, $5}'))
    echo $((height + frame[2] + frame[3]))
}
framed_within_limit() { [ "$(framed_height "$1")" -le 900 ]; }
xdotool windowsize "$window" 772 1200
read -r _ grown_height < <(wait_client_size "$window" taller)
# The program may shrink it once more to make room for the frame.
wait_until 5 framed_within_limit "$window" || true
read -r _ grown_height < <(client_size "$window")
total=$(framed_height "$window")
check "the window grows when asked (client height $grown_height)" [ "$grown_height" -gt 749 ]
check "the window with its frame is at most 900 pixels tall ($total)" [ "$total" -le 900 ]
xdotool windowsize "$window" 772 749
check "back at 772 x 749" [ "$(wait_client_size "$window" at_start_size)" = "772 749" ]

shot "$window" "$out/01-psr-start.png"
varnesk_find_page_origin "$out/01-psr-start.png"
echo "page origin in the window: $ORIGIN_X, $ORIGIN_Y"

# Type a new output voltage into Vo, then design.
click_rect "$window" $(field_rect psr Vo)
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 12
click_rect "$window" $(button_rect psr count)
pointer_away
shot "$window" "$out/02-psr-design.png" "$out/01-psr-start.png"
expected=$(changed_fields "psr" "psr Vo=12 design")
check "the design changes Vo and results (${expected//$'\n'/ })" grep -q '^Lg$' <<<"$expected"
expect_changes psr "$out/01-psr-start.png" "$out/02-psr-design.png" $expected -- count $(marked_fields psr Vo=12 design)

click_rect "$window" $(button_rect psr count3)
pointer_away
shot "$window" "$out/03-psr-verify.png" "$out/02-psr-design.png"
expected=$(changed_fields "psr Vo=12 design" "psr Vo=12 design verify")
check "the verification changes results (${expected//$'\n'/ })" grep -q '^zVod$' <<<"$expected"
expect_changes psr "$out/02-psr-design.png" "$out/03-psr-verify.png" $expected -- count count3 \
    $(marked_fields psr Vo=12 design verify)

# The page "SSR": click its tab, then its design button.
ssr_tab=($(tab_middle "$out/03-psr-verify.png"))
click_at "$window" "${ssr_tab[@]}"
pointer_away
shot "$window" "$out/04-ssr-start.png" "$out/03-psr-verify.png"
check "the tab switches to the page SSR" images_differ "$out/03-psr-verify.png" "$out/04-ssr-start.png" "$(region_geometry $(field_rect ssr Bmocp))"
click_rect "$window" $(button_rect ssr count1)
pointer_away
shot "$window" "$out/05-ssr-design.png" "$out/04-ssr-start.png"
expected=$(changed_fields "ssr" "ssr design")
check "the SSR design changes results (${expected//$'\n'/ })" grep -q '^Bmocp$' <<<"$expected"
# Showing the page put the keyboard focus into its first box, Vacmin; the click takes it away.
expect_changes ssr "$out/04-ssr-start.png" "$out/05-ssr-design.png" $expected -- count1 Vacmin $(marked_fields ssr design)

# Back on the page "PSR" everything typed and computed is still there.
psr_tab=($(tab_middle "$out/05-ssr-design.png"))
click_at "$window" "${psr_tab[@]}"
pointer_away
shot "$window" "$out/06-psr-again.png" "$out/05-ssr-design.png"
expect_changes psr "$out/03-psr-verify.png" "$out/06-psr-again.png" -- count count3

# The texts themselves, read back through the clipboard, are those varnesk-cli computes.
cli_text() { cli_fields $1 | awk -v name="$2" '$1 == name { sub(/^[^ ]+ /, ""); print; exit }'; }
for name in Vo n Lg zn zVod; do
    want=$(cli_text "psr Vo=12 design verify" "$name")
    got=$(box_text "$window" psr "$name")
    check "PSR box $name shows '$got', as computed ('$want')" [ "$got" = "$want" ]
done
ssr_tab=($(tab_middle "$out/06-psr-again.png"))
click_at "$window" "${ssr_tab[@]}"
pointer_away
# The page SSR is shown once Bmocp's box, which the page PSR lacks, is on the screen.
ssr_shown() {
    import -window "$window" "$out/06-ssr-again.png" &&
        images_differ "$out/06-psr-again.png" "$out/06-ssr-again.png" "$(region_geometry $(field_rect ssr Bmocp))"
}
check "the tab switches to the page SSR again" wait_until 10 ssr_shown
for name in n Dmax Bmocp; do
    want=$(cli_text "ssr design" "$name")
    got=$(box_text "$window" ssr "$name")
    check "SSR box $name shows '$got', as computed ('$want')" [ "$got" = "$want" ]
done

close_and_wait "$window" "$pid" 2

# High DPI: at scale factor 2 the window and every box are twice the size.
QT_SCALE_FACTOR=2 "$program" >"$out/varnesk-scale2.log" 2>&1 &
pid=$!
window=$(varnesk_wait_window "$pid")
check "client area 1544 x 1498 at scale factor 2" [ "$(client_size "$window")" = "1544 1498" ]
shot "$window" "$out/07-psr-scale2.png"
box1=($(aqua_box "$out/01-psr-start.png"))
box2=($(aqua_box "$out/07-psr-scale2.png"))
for i in 0 1 2 3; do
    d=$((box2[i] - 2 * box1[i]))
    check "result boxes in proportion at scale 2 (edge $i: ${box2[i]} vs 2 x ${box1[i]})" [ "${d#-}" -le 3 ]
done
close_and_wait "$window" "$pid"
trap - EXIT

if [ "$failures" -ne 0 ]; then
    echo "e2e: $failures failure(s); screenshots in $out" >&2
    exit 1
fi
echo "e2e: all checks passed; screenshots in $out"
