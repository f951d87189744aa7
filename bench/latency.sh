#!/usr/bin/env bash
# Input-to-screen latency of the real program with a generated list, side by side with a bare
# frameless Qt window, the same window with one line edit and one SVG and that window with the
# words of the program's first frame too (when Qt SVG was there to build them), rofi -dmenu and
# dmenu on the same names, in a private X server; prints the
# measurements of every run and a table of medians, ratios and targets (bench/Latency.cpp).
#
# Usage: bench/latency.sh [BUILD_DIR]   (default: build/bench; needs app/trevalo,
#                                         bench/make_bench_list, bench/latency, bench/bare_window)
# Environment: RUNS (default 5), LINKS (default 100000), NOTICES (default 1: not-found notices
#              opened and closed per run of the program, for more samples of a reload),
#              QUIET_MS (default 250: the screen counts as settled when nothing changed for this
#              long; START_QUIET_MS, default 1000, after a program's start), ROFI (default rofi;
#              empty: skip it), DMENU (default dmenu when installed; empty: skip it), VARIANTS ("LABEL=PROGRAM ...": other builds of the program,
#              measured in the same runs and shown in a second table), TRACE=1 (every screen
#              change as it happens).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$here/build/bench}")
runs=${RUNS:-5}
links=${LINKS:-100000}
quiet=${QUIET_MS:-250}
start_quiet=${START_QUIET_MS:-1000}
rofi=${ROFI-rofi}
dmenu=${DMENU-$(command -v dmenu || true)}
program=$build/app/trevalo
for tool in "$program" "$build/bench/make_bench_list" "$build/bench/latency" \
    "$build/bench/bare_window"; do
    [[ -x $tool ]] || { echo "missing $tool: build the project in $build first" >&2; exit 1; }
done
for tool in Xvfb iconv ${rofi:+"$rofi"}; do
    command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/deps.sh test)" >&2; exit 1; }
done

# shellcheck source=private-x.sh
source "$here/bench/private-x.sh"
start_private_x latency

"$build/bench/make_bench_list" "$links" "$work/list.link"
# The names as rofi shows them: before the run of spaces, in UTF-8.
sed -e 's/  .*//' "$work/list.link" | iconv -f CP1251 -t UTF-8 >"$work/names.txt"

echo "$links links, list file $(stat -c %s "$work/list.link") bytes; $(nproc) cores;" \
    "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
args=(--trevalo "$program" --list "$work/list.link" --bare "$build/bench/bare_window"
      --runs "$runs" --notices "${NOTICES:-1}" --quiet "$quiet" --start-quiet "$start_quiet" --work "$work")
[[ -x $build/bench/bare_edit_svg ]] && args+=(--floor "$build/bench/bare_edit_svg")
[[ -x $build/bench/bare_edit_svg_text ]] && args+=(--floor-text "$build/bench/bare_edit_svg_text")
if [[ -n $rofi ]]; then
    args+=(--rofi "$rofi" --names "$work/names.txt")
else
    args+=(--rofi "")
fi
[[ -n $dmenu ]] && args+=(--dmenu "$dmenu" --names "$work/names.txt")
for variant in ${VARIANTS:-}; do
    args+=(--variant "$variant")
done
[[ ${TRACE:-0} == 1 ]] && args+=(--trace)
status=0
"$build/bench/latency" "${args[@]}" || status=$?
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
if ((status != 0)) && [[ -s $work/programs.log ]]; then
    echo "--- output of the programs measured:" >&2
    tail -n 40 "$work/programs.log" >&2
fi
exit "$status"
