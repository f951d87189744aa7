#!/usr/bin/env bash
# The Windows installer under Wine, as a silent install would run: it installs the program under
# Program Files with a Start-menu entry; the entry starts the program in %APPDATA%\Trevalo, where
# its list.link appears; the silent uninstall removes the program and the entry and leaves the
# list, and nothing of the program in the registry. With /AUTOSTART, and only then, the install
# adds a shortcut to the user's Startup folder, which the uninstall removes.
#
# Usage: tests/windows/installer-under-wine.sh BUILD_DIR   (scripts/windows-package.sh's folder)
# Exit status 77: skipped, as there is no installer or no Wine here.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?usage: $0 BUILD_DIR}
installer=$(ls "$build"/packages/trevalo-*-win64.exe 2>/dev/null | head -n 1 || true)
[[ -n $installer ]] || { echo "skipped: no installer in $build/packages" >&2; exit 77; }
command -v wine >/dev/null || { echo "skipped: Wine is not installed" >&2; exit 77; }

export TREVALO_BIN=$build/trevalo.exe
E2E_CASE=installer_under_wine
# shellcheck source=../e2e/harness.sh
source "$here/../e2e/harness.sh"

# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"

drive=$WINEPREFIX/drive_c
program_dir="$drive/Program Files/Trevalo"
menu_dir="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Trevalo"
user_dir="$drive/users/$(id -un)/AppData/Roaming/Trevalo"
# The user's Startup folder, which Wine spells StartUp.
programs_dir="$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
startup_link=$(find "$programs_dir" -maxdepth 1 -iname startup -type d | head -n 1)/Trevalo.lnk
# The program's list is not in the harness's working folder here but in the user's own one.
LIST=$user_dir/list.link

(unset DISPLAY; timeout 120 wine "$installer" /S >"$E2E_TMP/install.log" 2>&1) ||
    { cat "$E2E_TMP/install.log" >&2; fail "the silent install failed"; }
# Wine's desktop process, started without an X display, ends with its server before the program
# is started on the X server.
timeout 120 wineserver -w || fail "Wine did not end after the install"
for file in "$program_dir/trevalo.exe" "$program_dir/Uninstall.exe" "$program_dir/README.txt" \
    "$program_dir/LICENCES.txt" "$program_dir/licences/Qt-LGPL-3.txt" "$menu_dir/Trevalo.lnk" \
    "$menu_dir/Uninstall.lnk"; do
    [[ -f $file ]] || fail "the install left no ${file#"$drive/"}"
done
[[ -d $user_dir ]] || fail "the install made no ${user_dir#"$drive/"}"
[[ ! -e $startup_link ]] || fail "a silent install without /AUTOSTART made ${startup_link#"$drive/"}"

# Started as the Start menu starts it: through its shortcut, which names the working folder.
# "start" returns once it has handed the shortcut on, so the program is followed by its window.
start_x
timeout 60 wine start \
    'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Trevalo\Trevalo.lnk' ||
    fail "the Start-menu shortcut did not start"
EXPLAIN=show_windows expect_window "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H" "the main window"
wait_for 10 "list.link in ${user_dir#"$drive/"}" test -f "$LIST"
click_close_picture
expect_no_window "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H" "the main window"
timeout 60 wineserver -w || fail "the program did not end after its close picture"
cp "$LIST" "$E2E_TMP/kept.link"

(unset DISPLAY; timeout 120 wine "C:\\Program Files\\Trevalo\\Uninstall.exe" /S \
    >"$E2E_TMP/uninstall.log" 2>&1) || { cat "$E2E_TMP/uninstall.log" >&2; fail "the silent uninstall failed"; }
# The uninstaller runs on from a copy of itself; once Wine has ended, its registry is on disk.
timeout 120 wineserver -w || fail "the uninstaller did not end"
[[ ! -e $program_dir ]] || fail "the uninstall left $(find "$program_dir" | head -n 5)"
[[ ! -e $menu_dir ]] || fail "the uninstall left the Start-menu folder: $(ls "$menu_dir")"
cmp -s "$LIST" "$E2E_TMP/kept.link" || fail "the uninstall did not leave the user's list.link as it was"
left=$(cd "$user_dir" && find . -mindepth 1 ! -name list.link)
[[ -z $left ]] || fail "the user's folder holds more than list.link: $left"
keys=$(grep -ih '^\[.*trevalo' "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" || true)
[[ -z $keys ]] || fail "the uninstall left registry keys: $keys"

# Asked for, the install puts a shortcut into the user's Startup folder that starts the program
# in the same folder as the Start-menu entry; the uninstall takes it away.
(unset DISPLAY; timeout 120 wine "$installer" /S /AUTOSTART >"$E2E_TMP/install.log" 2>&1) ||
    { cat "$E2E_TMP/install.log" >&2; fail "the silent install with /AUTOSTART failed"; }
timeout 120 wineserver -w || fail "Wine did not end after the install"
[[ -f $startup_link ]] || fail "the install with /AUTOSTART made no ${startup_link#"$drive/"}"
# The shortcut's working folder is one of its UTF-16 strings.
strings -el "$startup_link" | grep -xF '%APPDATA%\Trevalo' >/dev/null ||
    fail "the log-in shortcut does not start the program in %APPDATA%\\Trevalo"
(unset DISPLAY; timeout 120 wine "C:\\Program Files\\Trevalo\\Uninstall.exe" /S \
    >"$E2E_TMP/uninstall.log" 2>&1) || { cat "$E2E_TMP/uninstall.log" >&2; fail "the silent uninstall failed"; }
timeout 120 wineserver -w || fail "the uninstaller did not end"
[[ ! -e $startup_link ]] || fail "the uninstall left ${startup_link#"$drive/"}"
echo "the installer under $(wine --version): silent install, start from the menu, uninstall," \
    "the log-in shortcut on request passed"
