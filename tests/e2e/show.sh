#!/usr/bin/env bash
# `trevalo --show` on the real program in a private X server: with an instance running on the
# list its main window comes to the front, active, list open, the focus in the search field, and
# no other window appears; with none running (also when one crashed and left its channel's name
# behind) a new one starts and does the same.
# Usage: TREVALO_BIN=path/to/trevalo tests/e2e/show.sh CASE   (without CASE: lists the cases)

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

readonly MAIL=("Почта" "mail.example")
readonly NEWS=("Новости" "https://news.example/")

# The program's main windows on the screen, of any process.
main_windows() { xdotool search --all --onlyvisible --name '^Trevalo$' 2>/dev/null | wc -l; }

# focused_on PID: the X input focus is in that process's main window.
focused_on() {
    local window
    window=$(main_window_of "$1") || return 1
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$window" ]]
}

# The main window of the program with process id PID.
main_window_of() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$1" --name '^Trevalo$' 2>/dev/null); do
        echo "$id"
        return 0
    done
    return 1
}

# expect_summoned PID: that process's main window has the focus, its list is open and what is
# typed goes into the search field: "очт" is found by the search only (type-ahead in the list
# would look for a name starting with it), Tab and Enter open what it found.
expect_summoned() {
    wait_for 10 "the focus in process $1's main window" focused_on "$1"
    wait_for 10 "the list to be open" list_is_open
    : >"$OPENED"
    type_text "очт"
    press Tab Return
    printf '%s\n' "${MAIL[1]}" >"$E2E_TMP/expected-opened"
    wait_for 10 "the found link to open" opened_equals "$E2E_TMP/expected-opened"
}

# show_command: `trevalo --show` in the working folder, in the cases' environment; sets
# SHOW_STATUS and SHOW_MS (its whole run, from the start of the process to its end).
show_command() {
    local start
    start=$(now_us)
    SHOW_STATUS=0
    (
        cd "$WORKDIR" && exec env -u WAYLAND_DISPLAY PATH="$E2E_TMP/bin:$PATH" \
            HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime" LC_ALL=C.UTF-8 \
            QT_QPA_PLATFORM=xcb "$TREVALO_BIN" --show
    ) >>"$E2E_TMP/show.log" 2>&1 || SHOW_STATUS=$?
    SHOW_MS=$((($(now_us) - start) / 1000))
}

list_is_closed() { ! list_is_open; }
channel_named() { compgen -G "$E2E_TMP/runtime/trevalo/list-*" >/dev/null; }
# The close-list picture, in the open-list picture's place.
close_list() {
    click_main 167 296
    wait_for 10 "the list to close" list_is_closed
}

OTHER_PID=
# start_other: a plain start on another list (another folder), which takes the focus.
start_other() {
    mkdir -p "$E2E_TMP/other"
    WORKDIR=$E2E_TMP/other launch_trevalo other
    wait_for 10 "the other program to start" test -s "$E2E_TMP/other.pid"
    OTHER_PID=$(cat "$E2E_TMP/other.pid")
    wait_for 30 "the other program's main window" main_window_of "$OTHER_PID"
    wait_for 10 "the focus in the other program's window" focused_on "$OTHER_PID"
}

case_show_with_one_running() {
    write_list "${NEWS[@]}" "${MAIL[@]}"
    start_x
    start_app
    start_other
    (($(main_windows) == 2)) || fail "not two main windows at the start"

    local times=()
    for round in 1 2 3; do
        # Each round starts from the list closed and the focus in the other program.
        xdotool windowfocus "$(main_window_of "$OTHER_PID")"
        wait_for 10 "the focus in the other program" focused_on "$OTHER_PID"
        show_command
        ((SHOW_STATUS == 0)) || fail "--show ended with status $SHOW_STATUS: $(cat "$E2E_TMP/show.log")"
        times+=("$SHOW_MS")
        expect_summoned "$APP_PID"
        (($(main_windows) == 2)) || fail "--show changed the number of main windows to $(main_windows)"
        [[ -z $(cat "$E2E_TMP/app.log") ]] || fail "the program wrote: $(cat "$E2E_TMP/app.log")"
        close_list
    done
    echo "--show with an instance running took ${times[*]} ms (process start to end)"
    for ms in "${times[@]}"; do
        ((ms < 100 * ${E2E_WAIT_FACTOR:-1})) || fail "--show took $ms ms"
    done
    stop_pid "$OTHER_PID"
}

case_show_with_none_running() {
    write_list "${NEWS[@]}" "${MAIL[@]}"
    start_x
    launch_trevalo app --show
    wait_for 10 "the program to start" app_started
    APP_PID=$(cat "$E2E_TMP/app.pid")
    expect_summoned "$APP_PID"
    (($(main_windows) == 1)) || fail "$(main_windows) main windows"
}

# An instance killed keeps no socket open, but its name stays in the runtime folder: the next
# start takes it over, and a --show after that reaches the new instance.
case_show_after_a_crash() {
    write_list "${NEWS[@]}" "${MAIL[@]}"
    start_x
    start_app
    wait_for 10 "the channel's name" channel_named
    kill -KILL "$APP_PID"
    wait_for 10 "the killed program to end" app_ended
    APP_PID=
    channel_named || fail "no name left behind"
    rm -f "$E2E_TMP"/app.*

    launch_trevalo app --show
    wait_for 10 "the program to start" app_started
    APP_PID=$(cat "$E2E_TMP/app.pid")
    expect_summoned "$APP_PID"
    close_list  # the next --show must open it again
    show_command
    ((SHOW_STATUS == 0)) || fail "--show after the takeover: status $SHOW_STATUS"
    expect_summoned "$APP_PID"
    (($(main_windows) == 1)) || fail "$(main_windows) main windows"
}

cases() { declare -F | sed -n 's/^declare -f case_//p'; }

if (($# != 1)); then
    cases
    exit 2
fi
declare -F "case_$1" >/dev/null || { echo "no case $1; the cases are:" >&2; cases >&2; exit 2; }
E2E_CASE=$1
# shellcheck source=harness.sh
source "$here/harness.sh"
# The other program too, before the harness's own cleanup, which takes the case's status as $?.
cleanup_show() {
    local status=$?
    set +e
    stop_pid "$OTHER_PID"
    (exit "$status")
    cleanup
}
trap cleanup_show EXIT
"case_$1"
