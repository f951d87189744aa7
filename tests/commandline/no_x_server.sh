#!/usr/bin/env bash
# Usage: no_x_server.sh TREVALO
# DISPLAY names a display where no X server runs: the program says so itself, naming the display,
# and ends with status 1 (Qt's own plugin would abort with status 134).
set -uo pipefail
program=$1
display=
for n in $(seq 190 230); do
    if [[ ! -e /tmp/.X11-unix/X$n ]] && ! grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix; then
        display=:$n
        break
    fi
done
[[ -n $display ]] || { echo "FAIL: no free display number" >&2; exit 1; }

for wayland in "" "wayland-no-such-session"; do
    err=$(env -u QT_QPA_PLATFORM -u LANG -u LC_MESSAGES -u LANGUAGE LC_ALL=C.UTF-8 \
        DISPLAY=$display WAYLAND_DISPLAY=$wayland XDG_RUNTIME_DIR=$(mktemp -d) \
        timeout 20 "$program" 2>&1 >/dev/null)
    status=$?
    if [[ $status != 1 || $err != *"\"$display\""* || $err != *"X server"* ]]; then
        echo "FAIL: DISPLAY=$display WAYLAND_DISPLAY='$wayland': status $status, said: $err" >&2
        exit 1
    fi
done
echo "no X server on $display: said so, status 1"
