# Sourced: drives the Varnesk window with real X events and reads it back from screenshots.
# Positions are the known layout of the pages, in pixels of the page, plus the page origin
# inside the window, which is measured once (varnesk_find_page_origin).

# Field names of each panel column, top row first.
PSR_PANEL1=(ACVmin ACVmax Vo Io efficiency f Vf Vor Bm Ae Vcc Vthoc Kt Vref C)
PSR_PANEL2=(n Ipeak Rs Lp Np Ns Nf Vmosds Vccd Vod Rocc Rup Rdown Vocc Lg)
PSR_PANEL4_LEFT=(zNp zNs zNf zLp zRs zRdown zRup zRocc zLg)
PSR_PANEL4_RIGHT=(zn zVor zIpeak zIo zf zBm zVds zVccd zVod)
SSR_PANEL1=(Vacmin Vacmax Vacuvp Vo Vovp Io Iocp Vf ef Vor f Bmax Ae Vcc Vth_oc Krf)
SSR_PANEL2=(n Ipeak Rs Lp Np Ns Nf Vmosds Vccd Vod Dmax Rup Rdown Vauxovp Vauxuvp Bmocp)
SSR_PANEL4_LEFT=(zNp zNs zNf zLp zRs zRdown zRup zVacuvp zVovp zLg)
SSR_PANEL4_RIGHT=(zn zVor zIpeak zDmax zIocp zBmax zBmocp zVds zVccd zVod zKrf)

# Buttons: left top width height, in page pixels.
declare -A BUTTON=(
    [psr.zero]="320 0 49 25" [psr.count]="392 0 49 25" [psr.count3]="360 528 49 41"
    [ssr.zero]="320 0 49 25" [ssr.count1]="392 0 49 25" [ssr.count3]="360 558 49 41"
)

ORIGIN_X=0
ORIGIN_Y=0

# field_rect PAGE NAME: prints "left top width height" of the field in window pixels.
field_rect() {
    local page=$1 name=$2 panel_top4 column left width panel_top row i
    [ "$page" = psr ] && panel_top4=432 || panel_top4=454
    for column in PANEL1 PANEL2 PANEL4_LEFT PANEL4_RIGHT; do
        local -n names="${page^^}_$column"
        for i in "${!names[@]}"; do
            [ "${names[$i]}" = "$name" ] || continue
            case $column in
            PANEL1) left=224 width=81 panel_top=31 ;;
            PANEL2) left=616 width=81 panel_top=31 ;;
            PANEL4_LEFT) left=224 width=73 panel_top=$panel_top4 ;;
            PANEL4_RIGHT) left=616 width=73 panel_top=$panel_top4 ;;
            esac
            row=$((i + 1))
            local top=$((panel_top + 24 * row - 20))
            # The one field of the SSR verification panel that sits off the row grid.
            [ "$page.$column.$name" = ssr.PANEL4_LEFT.zRup ] && top=$((panel_top + 151))
            echo "$((ORIGIN_X + left)) $((ORIGIN_Y + top)) $width 21"
            return 0
        done
    done
    echo "field_rect: no field $name on page $page" >&2
    return 1
}

# button_rect PAGE NAME: prints "left top width height" in window pixels.
button_rect() {
    local r=(${BUTTON[$1.$2]})
    echo "$((ORIGIN_X + r[0])) $((ORIGIN_Y + r[1])) ${r[2]} ${r[3]}"
}

# varnesk_wait_window PID: prints the id of the program's visible main window once it is mapped.
varnesk_wait_window() {
    local pid=$1 id i
    for i in $(seq 200); do
        id=$(xdotool search --onlyvisible --pid "$pid" --name '^Varnesk' 2>/dev/null | head -n1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing its window" >&2; return 1; }
        sleep 0.1
    done
    echo "no window with the caption Varnesk appeared" >&2
    return 1
}

# client_size WINDOW: prints "width height" of the client area.
client_size() {
    xwininfo -id "$1" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h}'
}

# shot WINDOW FILE [BEFORE]: a screenshot of the client area, taken once two in a row agree,
# so a half-finished repaint is never compared. A box with the focus blinks its text cursor
# every half second, and shots taken about that far apart then never agree: the window counts
# as still too when every other shot agrees and the two pictures differ by no more than a
# cursor (CURSOR_PIXELS). With BEFORE, first waits until the window no longer looks like that
# file, so a slow machine cannot hand back the old picture.
CURSOR_PIXELS=64
shot() {
    local window=$1 file=$2 before=${3:-} i count
    import -window "$window" "$file"
    if [ -n "$before" ]; then
        for i in $(seq 50); do
            images_differ "$before" "$file" && break
            sleep 0.2
            import -window "$window" "$file"
        done
    fi
    for i in $(seq 30); do
        sleep 0.15
        import -window "$window" "$file.next.png"
        if ! images_differ "$file" "$file.next.png"; then
            rm -f "$file.next.png" "$file.last.png"
            return 0
        fi
        if [ -e "$file.last.png" ] && ! images_differ "$file.last.png" "$file.next.png"; then
            count=$(pixels_differing "$file" "$file.next.png")
            if [[ $count =~ ^[0-9]+$ ]] && [ "$count" -le "$CURSOR_PIXELS" ]; then
                mv "$file.next.png" "$file"
                rm -f "$file.last.png"
                return 0
            fi
        fi
        mv "$file" "$file.last.png"
        mv "$file.next.png" "$file"
    done
    rm -f "$file.last.png"
    echo "the window did not settle for $file" >&2
    return 1
}

