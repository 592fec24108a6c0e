# Sourced: a private X display (Xvfb) with a light window manager, so the window gets a
# frame, size limits are enforced and closing goes through WM_DELETE_WINDOW as on a desktop.

# xsession_start DIR [WxH [TASKBAR]]: starts both, logs into DIR, exports DISPLAY. The screen
# is 1920x1600 unless given; TASKBAR pixels at its foot are kept free of windows, as a desktop's
# panel keeps them.
xsession_start() {
    local dir=$1 screen=${2:-1920x1600} taskbar=${3:-0} display_file=$1/xvfb-display i
    mkdir -p "$dir/runtime"
    chmod 700 "$dir/runtime"
    export XDG_RUNTIME_DIR=$dir/runtime
    : >"$display_file"
    # -displayfd lets the server pick a free display, so parallel runs do not collide.
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$display_file" >"$dir/xvfb.log" 2>&1 &
    XSESSION_XVFB_PID=$!
    for i in $(seq 100); do
        [ -s "$display_file" ] && break
        kill -0 "$XSESSION_XVFB_PID" 2>/dev/null || { cat "$dir/xvfb.log" >&2; return 1; }
        sleep 0.1
    done
    [ -s "$display_file" ] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=:$(head -n1 "$display_file")
    local config=()
    if [ "$taskbar" -gt 0 ]; then
        # The system's configuration with a margin at the foot of the screen.
        sed "/<margins>/,/<\/margins>/ s|<bottom>[0-9]*</bottom>|<bottom>$taskbar</bottom>|" \
            /etc/xdg/openbox/rc.xml >"$dir/openbox-rc.xml"
        config=(--config-file "$dir/openbox-rc.xml")
    fi
    openbox --sm-disable "${config[@]}" >"$dir/openbox.log" 2>&1 &
    XSESSION_WM_PID=$!
    for i in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "the window manager did not start" >&2
    return 1
}

# xsession_stop: stops what xsession_start started; safe to call twice or after a failed start.
xsession_stop() {
    local pid
    for pid in ${XSESSION_WM_PID:-} ${XSESSION_XVFB_PID:-}; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    XSESSION_WM_PID=
    XSESSION_XVFB_PID=
}
