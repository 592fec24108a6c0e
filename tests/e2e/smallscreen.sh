#!/usr/bin/env bash
# The window on a screen too small for it, driven with real X events:
#   smallscreen.sh BUILD_DIR ARTEFACT_DIR [REFERENCE_SHOT]
# Needs DISPLAY with a window manager whose free area is smaller than the window with its frame
# (see xsession.sh). The window must open within that area, and every box and button of both
# pages must be reachable by scrolling: each box is clicked and its text read back, and the three
# buttons of each page are clicked. Positions come from window.sh, shifted by the scroll offset
# that a screenshot shows. With REFERENCE_SHOT, the screen holds the window instead, and the
# window at start must be that screenshot (taken on a larger screen) pixel for pixel.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/window.sh"
build=${1:?build dir}
out=${2:?artefact dir}
reference=${3:-}
program=$build/bin/varnesk
cli=$build/bin/varnesk-cli
mkdir -p "$out"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

# Height of each page's content, and the top of its lowest result box (the verification panel's
# last row), whose aqua shows where the page is scrolled to.
declare -A CONTENT_HEIGHT=([psr]=654 [ssr]=720)
declare -A LOWEST_RESULT_TOP=([psr]=628 [ssr]=698)
declare -A DESIGN=([psr]=count [ssr]=count1)

