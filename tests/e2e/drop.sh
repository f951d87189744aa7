#!/usr/bin/env bash
# A link dragged from another program (a stand-in browser that starts a Qt drag) and dropped on
# the real program's list in a private X server, the pointer moved by xdotool as a hand would:
# the editor opens with the address and the page's title, and Enter adds the link.
# Usage: TREVALO_BIN=... E2E_DRAG_SOURCE=path/to/e2e_drag_source tests/e2e/drop.sh

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_CASE=drop_a_link_from_another_program
# shellcheck source=harness.sh
source "$here/harness.sh"
[[ -x ${E2E_DRAG_SOURCE:-} ]] || fail "E2E_DRAG_SOURCE must name the e2e_drag_source program"

readonly NEWS=("Новости" "https://news.example/")
readonly DROPPED=("Погода на завтра" "https://weather.example/?city=Moscow&d=1")

SOURCE_PID=
source_ready() { grep -qx ready "$E2E_TMP/source.log"; }
source_dropped() { grep -q '^dropped' "$E2E_TMP/source.log"; }

cleanup_drop() {
    local status=$?
    set +e
    stop_pid "$SOURCE_PID"
    (exit "$status")
    cleanup
}
trap cleanup_drop EXIT

write_list "${NEWS[@]}"
start_x
start_app
open_list

# The source sits left of the main window, clear of it.
"$E2E_DRAG_SOURCE" "${DROPPED[1]}" "${DROPPED[0]}" 20 300 80 >"$E2E_TMP/source.log" 2>&1 &
SOURCE_PID=$!
wait_for 10 "the drag source's window" source_ready

# Pressed in the source, moved in steps onto the list (XDND follows the pointer), released.
xdotool mousemove 60 340 mousedown 1
for x in 80 140 240 360 480 560 620; do
    xdotool mousemove "$x" $((MAIN_Y + 150))
    sleep 0.05
done
xdotool mousemove $((MAIN_X + 300)) $((MAIN_Y + 150))
sleep 0.2
xdotool mouseup 1
wait_for 10 "the drag to end" source_dropped
grep -qx 'dropped 1' "$E2E_TMP/source.log" ||
    fail "the drop was not taken as a copy: $(cat "$E2E_TMP/source.log")"
expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"

# The focus is in the name field: Enter there adds the link as dropped.
caught_up "$(window_id "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H")"
press Return
expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
expect_list_links "${NEWS[@]}" "${DROPPED[@]}"
