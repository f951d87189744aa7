#!/usr/bin/env bash
# Start-up time, resident memory and idle CPU of the real program under Xvfb, started in a folder
# with an empty list and in one with a 100 000-link list; several runs, medians and ratios.
#
# Usage: bench/startup.sh [BUILD_DIR]   (default: build/bench; needs app/trevalo and
#                                         bench/make_bench_list built there)
# Environment: RUNS (default 5), IDLE_SECONDS (default 10), DISPLAY_NUM (default 96),
#              PROGRAM (default BUILD_DIR/app/trevalo),
#              LINKS (default 100000).
#
# Per run: the time from starting the program to its main window being mapped (polled with
# xdotool every few milliseconds), the CPU time the program used until it went quiet, then the
# list panel is opened with a click on the open picture and, once the slide is over, the CPU time
# (utime+stime) used during IDLE_SECONDS of doing nothing and VmRSS at the end of it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build/bench}
runs=${RUNS:-5}
idle=${IDLE_SECONDS:-10}
display=:${DISPLAY_NUM:-96}
links=${LINKS:-100000}
program=${PROGRAM:-$build/app/trevalo}
makelist=$build/bench/make_bench_list
for tool in "$program" "$makelist"; do
    [[ -x $tool ]] || { echo "missing $tool: build the project in $build first" >&2; exit 1; }
done
for tool in Xvfb xdotool xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/deps.sh test)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export DISPLAY=$display
if ! xdpyinfo >/dev/null 2>&1; then
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
    xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start on $display" >&2; exit 1; }
fi
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

mkdir "$work/empty" "$work/big"
: >"$work/empty/list.link"
"$makelist" "$links" "$work/big/list.link"
file_bytes=$(stat -c %s "$work/big/list.link")
tick=$(getconf CLK_TCK)

now_ns() { date +%s%N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # utime + stime
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# One run in folder $1; prints: start-up ms, start-up CPU ms, idle CPU ms, RSS KiB after the idle
# time, RSS KiB after three reloads.
measure() {
    local dir=$1 start mapped window before after quiet=0 last
    start=$(now_ns)
    (cd "$dir" && exec "$program") >"$work/app.log" 2>&1 &
    app_pid=$!
    window=
    while [[ -z $window ]]; do
        window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1 || true)
        if [[ -z $window ]]; then
            kill -0 "$app_pid" 2>/dev/null || { echo "the program ended early:" >&2; cat "$work/app.log" >&2; exit 1; }
            (($(now_ns) - start < 30000000000)) || { echo "no window after 30 s" >&2; exit 1; }
            sleep 0.002
        fi
    done
    mapped=$(now_ns)

    # Quiet: no CPU tick used over three checks 100 ms apart.
    last=$(cpu_ticks "$app_pid")
    while ((quiet < 3)); do
        sleep 0.1
        local ticks
        ticks=$(cpu_ticks "$app_pid")
        if ((ticks == last)); then quiet=$((quiet + 1)); else quiet=0; fi
        last=$ticks
    done
    local startup_cpu=$last

    # Open the list panel (the open picture, 152,290 31x12 in the window) and let it slide.
    xdotool mousemove --window "$window" 167 296 click 1
    sleep 1
    before=$(cpu_ticks "$app_pid")
    sleep "$idle"
    after=$(cpu_ticks "$app_pid")
    local rss reloaded
    rss=$(rss_kib "$app_pid")

    # Reload the list a few times as in use: show the editor with the add picture (182,342
    # 20x20), then click the skin of the main window, which activates it and so reloads the list.
    for _ in 1 2 3; do
        xdotool mousemove --window "$window" 192 352 mousedown 1 sleep 0.05 mouseup 1
        sleep 0.5
        xdotool mousemove --window "$window" 100 30 click 1
        sleep 0.5
    done
    reloaded=$(rss_kib "$app_pid")

    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=

    echo "$(((mapped - start) / 1000000)) $((startup_cpu * 1000 / tick)) $(((after - before) * 1000 / tick)) $rss $reloaded"
}

: >"$work/empty.txt"
: >"$work/big.txt"
for run in $(seq "$runs"); do
    for which in empty big; do
        result=$(measure "$work/$which")
        echo "run $run, $which list: start-up ms, start-up CPU ms, idle CPU ms, VmRSS KiB, VmRSS KiB after reloads = $result"
        echo "$result" >>"$work/$which.txt"
    done
done

col() { awk -v c="$2" '{print $c}' "$work/$1.txt" | median; }
e_start=$(col empty 1) b_start=$(col big 1)
e_cpu=$(col empty 2) b_cpu=$(col big 2)
e_idle=$(col empty 3) b_idle=$(col big 3)
e_rss=$(col empty 4) b_rss=$(col big 4)
e_rss2=$(col empty 5) b_rss2=$(col big 5)

echo
echo "Medians of $runs runs ($links links, list file $file_bytes bytes; idle for $idle s with the list panel open):"
printf '%-28s %12s %12s\n' "" "empty list" "$links links"
printf '%-28s %12s %12s\n' "start-up to mapped, ms" "$e_start" "$b_start"
printf '%-28s %12s %12s\n' "CPU until quiet, ms" "$e_cpu" "$b_cpu"
printf '%-28s %12s %12s\n' "idle CPU in ${idle} s, ms" "$e_idle" "$b_idle"
printf '%-28s %12s %12s\n' "VmRSS, KiB" "$e_rss" "$b_rss"
printf '%-28s %12s %12s\n' "VmRSS after 3 reloads, KiB" "$e_rss2" "$b_rss2"
echo
awk -v e="$e_start" -v b="$b_start" 'BEGIN {r = b / e; printf "start-up ratio (links / empty): %.2f  (target <= 1.20: %s)\n", r, r <= 1.2 ? "met" : "MISSED"}'
for pair in "$e_rss $b_rss after loading" "$e_rss2 $b_rss2 after 3 reloads"; do
    read -r e b when <<<"$pair"
    awk -v e="$e" -v b="$b" -v f="$file_bytes" -v w="$when" 'BEGIN {d = (b - e) * 1024; printf "memory added by the list, %s: %.1f MiB = %.2f x the file size (target <= 3: %s)\n", w, d / 1048576, d / f, d <= 3 * f ? "met" : "MISSED"}'
done
awk -v e="$e_idle" -v b="$b_idle" -v s="$idle" 'BEGIN {printf "idle CPU: %s ms (empty), %s ms (links) in %s s (target ~0: %s)\n", e, b, s, (e <= 20 && b <= 20) ? "met" : "MISSED"}'
