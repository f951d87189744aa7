#!/usr/bin/env bash
# Builds Trevalo and starts it with its list in the user's data folder, as the desktop menu does.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$here/scripts/deps.sh" run

# The XDG defaults for an unset, empty or relative variable.
xdg_dir() { [[ ${1:-} == /* ]] && echo "$1" || echo "${HOME:?}/$2"; }
# Built in the user's cache folder, one build per checkout, never inside the checkout: each user
# (root too) gets a build of their own, and a checkout is left with no file its owner cannot
# remove.
checkout_id=$(printf '%s' "$here" | sha256sum | cut -c1-12)
build="$(xdg_dir "${XDG_CACHE_HOME:-}" .cache)/trevalo/build-$checkout_id"
# The list lives where the menu's launcher keeps it: outside the checkout, so git never sees it
# and removing the checkout keeps the links.
data="$(xdg_dir "${XDG_DATA_HOME:-}" .local/share)/trevalo"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTREVALO_WITH_TESTS=OFF -DTREVALO_WITH_BENCH=OFF
cmake --build "$build" --target trevalo

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Built $build/app/trevalo, but there is no desktop session (DISPLAY is not set) to show it in." >&2
    exit 1
fi
# A root shell (su, a chroot) has no session's runtime folder; Qt would warn and use this one.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    export XDG_RUNTIME_DIR="/tmp/runtime-$(id -un)"
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi
mkdir -p "$data"
cd "$data"
echo "Starting $build/app/trevalo in $data (its list.link is there)."
exec "$build/app/trevalo"
