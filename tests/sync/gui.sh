#!/usr/bin/env bash
# The real program on two machines kept by real Syncthing: two folders synced by two instances on
# loopback, one Trevalo window per folder in one private X server, each process with a host name
# of its own (a user namespace's), so that each is a machine of its own. Both add a link through
# the editor at about the same time: both lists come to hold both, byte for byte the same, with no
# conflict copy. Then, while A's main window shows its open list, a link added on B appears there
# and A's search finds and opens it.
#
# Usage: TREVALO_BIN=trevalo E2E_X_PING=e2e_x_ping tests/sync/gui.sh

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_CASE=sync_gui
# shellcheck source=../e2e/harness.sh
source "$here/../e2e/harness.sh"
command -v syncthing >/dev/null || { echo "missing syncthing" >&2; exit 1; }
unshare -U -u -r true 2>/dev/null || { echo "no user namespaces: cannot give a process its own host name" >&2; exit 77; }

work=$E2E_TMP/sync
mkdir -p "$work"
# shellcheck source=cluster.sh
source "$here/cluster.sh"

B_PID=
sync_cleanup() {
    local status=$?
    stop_pid "$B_PID"
    for pid in "${st_pid[@]}"; do stop_pid "$pid"; done
    if ((status != 0)); then
        for i in 0 1; do
            echo "--- machine $i: list.link and folder" >&2
            cat -A "$work/two/m$i/list.link" 2>/dev/null | sed 's/   */ /' >&2 || true
            ls -la "$work/two/m$i" "$work/two/m$i/.trevalo" >&2 2>&1 || true
        done
        [[ ! -s $E2E_TMP/b.log ]] || { echo "--- machine B's program:" >&2; cat "$E2E_TMP/b.log" >&2; }
    fi
    (exit "$status")
    cleanup
}
trap sync_cleanup EXIT

# on_host HOST PROGRAM ARGUMENT...: the program with that host name; exec all the way, so that
# the process id launch records is the program's.
cat >"$E2E_TMP/on-host" <<'SH'
#!/bin/sh
host=$1
shift
exec unshare -U -u -r sh -c 'hostname "$0" && exec "$@"' "$host" "$@"
SH
chmod +x "$E2E_TMP/on-host"

# launch_machine NAME HOST FOLDER: the program in FOLDER as machine HOST, with a home of its own.
launch_machine() {
    local name=$1 host=$2 real=$TREVALO_BIN
    mkdir -p "$E2E_TMP/home-$host/.config" "$E2E_TMP/runtime-$host"
    chmod 700 "$E2E_TMP/runtime-$host"
    APP_ENV=("HOME=$E2E_TMP/home-$host" "XDG_CONFIG_HOME=$E2E_TMP/home-$host/.config"
             "XDG_RUNTIME_DIR=$E2E_TMP/runtime-$host")
    WORKDIR=$3 TREVALO_BIN=$E2E_TMP/on-host launch_trevalo "$name" "$host" "$real"
    wait_for 10 "machine $host's program to start" test -s "$E2E_TMP/$name.pid"
}

main_window_of() { window_of "$1" "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H"; }
editor_of() { window_of "$1" "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H"; }
has_main_window() { main_window_of "$1" >/dev/null; }
has_editor() { editor_of "$1" >/dev/null; }
no_editor() { ! has_editor "$1"; }

# window_on_top WINDOW X Y: the window is the one under the pointer at that screen place.
window_on_top() {
    xdotool mousemove "$2" "$3"
    local WINDOW
    eval "$(xdotool getmouselocation --shell)"
    [[ $WINDOW == "$1" ]]
}

# raise WINDOW X Y: brings the window to the top, where clicks and keys go.
raise() {
    xdotool windowraise "$1"
    caught_up "$1"
    wait_for 10 "window $1 on top" window_on_top "$@"
}

# use PID: that machine's main window on top (a bare part of its panel under the pointer).
use() {
    local window
    window=$(main_window_of "$1") || fail "no main window of process $1"
    raise "$window" $((MAIN_X + 60)) $((MAIN_Y + 330))
}

