#!/usr/bin/env bash
# The Windows program (trevalo.exe) under Wine at display scales of 125, 150 and 200 %, set as
# Windows sets them (LogPixels 120, 144, 192): the main window and the link editor come up at
# that scale, whole on the 1280 x 1024 screen, with not one pixel of the colour key (pure green)
# left in them. Each scale's screenshot is kept.
#
# Usage: tests/windows/scale-under-wine.sh BUILD_DIR [SHOTS_DIR]
#   BUILD_DIR: scripts/windows-package.sh's folder; SHOTS_DIR: where the screenshots go
#   (windows-scale-<percent>.png), by default the case's temporary folder.
# Exit status 77: skipped, as there is no such build or no Wine here.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?usage: $0 BUILD_DIR [SHOTS_DIR]}
[[ -f $build/trevalo.exe ]] || { echo "skipped: no $build/trevalo.exe" >&2; exit 77; }
command -v wine >/dev/null || { echo "skipped: Wine is not installed" >&2; exit 77; }

export TREVALO_BIN=$build/trevalo.exe
E2E_CASE=windows_scale_under_wine
# shellcheck source=../e2e/harness.sh
source "$here/../e2e/harness.sh"
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
shots=${2:-$E2E_TMP}
mkdir -p "$shots"

launch_trevalo() {
    launch "$1" env PATH="$E2E_TMP/bin:$PATH" LC_ALL=C.UTF-8 wine "$TREVALO_BIN" -platform windows
}

# Prints "id left top width height" of each shown window of that size, give or take a pixel of
# rounding.
windows_of_size() {
    local id
    for id in $(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null); do
        (
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" 2>/dev/null || exit 0
            [[ -n ${HEIGHT:-} ]] || exit 0
            ((WIDTH - $1 <= 1 && $1 - WIDTH <= 1 && HEIGHT - $2 <= 1 && $2 - HEIGHT <= 1)) &&
                echo "$id $X $Y $WIDTH $HEIGHT"
        )
    done
}
window_of_size_shown() { [[ -n $(windows_of_size "$@") ]]; }

# check_window NAME WIDTH HEIGHT: the window of that size is whole on the screen and shows no key
# green; prints its "left top width height".
check_window() {
    local name=$1 id x y w h keyed
    EXPLAIN=show_windows wait_for 30 "$name at ${2}x$3" window_of_size_shown "$2" "$3"
    read -r id x y w h <<<"$(windows_of_size "$2" "$3" | head -n 1)"
    ((x >= 0 && y >= 0 && x + w <= SCREEN_W && y + h <= SCREEN_H)) ||
        fail "$name at $x,$y (${w}x$h) is not whole on the ${SCREEN_W}x$SCREEN_H screen"
    sleep 1  # the first frame drawn
    import -window root -crop "${w}x$h+$x+$y" +repage "$E2E_TMP/window.png"
    keyed=$(convert "$E2E_TMP/window.png" -alpha off -depth 8 txt:- | grep -c '#008000' || true)
    ((keyed == 0)) || fail "$name shows $keyed pixels of the colour key"
    echo "$x $y $w $h"
}

start_x
paint_desktop "116,135,161"
for dpi in 120 144 192; do
    percent=$((dpi * 100 / 96))
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        >"$E2E_TMP/reg.log" 2>&1 || { cat "$E2E_TMP/reg.log" >&2; fail "could not set LogPixels"; }
    timeout 120 wineserver -w
    rm -f "$E2E_TMP/app.pid" "$E2E_TMP/app.exit"
    launch_trevalo app
    wait_for 10 "the program to start" app_started
    read -r MAIN_X MAIN_Y _ _ <<<"$(check_window "the main window at $percent %" \
        $((MAIN_W * dpi / 96)) $((MAIN_H * dpi / 96)))"
    # The add picture, at its place in the scaled skin.
    xdotool mousemove $((MAIN_X + 192 * dpi / 96)) $((MAIN_Y + 352 * dpi / 96)) click 1
    check_window "the editor at $percent %" $((EDITOR_W * dpi / 96)) $((EDITOR_H * dpi / 96)) \
        >/dev/null
    xdotool mousemove $((SCREEN_W - 1)) $((SCREEN_H - 1))
    sleep 1
    import -window root "$shots/windows-scale-$percent.png"
    echo "wrote $shots/windows-scale-$percent.png"
    wineserver -k
    wait_for 20 "the program to end" app_ended
done
echo "trevalo.exe under $(wine --version) at 125, 150 and 200 %: whole windows without key green"
