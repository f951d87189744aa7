# Sourced by the measuring scripts: a work folder and an X server of their own, both gone when the
# script ends. Usage: start_private_x NAME (the folder is $work; DISPLAY and the programs' settings
# folders are set, so that no settings of the user's reach the programs measured).

start_private_x() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/trevalo-$1.XXXXXX")
    xvfb_pid=
    trap stop_private_x EXIT

    # The first free display; -nocursor, so that the pointer's moves draw nothing.
    mkfifo "$work/display"
    exec {displayfd}<>"$work/display"
    Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp -nocursor \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local display_num
    read -r -t 10 -u "$displayfd" display_num ||
        { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    exec {displayfd}<&-
    export DISPLAY=:$display_num QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    mkdir -p "$XDG_CONFIG_HOME"
}

stop_private_x() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
