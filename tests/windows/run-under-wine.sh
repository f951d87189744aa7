#!/usr/bin/env bash
# Builds store/ and platform/ for Windows with mingw-w64 and runs their tests under Wine.
#   run-under-wine.sh build SOURCE_DIR BUILD_DIR   configure and build only
#   run-under-wine.sh test  SOURCE_DIR BUILD_DIR   build when needed, then run the tests
# In test mode, exit status 77 means skipped: this machine cannot build or run Windows programs.
set -euo pipefail

mode=${1:-}
src=${2:-}
dir=${3:-}
if [[ ($mode != build && $mode != test) || -z $src || -z $dir ]]; then
    echo "usage: $0 build|test SOURCE_DIR BUILD_DIR" >&2
    exit 2
fi

cannot() {
    echo "Windows tests skipped: $*" >&2
    [[ $mode == test ]] && exit 77
    exit 0
}

command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    cannot "no mingw-w64 cross compiler (Debian package g++-mingw-w64-x86-64-posix)"
[[ -f /usr/src/googletest/CMakeLists.txt ]] ||
    cannot "no GoogleTest sources in /usr/src/googletest (Debian package googletest)"

mkdir -p "$dir"
cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" \
    -DTREVALO_WITH_UI=OFF -DTREVALO_WITH_BENCH=OFF >"$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log" >&2; exit 1; }
cmake --build "$dir" -j "${TREVALO_JOBS:-$(nproc)}"
[[ $mode == build ]] && exit 0

command -v wine >/dev/null || cannot "Wine is not installed (Debian packages wine, wine64)"

programs=("$dir/tests/store/store_tests.exe" "$dir/tests/platform/platform_tests.exe")

# A throwaway Wine installation for this run only.
prefix=$(mktemp -d "$dir/wineprefix.XXXXXX")
export WINEPREFIX=$prefix WINEDEBUG=-all
# No Mono or Gecko installer prompts, no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    rm -rf "$prefix"
}
trap cleanup EXIT

if ! timeout 300 wine wineboot --init >"$dir/wineboot.log" 2>&1; then
    tail -n 20 "$dir/wineboot.log" >&2
    cannot "Wine cannot run on this machine (wineboot failed)"
fi

# The recorder stands in for the handlers of folders and web addresses, so that the shell tests
# see what Windows hands them (Wine's own would open its file manager or the host's browser).
recorder=$(wine winepath -w "$dir/tests/platform/trevalo_recorder.exe" 2>/dev/null | tr -d '\r')
for class in Folder http https; do
    wine reg add "HKCR\\$class\\shell\\open\\command" /ve /d "\"$recorder\" \"%1\"" /f \
        >>"$dir/wineboot.log" 2>&1
done
# Else the folder's handler is first asked through DDE, which no one answers.
wine reg delete 'HKCR\Folder\shell\open\ddeexec' /f >>"$dir/wineboot.log" 2>&1
export TREVALO_RECORDER_REGISTERED=1

# Wine takes the code page from the locale: English (1252) for the whole run, where the list's
# Windows-1251 bytes read as other letters; Russian (1251) once more for the shell tests.
have_locale() { locale -a 2>/dev/null | grep -qix "${1/UTF-8/utf8}"; }
export LC_ALL=
if have_locale en_US.UTF-8; then
    export LANG=en_US.UTF-8 TREVALO_EXPECT_ACP=1252
else
    echo "(no en_US.UTF-8 locale here, scripts/deps.sh test makes it: the code page is Wine's default)"
fi

# What the host's routing table says, for the connection test to compare with.
if [[ -r /proc/net/route ]]; then
    if awk 'NR > 1 && $1 != "lo" && $2 == "00000000" && $8 == "00000000" { found = 1 }
            END { exit !found }' /proc/net/route ||
        awk '$10 != "lo" && $1 ~ /^0+$/ && $2 == "00" { found = 1 } END { exit !found }' \
            /proc/net/ipv6_route 2>/dev/null; then
        export TREVALO_EXPECT_CONNECTED=1
    else
        export TREVALO_EXPECT_CONNECTED=0
    fi
fi

status=0
for program in "${programs[@]}"; do
    echo "== $(basename "$program") under $(wine --version 2>/dev/null)"
    wine "$program" --gtest_brief=1 || status=1
done

if have_locale ru_RU.UTF-8; then
    echo "== the shell tests with the Russian code page"
    LANG=ru_RU.UTF-8 TREVALO_EXPECT_ACP=1251 wine "$dir/tests/platform/platform_tests.exe" \
        --gtest_brief=1 --gtest_filter='WindowsShell*' || status=1
else
    echo "(no ru_RU.UTF-8 locale here, scripts/deps.sh test makes it: code page 1251 is not checked)"
fi

# Once more without any network, where available: the answer must change to "not connected".
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
if unshare --net true 2>/dev/null; then
    echo "== connection test in an isolated network namespace"
    TREVALO_EXPECT_CONNECTED=0 unshare --net wine "$dir/tests/platform/platform_tests.exe" \
        --gtest_brief=1 --gtest_filter='WindowsConnectionTest.*' || status=1
else
    echo "(no isolated network namespace here: the not-connected answer is not checked)"
fi
exit $status
