#!/usr/bin/env bash
# Builds Trevalo for 64-bit Windows here (mingw-w64, the static Qt of scripts/windows-qt.sh,
# which it builds first when it is not cached) and packs the portable zip and the installer.
#
# Usage: scripts/windows-package.sh [BUILD_DIR]      (default: build/windows-app)
#   Writes BUILD_DIR/trevalo.exe and, in BUILD_DIR/packages, trevalo-<version>-win64.zip and
#   trevalo-<version>-win64.exe (the installer); prints their paths last.
# Environment: TREVALO_JOBS (default nproc), and those of scripts/windows-qt.sh.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
dir=$(realpath -m "${1:-$repo/build/windows-app}")
jobs=${TREVALO_JOBS:-$(nproc)}

# makensis for the installer; the rest comes with windows-qt.sh.
if ! command -v makensis >/dev/null; then
    echo "windows-package: installing nsis" >&2
    export DEBIAN_FRONTEND=noninteractive
    if [[ $(id -u) -eq 0 ]]; then apt-get install -y -q --no-install-recommends nsis
    else sudo apt-get install -y -q --no-install-recommends nsis; fi
fi

started=$SECONDS
qt=$("$here/windows-qt.sh" | tail -n 1)
echo "windows-package: Qt ready in $((SECONDS - started)) s: $qt" >&2

# Qt's own toolchain file (through qt-cmake) finds the static Qt, and loads the project's
# mingw-w64 toolchain from this checkout.
mkdir -p "$dir"
"$qt/bin/qt-cmake" -S "$repo" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DTREVALO_WITH_TESTS=OFF -DTREVALO_WITH_BENCH=OFF >"$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log" >&2; exit 1; }
cmake --build "$dir" -j "$jobs"
rm -rf "$dir/packages"
(cd "$dir" && cpack -B "$dir/packages" >"$dir/cpack.log" 2>&1) ||
    { cat "$dir/cpack.log" >&2; exit 1; }
rm -rf "$dir/packages/_CPack_Packages"

echo "windows-package: built and packed in $((SECONDS - started)) s" >&2
ls -l "$dir/trevalo.exe" "$dir"/packages/* >&2
ls -d "$dir"/packages/*
