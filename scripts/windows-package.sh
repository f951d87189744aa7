#!/usr/bin/env bash
# Builds Trevalo for 64-bit Windows here (mingw-w64, the static Qt of scripts/windows-qt.sh,
# which it builds first when it is not cached) and packs the portable zip and the installer.
#
# Usage: scripts/windows-package.sh [BUILD_DIR]      (default: build/windows-app)
#   Writes BUILD_DIR/trevalo.exe and, in BUILD_DIR/packages, trevalo-<version>-win64.zip,
#   trevalo-<version>-win64.exe (the installer) and trevalo-<version>-win64-relink.zip (Trevalo's
#   object files and libraries with the command that links them, for relinking it with another
#   Qt, as Qt's LGPL asks of a static build); prints their paths last.
# Environment: TREVALO_JOBS (default nproc), and those of scripts/windows-qt.sh.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
dir=$(realpath -m "${1:-$repo/build/windows-app}")
jobs=${TREVALO_JOBS:-$(nproc)}

# makensis for the installer; the rest comes with windows-qt.sh.
if ! command -v makensis >/dev/null; then
    echo "windows-package: installing nsis" >&2
    export DEBIAN_FRONTEND=noninteractive
    if [[ $(id -u) -eq 0 ]]; then apt-get install -y -q --no-install-recommends nsis
    else sudo apt-get install -y -q --no-install-recommends nsis; fi
fi

started=$SECONDS
qt=$("$here/windows-qt.sh" | tail -n 1)
echo "windows-package: Qt ready in $((SECONDS - started)) s: $qt" >&2

# Qt's own toolchain file (through qt-cmake) finds the static Qt, and loads the project's
# mingw-w64 toolchain from this checkout.
mkdir -p "$dir"
"$qt/bin/qt-cmake" -S "$repo" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DTREVALO_WITH_TESTS=OFF -DTREVALO_WITH_BENCH=OFF >"$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log" >&2; exit 1; }
cmake --build "$dir" -j "$jobs"
rm -rf "$dir/packages"
(cd "$dir" && cpack -B "$dir/packages" >"$dir/cpack.log" 2>&1) ||
    { cat "$dir/cpack.log" >&2; exit 1; }
rm -rf "$dir/packages/_CPack_Packages"

# The relinking kit: every file of this build that the link of trevalo.exe reads, the command as
# it ran, and the same command as a script with the Qt folder and the compiler as parameters.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
kit_name=trevalo-$version-win64-relink
kit=$dir/packages/$kit_name
rm -rf "$kit"
mkdir -p "$kit/build"
link=$(ninja -C "$dir" -t commands trevalo.exe | tail -n 1)
link=${link#: && }
link=${link% && :}
printf '%s\n' "$link" >"$kit/link-command.txt"
read -r -a words <<<"$link"
script=()
previous=
for word in "${words[@]}"; do
    case $word in
        "$qt"/*) script+=("\"\$QT\"${word#"$qt"}") ;;
        */x86_64-w64-mingw32-g++*) script+=('"$CXX"') ;;
        *)
            # Arguments naming this build's files are copied with their folders; the outputs
            # (the program and its import library) only get their folders.
            file=${word#-Wl,--out-implib,}
            if [[ $previous != -o && $file == "$word" && $file != -* && -f $dir/$file ]]; then
                mkdir -p "$kit/build/$(dirname "$file")"
                cp "$dir/$file" "$kit/build/$file"
            elif [[ $file != -* && $file == */* ]]; then
                mkdir -p "$kit/build/$(dirname "$file")"
            fi
            script+=("$word")
            ;;
    esac
    previous=$word
done
{
    echo '#!/bin/sh'
    echo "# Relinks trevalo.exe (into build/) from Trevalo's files here and the static Qt for"
    echo '# mingw-w64 in QT; CXX is the mingw-w64 C++ compiler. See README.txt.'
    echo 'set -eu'
    echo ': "${QT:?set QT to the folder of your static Qt 6 for mingw-w64}"'
    echo 'CXX=${CXX:-x86_64-w64-mingw32-g++-posix}'
    echo 'cd "$(dirname "$0")/build"'
    echo "exec ${script[*]}"
} >"$kit/relink.sh"
chmod +x "$kit/relink.sh"
{
    echo "The Qt that trevalo.exe $version was linked with:"
    cat "$qt/.complete"
    echo "Debian's source package qt6-base, configured and built by windows-qt.sh (here, with"
    echo "the toolchain file mingw-w64-x86_64.cmake it reads), with this build's compiler:"
    x86_64-w64-mingw32-g++-posix --version | head -n 1
} >"$kit/qt-source.txt"
cp "$repo/scripts/windows-qt.sh" "$repo/cmake/mingw-w64-x86_64.cmake" "$kit/"
cp "$repo/packaging/copyright" "$kit/COPYRIGHT.txt"
sed "s/@PROJECT_VERSION@/$version/g" "$repo/packaging/windows/RELINK.txt" >"$kit/README.txt"
(cd "$dir/packages" && rm -f "$kit_name.zip" && cmake -E tar cf "$kit_name.zip" --format=zip "$kit_name")
rm -rf "$kit"

echo "windows-package: built and packed in $((SECONDS - started)) s" >&2
ls -l "$dir/trevalo.exe" "$dir"/packages/* >&2
ls -d "$dir"/packages/*
