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
(unset DISPLAY; timeout 300 wine wineboot --init >"$E2E_TMP/wineboot.log" 2>&1) ||
    { cat "$E2E_TMP/wineboot.log" >&2; fail "Wine could not set up its folder"; }
