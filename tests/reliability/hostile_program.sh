#!/usr/bin/env bash
# The real program on damaged and hand-edited list files: it starts, the list opens and searches
# without stalling, deleting the first link saves all the others byte for byte, and it closes.
# Usage: TREVALO_BIN=path/to/trevalo tests/reliability/hostile_program.sh CASE
# (without CASE: lists the cases). Drives the program with the end-to-end tests' harness.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readonly SEP="                                                                      |"

# Each case writes its list file to standard output.
hostile_zero_bytes() { printf 'ab\0cd%st\0u|v\r\n\0\0\0|\0\r\n\0' "$SEP"; }
hostile_mb_name() { head -c 1048576 /dev/zero | tr '\0' m; printf '\r\nnext%st\r\n' "$SEP"; }
hostile_mb_target() { printf 'a%s' "$SEP"; head -c 1048576 /dev/zero | tr '\0' m; printf '\r\n'; }
hostile_mb_spaces_and_bars() { head -c 1048576 /dev/zero | tr '\0' ' ' | sed 's/  / |/g'; }
hostile_no_bar() { printf 'just a name\r\nanother\r\n  two  spaces\r\n'; }
hostile_only_bars() { printf '|\r\n|\r\n||\r\n%s\r\n|' "$SEP"; }
hostile_cr_only() { printf 'one%s1\rtwo%s2\r\rthree\r' "$SEP" "$SEP"; }
hostile_byte_98() { printf '\x98%s\x98\x98\r\n\x98\x98|\r\n' "$SEP"; }
hostile_empty_lines() { head -c 100000 /dev/zero | tr '\0' '\n' | sed 's/$/\r/'; }
hostile_random_bytes() { perl -e 'srand(7); print map { chr(int(rand(256))) } 1 .. 1048576'; }

# The lines after the first, each with CR LF: what the file must hold once the first is deleted.
without_first_line() {
    perl -0777 -ne '@l = split /\r\n|\r|\n/, $_, -1; pop @l if @l && $l[-1] eq "";
                    shift @l; print map { "$_\r\n" } @l' "$1"
}

cases() { declare -F | sed -n 's/^declare -f hostile_//p'; }
if (($# != 1)); then
    cases
    exit 2
fi
declare -F "hostile_$1" >/dev/null || { echo "no case $1; the cases are:" >&2; cases >&2; exit 2; }
E2E_CASE=hostile_$1
# shellcheck source=../e2e/harness.sh
source "$here/../e2e/harness.sh"

"hostile_$1" >"$LIST"
without_first_line "$LIST" >"$E2E_TMP/expected.link"
start_x
start_app
# The open-list picture; the list's slide repaints its lines a hundred times. Random bytes take
# seconds in a sanitized build; a line of megabytes once took most of a minute.
click_main 167 296
wait_for 30 "the list to slide open" list_is_open
click_item 0
press Delete
expect_list "$E2E_TMP/expected.link"
click_search
type_text "a|"
expect_app_running
click_close_picture
expect_app_ended
expect_list "$E2E_TMP/expected.link"
