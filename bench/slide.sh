#!/usr/bin/env bash
# The link list's slide in the real windows (bench/SlideBench.cpp) at each list length, in a
# private X server: wall and CPU time per slide and the list's paints.
#
# Usage: bench/slide.sh [BUILD_DIR]   (default: build/bench; needs bench/slide_bench)
# Environment: LINKS (default "1000 100000 1000000"), SLIDES (default 11: slides each way).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$here/build/bench}")
tool=$build/bench/slide_bench
[[ -x $tool ]] || { echo "missing $tool: build the project in $build first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "missing Xvfb (bash scripts/deps.sh test)" >&2; exit 1; }

# shellcheck source=private-x.sh
source "$here/bench/private-x.sh"
start_private_x slide
echo "$(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for links in ${LINKS:-1000 100000 1000000}; do
    TMPDIR=$work "$tool" "$links" "${SLIDES:-11}"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
