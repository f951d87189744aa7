#!/usr/bin/env bash
# Takes the README's picture of the main window with its unlabelled controls numbered, from the
# real program in a private X server, driven as in the end-to-end cases. Not part of the test
# run; run it by hand after changing how the main window looks.
#
# Usage: TREVALO_BIN=build/<dir>/app/trevalo tests/e2e/controls-screenshot.sh [OUTPUT_DIR]
# Writes OUTPUT_DIR/controls.png (default OUTPUT_DIR: docs/).

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$(realpath -m "${1:-$here/../../docs}")
E2E_CASE=controls-screenshot
# shellcheck source=harness.sh
source "$here/harness.sh"

readonly DESKTOP_COLOUR="116,135,161"
readonly MARGIN=20

mkdir -p "$out"
write_list "Почта" "https://mail.example/" "Новости" "https://news.example/" \
    "Документы" "/srv/Мои документы" "Погода в Москве" "https://weather.example/moscow" \
    "Калькулятор" "gnome-calculator" "Музыка" "/srv/Музыка"
start_x
paint_desktop "$DESKTOP_COLOUR"
start_app
open_list
click_item 3
click_main 13 28  # the connection strip
sleep 0.5
xdotool mousemove $((SCREEN_W - 1)) $((SCREEN_H - 1))
sleep 1  # a tool tip that may have opened has closed again

# marker X Y NUMBER: a numbered disc centred at X,Y of the main window's client area.
markers=()
marker() {
    local x=$((MARGIN + $1)) y=$((MARGIN + $2))
    markers+=(-fill '#C8102E' -stroke white -strokewidth 2
              -draw "circle $x,$y $((x + 9)),$y"
              -fill white -stroke none -draw "text $((x - 4)),$((y + 5)) '$3'")
}
marker 30 28 1     # the connection indicator
marker 140 36 2    # the dark strip: dragging
marker 193 296 3   # the open/close-list pill
marker 18 265 4    # the search field
marker 300 240 5   # the list
marker 192 328 6   # the add picture
marker 272 328 7   # the close picture

import -window root -crop "$((MAIN_W + 2 * MARGIN))x$((MAIN_H + 2 * MARGIN))+$((MAIN_X - MARGIN))+$((MAIN_Y - MARGIN))" \
    +repage "$E2E_TMP/window.png"
convert "$E2E_TMP/window.png" -font DejaVu-Sans-Bold -pointsize 14 "${markers[@]}" "$out/controls.png"
echo "wrote $out/controls.png"
