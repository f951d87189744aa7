# Syncthing instances on loopback for the sync tests: each with its own home under $work (which
# the sourcing script sets and removes), no discovery, relays or NAT, listening on a fixed free
# port of 127.0.0.1, and ended by its PID (st_pid, which the sourcing script's cleanup ends).
declare -A st_pid

export STNODEFAULTFOLDER=1 STNOUPGRADE=1 STNORESTART=1

entry() {  # the entry line for a name and a target, as the program writes it
    printf '%s%70s|%s' "$1" '' "$2"
}

# Sets the array named $1 to $2 loopback ports free now and outside the range the system picks
# outgoing connections' ports from, so that no connection made meanwhile (the tests poll
# Syncthing's REST API) can take one before its instance listens there, or between an instance's
# stop and its restart.
free_ports() {
    local -n chosen=$1
    read -r -a chosen < <(python3 - "$2" <<'PY'
import random, socket, sys
low, high = map(int, open("/proc/sys/net/ipv4/ip_local_port_range").read().split())
candidates = [p for p in range(10000, 65536) if not low <= p <= high]
random.shuffle(candidates)
found = []
for port in candidates:
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            continue
    found.append(port)
    if len(found) == int(sys.argv[1]):
        break
print(" ".join(map(str, found)))
PY
)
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
    local ports
    free_ports ports $((2 * count))
    python3 - "$work/$cluster" "$count" "${ports[@]}" <<'PY'
import copy, subprocess, sys, xml.etree.ElementTree as ET
root, count, ports = sys.argv[1], int(sys.argv[2]), [int(p) for p in sys.argv[3:]]
homes = [f"{root}/st{i}" for i in range(count)]
ids = [subprocess.run(["syncthing", "serve", f"--home={h}", "--device-id"], capture_output=True,
                      text=True, check=True).stdout.strip() for h in homes]
for i, home in enumerate(homes):
    tree = ET.parse(f"{home}/config.xml")
    config = tree.getroot()
    # Folder and devices as the GUI adds them: copies of the configuration's own defaults (file
    # watcher delay, conflict copies kept, ...), so the tests see what a user's Syncthing does.
    defaults = config.find("defaults")
    for device in config.findall("device"):
        config.remove(device)
    for j, device_id in enumerate(ids):
        device = copy.deepcopy(defaults.find("device"))
        device.set("id", device_id)
        device.set("name", f"m{j}")
        device.find("address").text = f"tcp://127.0.0.1:{ports[2 * j]}"
        config.append(device)
    folder = copy.deepcopy(defaults.find("folder"))
    folder.set("id", "trevalo")
    folder.set("label", "trevalo")
    folder.set("path", f"{root}/m{i}")
    for device in folder.findall("device"):
        folder.remove(device)
    for device_id in ids:
        ET.SubElement(folder, "device", id=device_id, introducedBy="")
    config.append(folder)
    gui = config.find("gui")
    gui.find("address").text = f"127.0.0.1:{ports[2 * i + 1]}"
    gui.find("apikey").text = "trevalo-sync-test"
    options = config.find("options")
    # Loopback only: no discovery, relays, NAT, reports or upgrades.
    settings = {"listenAddress": f"tcp://127.0.0.1:{ports[2 * i]}", "globalAnnounceEnabled": "false",
                "localAnnounceEnabled": "false", "relaysEnabled": "false", "natEnabled": "false",
                "urAccepted": "-1", "autoUpgradeIntervalH": "0", "startBrowser": "false",
                "crashReportingEnabled": "false"}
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

# Whether Syncthing itself holds the cluster in sync: every instance connected to every other,
# its folder idle with nothing left to pull and every peer's copy complete.
engines_in_sync() {
    python3 - "$work/$1" "$2" <<'PY'
import json, sys, urllib.request, xml.etree.ElementTree as ET
root, count = sys.argv[1], int(sys.argv[2])
def get(address, path):
    request = urllib.request.Request(f"http://{address}{path}", headers={"X-API-Key": "trevalo-sync-test"})
    with urllib.request.urlopen(request, timeout=2) as answer:
        return json.load(answer)
try:
    for i in range(count):
        config = ET.parse(f"{root}/st{i}/config.xml").getroot()
        address = config.find("gui/address").text
        own = get(address, "/rest/system/status")["myID"]
        peers = [d.get("id") for d in config.findall("device") if d.get("id") != own]
        connections = get(address, "/rest/system/connections")["connections"]
        if not all(connections.get(p, {}).get("connected") for p in peers):
            sys.exit(1)
        status = get(address, "/rest/db/status?folder=trevalo")
        if status["state"] != "idle" or status["needTotalItems"] != 0:
            sys.exit(1)
        for p in peers:
            if get(address, f"/rest/db/completion?folder=trevalo&device={p}")["completion"] < 100:
                sys.exit(1)
except (OSError, ValueError, KeyError):
    sys.exit(1)
PY
}

# Waits until every instance has started its folder and is connected to the others. Two
# instances dialling each other at once can both drop the connection, and Syncthing then tries
# again only after its reconnection interval (60 s by default).
wait_cluster() {
    local cluster=$1 count=$2 start=$SECONDS i
    until engines_in_sync "$cluster" "$count"; do
        if ((SECONDS - start >= 180)); then
            echo "the Syncthing cluster did not come up" >&2
            for ((i = 0; i < count; i++)); do tail -n 5 "$work/$cluster/st$i.log" >&2 || true; done
            return 1
        fi
        sleep 0.2
    done
}

# Conflict copies in the cluster's folders (not Syncthing's temporaries for them: a pull of a copy
# that was merged and removed meanwhile leaves one, which Syncthing cleans up itself).
conflict_copies() {
    find "$work/$1" -path '*/m*' -name '*.sync-conflict-*' ! -name '.syncthing.*' | wc -l
}

# Waits until every folder holds the same list.link and the same state files (names and bytes),
# no conflict copy is left and Syncthing has nothing left to send, for 3 s in
# a row; prints the seconds it took. Gives up after 240 s.
settle() {
    local cluster=$1 count=$2 start=$SECONDS stable=0 last=
    while ((SECONDS - start < 240)); do
        local sums pending state
        sums=$(for ((i = 0; i < count; i++)); do
            (cd "$work/$cluster/m$i" && { ls -a .trevalo; cat list.link .trevalo/*.state; } 2>/dev/null || true) | sha1sum
        done | sort -u | wc -l)
        pending=$(conflict_copies "$cluster")
        state="$sums/$pending/$({ cat "$work/$cluster"/m*/list.link 2>/dev/null || true; } | sha1sum)"
        if [[ $sums == 1 && $pending == 0 && $state == "$last" ]] && engines_in_sync "$cluster" "$count"; then
            ((++stable >= 15)) && { echo $((SECONDS - start)); return 0; }
        else
            stable=0
        fi
        last=$state
        sleep 0.2
    done
    echo timeout
}
