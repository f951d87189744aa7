#!/usr/bin/env bash
# Takes the README's pictures of the main window with its list open, of its focus mark, of the link
# editor and of the not-found notice from the real program in a private X server, driven as in the end-to-end cases.
# Not part of the test run, so that tests never overwrite committed files; run it by hand after
# changing how these windows look.
#
# Usage: TREVALO_BIN=build/<dir>/app/trevalo E2E_X_PING=build/<dir>/tests/e2e/e2e_x_ping \
#            tests/e2e/screenshots.sh [OUTPUT_DIR]
# Writes OUTPUT_DIR/main-window.png, main-window-focus.png, editor.png and notice.png (default
# OUTPUT_DIR: docs/), each the window with a 20-pixel margin of desktop.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$(realpath -m "${1:-$here/../../docs}")
E2E_CASE=screenshots
# shellcheck source=harness.sh
source "$here/harness.sh"

readonly DESKTOP_COLOUR="116,135,161"
readonly MARGIN=20

# shot NAME LEFT TOP WIDTH HEIGHT: the screen around a window, once the pointer's tool tips are gone.
shot() {
    import -window root -crop "$(($4 + 2 * MARGIN))x$(($5 + 2 * MARGIN))+$(($2 - MARGIN))+$(($3 - MARGIN))" \
        +repage "$out/$1.png"
    echo "wrote $out/$1.png"
}

# Holds the pointer off the windows until a tool tip that may have opened has closed again.
park_pointer() {
    xdotool mousemove $((SCREEN_W - 1)) $((SCREEN_H - 1))
    sleep 1
}

mkdir -p "$out"
write_list "Почта" "https://mail.example/" "Новости" "https://news.example/" \
    "Документы" "/srv/Мои документы" "Погода в Москве" "https://weather.example/moscow" \
    "Калькулятор" "gnome-calculator" "Музыка" "/srv/Музыка" \
    "Фотографии с дачи" "/srv/Фото/Дача" "Банк-клиент" "https://bank.example/" \
    "Справочник" "https://reference.example/"
start_x
paint_desktop "$DESKTOP_COLOUR"
start_app

open_list
click_item 4
park_pointer
shot main-window "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H"

# The focus mark, on "Править ссылку": from the list, Shift+Tab walks back over the pill, the close
# picture, the indicator and "Internet Explorer".
press shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
caught_up "$(window_id "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H")"
shot main-window-focus "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H"

# The editor and the notice open over the main window; it goes aside so that desktop surrounds them.
drag_main -400 0

click_add_picture
expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
click_editor 152 78
type_text "Погода в Москве"
click_editor 152 130
type_text "https://weather.example/moscow"
park_pointer
shot editor "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H"
click_editor 281 17
expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"

click_search
type_text "Ж"
expect_window "$NOTFOUND_X" "$NOTFOUND_Y" "$NOTFOUND_W" "$NOTFOUND_H" "the not-found notice"
park_pointer
shot notice "$NOTFOUND_X" "$NOTFOUND_Y" "$NOTFOUND_W" "$NOTFOUND_H"
