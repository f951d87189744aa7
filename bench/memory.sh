#!/usr/bin/env bash
# Resident memory of the real program a few seconds after its start, with an empty list and with a
# generated list of LINKS links, in turn; medians and the bytes each link adds.
#
# Usage: bench/memory.sh [BUILD_DIR]   (default: build/bench; needs app/trevalo and
#                                        bench/make_bench_list built there)
# Environment: RUNS (default 3), LINKS (default 1000000), SETTLE_SECONDS (default 4),
#              PROGRAMS="label=PROGRAM ..." (default: now=BUILD_DIR/app/trevalo).
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build/bench}
runs=${RUNS:-3}
links=${LINKS:-1000000}
settle=${SETTLE_SECONDS:-4}
programs=${PROGRAMS:-now=$build/app/trevalo}
makelist=$build/bench/make_bench_list
[[ -x $makelist ]] || { echo "missing $makelist: build the project in $build first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "missing Xvfb (bash scripts/deps.sh test)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 -u "$displayfd" number || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$number QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

mkdir "$work/empty" "$work/big"
: >"$work/empty/list.link"
"$makelist" "$links" "$work/big/list.link"
echo "list: $links links, $(stat -c %s "$work/big/list.link") bytes"

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# VmRSS in KiB of program $1 started in folder $2, $settle seconds after its start.
rss_after_start() {
    (cd "$2" && exec "$1") >"$work/app.log" 2>&1 &
    app_pid=$!
    sleep "$settle"
    awk '/^VmRSS:/ {print $2}' "/proc/$app_pid/status"
    kill "$app_pid" && wait "$app_pid" 2>/dev/null || true
    app_pid=
}

printf '| program | empty list | %s links | per link above the empty program |\n|---|---|---|---|\n' "$links"
for entry in $programs; do
    label=${entry%%=*} program=${entry#*=}
    empty=() big=()
    for _ in $(seq "$runs"); do
        empty+=("$(rss_after_start "$program" "$work/empty")")
        big+=("$(rss_after_start "$program" "$work/big")")
    done
    e=$(printf '%s\n' "${empty[@]}" | median)
    b=$(printf '%s\n' "${big[@]}" | median)
    echo "$label: empty ${empty[*]} KiB, list ${big[*]} KiB" >&2
    awk -v l="$label" -v e="$e" -v b="$b" -v n="$links" \
        'BEGIN {printf "| %s | %d KiB | %d KiB | %.0f B |\n", l, e, b, (b - e) * 1024 / n}'
done
