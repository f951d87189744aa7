# Drives the real program in a private X server as a person would: a temporary working folder, a
# recording desktop opener first on PATH, clicks at the controls' places, typed text and keys, and
# checks that wait for their condition with a time limit. Sourced by the test cases.
#
# Needs TREVALO_BIN (the program). E2E_ARTIFACTS, when set, names a folder that receives a
# screenshot, the list file, the opener's record and the program's output of a failed case.

set -euo pipefail

: "${TREVALO_BIN:?TREVALO_BIN must name the trevalo program}"
[[ -x $TREVALO_BIN ]] || { echo "TREVALO_BIN=$TREVALO_BIN is not a program" >&2; exit 1; }
TREVALO_BIN=$(realpath "$TREVALO_BIN")  # the program starts in another folder
for tool in Xvfb xdotool xkbcomp import convert iconv; do
    command -v "$tool" >/dev/null ||
        { echo "missing $tool: install the test packages with scripts/deps.sh test" >&2; exit 1; }
done

# Screen and window places, in screen pixels.
readonly SCREEN_W=${E2E_SCREEN_W:-1280} SCREEN_H=${E2E_SCREEN_H:-1024}
readonly MAIN_W=401 MAIN_H=377
MAIN_X=408 MAIN_Y=196  # where the program puts its main window; dragging it moves them
readonly EDITOR_X=483 EDITOR_Y=299 EDITOR_W=291 EDITOR_H=183
readonly NOTFOUND_X=510 NOTFOUND_Y=421 NOTFOUND_W=206 NOTFOUND_H=124
readonly EMPTY_W=220 EMPTY_H=122 CONFIRM_W=235 CONFIRM_H=124
# The empty-fields notice and the delete confirmation sit in the middle of the desktop.
readonly EMPTY_X=$(((SCREEN_W - EMPTY_W) / 2)) EMPTY_Y=$(((SCREEN_H - EMPTY_H) / 2))
readonly CONFIRM_X=$(((SCREEN_W - CONFIRM_W) / 2)) CONFIRM_Y=$(((SCREEN_H - CONFIRM_H) / 2))
readonly LIST_COLOUR="86,111,175"

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_CASE=${E2E_CASE:-e2e}
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/trevalo-e2e.XXXXXX")
WORKDIR=$E2E_TMP/work
OPENED=$E2E_TMP/opened
LIST=$WORKDIR/list.link
XVFB_PID=
APP_PID=
mkdir -p "$WORKDIR" "$E2E_TMP/bin" "$E2E_TMP/home"
[[ -z ${E2E_ARTIFACTS:-} ]] || rm -rf "${E2E_ARTIFACTS:?}/$E2E_CASE"  # traces of an earlier failure
mkdir -m 700 "$E2E_TMP/runtime"
: >"$OPENED"

# The desktop opener: one line per call, the target exactly as it was handed over.
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>%q\n' "$OPENED" >"$E2E_TMP/bin/xdg-open"
chmod +x "$E2E_TMP/bin/xdg-open"

save_artifacts() {
    [[ -n ${E2E_ARTIFACTS:-} ]] || return 0
    local dir=$E2E_ARTIFACTS/$E2E_CASE
    rm -rf "$dir"
    mkdir -p "$dir"
    [[ -n ${DISPLAY:-} ]] && import -window root "$dir/screen.png" 2>/dev/null
    [[ ! -f $LIST ]] || cp -f "$LIST" "$dir/list.link" 2>/dev/null  # never a pipe: that waits
    cp -f "$OPENED" "$E2E_TMP/app.log" "$E2E_TMP/xvfb.log" "$dir/" 2>/dev/null
    echo "artifacts of the failed case: $dir" >&2
}

stop_pid() {
    local pid=$1
    [[ -n $pid ]] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 40); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
}

