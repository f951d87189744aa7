# What the Wine cases share, sourced after tests/e2e/harness.sh: a Wine installation of this run
# only (removed with the rest of the case's files), set up before the case and shut down after it.
export WINEPREFIX=$E2E_TMP/wine WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
stop_wine() {
    local status=$?
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    # The harness's cleanup takes the case's status from $?.
    restore_status() { return "$1"; }
    restore_status "$status" && cleanup || cleanup
}
trap stop_wine EXIT
# The Wine folder is set up before the clock of any wait starts: on a busy machine that alone takes
# half a minute. Its desktop process, started here without an X display, must be gone before the
# program starts: a program that joins it shows its windows nowhere. So the case waits for the
# Wine server to end, and the program's start brings up a new one on the case's X server.
if ! (unset DISPLAY; timeout 300 wine wineboot --init >"$E2E_TMP/wineboot.log" 2>&1 &&
    timeout 120 wineserver -w); then
    cat "$E2E_TMP/wineboot.log" >&2
    fail "Wine could not set up its folder"
fi
# Wine starts its own services with the program and answers more slowly than a native program.
export E2E_WAIT_FACTOR=4