# cli_texts ARGS: every field's text after the CLI ran ARGS, as "name text" lines in a file whose
# name it prints; field_text FILE NAME: one field's text from it.
cli_texts() {
    local file=$out/cli-${1// /-}.txt
    "$cli" $1 --json | sed -n 's/^    "\([^"]*\)": "\(.*\)",\{0,1\}$/\1 \2/p' >"$file"
    echo "$file"
}
field_text() { awk -v name="$2" '$1 == name { sub(/^[^ ]+ /, ""); print; exit }' "$1"; }

export LC_ALL=C.UTF-8
pointer_away
"$program" >"$out/varnesk.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(varnesk_wait_window "$pid")
# Once the window manager has framed the window, the program fits it to the free area.
area=($(xprop -root _NET_WORKAREA | awk -F'[=,]' '{print $2, $3, $4, $5}'))
fits() {
    local frame left top
    frame=($(xprop -id "$window" _NET_FRAME_EXTENTS | awk -F'[=,]' '{print $2, $3, $4, $5}'))
    [ ${#frame[@]} -eq 4 ] || return 1
    read -r width height < <(client_size "$window")
    left=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
    top=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
    echo "free area ${area[*]}, client ${width}x$height at $left,$top, frame ${frame[*]}"
    [ $((left - frame[0])) -ge "${area[0]}" ] && [ $((top - frame[2])) -ge "${area[1]}" ] &&
        [ $((left + width + frame[1])) -le $((area[0] + area[2])) ] &&
        [ $((top + height + frame[3])) -le $((area[1] + area[3])) ]
}
for i in $(seq 25); do
    fits >/dev/null && break
    sleep 0.2
done
sleep 0.3
check "the window with its frame lies within the free area of the screen" fits
read -r width height < <(client_size "$window")

# visible NAME_RECT...: whether the rectangle lies whole in the visible part of the page.
view_top=0
visible() { [ "$2" -ge "$view_top" ] && [ $(($2 + $4)) -le $((height - 2)) ] && [ $(($1 + $3)) -le "$width" ]; }

# scroll PAGE up|down FILE: scrolls the page to its top or foot with the wheel, takes a shot and
# sets ORIGIN_Y from the aqua boxes in it.
scroll() {
    local page=$1 way=$2 file=$3
    xdotool mousemove --window "$window" $((ORIGIN_X + 380)) $((view_top + 10)) # between the panels
    xdotool click --repeat 15 --delay 30 "$([ "$way" = up ] && echo 4 || echo 5)"
    pointer_away
    sleep 0.3
    shot "$window" "$file"
    locate "$page" "$way" "$file"
}

# locate PAGE up|down FILE: sets ORIGIN_X and ORIGIN_Y from the aqua boxes in a shot of the page
# scrolled to its top or foot: the right edge of the result panel's boxes (page x 695 inside their
# frames), and the top of n (page y 36) or the foot of the lowest result box.
locate() {
    local page=$1 way=$2 file=$3 box
    box=($(aqua_box "$file"))
    ORIGIN_X=$((box[2] - 695))
    if [ "$way" = up ]; then
        ORIGIN_Y=$((box[1] - 1 - 35))
    else
        ORIGIN_Y=$((box[3] - 19 - LOWEST_RESULT_TOP[$page]))
    fi
}

# reach_page PAGE: every box of the page shows its text when scrolled into view and clicked, as
# computed with the CLI after the clicks made so far ($clicked).
reach_page() {
    local page=$1 name want got column rect reached=0 total=0 texts
    texts=$(cli_texts "$page $clicked")
    for column in PANEL1 PANEL2 PANEL4_LEFT PANEL4_RIGHT; do
        local -n names="${page^^}_$column"
        for name in "${names[@]}"; do
            total=$((total + 1))
            rect=($(field_rect "$page" "$name"))
            if ! visible "${rect[@]}"; then
                scroll "$page" "$([ "${rect[1]}" -lt "$view_top" ] && echo up || echo down)" "$out/$page-scrolled.png"
                rect=($(field_rect "$page" "$name"))
            fi
            visible "${rect[@]}" || { fail "$page: box $name cannot be scrolled into view"; continue; }
            want=$(field_text "$texts" "$name")
            got=$(box_text "$window" "$page" "$name")
            [ "$got" = "$want" ] && reached=$((reached + 1)) || fail "$page: box $name reads '$got', not '$want'"
        done
    done
    check "$page: all $total boxes scrolled into view, clicked and read ($reached right)" [ "$reached" -eq "$total" ]
}

# press PAGE BUTTON: scrolls the button into view and clicks it.
press() {
    local page=$1 button=$2 rect
    rect=($(button_rect "$page" "$button"))
    visible "${rect[@]}" || scroll "$page" "$([ "${rect[1]}" -lt "$view_top" ] && echo up || echo down)" "$out/$page-$button.png"
    rect=($(button_rect "$page" "$button"))
    if visible "${rect[@]}"; then
        click_rect "$window" "${rect[@]}"
        pointer_away
        sleep 0.3
    else
        fail "$page: button $button cannot be scrolled into view"
    fi
}

if [ -n "$reference" ]; then
    check "client area 772 x 749 at start" [ "$width $height" = "772 749" ]
    shot "$window" "$out/psr-start.png"
    same_image() { ! images_differ "$1" "$2"; }
    check "the window is pixel for pixel the one on a larger screen" same_image "$reference" "$out/psr-start.png"
fi
[ -z "$reference" ] || { wmctrl -i -c "$window"; wait "$pid"; trap - EXIT; [ "$failures" -eq 0 ]; exit; }

shot "$window" "$out/psr-top.png"
locate psr up "$out/psr-top.png"
view_top=$ORIGIN_Y
for page in psr ssr; do
    if [ "$page" = ssr ]; then
        ORIGIN_Y=$view_top
        tab=($(tab_middle "$out/psr-top.png"))
        click_at "$window" "${tab[@]}"
        pointer_away
        sleep 0.3
        scroll ssr up "$out/ssr-top.png"
    fi
    # Scrolled to its foot, the page moves up by as much as the window hides of it, which is a
    # few pixels more than this estimate (the tab control's frame), and not at all where it fits.
    scroll "$page" down "$out/$page-foot.png"
    hidden=$((CONTENT_HEIGHT[$page] - (height - view_top)))
    moved=$((view_top - ORIGIN_Y))
    if [ "$moved" -gt 0 ]; then
        check "$page: the page scrolls by $moved pixels, with about $hidden hidden" \
            [ $((moved - hidden)) -ge 0 -a $((moved - hidden)) -le 4 ]
    else
        check "$page: the page fits and does not scroll ($hidden)" [ "$hidden" -le 0 ]
    fi
    clicked=""
    reach_page "$page"
    # The verification, the design and the clear button, each scrolled into view and clicked.
    press "$page" count3
    clicked="verify"
    press "$page" "${DESIGN[$page]}"
    clicked="verify design"
    reach_page "$page"
    press "$page" zero
    clicked="verify design clear"
    scroll "$page" up "$out/$page-cleared.png"
    for name in Vo n; do
        got=$(box_text "$window" "$page" "$name")
        check "$page: after the clear button box $name reads '$got'" [ "$got" = 0 ]
    done
done

wmctrl -i -c "$window"
check "closing asks about the unsaved changes of both pages" discard_unsaved "$pid" 2 "$out/unsaved-prompt.png"
wait "$pid" || fail "the program ended with status $?"
trap - EXIT
if [ "$failures" -ne 0 ]; then
    echo "smallscreen: $failures failure(s); screenshots in $out" >&2
    exit 1
fi
echo "smallscreen: all checks passed; screenshots in $out"
