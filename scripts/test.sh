#!/usr/bin/env bash
# Builds Trevalo with its tests and runs every test; CTest's summary comes last.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$here/build/test"
jobs=$(nproc)

"$here/scripts/deps.sh" test

# The fuzz targets need clang; the main build runs them as tests.
fuzz="$here/build/fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTREVALO_FUZZ=ON
cmake --build "$fuzz" -j "$jobs"

# store/ and platform/ cross-built for Windows; the main build runs their tests under Wine.
windows="$here/build/windows"
TREVALO_JOBS="$jobs" "$here/tests/windows/run-under-wine.sh" build "$here" "$windows"

# The whole program for Windows with its zip and installer, against a static Qt built once into
# /var/cache/trevalo (about 30 minutes on two free cores when not cached there); the main build
# runs the program and the installer under Wine.
windows_app="$here/build/windows-app"
TREVALO_JOBS="$jobs" "$here/scripts/windows-package.sh" "$windows_app"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTREVALO_FUZZ_BINARY_DIR="$fuzz/tests/fuzz" -DTREVALO_WINDOWS_BINARY_DIR="$windows" \
    -DTREVALO_WINDOWS_APP_DIR="$windows_app"
cmake --build "$build" -j "$jobs"

# CI also runs every test once under AddressSanitizer and UBSan (about ten minutes on two cores).
sanitized=0
if [[ "${CI:-}" == true ]]; then
    asan="$here/build/asan"
    cmake -S "$here" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREVALO_SANITIZE=ON \
        -DTREVALO_WITH_BENCH=OFF
    cmake --build "$asan" -j "$jobs"
    # The real-engine sync scenarios once each here (minutes at Syncthing's own delays); the
    # main build below replays them twice.
    SYNC_RUNS=1 ctest --test-dir "$asan" --output-on-failure -j "$jobs" || sanitized=$?
    ((sanitized == 0)) || echo "Tests failed under the sanitizers (above); the test command fails."
fi

# The benchmarks' smoke runs too, which a plain ctest skips.
TREVALO_BENCH_SMOKE=1 ctest --test-dir "$build" --output-on-failure -j "$jobs"
exit "$sanitized"
