#!/usr/bin/env bash
# Builds the widget tests for Windows against the static Qt of scripts/windows-qt.sh and runs them
# under Wine in a private X server, on Qt's Windows platform. Not part of scripts/test.sh: the run
# alone takes about six minutes here (most tests take four to five seconds each under Wine).
#   ui-tests-under-wine.sh SOURCE_DIR BUILD_DIR
# Exit status 77: skipped, as that Qt has not been built here (scripts/windows-package.sh builds
# it) or there is no Wine.
set -euo pipefail

src=${1:?usage: $0 SOURCE_DIR BUILD_DIR}
dir=$(realpath -m "${2:?usage: $0 SOURCE_DIR BUILD_DIR}")
qt=$("$src/scripts/windows-qt.sh" --print-prefix 2>/dev/null) ||
    { echo "skipped: no Windows Qt built here (scripts/windows-package.sh)" >&2; exit 77; }
command -v wine >/dev/null || { echo "skipped: Wine is not installed" >&2; exit 77; }
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed" >&2; exit 77; }

mkdir -p "$dir"
"$qt/bin/qt-cmake" -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" \
    -DTREVALO_WITH_TESTS=ON -DTREVALO_WITH_BENCH=OFF >"$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log" >&2; exit 1; }
cmake --build "$dir" -j "${TREVALO_JOBS:-$(nproc)}" --target ui_tests

tmp=$(mktemp -d "${TMPDIR:-/tmp}/trevalo-ui-wine.XXXXXX")
export WINEPREFIX=$tmp/wine WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
xvfb=
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    [[ -z $xvfb ]] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# Wine's server and desktop process, started here without an X display, must have ended before
# the tests start: windows of a program that joins them are shown nowhere, and tests that wait for
# them stall.
(unset DISPLAY; timeout 300 wine wineboot --init >"$tmp/wineboot.log" 2>&1 &&
    timeout 120 wineserver -w) ||
    { tail -n 20 "$tmp/wineboot.log" >&2; echo "Wine could not set up its folder" >&2; exit 1; }
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    grep -qxE '[0-9]+' "$tmp/display" 2>/dev/null && break
    sleep 0.1
done
export DISPLAY=:$(head -n 1 "$tmp/display")

# Not run here:
# - the three drag tests put the pointer off the screen, which Windows does not allow (the pointer
#   stays on the screen's edge, so the window stops there);
# - SkinTest.PixelsBecomeOpaqueInTheirOwnColourOrFullyTransparent draws an SVG file of its own,
#   and the Windows build has no SVG renderer: its skins are images rendered at build time.
excluded=MainWindowTest.DraggingTheSkinKeepsTheGrabbedPointUnderTheCursor
excluded+=:DialogsTest.DraggingTheEditorBySkinKeepsTheGrabbedPointUnderTheCursor
excluded+=:DialogsTest.TheEditorOpensWholeOnTheScreenWhereverItWasLeft
excluded+=:SkinTest.PixelsBecomeOpaqueInTheirOwnColourOrFullyTransparent
excluded+=${TREVALO_UI_EXCLUDE:+:$TREVALO_UI_EXCLUDE}

# Wine takes no QT_* variables from the host: the platform is named on the command line.
echo "== ui_tests.exe under $(wine --version)"
(cd "$tmp" && timeout 1200 wine "$dir/ui_tests.exe" -platform windows --gtest_brief=1 \
    --gtest_filter="-$excluded")
