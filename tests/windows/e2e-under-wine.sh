#!/usr/bin/env bash
# The Windows program (trevalo.exe) under Wine in a private X server, used as a person would, with
# the end-to-end harness: started in a fresh folder it shows its skinned window and creates
# list.link; a link added through the editor lands in the file as an entry line with CR LF; a
# search finds it and opens it; a double click opens it; Delete removes it; the close picture ends
# the program. Started again on a Windows-1251 list with Cyrillic names, it opens them, and an
# address changed in the editor and a link added leave every Cyrillic name in Windows-1251 byte
# for byte. Wine hands the targets to the host's xdg-open (winebrowser), the harness's recording
# stand-in here.
#
# Usage: tests/windows/e2e-under-wine.sh BUILD_DIR [SCREENSHOT.png]
#   BUILD_DIR: the Windows build (scripts/windows-package.sh), with trevalo.exe and the skin
#   images in assets/images. SCREENSHOT: where to keep the main window's picture as started; the
#   window with the Cyrillic list open goes beside it, its name ending in -list.png.
# Exit status 77: skipped, as there is no such build or no Wine here.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?usage: $0 BUILD_DIR [SCREENSHOT.png]}
screenshot=${2:-}
[[ -f $build/trevalo.exe ]] || { echo "skipped: no $build/trevalo.exe" >&2; exit 77; }
command -v wine >/dev/null || { echo "skipped: Wine is not installed" >&2; exit 77; }

export TREVALO_BIN=$build/trevalo.exe
skin=$build/assets/images/main-window@1x.png
E2E_CASE=windows_under_wine
# shellcheck source=../e2e/harness.sh
source "$here/../e2e/harness.sh"

readonly DESKTOP_COLOUR="116,135,161"

# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"

# Wine takes no QT_* variables from the host, so the platform is named on the command line; the
# desktop opener is found on the PATH that the program, and through it winebrowser, inherits.
launch_trevalo() {
    launch "$1" env PATH="$E2E_TMP/bin:$PATH" LC_ALL=C.UTF-8 wine "$TREVALO_BIN" -platform windows
}

# The colour of the rendered skin at X Y, as "r,g,b".
skin_pixel() {
    convert "$skin" -crop "1x1+$1+$2" -alpha off -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*srgb(\([0-9]*,[0-9]*,[0-9]*\)).*/\1/p'
}
skin_shown_at() { pixel_is $((MAIN_X + $1)) $((MAIN_Y + $2)) "$(skin_pixel "$1" "$2")"; }
desktop_at() { pixel_is $((MAIN_X + $1)) $((MAIN_Y + $2)) "$DESKTOP_COLOUR"; }
list_frame_shown() { ! desktop_at $((191 + 198)) $((50 + 250)); }

# shot FILE: the main window with 20 pixels of desktop round it, once a tool tip the pointer may
# have opened has closed.
shot() {
    xdotool mousemove $((SCREEN_W - 1)) $((SCREEN_H - 1))
    sleep 1
    import -window root -crop "$((MAIN_W + 40))x$((MAIN_H + 40))+$((MAIN_X - 20))+$((MAIN_Y - 20))" \
        +repage "$1"
    echo "wrote $1"
}

start_x
paint_desktop "$DESKTOP_COLOUR"
start_app
wait_for 10 "list.link to be created" test -e "$LIST"
[[ -f $LIST && ! -s $LIST ]] || fail "list.link is not an empty file: $(ls -l "$LIST")"

# The skin where it belongs (the dark top strip, the panel) and the desktop through the rounded
# corner and the closed list's opening.
[[ -n $(skin_pixel 100 20) ]] || fail "cannot read $skin"
wait_for 10 "the skin's top strip" skin_shown_at 100 20
skin_shown_at 20 200 || fail "the panel at 20,200 is not the skin's colour"
desktop_at 0 0 || fail "the top left corner is not see-through: $(pixel "$MAIN_X" "$MAIN_Y")"
desktop_at $((191 + 5)) $((50 + 250)) || fail "the closed list's place is not see-through"
if [[ -n $screenshot ]]; then
    shot "$screenshot"
fi

# Latin letters: Wine drops the Cyrillic letters of the harness's keyboard map and, when xdotool
# rebinds a key for each, keeps the first letter's mapping. The Cyrillic names come from a list
# file below.
readonly NAME="News of the day" TARGET="http://news.example/today"
click_main 167 296
wait_for 10 "the list to slide open" list_frame_shown
click_add_picture
expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
click_editor 152 78
type_text "$NAME"
click_editor 152 130
type_text "$TARGET"
click_editor 156 165  # "Добавить ссылку"
expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
expect_list_links "$NAME" "$TARGET"

click_search
type_text "New"
press Tab Return
expect_opened "$TARGET"
click_item 0 2
expect_opened "$TARGET" "$TARGET"

click_item 0
press Delete
expect_list_links  # no links: an empty file

click_close_picture
expect_app_ended

# A list in Windows-1251 with CR LF, as the Windows program has always kept it.
readonly MAIL=("Почта" "http://mail.example/") NEWS=("Новости дня" "https://news.example/?q=a&b=c")
readonly DOCS=("Документы для отчёта" "http://docs.example/2024")
write_list "${MAIL[@]}" "${NEWS[@]}" "${DOCS[@]}"
: >"$OPENED"
rm -f "$E2E_TMP/app.pid" "$E2E_TMP/app.exit"
start_app
click_main 167 296
wait_for 10 "the list to slide open" list_frame_shown
click_item 2 2
expect_opened "${DOCS[1]}"
[[ -z $screenshot ]] || shot "${screenshot%.png}-list.png"

# Only the address changed: the name goes back to the file from what the editor showed, ending in
# the one space that ended it in the line.
click_item 1
click_main 100 200  # "Править ссылку"
expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
click_editor 152 130
press ctrl+a
type_text "https://news.example/today"
press Return
expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
expect_list_links "${MAIL[@]}" "${NEWS[0]} " "https://news.example/today" "${DOCS[@]}"

click_add_picture
expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
click_editor 152 78
type_text "Weather"
click_editor 152 130
type_text "http://weather.example/"
click_editor 156 165  # "Добавить ссылку"
expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
expect_list_links "${MAIL[@]}" "${NEWS[0]} " "https://news.example/today" "${DOCS[@]}" \
    "Weather" "http://weather.example/"
[[ $(grep -c $'\r$' "$LIST") == 4 ]] || fail "list.link does not end every line with CR LF"

click_close_picture
expect_app_ended
echo "trevalo.exe under $(wine --version): window, add, search, open, delete, a Windows-1251 list and close passed"
