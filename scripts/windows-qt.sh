#!/usr/bin/env bash
# Builds the Qt that the Windows build of Trevalo links: a static, minimal qtbase for
# x86_64-w64-mingw32 (POSIX threads) from Debian's own source package, with the host's Qt tools
# of the same version. The result goes to a cache folder outside the checkout, named after Qt's
# version and a hash of this script and the toolchain file, and is reused when present.
#
# Usage: scripts/windows-qt.sh [--print-prefix]
#   Prints the installed prefix on its last line of output (the only line with --print-prefix,
#   which builds nothing and fails when that prefix is not there yet).
# Environment: TREVALO_QT_CACHE (default /var/cache/trevalo), TREVALO_JOBS (default nproc),
#   TREVALO_NICE (default 15: the build yields the processor to everything else).
#
# Why static: the program is one file that runs from a zip or an installed folder without any Qt
# DLLs or platform plugin folder beside it, and the Qt it gets is only what it uses. Qt is under
# the LGPL 3 here, which for a static link asks that users can relink the program with a Qt of
# their own: the zip and the installer name Qt and its licence, and the program's source (with
# this script, which rebuilds the very same Qt from Debian's source) is offered alongside them.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
qt_version=6.4.2
host_package=qt6-base-dev-tools

key=$(cat "${BASH_SOURCE[0]}" "$toolchain" | sha256sum | cut -c1-12)
cache=${TREVALO_QT_CACHE:-/var/cache/trevalo}
prefix=$cache/qt-$qt_version-mingw-$key

say() { echo "windows-qt: $*" >&2; }

if [[ ${1:-} == --print-prefix ]]; then
    [[ -f $prefix/.complete ]] || { say "no Qt built at $prefix"; exit 1; }
    echo "$prefix"
    exit 0
fi

if [[ -f $prefix/.complete ]]; then
    say "reusing $prefix"
    echo "$prefix"
    exit 0
fi

as_root() {
    if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# Packages: the cross compiler, Qt's host tools of the same version, the source package tools.
needed=(g++-mingw-w64-x86-64-posix "$host_package" qt6-base-dev dpkg-dev cmake ninja-build)
missing=()
for pkg in "${needed[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$pkg")
done
if ((${#missing[@]})); then
    say "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -q
    as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

host_version=$(dpkg-query -W -f='${Version}' "$host_package")
[[ $host_version == "$qt_version"+* ]] ||
    { say "the host's $host_package is $host_version, not $qt_version"; exit 1; }

# A deb-src entry for the archive the machine already uses, when there is none.
has_deb_src() {
    grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}
if ! has_deb_src; then
    entry=/etc/apt/sources.list.d/trevalo-deb-src.sources
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f $f ]] || continue
        # The same stanzas with "deb-src" as their type: same URIs, suites, components, keyring.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*deb/ && !/(^|\n)Enabled:[[:space:]]*no/ {
                 sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f" >>"$tmp"
    done
    if [[ -f /etc/apt/sources.list ]]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$tmp.list"
        if [[ -s $tmp.list ]]; then
            as_root install -m 644 "$tmp.list" /etc/apt/sources.list.d/trevalo-deb-src.list
            say "added /etc/apt/sources.list.d/trevalo-deb-src.list"
        fi
        rm -f "$tmp.list"
    fi
    if [[ -s $tmp ]]; then
        as_root install -m 644 "$tmp" "$entry"
        say "added $entry"
    fi
    rm -f "$tmp"
    has_deb_src || { say "found no Debian source list to mirror for deb-src"; exit 1; }
    as_root apt-get update -q
fi

mkdir -p "$cache"
exec 9>"$cache/.lock-$key"
flock 9
if [[ -f $prefix/.complete ]]; then
    say "reusing $prefix (built meanwhile)"
    echo "$prefix"
    exit 0
fi

work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work"
cd "$work"

source_version=${host_version#*:}
say "fetching the source of qt6-base $source_version"
started=$SECONDS
apt-get source -q "qt6-base=$source_version" >apt-source.log 2>&1 ||
    { cat apt-source.log >&2; exit 1; }
src=$(find "$work" -maxdepth 1 -type d -name "qt6-base-*" | head -n 1)
[[ -f $src/CMakeLists.txt ]] || { say "no qtbase source tree in $work"; exit 1; }

# The project's toolchain file, copied beside the prefix: Qt's own toolchain file (qt-cmake)
# loads it by this path later, from whatever checkout builds the program.
cp "$toolchain" "$cache/qt-$qt_version-mingw-$key.toolchain.cmake"

say "configuring (static, minimal) into $prefix"
cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$cache/qt-$qt_version-mingw-$key.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=OFF \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_jpeg=OFF \
    -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_harfbuzz=OFF \
    >"$work/configure.log" 2>&1 || { tail -n 60 "$work/configure.log" >&2; exit 1; }
say "configured in $((SECONDS - started)) s"

jobs=${TREVALO_JOBS:-$(nproc)}
say "building with $jobs jobs at nice ${TREVALO_NICE:-15}"
nice -n "${TREVALO_NICE:-15}" cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
    { tail -n 60 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 ||
    { tail -n 30 "$work/install.log" >&2; exit 1; }

echo "qt6-base $source_version for x86_64-w64-mingw32 (static), built by scripts/windows-qt.sh" \
    >"$prefix/.complete"
cd "$cache"
rm -rf "$work"
say "built and installed in $((SECONDS - started)) s: $(du -sh "$prefix" | cut -f1) in $prefix"
echo "$prefix"