# wait_until SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; status 1 when
# SECONDS pass first.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# unsaved_prompt PID: the window asking about unsaved changes, if one is shown.
# Each window's name is compared here: xdotool's own match of a CJK pattern is not to be trusted.
unsaved_prompt() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = '未保存的修改' ] && { echo "$id"; return 0; }
    done
    return 0
}
prompt_shown() { [ -n "$(unsaved_prompt "$1")" ]; }
prompt_gone() { [ "$(unsaved_prompt "$1")" != "$2" ]; }

# discard_unsaved PID COUNT [PNG]: answers COUNT questions about a page's unsaved changes with
# Discard (Alt+D), the first shot into PNG; fails when one of them is not asked within 10 s.
discard_unsaved() {
    local pid=$1 count=$2 png=${3:-} i prompt
    for i in $(seq "$count"); do
        wait_until 10 prompt_shown "$pid" || return 1
        prompt=$(unsaved_prompt "$pid")
        [ "$i" -gt 1 ] || [ -z "$png" ] || shot "$prompt" "$png"
        xdotool windowactivate --sync "$prompt" 2>/dev/null || true
        xdotool key --clearmodifiers alt+d
        wait_until 5 prompt_gone "$pid" "$prompt" || return 1
    done
}

# wait_client_size WINDOW TEST: polls client_size until "TEST W H" succeeds, for up to 5 s;
# prints the last size either way.
wait_client_size() {
    local window=$1 test=$2 size i
    for i in $(seq 25); do
        size=$(client_size "$window")
        $test $size && break
        sleep 0.2
    done
    echo "$size"
}

# pixels_differing A B [GEOMETRY]: prints how many pixels differ, within GEOMETRY (WxH+X+Y)
# when given, or "error: ..." when the images cannot be compared.
pixels_differing() {
    local out
    out=$(compare -metric AE ${3:+-extract "$3"} "$1" "$2" null: 2>&1) || true
    if [[ $out =~ ^[0-9]+(\.[0-9]+)?(e\+?[0-9]+)?$ ]]; then echo "$out"; else echo "error: $out"; fi
}

# images_differ A B [GEOMETRY]: status 0 when they differ, 1 when they are the same,
# 2 (with a message) when they cannot be compared.
images_differ() {
    local count
    count=$(pixels_differing "$@")
    case $count in
    0) return 1 ;;
    error:*) echo "$count" >&2; return 2 ;;
    *) return 0 ;;
    esac
}

# region_geometry LEFT TOP WIDTH HEIGHT: the same rectangle as ImageMagick geometry.
region_geometry() {
    echo "${3}x${4}+${1}+${2}"
}

# aqua_box FILE: prints "left top right bottom" of everything drawn in the result colour.
aqua_box() {
    convert "$1" -fuzz 15% -fill black +opaque '#00FFFF' -format '%@' info: |
        awk -F'[x+]' '{print $3, $4, $3 + $1 - 1, $4 + $2 - 1}'
}

# varnesk_find_page_origin FILE: sets ORIGIN_X/Y from a screenshot of the page "PSR":
# its leftmost result fields start at page x 224, its topmost (n) at page y 35,
# each inside a frame one pixel wide.
varnesk_find_page_origin() {
    local box
    box=($(aqua_box "$1"))
    ORIGIN_X=$((box[0] - 1 - 224))
    ORIGIN_Y=$((box[1] - 1 - 35))
}

# click_at WINDOW X Y: a real pointer click at window pixel X, Y.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" sleep 0.1 click 1
}

# click_rect WINDOW LEFT TOP WIDTH HEIGHT: clicks the middle of a rectangle.
click_rect() {
    click_at "$1" $(($2 + $4 / 2)) $(($3 + $5 / 2))
}

# pointer_away: moves the pointer off the window, so no hover highlight is in a screenshot.
pointer_away() {
    xdotool mousemove 0 0
}

# tab_middle FILE: prints "x y" of the middle of the tab that is not selected, found by
# the darker face that unselected tabs have in the tab row.
tab_middle() {
    local y=$((ORIGIN_Y - 17))
    convert "$1" -crop "400x1+0+$y" +repage -colorspace gray txt:- |
        awk -v y="$((ORIGIN_Y - 12))" '
            NR > 1 { x = $1; sub(/,.*/, "", x); g = $NF; gsub(/[^0-9]/, "", g); g += 0 }
            NR > 1 && g >= 225 && g <= 236 { if (first == "") first = x; last = x }
            END { if (first == "") exit 1; print int((first + last) / 2), y }'
}

# box_text WINDOW PAGE NAME: the text of a box as a user reads it: click into it, select all, copy,
# then read the clipboard once the copy has reached it (up to 5 s). Changes the keyboard focus,
# never the text.
box_text() {
    # A stand-in owner first, so a copy that does not happen cannot pass for the old text.
    local stand_in='<nothing copied>'
    printf '%s' "$stand_in" | xclip -selection clipboard -i
    click_rect "$1" $(field_rect "$2" "$3")
    xdotool key --clearmodifiers ctrl+a ctrl+c
    wait_until 5 clipboard_is_not "$stand_in" || true
    xclip -selection clipboard -o
}

# clipboard_is_not TEXT: status 0 when the clipboard holds something other than TEXT.
clipboard_is_not() {
    [ "$(xclip -selection clipboard -o 2>/dev/null)" != "$1" ]
}
