#!/usr/bin/env bash
# trevalo.exe --show under Wine in a private X server: with the program running on the list, the
# command reaches it (its window comes forward with the list open and the search field focused,
# and no second window appears); with none running, it starts one that does the same.
#
# Usage: tests/windows/show-under-wine.sh BUILD_DIR   (the Windows build, with trevalo.exe)
# Exit status 77: skipped, as there is no such build or no Wine here.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?usage: $0 BUILD_DIR}
[[ -f $build/trevalo.exe ]] || { echo "skipped: no $build/trevalo.exe" >&2; exit 77; }
command -v wine >/dev/null || { echo "skipped: Wine is not installed" >&2; exit 77; }

export TREVALO_BIN=$build/trevalo.exe
E2E_CASE=windows_show_under_wine
# shellcheck source=../e2e/harness.sh
source "$here/../e2e/harness.sh"
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"

launch_trevalo() {
    launch "$1" env PATH="$E2E_TMP/bin:$PATH" LC_ALL=C.UTF-8 wine "$TREVALO_BIN" -platform windows \
        "${@:2}"
}
main_windows() { visible_windows | grep -cx "$MAIN_X $MAIN_Y $MAIN_W $MAIN_H" || true; }
# The desktop shows through the closed list's place.
list_frame_shown() { ! pixel_is $((MAIN_X + 191 + 198)) $((MAIN_Y + 50 + 250)) "$(pixel 0 0)"; }
list_closed() { ! list_frame_shown; }

# Latin letters: Wine drops the harness's Cyrillic keys. "ai" is found by the search only (no name
# starts with it), so Tab and Enter open the mail link only when the typing went into the field.
readonly MAIL=("Mail" "http://mail.example/") NEWS=("News" "http://news.example/")
expect_summoned() {
    wait_for 20 "the list open" list_frame_shown
    : >"$OPENED"
    type_text "ai"
    press Tab Return
    expect_opened "${MAIL[1]}"
}

write_list "${NEWS[@]}" "${MAIL[@]}"
start_x
launch_trevalo app --show
wait_for 30 "the program to start" app_started
APP_PID=$(cat "$E2E_TMP/app.pid")
expect_window "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H" "the main window"
expect_summoned

click_main 167 296  # the list closed again
wait_for 10 "the list to close" list_closed
start=$(now_us)
(cd "$WORKDIR" && env PATH="$E2E_TMP/bin:$PATH" LC_ALL=C.UTF-8 wine "$TREVALO_BIN" --show) ||
    fail "--show with the program running ended with status $?"
echo "--show under Wine took $((($(now_us) - start) / 1000)) ms, Wine's own start included"
expect_summoned
(($(main_windows) == 1)) || fail "$(main_windows) main windows after --show"
click_close_picture
expect_app_ended
echo "trevalo.exe --show under $(wine --version): with none and with one running passed"
