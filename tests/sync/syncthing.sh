#!/bin/bash
# A list kept on two and three machines by real Syncthing instances on loopback (no discovery,
# relays or NAT; each instance with its own home under a temporary folder and ended by its PID),
# one Trevalo per folder (sync_driver: the program's own save path, and a running program that
# reads its files again when they change). Replays concurrent adds (through the program and by
# the README's shell append), a delete against an add, edits of different links and of the same
# link, three machines adding at once, and one machine offline for twenty changes per side; after
# each, every folder's list.link must be byte for byte the same, with nothing lost, nothing
# undone and no conflict copy left. Then two programs in one folder add 40 links each.
#
#   syncthing.sh SYNC_DRIVER        SYNC_RUNS=N replays each scenario N times (default 2)
#
# Prints one line per scenario: runs, links lost, deletes/edits undone, conflict copies left.
set -euo pipefail

driver=$(realpath "$1")
runs=${SYNC_RUNS:-2}
work=$(mktemp -d /tmp/trevalo-sync.XXXXXX)
declare -A watch_pid
other_pids=()

cleanup() {
    for pid in "${st_pid[@]}" "${watch_pid[@]}" "${other_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=cluster.sh
source "$(dirname "${BASH_SOURCE[0]}")/cluster.sh"

# One running program per folder, reading the list again whenever its files change.
start_watchers() {
    local cluster=$1 count=$2 i
    for ((i = 0; i < count; i++)); do
        "$driver" "$work/$cluster/m$i" "$cluster-m$i" watch 2>>"$work/watch.log" &
        watch_pid[$cluster$i]=$!
    done
}

# Compares machine 0's list with what must be there and what must be gone; adds to the totals.
declare -A lost undone copies_left runs_done
check() {
    local scenario=$1 cluster=$2 count=$3 expected=$4 gone=$5 i
    local list=$work/$cluster/m0/list.link
    local missing=0 back=0
    while IFS= read -r line; do
        [[ -z $line ]] && continue
        grep -qxF -- "$line"$'\r' "$list" || ((++missing))
    done <"$expected"
    while IFS= read -r line; do
        [[ -z $line ]] && continue
        grep -qxF -- "$line"$'\r' "$list" && ((++back))
    done <"$gone"
    # Each link once.
    local twice
    twice=$(sort "$list" | uniq -d | wc -l)
    for ((i = 1; i < count; i++)); do
        cmp -s "$list" "$work/$cluster/m$i/list.link" || ((++missing))
    done
    if ((missing + twice + back > 0)); then
        echo "$scenario: $missing missing, $twice twice, $back back" >&2
        for ((i = 0; i < count; i++)); do
            echo "--- m$i" >&2
            ls -la "$work/$cluster/m$i" "$work/$cluster/m$i/.trevalo" >&2 || true
            cat -A "$work/$cluster/m$i/list.link" | sed 's/   */ /' >&2 || true
        done
    fi
    lost[$scenario]=$((${lost[$scenario]:-0} + missing + twice))
    undone[$scenario]=$((${undone[$scenario]:-0} + back))
    copies_left[$scenario]=$((${copies_left[$scenario]:-0} + $(conflict_copies "$cluster")))
    runs_done[$scenario]=$((${runs_done[$scenario]:-0} + 1))
}

expected=$work/expected gone=$work/gone
: >"$expected"
: >"$gone"

# ---- Two machines.
if [[ ${SYNC_ONLY:-} != three ]]; then
setup_cluster two 2
wait_cluster two 2
start_watchers two 2
"$driver" "$work/two/m0" two-m0 add "$(entry start https://start.example/)"
entry start https://start.example/ >>"$expected"; echo >>"$expected"
settle two 2 >/dev/null

for ((r = 0; r < runs; r++)); do
    a=$(entry "add-a-$r" "https://a.example/$r") b=$(entry "add-b-$r" "https://b.example/$r")
    "$driver" "$work/two/m0" two-m0 add "$a" & p0=$!
    "$driver" "$work/two/m1" two-m1 add "$b" & p1=$!
    wait $p0 $p1
    printf '%s\n' "$a" "$b" >>"$expected"
    settle two 2 >/dev/null
    check "concurrent adds, 2 machines" two 2 "$expected" "$gone"

    a=$(entry "shell-a-$r" "https://a.example/s$r") b=$(entry "shell-b-$r" "https://b.example/s$r")
    printf '%s\r\n' "$a" >>"$work/two/m0/list.link" & p0=$!
    printf '%s\r\n' "$b" >>"$work/two/m1/list.link" & p1=$!
    wait $p0 $p1
    printf '%s\n' "$a" "$b" >>"$expected"
    settle two 2 >/dev/null
    check "concurrent adds by shell append, 2 machines" two 2 "$expected" "$gone"

    victim=$(entry "add-a-$r" "https://a.example/$r") b=$(entry "while-delete-$r" "https://b.example/d$r")
    "$driver" "$work/two/m0" two-m0 erase "$victim" & p0=$!
    "$driver" "$work/two/m1" two-m1 add "$b" & p1=$!
    wait $p0 $p1
    grep -vxF -- "$victim" "$expected" >"$expected.new" && mv "$expected.new" "$expected"
    echo "$victim" >>"$gone"
    echo "$b" >>"$expected"
    settle two 2 >/dev/null
    check "delete on A while B adds" two 2 "$expected" "$gone"

    x=$(entry "add-b-$r" "https://b.example/$r") y=$(entry "shell-a-$r" "https://a.example/s$r")
    x2=$(entry "add-b-$r" "https://b.example/$r/edited") y2=$(entry "shell-a-$r" "https://a.example/s$r/edited")
    "$driver" "$work/two/m0" two-m0 edit "$x" "$x2" & p0=$!
    "$driver" "$work/two/m1" two-m1 edit "$y" "$y2" & p1=$!
    wait $p0 $p1
    grep -vxF -e "$x" -e "$y" "$expected" >"$expected.new" && mv "$expected.new" "$expected"
    printf '%s\n' "$x" "$y" >>"$gone"
    printf '%s\n' "$x2" "$y2" >>"$expected"
    settle two 2 >/dev/null
    check "different links edited on A and B" two 2 "$expected" "$gone"

    z=$(entry "shell-b-$r" "https://b.example/s$r")
    za=$(entry "shell-b-$r" "https://b.example/s$r/on-a") zb=$(entry "shell-b-$r" "https://b.example/s$r/on-b")
    "$driver" "$work/two/m0" two-m0 edit "$z" "$za" & p0=$!
    "$driver" "$work/two/m1" two-m1 edit "$z" "$zb" & p1=$!
    wait $p0 $p1
    grep -vxF -e "$z" "$expected" >"$expected.new" && mv "$expected.new" "$expected"
    echo "$z" >>"$gone"
    printf '%s\n' "$za" "$zb" >>"$expected"
    settle two 2 >/dev/null
    check "same link edited on both" two 2 "$expected" "$gone"
done

# ---- B offline, twenty changes per side, then online.
for ((r = 0; r < runs; r++)); do
    stop_instance two 1
    for side in 0 1; do
        lines=()
        for ((k = 0; k < 16; k++)); do lines+=("$(entry "off-$r-$side-$k" "https://off.example/$r/$side/$k")"); done
        "$driver" "$work/two/m$side" "two-m$side" add "${lines[@]}"
        printf '%s\n' "${lines[@]}" >>"$expected"
        for k in 0 1; do  # two deletions
            "$driver" "$work/two/m$side" "two-m$side" erase "${lines[$k]}"
            grep -vxF -- "${lines[$k]}" "$expected" >"$expected.new" && mv "$expected.new" "$expected"
            echo "${lines[$k]}" >>"$gone"
        done
        for k in 2 3; do  # two edits
            new=$(entry "off-$r-$side-$k" "https://off.example/$r/$side/$k/edited")
            "$driver" "$work/two/m$side" "two-m$side" edit "${lines[$k]}" "$new"
            grep -vxF -- "${lines[$k]}" "$expected" >"$expected.new" && mv "$expected.new" "$expected"
            echo "${lines[$k]}" >>"$gone"
            echo "$new" >>"$expected"
        done
    done
    start_instance two 1
    settle two 2 >/dev/null
    check "B offline, 20 changes per side, then online" two 2 "$expected" "$gone"
done
for i in 0 1; do kill "${watch_pid[two$i]}"; stop_instance two $i; unset "watch_pid[two$i]"; done
fi

# ---- Three machines.
: >"$expected"
: >"$gone"
setup_cluster three 3
wait_cluster three 3
start_watchers three 3
for ((r = 0; r < runs; r++)); do
    pids=()
    for i in 0 1 2; do
        line=$(entry "three-$i-$r" "https://three.example/$i/$r")
        echo "$line" >>"$expected"
        "$driver" "$work/three/m$i" "three-m$i" add "$line" &
        pids+=($!)
    done
    wait "${pids[@]}"
    settle three 3 >/dev/null
    check "concurrent adds, 3 machines" three 3 "$expected" "$gone"
done

printf '| %s | %s | %s | %s | %s |\n' scenario runs "links lost" "deletes/edits undone" "conflict copies left"
failed=0
for scenario in "${!runs_done[@]}"; do
    printf '| %s | %s | %s | %s | %s |\n' "$scenario" "${runs_done[$scenario]}" "${lost[$scenario]}" \
        "${undone[$scenario]}" "${copies_left[$scenario]}"
    ((lost[$scenario] + undone[$scenario] + copies_left[$scenario] == 0)) || failed=1
done | sort

# ---- Two programs in one folder, 40 additions each at the same pace.
for kind in plain synced; do
    folder=$work/one-$kind
    mkdir -p "$folder"
    [[ $kind == synced ]] && : >"$folder/.stfolder"
    p=() q=()
    for ((k = 0; k < 40; k++)); do p+=("$(entry "p$k" x)"); q+=("$(entry "q$k" x)"); done
    "$driver" "$folder" one add "${p[@]}" & p0=$!
    "$driver" "$folder" one add "${q[@]}" & p1=$!
    wait $p0 $p1
    count=$(grep -c . "$folder/list.link")
    echo "two programs in one $kind folder, 40 additions each: $count links"
    ((count == 80)) || failed=1
    if [[ $kind == plain ]]; then
        extra=$(find "$folder" -mindepth 1 ! -name list.link | wc -l)
        echo "files beside list.link in the plain folder: $extra"
        ((extra == 0)) || failed=1
    fi
done

exit $failed
