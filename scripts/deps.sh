#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing Trevalo needs, when missing.
# Usage: scripts/deps.sh run|test
set -euo pipefail

# Qt's translation tools (lupdate, lrelease, and their CMake package) build the English
# translation.
# libxxhash-dev gives the file fingerprint's header; libxkbcommon-dev only keeps Qt's CMake package
# from reporting it missing at every configure. libwayland-dev (with wayland-scanner) and
# wayland-protocols give the Wayland activation request of `--show`.
common=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libqt6svg6 qt6-tools-dev
        qt6-l10n-tools libxcb1-dev libgl-dev libxkbcommon-dev libxxhash-dev libwayland-dev
        wayland-protocols fonts-dejavu-core fonts-liberation2 shared-mime-info)
run_only=(xdg-utils)
# GoogleTest, Google Benchmark and the X libraries of the latency benchmark, the X server and its
# tools for the end-to-end tests, the fuzz and Windows toolchains with the Windows installer's
# builder, strace for the durability test, the package tools that check the install and the .deb
# (packaging/tests), and the compositors (sway with Xwayland, picom) and Wayland plugin of the
# see-through checks, xset for the X server's key repeat, and the accessibility bus and its Python
# client for the screen reader check, the locale data of the Wine runs' code pages, and Syncthing
# for the several-machines test.
test_only=(libgtest-dev googletest libbenchmark-dev libx11-dev libxtst-dev libxdamage-dev
           xvfb xauth xdotool x11-utils x11-apps x11-xkb-utils imagemagick clang-14 libclang-rt-14-dev
           g++-mingw-w64-x86-64-posix nsis wine wine64 rofi desktop-file-utils appstream lintian dpkg-dev
           file strace sway grim xwayland picom qt6-wayland wtype x11-xserver-utils
           dbus-daemon at-spi2-core python3-pyatspi locales syncthing)

case "${1:-}" in
    run) wanted=("${common[@]}" "${run_only[@]}") ;;
    test) wanted=("${common[@]}" "${test_only[@]}") ;;
    *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done

if ((${#missing[@]})); then
    if [[ $(id -u) -ne 0 ]]; then
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Install them as root, then run this again:" >&2
        echo "    apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The Windows tests run Wine in an English and a Russian locale, whose code pages (1252, 1251)
# Wine takes from the host's locale: both must exist here.
if [[ ${1:-} == test ]]; then
    for locale in en_US ru_RU; do
        if ! locale -a 2>/dev/null | grep -qix "$locale.utf8"; then
            if [[ $(id -u) -ne 0 ]]; then
                echo "The locale $locale.UTF-8 is missing; run as root to make it." >&2
                exit 1
            fi
            localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
        fi
    done
fi
