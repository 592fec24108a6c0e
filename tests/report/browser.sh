#!/usr/bin/env bash
# A report in a real browser: Debian's Chromium, headless, with networking off, opens the reports
# of `ssr design choose verify` and `psr design choose verify`, draws each (a screenshot, kept for
# a look) and prints it to PDF in at most two A4 pages; the charger of the README with its build
# on EPC 25 prints in at most eight, its last page holding more than a few rows. One browser serves
# every report, a tab each (browser.py). Exit 77 (skipped) without chromium, pdfinfo or python3.
# Usage: browser.sh VARNESK-CLI OUTPUT-DIR
set -euo pipefail
cli=$1
out=$2
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ] || ! command -v pdfinfo >/dev/null || ! command -v python3 >/dev/null; then
    echo "chromium, pdfinfo or python3 is not installed: skipped"
    exit 77
fi
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cli" ssr design choose verify --report "$out/ssr.html" --decimal-symbol=. >/dev/null
"$cli" psr design choose verify --report "$out/psr.html" --decimal-symbol=. >/dev/null
grep -q 'bmocp-saturation' "$out/ssr.html" || fail "the SSR report shows no Bmocp warning"
"$cli" ssr Vo=5 Io=2 Iocp=2.5 Vovp=6 Vf=0.45 ef=82 Vor=90 f=65 Bmax=3000 Krf=0.6 --core 'EPC 25' \
    design choose verify build --report "$out/charger.html" --decimal-symbol=. >/dev/null

# Each report drawn in 1100 × 3600 pixels, printed, and read back as parsed: $page.png, $page.pdf
# and $page.dom.html. No network at all: a proxy that does not exist, and every host resolved
# nowhere.
timeout 300 python3 "$(dirname "$0")/browser.py" "$browser" "$out" ssr psr charger -- \
    --headless --no-sandbox --disable-gpu --disable-background-networking --disable-component-update \
    --disable-sync --no-first-run --disable-default-apps --hide-scrollbars --user-data-dir="$profile" \
    --proxy-server=127.0.0.1:9 --host-resolver-rules="MAP * ~NOTFOUND" 2>>"$out/chromium.log" ||
    fail "the browser did not draw, print and read the reports: $(tail -n 3 "$out/chromium.log")"

for page in ssr psr; do
    [ -s "$out/$page.png" ] || fail "$page: no screenshot"
    [ -s "$out/$page.pdf" ] || fail "$page: no PDF"

    # The page parsed into three plots with their lines and bars.
    dom=$(cat "$out/$page.dom.html")
    [ "$(grep -o '<svg ' <<<"$dom" | wc -l)" -eq 3 ] || fail "$page: the browser did not find three plots"

    pages=$(pdfinfo "$out/$page.pdf" | awk '/^Pages:/ {print $2}')
    size=$(pdfinfo "$out/$page.pdf" | awk '/^Page size:/ {print $3, $5}')
    echo "$page: $pages PDF pages of $size pt"
    [ "$pages" -ge 1 ] && [ "$pages" -le 2 ] || fail "$page: $pages pages in print, more than two"
    # A4 is 595.28 × 841.89 pt.
    awk -v s="$size" 'BEGIN { split(s, a, " "); exit !(a[1] > 594 && a[1] < 597 && a[2] > 840 && a[2] < 843) }' ||
        fail "$page: page size $size pt is not A4"

    # Drawn, not only parsed: the plots' blue lines and bars and the red limits are on screen.
    if command -v convert >/dev/null; then
        blue=$(convert "$out/$page.png" -alpha off -fuzz 8% -fill black +opaque '#1f5fa8' -fill white -opaque '#1f5fa8' \
            -format '%[fx:int(mean*w*h)]' info:)
        red=$(convert "$out/$page.png" -alpha off -fuzz 8% -fill black +opaque '#b3261e' -fill white -opaque '#b3261e' \
            -format '%[fx:int(mean*w*h)]' info:)
        echo "$page: $blue plot-blue and $red limit-red pixels"
        [ "$blue" -gt 2000 ] || fail "$page: the plots are not drawn ($blue blue pixels)"
        [ "$red" -gt 200 ] || fail "$page: the limits are not drawn ($red red pixels)"
    fi
done
# The charger's build: the design's three plots, the bobbin and the loss trade-off, and no page more
# than its content needs: the last page's text runs past a few rows of the appendix.
[ -s "$out/charger.pdf" ] || fail "charger: no PDF"
[ "$(grep -o '<svg ' "$out/charger.dom.html" | wc -l)" -eq 5 ] || fail "charger: the browser did not find five drawings"
pages=$(pdfinfo "$out/charger.pdf" | awk '/^Pages:/ {print $2}')
last=$(pdftotext -layout -f "$pages" -l "$pages" "$out/charger.pdf" - | grep -c '[^[:space:]]' || true)
echo "charger: $pages PDF pages, $last lines on the last"
[ "$pages" -le 8 ] || fail "charger: $pages pages in print, more than eight"
[ "$last" -ge 12 ] || fail "charger: the last page holds $last lines only"
echo "browser: reports drawn and printed"
