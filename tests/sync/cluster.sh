# Syncthing instances on loopback for the sync tests: each with its own home under $work (which
# the sourcing script sets and removes), no discovery, relays or NAT, listening on a fixed free
# port of 127.0.0.1, and ended by its PID (st_pid, which the sourcing script's cleanup ends).
declare -A st_pid

export STNODEFAULTFOLDER=1 STNOUPGRADE=1 STNORESTART=1

# Free loopback ports, fixed in each instance's configuration from then on.
read -r -a ports < <(python3 - <<'PY'
import socket
socks = [socket.socket() for _ in range(12)]
for s in socks: s.bind(("127.0.0.1", 0))
print(" ".join(str(s.getsockname()[1]) for s in socks))
PY
)

entry() {  # the entry line for a name and a target, as the program writes it
    printf '%s%70s|%s' "$1" '' "$2"
}

# Sets up `count` instances sharing one folder; machine i's folder is $work/<cluster>/m<i>.
setup_cluster() {
    local cluster=$1 count=$2 i
    for ((i = 0; i < count; i++)); do
        local home=$work/$cluster/st$i folder=$work/$cluster/m$i
        mkdir -p "$folder" "$work/$cluster/home$i"
        HOME=$work/$cluster/home$i syncthing generate --home="$home" --no-default-folder \
            --skip-port-probing >/dev/null 2>&1
        # What keeps Trevalo's temporaries on the machine that writes them (README).
        printf '%s\n' 'list.link.tmp-*' '*.state.tmp-*' >"$folder/.stignore"
    done
    python3 - "$work/$cluster" "$count" "${ports[@]}" <<'PY'
import subprocess, sys, xml.etree.ElementTree as ET
root, count, ports = sys.argv[1], int(sys.argv[2]), [int(p) for p in sys.argv[3:]]
homes = [f"{root}/st{i}" for i in range(count)]
ids = [subprocess.run(["syncthing", "serve", f"--home={h}", "--device-id"], capture_output=True,
                      text=True, check=True).stdout.strip() for h in homes]
for i, home in enumerate(homes):
    tree = ET.parse(f"{home}/config.xml")
    config = tree.getroot()
    for device in config.findall("device"):
        config.remove(device)
    for j, device_id in enumerate(ids):
        device = ET.SubElement(config, "device", id=device_id, name=f"m{j}", compression="metadata",
                               introducer="false")
        ET.SubElement(device, "address").text = f"tcp://127.0.0.1:{ports[2 * j]}"
    folder = ET.SubElement(config, "folder", id="trevalo", label="trevalo", path=f"{root}/m{i}",
                           type="sendreceive", rescanIntervalS="3600", fsWatcherEnabled="true",
                           fsWatcherDelayS="1", ignorePerms="false", autoNormalize="true")
    ET.SubElement(folder, "filesystemType").text = "basic"
    for device_id in ids:
        ET.SubElement(folder, "device", id=device_id)
    gui = config.find("gui")
    gui.find("address").text = f"127.0.0.1:{ports[2 * i + 1]}"
    gui.find("apikey").text = "trevalo-sync-test"
    options = config.find("options")
    settings = {"listenAddress": f"tcp://127.0.0.1:{ports[2 * i]}", "globalAnnounceEnabled": "false",
                "localAnnounceEnabled": "false", "relaysEnabled": "false", "natEnabled": "false",
                "urAccepted": "-1", "autoUpgradeIntervalH": "0", "startBrowser": "false",
                "crashReportingEnabled": "false", "reconnectionIntervalS": "2"}
    for name, value in settings.items():
        element = options.find(name)
        if element is None:
            element = ET.SubElement(options, name)
        element.text = value
    tree.write(f"{home}/config.xml")
PY
    for ((i = 0; i < count; i++)); do start_instance "$cluster" "$i"; done
}

start_instance() {
    local cluster=$1 i=$2
    HOME=$work/$cluster/home$i syncthing serve --home="$work/$cluster/st$i" --no-browser \
        --no-restart --no-upgrade --logfile="$work/$cluster/st$i.log" >/dev/null 2>&1 &
    st_pid[$cluster$i]=$!
}

stop_instance() {
    local pid=${st_pid[$1$2]}
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    unset "st_pid[$1$2]"
}

# Waits until every folder holds the same list.link and the same states and no conflict copy is
# left, for 3 s in a row; prints the seconds it took. Gives up after 90 s.
settle() {
    local cluster=$1 count=$2 start=$SECONDS stable=0 last=
    while ((SECONDS - start < 90)); do
        local sums copies state
        # The list and every machine's state, the same in each folder.
        sums=$(for ((i = 0; i < count; i++)); do
            { cat "$work/$cluster/m$i/list.link" "$work/$cluster/m$i"/.trevalo/*.state 2>/dev/null || true; } | sha1sum
        done | sort -u | wc -l)
        copies=$(find "$work/$cluster" -name '*.sync-conflict-*' | wc -l)
        state="$sums/$copies/$({ cat "$work/$cluster"/m*/list.link 2>/dev/null || true; } | sha1sum)"
        if [[ $sums == 1 && $copies == 0 && $state == "$last" ]]; then
            ((++stable >= 15)) && { echo $((SECONDS - start)); return 0; }
        else
            stable=0
        fi
        last=$state
        sleep 0.2
    done
    echo timeout
}
