#!/usr/bin/env bash
# The Windows program (trevalo.exe) under Wine with a Russian (code page 1251) and then an English
# locale (1252), where the list's Windows-1251 bytes alone would read as other letters: a Cyrillic
# web address and a Cyrillic folder from the list open with their exact names; with 1252 also the
# quick-launch buttons open the working folder, the shared Documents and Notepad, and a target
# that does not exist shows the error box. Wine hands web addresses, and here folders too, to the
# host's xdg-open (winebrowser), the harness's recording stand-in, as file:// addresses of the
# host's paths.
#
# Usage: tests/windows/shell-under-wine.sh BUILD_DIR   (scripts/windows-package.sh's folder)
# Exit status 77: skipped, as there is no such build, no Wine, or no English locale here.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?usage: $0 BUILD_DIR}
[[ -f $build/trevalo.exe ]] || { echo "skipped: no $build/trevalo.exe" >&2; exit 77; }
command -v wine >/dev/null || { echo "skipped: Wine is not installed" >&2; exit 77; }
locale -a 2>/dev/null | grep -qix en_US.utf8 ||
    { echo "skipped: no en_US.UTF-8 locale (scripts/deps.sh test makes it)" >&2; exit 77; }

export TREVALO_BIN=$build/trevalo.exe
E2E_CASE=windows_shell_under_wine
# shellcheck source=../e2e/harness.sh
source "$here/../e2e/harness.sh"
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"

drive=$WINEPREFIX/drive_c
# Folders go to winebrowser as web addresses do; without the DDE request first, which no one
# answers here.
wine reg add 'HKCR\Folder\shell\open\command' /ve \
    /d '"C:\windows\system32\winebrowser.exe" "%1"' /f >"$E2E_TMP/reg.log" 2>&1
wine reg delete 'HKCR\Folder\shell\open\ddeexec' /f >>"$E2E_TMP/reg.log" 2>&1
timeout 120 wineserver -w

APP_LANG=en_US.UTF-8
launch_trevalo() {
    launch "$1" env PATH="$E2E_TMP/bin:$PATH" LC_ALL= LANG="$APP_LANG" wine "$TREVALO_BIN" \
        -platform windows
}

# The address winebrowser makes of the Windows folder FOLDER (C:\...), as xdg-open receives it.
folder_address() {
    local unix
    unix=$(wine winepath -u "$1" 2>/dev/null | tr -d '\r')
    python3 -c 'import sys, urllib.parse; print("file://" + urllib.parse.quote(sys.argv[1], safe="/:"))' \
        "$unix"
}

mkdir -p "$drive/Документы для отчёта" "$WORKDIR"
readonly URL="http://пример.рф/путь?q=слово" FOLDER='C:\Документы для отчёта'
readonly MISSING='C:\Нет такой папки\файл.txt'
write_list "Пример" "$URL" "Папка" "$FOLDER" "Нет такого" "$MISSING"
work=$(wine winepath -w "$WORKDIR" 2>/dev/null | tr -d '\r')
folder_url=$(folder_address "$FOLDER")
work_url=$(folder_address "$work")
documents_url=$(folder_address 'C:\users\Public\Documents')
timeout 120 wineserver -w

readonly DESKTOP_COLOUR="116,135,161"
list_frame_shown() { ! pixel_is $((MAIN_X + 191 + 198)) $((MAIN_Y + 50 + 250)) "$DESKTOP_COLOUR"; }

start_x
paint_desktop "$DESKTOP_COLOUR"
# First with the Russian code page, as the list has always been opened, where that locale is here.
if locale -a 2>/dev/null | grep -qix ru_RU.utf8; then
    APP_LANG=ru_RU.UTF-8
    start_app
    click_main 167 296
    wait_for 10 "the list to slide open" list_frame_shown
    click_item 0 2
    click_item 1 2
    expect_opened "$URL" "$folder_url"
    click_close_picture
    expect_app_ended
    timeout 120 wineserver -w
    : >"$OPENED"
    rm -f "$E2E_TMP/app.pid" "$E2E_TMP/app.exit"
    APP_LANG=en_US.UTF-8
else
    echo "(no ru_RU.UTF-8 locale here, scripts/deps.sh test makes it: code page 1251 is not run)"
fi
start_app
click_main 167 296
wait_for 10 "the list to slide open" list_frame_shown
click_item 0 2
expect_opened "$URL"
click_item 1 2
expect_opened "$URL" "$folder_url"

# The missing file: the error box, over the main window, says so; OK closes it.
error_box() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Trevalo$' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        [[ "$X $Y $WIDTH $HEIGHT" == "$MAIN_X $MAIN_Y $MAIN_W $MAIN_H" ]] || { echo "$id"; return 0; }
    done
    return 1
}
click_item 2 2
error_box_shown() { error_box >/dev/null; }
wait_for 10 "the error box" error_box_shown
box=$(error_box)
[[ -z ${SHOTS:-} ]] || import -window root "$SHOTS/windows-error-box.png"
xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
press Return
wait_for 10 "the error box to close" bash -c "! xdotool search --onlyvisible --name '^Trevalo\$' | grep -qx '$box'"
expect_opened "$URL" "$folder_url"

# "Текущий каталог", "Папка Документы", then "Запустить Блокнот". "Системный диск" is left to the
# platform tests: the registered command hands it on as "Z:\", which winebrowser, splitting its
# command line as programs do, reads as Z: and a quote.
click_main 100 80
click_main 100 152
expect_opened "$URL" "$folder_url" "$work_url" "$documents_url"
click_main 100 104
notepad() { xdotool search --onlyvisible --name 'Notepad' 2>/dev/null | head -n 1; }
notepad_shown() { [[ -n $(notepad) ]]; }
wait_for 20 "Notepad's window" notepad_shown
xdotool windowclose "$(notepad)" 2>/dev/null || true

click_close_picture
expect_app_ended
echo "trevalo.exe under $(wine --version) with code pages 1251 and 1252: Cyrillic address and" \
    "folder; with 1252 the quick-launch folders, Notepad and the error box passed"