# fill_editor PID NAME TARGET: opens PID's editor by the add picture and types the link, Tab
# between the fields, leaving it to be submitted.
fill_editor() {
    use "$1"
    click_add_picture
    wait_for 10 "process $1's editor" has_editor "$1"
    click_editor 152 78
    type_text "$2"
    press Tab
    type_text "$3"
}

# The entry line of a link, as the list holds it.
has_link() { grep -qxF -- "$(entry "$2" "$3")"$'\r' "$1"; }

lists_agree() {
    local a=$work/two/m0/list.link b=$work/two/m1/list.link name
    cmp -s "$a" "$b" || return 1
    while (($# >= 2)); do has_link "$a" "$1" "$2" || return 1; shift 2; done
    (($(conflict_copies two) == 0))
}

# The list's third row is painted: some pixel of its middle line is not the list's background.
row_2_painted() {
    import -window root -crop "150x1+$((MAIN_X + 200))+$((MAIN_Y + 58 + 26))" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*srgb(\([0-9]*,[0-9]*,[0-9]*\)).*/\1/p' | grep -qvx "$LIST_COLOUR"
}

setup_cluster two 2
wait_cluster two 2
start_x
launch_machine app machine-a "$work/two/m0"
APP_PID=$(cat "$E2E_TMP/app.pid")
launch_machine b machine-b "$work/two/m1"
B_PID=$(cat "$E2E_TMP/b.pid")
wait_for 30 "machine A's main window" has_main_window "$APP_PID"
wait_for 30 "machine B's main window" has_main_window "$B_PID"

# --- Both add at about the same time: B's editor over A's, both filled, submitted one after
# the other, well within the engine's ten seconds of gathering changes before it scans.
alpha=("Alpha" "alpha.example/a") bravo=("Bravo" "bravo.example/b") charlie=("Charlie" "charlie.example/c")
use "$APP_PID"
open_list
fill_editor "$APP_PID" "${alpha[@]}"
fill_editor "$B_PID" "${bravo[@]}"
press Return
wait_for 10 "machine B's editor to close" no_editor "$B_PID"
raise "$(editor_of "$APP_PID")" $((EDITOR_X + 150)) $((EDITOR_Y + 130))
click_editor 152 130
press Return
wait_for 10 "machine A's editor to close" no_editor "$APP_PID"
start=$SECONDS
EXPLAIN=: wait_for 90 "both lists to hold both links, the same bytes, no conflict copy" \
    lists_agree "${alpha[@]}" "${bravo[@]}"
echo "both adds on both machines after $((SECONDS - start)) s"
[[ $(settle two 2) != timeout ]] || fail "the lists did not settle"
lists_agree "${alpha[@]}" "${bravo[@]}" || fail "the lists differ once settled"
(($(grep -c . "$work/two/m0/list.link") == 2)) || fail "list.link holds more than the two links"
# Two processes on one system are two machines only with host names of their own.
states=$(find "$work/two/m0/.trevalo" -name '*.state' | wc -l)
((states == 2)) || fail "$states machine states in A's folder, not one per machine"

# --- A's list open and shown; B adds a third link.
use "$APP_PID"
wait_for 10 "machine A's list to be open" list_is_open
row_2_painted && fail "machine A's list shows a third row before B added one"
fill_editor "$B_PID" "${charlie[@]}"
press Return
wait_for 10 "machine B's editor to close" no_editor "$B_PID"
use "$APP_PID"
wait_for 60 "the link added on B to reach machine A's folder" has_link "$work/two/m0/list.link" "${charlie[@]}"
arrived_us=$(now_us)
wait_for 5 "machine A's window to show the link that arrived" row_2_painted
echo "shown on A $((($(now_us) - arrived_us) / 1000)) ms after list.link arrived"
click_search
type_text "Charl"
press Tab Return
expect_opened "${charlie[1]}"
EXPLAIN=: wait_for 60 "both lists to hold the three links" \
    lists_agree "${alpha[@]}" "${bravo[@]}" "${charlie[@]}"
expect_app_running
kill -0 "$B_PID" 2>/dev/null || fail "machine B's program ended"
