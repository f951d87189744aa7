#!/usr/bin/env bash
# Builds Trevalo and starts it in the directory this script was called from (its list lives there).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
workdir=$PWD

"$here/scripts/deps.sh" run
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTREVALO_WITH_TESTS=OFF -DTREVALO_WITH_BENCH=OFF
cmake --build "$here/build/release" --target trevalo

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Built $here/build/release/app/trevalo, but there is no desktop session (DISPLAY is not set) to show it in." >&2
    exit 1
fi
cd "$workdir"
exec "$here/build/release/app/trevalo"