cleanup() {
    local status=$?
    trap - EXIT
    # A program that ended on its own while the case thought it running (a crash, a sanitizer's
    # report) fails the case, however far the case got.
    if ((status == 0)) && [[ -n $APP_PID ]] && app_ended; then
        echo "FAILED: the program ended during the case (status $(cat "$E2E_TMP/app.exit"))" >&2
        status=1
    fi
    if ((status != 0)); then
        [[ -s $E2E_TMP/app.log ]] && { echo "--- program output:" >&2; cat "$E2E_TMP/app.log" >&2; }
        [[ -s $E2E_TMP/xvfb.log ]] && { echo "--- X server output:" >&2; cat "$E2E_TMP/xvfb.log" >&2; }
        save_artifacts || true
    fi
    stop_pid "$APP_PID"
    stop_pid "$XVFB_PID"
    wait 2>/dev/null || true
    rm -rf "$E2E_TMP"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' INT TERM HUP

# fail MESSAGE: ends the case as failed; EXPLAIN, when set, names a command that shows more.
fail() {
    echo "FAILED: $*" >&2
    [[ -z ${EXPLAIN:-} ]] || "$EXPLAIN" >&2 || true
    exit 1
}

# wait_for SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; fails naming WHAT when it has
# not succeeded within SECONDS, or at once when the X server or the program has gone. A program
# that answers more slowly (under Wine) gets E2E_WAIT_FACTOR times as long.
wait_for() {
    local seconds=$(($1 * ${E2E_WAIT_FACTOR:-1})) what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || fail "waited ${seconds}s for $what"
        [[ -z $XVFB_PID ]] || kill -0 "$XVFB_PID" 2>/dev/null ||
            fail "the X server ended while waiting for $what"
        # The end may have come since the test above: what was awaited may have been that end.
        [[ -z $APP_PID ]] || ! app_ended || "$@" ||
            fail "the program ended (status $(cat "$E2E_TMP/app.exit")) while waiting for $what"
        sleep 0.05
    done
}

# --- The X server.

# Cyrillic letters get keys of their own, so that xdotool never rebinds a key while typing (the
# program may read a rebound key after it has been bound to the next character).
load_keymap() {
    local letters=(a be ve ghe de ie io zhe ze i shorti ka el em en o pe er es te u ef ha tse
                   che sha shcha hardsign yeru softsign e yu ya)
    local code=208 letter
    {
        echo 'xkb_keymap {'
        echo '  xkb_keycodes { include "evdev+aliases(qwerty)" };'
        echo '  xkb_types { include "complete" };'
        echo '  xkb_compat { include "complete" };'
        echo '  xkb_symbols { include "pc+us+inet(evdev)"'
        for letter in "${letters[@]}"; do
            printf '    override key <I%d> { type = "ALPHABETIC", [ Cyrillic_%s, Cyrillic_%s ] };\n' \
                "$code" "$letter" "${letter^^}"
            code=$((code + 1))
        done
        echo '  };'
        echo '  xkb_geometry { include "pc(pc105)" };'
        echo '};'
    } >"$E2E_TMP/keymap.xkb"
    xkbcomp -w 0 "$E2E_TMP/keymap.xkb" "$DISPLAY" >"$E2E_TMP/xkbcomp.log" 2>&1 ||
        { cat "$E2E_TMP/xkbcomp.log" >&2; fail "could not load the keyboard map"; }
}

display_written() { grep -qxE "[0-9]+" "$E2E_TMP/display" 2>/dev/null; }

# Starts a private X server on the first free display number. It must not reset when its last
# client leaves: that would drop the keyboard map and refuse connections for a moment.
start_x() {
    : >"$E2E_TMP/display"
    Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp -noreset \
        3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    wait_for 20 "the X server to start" display_written
    export DISPLAY=:$(head -n 1 "$E2E_TMP/display")
    load_keymap
}

# paint_desktop R,G,B: the root window in one colour, for pictures that show the window's outline.
paint_desktop() {
    convert -size 16x16 "xc:rgb($1)" "$E2E_TMP/desktop.png"
    display -window root "$E2E_TMP/desktop.png" || true
    pixel_is 0 0 "$1" || fail "could not colour the desktop"
}

# --- The program.

app_ended() { [[ -s $E2E_TMP/app.exit ]]; }
app_started() { [[ -s $E2E_TMP/app.pid ]]; }

# launch NAME COMMAND...: runs COMMAND in the background in the working folder; its output goes to
# $E2E_TMP/NAME.log, its process id to NAME.pid and, once it has ended, its exit status to
# NAME.exit. COMMAND must exec the program (env does), so that the process id is the program's.
launch() {
    local name=$1
    shift
    (
        cd "$WORKDIR"
        "$@" >"$E2E_TMP/$name.log" 2>&1 &
        echo $! >"$E2E_TMP/$name.pid"
        status=0
        wait $! || status=$?
        echo "$status" >"$E2E_TMP/$name.exit"
    ) &
}

# launch_trevalo NAME [ARGUMENT...]: the program under test, in the environment every case gives
# it, with the variables in APP_ENV (NAME=VALUE ...) added or overriding.
APP_ENV=()
launch_trevalo() {
    launch "$1" env -u WAYLAND_DISPLAY -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS \
        PATH="$E2E_TMP/bin:$PATH" HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime" \
        XDG_CONFIG_HOME="$E2E_TMP/home/.config" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb \
        QT_ENABLE_HIGHDPI_SCALING=0 \
        LSAN_OPTIONS="suppressions=$E2E_DIR/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        "${APP_ENV[@]}" "$TREVALO_BIN" "${@:2}"
}

# start_app: starts the program in the working folder and waits for its main window.
start_app() {
    launch_trevalo app
    wait_for 10 "the program to start" app_started
    APP_PID=$(cat "$E2E_TMP/app.pid")
    EXPLAIN=show_windows wait_for 30 "the main window at $MAIN_X,$MAIN_Y (${MAIN_W}x$MAIN_H)" \
        main_window_or_end
    expect_app_running
}

show_windows() { echo "windows shown:"; visible_windows; }

main_window_or_end() { app_ended || window_shown "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H"; }

# expect_app_ended: the program has ended by itself, successfully.
expect_app_ended() {
    wait_for 10 "the program to end" app_ended
    local status
    status=$(cat "$E2E_TMP/app.exit")
    ((status == 0)) || fail "the program ended with status $status"
    APP_PID=
}

expect_app_running() {
    app_ended && fail "the program ended (status $(cat "$E2E_TMP/app.exit"))"
    return 0
}

# --- Windows.

# Prints "left top width height" of every mapped top-level window. A window that closes between
# the search and the question about its place is left out.
visible_windows() {
    local id
    for id in $(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null); do
        (
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" 2>/dev/null || exit 0
            [[ -n ${HEIGHT:-} ]] || exit 0
            echo "$X $Y $WIDTH $HEIGHT"
        )
    done
}

# grep reads every line: with -q it would stop at the match, and the next line's write would end
# visible_windows with SIGPIPE, which pipefail makes a failure.
window_shown() { visible_windows | grep -x "$1 $2 $3 $4" >/dev/null; }

# window_id LEFT TOP WIDTH HEIGHT: prints the id of the mapped top-level window there.
window_id() {
    local id
    for id in $(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null); do
        if (
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" 2>/dev/null || exit 1
            [[ -n ${HEIGHT:-} && "$X $Y $WIDTH $HEIGHT" == "$1 $2 $3 $4" ]]
        ); then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# caught_up WINDOW: returns once the program that owns WINDOW has handled every input event sent
# before. It answers a ping as it reads its X events and hands the input read with it to its
# widgets right after; each further ping is sent once the last one was answered, so three make
# sure that the input has been handled.
# The window of the process with id PID at LEFT TOP, WIDTH x HEIGHT, whose name matches NAME
# (any name when left out).
window_of() {
    local id
    # --all: without it xdotool takes windows that meet any one condition.
    for id in $(xdotool search --all --onlyvisible --pid "$1" --name "${6:-}" 2>/dev/null); do
        (
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" 2>/dev/null || exit 1
            [[ "$X $Y $WIDTH $HEIGHT" == "$2 $3 $4 $5" ]]
        ) && echo "$id" && return 0
    done
    return 1
}

caught_up() {
    [[ -x ${E2E_X_PING:-} ]] || fail "E2E_X_PING must name the e2e_x_ping program of the build"
    "$E2E_X_PING" "$1" 3 || fail "the program did not answer pings to its window $1"
}
window_hidden() { ! window_shown "$@"; }

expect_window() {
    wait_for 10 "$5 at $1,$2 ($3x$4) to be shown" window_shown "$1" "$2" "$3" "$4"
}

expect_no_window() {
    wait_for 10 "$5 at $1,$2 ($3x$4) to be hidden" window_hidden "$1" "$2" "$3" "$4"
}

# --- Mouse and keyboard. Places are relative to a window's client area.

# Two clicks on one spot in quick succession are a double click; a single click on the spot of
# the previous one waits until that can no longer happen.
LAST_CLICK_SPOT=
LAST_CLICK_US=0
readonly DOUBLE_CLICK_US=600000

now_us() { echo $((${EPOCHREALTIME/./} + 0)); }

click_at() {  # click_at LEFT TOP X Y [REPEAT]
    local x=$(($1 + $3)) y=$(($2 + $4)) count=${5:-1}
    if [[ $LAST_CLICK_SPOT == "$x,$y" ]]; then
        local since=$(($(now_us) - LAST_CLICK_US))
        if ((since < DOUBLE_CLICK_US)); then
            sleep "$(printf '0.%06d' $((DOUBLE_CLICK_US - since)))"
        fi
    fi
    xdotool mousemove "$x" "$y" click --repeat "$count" --delay 60 1
    LAST_CLICK_SPOT=$x,$y
    LAST_CLICK_US=$(now_us)
}
click_main() { click_at "$MAIN_X" "$MAIN_Y" "$@"; }
click_editor() { click_at "$EDITOR_X" "$EDITOR_Y" "$@"; }

press() { xdotool key --delay 40 "$@"; }
type_text() { xdotool type --delay 40 -- "$1"; }

# A colour of the screen as "r,g,b".
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*srgb(\([0-9]*,[0-9]*,[0-9]*\)).*/\1/p'
}
pixel_is() { [[ $(pixel "$1" "$2") == "$3" ]]; }

# --- The main window's controls.

# Fully open (200 wide), the list's sunken edge shows its light grey inner line in column 198;
# until then that column is see-through. Rows and a scroll bar never cover it.
list_is_open() { pixel_is $((MAIN_X + 191 + 198)) $((MAIN_Y + 50 + 250)) "212,208,200"; }

open_list() {  # the open-list picture, then the slide to its full width
    click_main 167 296
    wait_for 10 "the list to slide open" list_is_open
}

click_item() {  # click_item INDEX [REPEAT]
    click_main 221 $((58 + 13 * $1)) "${2:-1}"
}

# drag_main DX DY: drags the main window by its skin (the dark strip at the top left). The program
# reads the pointer's place when it handles the press and again while the button is held, so the
# pointer stays still until the press has been handled and again after the release until that has
# been handled. A move of one pixel that the window follows shows the drag under way before the
# long move.
drag_main() {
    local x=$((MAIN_X + 100)) y=$((MAIN_Y + 20)) window
    window=$(window_id "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H") ||
        fail "no main window at $MAIN_X,$MAIN_Y to drag: $(visible_windows)"
    xdotool mousemove "$x" "$y" mousedown 1
    caught_up "$window"
    xdotool mousemove $((x + 1)) "$y"
    wait_for 10 "the main window to follow the pointer by one pixel" \
        window_shown $((MAIN_X + 1)) "$MAIN_Y" "$MAIN_W" "$MAIN_H"
    xdotool mousemove $((x + $1 / 2)) $((y + $2 / 2)) mousemove $((x + $1)) $((y + $2))
    MAIN_X=$((MAIN_X + $1)) MAIN_Y=$((MAIN_Y + $2))
    wait_for 10 "the main window to follow the pointer to $MAIN_X,$MAIN_Y" \
        window_shown "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H"
    xdotool mouseup 1
    caught_up "$window"
}

click_search() { click_main 100 265; }
click_add_picture() { click_main 192 352; }
click_close_picture() { click_main 272 353; }
click_delete_button() { click_main 100 176; }
click_edit_button() { click_main 100 200; }
# edit_item INDEX: the editor open on the list's entry at INDEX.
edit_item() {
    click_item "$1"
    click_edit_button
    expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
}

# --- The list file and the opener.

# link_lines NAME TARGET...: entry lines as the program stores them (Windows-1251, CR LF).
link_lines() {
    while (($# >= 2)); do
        printf '%s%70s|%s\r\n' "$1" '' "$2"
        shift 2
    done | iconv -f UTF-8 -t CP1251
}

write_list() { link_lines "$@" >"$LIST"; }

list_equals() { cmp -s "$LIST" "$1"; }

show_lists() {
    echo "expected list.link:"
    od -c "$EXPECTED_LIST" | head -n 40
    echo "actual list.link:"
    od -c "$LIST" 2>&1 | head -n 40
}

# expect_list FILE: the list file comes to hold exactly the bytes of FILE.
expect_list() {
    EXPECTED_LIST=$1
    EXPLAIN=show_lists wait_for 10 "list.link to hold the expected bytes" list_equals "$1"
}

# expect_list_links NAME TARGET...: as expect_list, with the entry lines of these links.
expect_list_links() {
    link_lines "$@" >"$E2E_TMP/expected.link"
    expect_list "$E2E_TMP/expected.link"
}

opened_equals() { cmp -s "$OPENED" "$1"; }

show_openings() {
    echo "expected openings:"
    cat "$E2E_TMP/expected.opened"
    echo "actual openings:"
    cat "$OPENED"
}

# expect_opened TARGET...: the opener has been asked for exactly these targets, in this order.
expect_opened() {
    if (($#)); then printf '%s\n' "$@"; fi >"$E2E_TMP/expected.opened"
    EXPLAIN=show_openings wait_for 10 "the opener to have been asked for exactly the expected targets" \
        opened_equals "$E2E_TMP/expected.opened"
}
