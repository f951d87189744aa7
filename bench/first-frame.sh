#!/usr/bin/env bash
# CPU and wall time from a program's start to its first frame: the real program with a generated
# list, the bare frameless Qt window, the window with one line edit and one SVG and that window
# with the words of the program's first frame, started in turn in a private X server, each with
# bench/FirstFrame.cpp preloaded (it ends the program right after that frame). Prints medians and
# quartiles, and ratios to the bare window and to the two line edit + SVG windows. The CPU time is
# the steadier figure on a busy machine: waiting for a core does not count in it.
#
# Usage: bench/first-frame.sh [BUILD_DIR]   (default: build/bench)
# Environment: RUNS (default 15), LINKS (default 100000), VARIANTS ("LABEL=PROGRAM ...": other
#              builds of the program, started in the same turns).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$here/build/bench}")
runs=${RUNS:-15}
links=${LINKS:-100000}
mark=$build/bench/libfirst_frame.so
for tool in "$build/app/trevalo" "$build/bench/make_bench_list" "$build/bench/bare_window" "$mark"; do
    [[ -e $tool ]] || { echo "missing $tool: build the project in $build first" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "missing Xvfb (bash scripts/deps.sh test)" >&2; exit 1; }

# shellcheck source=private-x.sh
source "$here/bench/private-x.sh"
start_private_x first-frame

"$build/bench/make_bench_list" "$links" "$work/list.link"

labels=(trevalo bare)
declare -A programs=([trevalo]=$build/app/trevalo [bare]=$build/bench/bare_window)
if [[ -x $build/bench/bare_edit_svg ]]; then
    labels+=(edit_svg)
    programs[edit_svg]=$build/bench/bare_edit_svg
fi
if [[ -x $build/bench/bare_edit_svg_text ]]; then
    labels+=(edit_text)
    programs[edit_text]=$build/bench/bare_edit_svg_text
fi
for variant in ${VARIANTS:-}; do
    labels+=("${variant%%=*}")
    programs[${variant%%=*}]=${variant#*=}
done

echo "$links links; $(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((run = 1; run <= runs; ++run)); do
    # Each turn starts with the next program, so that none is always the first after a pause.
    for ((i = 0; i < ${#labels[@]}; ++i)); do
        label=${labels[(i + run - 1) % ${#labels[@]}]}
        # Each program in a folder of its own with a fresh copy of the list.
        folder=$work/$label.$run
        mkdir -p "$folder"
        cp "$work/list.link" "$folder/"
        line=$(cd "$folder" && TREVALO_START_NS=$(date +%s%N) LD_PRELOAD=$mark \
            timeout 20 "${programs[$label]}" 2>&1 >/dev/null | grep '^first-frame ') ||
            { echo "$label did not report its first frame" >&2; exit 1; }
        echo "$label $line" | tee -a "$work/marks"
        rm -rf "$folder"
    done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# Median and quartiles of one measure for one label.
stats() {
    sed -n "s/^$1 .*$2=\([0-9.]*\).*/\1/p" "$work/marks" | sort -n |
        awk '{v[NR] = $1} END {printf "%.1f %.1f %.1f", v[int((NR + 3) / 4)], v[int((NR + 1) / 2)],
                                      v[int((3 * NR + 3) / 4)]}'
}
echo
printf '| %-10s | %-28s | %-28s |\n' program "CPU ms: median (quartiles)" "wall ms: median (quartiles)"
declare -A cpu wall
for label in "${labels[@]}"; do
    read -r c1 c2 c3 <<<"$(stats "$label" cpu_ms)"
    read -r w1 w2 w3 <<<"$(stats "$label" wall_ms)"
    cpu[$label]=$c2 wall[$label]=$w2
    printf '| %-10s | %-28s | %-28s |\n' "$label" "$c2 ($c1–$c3)" "$w2 ($w1–$w3)"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo
for label in "${labels[@]}"; do
    [[ $label == bare ]] && continue
    line="$label: CPU $(ratio "${cpu[$label]}" "${cpu[bare]}") × bare"
    line+=", wall $(ratio "${wall[$label]}" "${wall[bare]}") × bare"
    if [[ -n ${cpu[edit_svg]:-} && $label != edit_svg ]]; then
        line+="; CPU $(ratio "${cpu[$label]}" "${cpu[edit_svg]}") × line edit + SVG"
        line+=", wall $(ratio "${wall[$label]}" "${wall[edit_svg]}") × line edit + SVG"
    fi
    if [[ -n ${cpu[edit_text]:-} && $label != edit_svg && $label != edit_text ]]; then
        line+="; CPU $(ratio "${cpu[$label]}" "${cpu[edit_text]}") × + words"
        line+=", wall $(ratio "${wall[$label]}" "${wall[edit_text]}") × + words"
    fi
    echo "$line"
done
