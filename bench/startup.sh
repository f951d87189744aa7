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
# Per run: the time from starting the program to its main window being mapped (as xev reports it)
# and to its main thread going quiet (the list is loaded after the window is mapped), the CPU time
# the program used until then; then the list panel is opened with a click on the open picture and,
# once the slide is over, the CPU time (utime+stime) used during IDLE_SECONDS of doing nothing and
# VmRSS at the end of it; then VmRSS again after three reloads of the list.
set -euo pipefail
export LC_ALL=C  # a full stop in $EPOCHREALTIME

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
for tool in Xvfb xdotool xdpyinfo xev stdbuf; do
    command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/deps.sh test)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
xev_pid=
cleanup() {
    [[ -n $xev_pid ]] && kill "$xev_pid" 2>/dev/null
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
mkfifo "$work/nap"
exec {nap}<>"$work/nap"  # read -t on it is a sleep without starting a process

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # utime + stime
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
ms() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.0f", (b - a) * 1000}'; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# One run in folder $1; prints the fields named in $fields below.
measure() {
    local dir=$1 start mapped= window= line before after quiet=0 last
    # xev reports the map of every top-level window as it happens (polling with xdotool would
    # cost a process start per look, which on a busy machine is slower than the program itself).
    coproc XEV { exec stdbuf -oL xev -root -event substructure; }
    xev_pid=$XEV_PID
    sleep 0.5  # let xev select its events before the clock starts
    start=$EPOCHREALTIME
    (cd "$dir" && exec "$program") >"$work/app.log" 2>&1 &
    app_pid=$!
    while read -r -t 30 line <&"${XEV[0]}"; do
        if [[ $line == MapNotify* ]]; then
            mapped=$EPOCHREALTIME
            read -r -t 5 line <&"${XEV[0]}"
            window=$(sed -n 's/.*, window \(0x[0-9a-f]*\),.*/\1/p' <<<"$line")
            break
        fi
    done
    kill "$xev_pid" 2>/dev/null || true
    wait "$xev_pid" 2>/dev/null || true
    xev_pid=
    [[ -n $mapped && -n $window ]] || { echo "no window was mapped:" >&2; cat "$work/app.log" >&2; exit 1; }
    # It must be the program's main window, the only one it shows at start.
    xdotool search --onlyvisible --pid "$app_pid" | grep -qx "$((window))" ||
        { echo "window $window is not the program's" >&2; exit 1; }
    window=$((window))

    # Ready: the main thread has used no CPU for 300 ms; its last use ends the start-up. Checked
    # every 5 ms with shell builtins only, so the checking itself starts no processes.
    local runtime last_runtime=-1 last_change=$mapped now
    while :; do
        read -r runtime _ <"/proc/$app_pid/schedstat"
        now=$EPOCHREALTIME
        if [[ $runtime != "$last_runtime" ]]; then
            last_runtime=$runtime
            last_change=$now
        fi
        ((${now/./} - ${last_change/./} >= 300000)) && break
        read -r -t 0.005 -u "$nap" _ || true
    done
    local ready=$last_change startup_cpu
    startup_cpu=$(cpu_ticks "$app_pid")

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

    echo "$(ms "$start" "$mapped") $(ms "$start" "$ready") $((startup_cpu * 1000 / tick)) $(((after - before) * 1000 / tick)) $rss $reloaded"
}

: >"$work/empty.txt"
: >"$work/big.txt"
fields="mapped ms, ready ms, start-up CPU ms, idle CPU ms, VmRSS KiB, VmRSS KiB after reloads"
for run in $(seq "$runs"); do
    for which in empty big; do  # alternating, so that a busy moment of the machine hits both
        result=$(measure "$work/$which")
        echo "run $run, $which list: $fields = $result"
        echo "$result" >>"$work/$which.txt"
    done
done

col() { awk -v c="$2" '{print $c}' "$work/$1.txt" | median; }
e_map=$(col empty 1) b_map=$(col big 1)
e_ready=$(col empty 2) b_ready=$(col big 2)
e_cpu=$(col empty 3) b_cpu=$(col big 3)
e_idle=$(col empty 4) b_idle=$(col big 4)
e_rss=$(col empty 5) b_rss=$(col big 5)
e_rss2=$(col empty 6) b_rss2=$(col big 6)

echo
echo "Medians of $runs runs ($links links, list file $file_bytes bytes; idle for $idle s with the list panel open):"
row() { printf '%-36s %12s %12s\n' "$@"; }
row "" "empty list" "$links links"
row "start to main window mapped, ms" "$e_map" "$b_map"
row "start to ready (main thread quiet), ms" "$e_ready" "$b_ready"
row "CPU used until ready, ms" "$e_cpu" "$b_cpu"
row "CPU used idle for ${idle} s, ms" "$e_idle" "$b_idle"
row "VmRSS after loading, KiB" "$e_rss" "$b_rss"
row "VmRSS after 3 reloads, KiB" "$e_rss2" "$b_rss2"
echo
ratio() { awk -v n="$1" -v e="$2" -v b="$3" 'BEGIN {r = b / e; printf "%s ratio (links / empty): %.2f  (target <= 1.20: %s)\n", n, r, r <= 1.2 ? "met" : "MISSED"}'; }
ratio "start-up to mapped" "$e_map" "$b_map"
ratio "start-up to ready" "$e_ready" "$b_ready"
for pair in "$e_rss $b_rss after loading" "$e_rss2 $b_rss2 after 3 reloads"; do
    read -r e b when <<<"$pair"
    awk -v e="$e" -v b="$b" -v f="$file_bytes" -v w="$when" 'BEGIN {d = (b - e) * 1024; printf "memory added by the list, %s: %.1f MiB = %.2f x the file size (target <= 3: %s)\n", w, d / 1048576, d / f, d <= 3 * f ? "met" : "MISSED"}'
done
awk -v e="$e_idle" -v b="$b_idle" -v s="$idle" 'BEGIN {printf "idle CPU: %s ms (empty), %s ms (links) in %s s (target ~0: %s)\n", e, b, s, (e <= 20 && b <= 20) ? "met" : "MISSED"}'
