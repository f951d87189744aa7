#!/usr/bin/env bash
# The relinking kit that scripts/windows-package.sh makes: unpacked elsewhere, its relink.sh links
# trevalo.exe from the kit's files and the cached static Qt, and the result, stripped, is the
# program in the zip, byte for byte but for the link's time stamps (in the file header, the export
# table and the checksum over them). The kit names the Qt source and carries Trevalo's terms.
#
# Usage: tests/windows/relink-kit.sh BUILD_DIR   (scripts/windows-package.sh's folder)
# Exit status 77: skipped, as there is no such build or no cached Qt here.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(realpath -m "${1:?usage: $0 BUILD_DIR}")
kit_zip=$(ls "$build"/packages/trevalo-*-win64-relink.zip 2>/dev/null | head -n 1 || true)
[[ -n $kit_zip && -f $build/trevalo.exe ]] || { echo "skipped: no relinking kit in $build/packages" >&2; exit 77; }
qt=$("$here/../../scripts/windows-qt.sh" --print-prefix 2>/dev/null) ||
    { echo "skipped: no Windows Qt built here (scripts/windows-package.sh)" >&2; exit 77; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/trevalo-relink.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && cmake -E tar xf "$kit_zip")
kit=$(ls -d "$tmp"/trevalo-*-win64-relink)
for file in README.txt COPYRIGHT.txt link-command.txt qt-source.txt relink.sh windows-qt.sh; do
    [[ -f $kit/$file ]] || { echo "FAILED: the kit has no $file" >&2; exit 1; }
done
[[ ! -e $kit/build/trevalo.exe ]] || { echo "FAILED: the kit carries the program it should make" >&2; exit 1; }
grep -q '^qt6-base 6\.4\.2' "$kit/qt-source.txt" ||
    { echo "FAILED: qt-source.txt names no qt6-base source:" >&2; cat "$kit/qt-source.txt" >&2; exit 1; }
cmp -s "$kit/COPYRIGHT.txt" "$here/../../packaging/copyright" ||
    { echo "FAILED: COPYRIGHT.txt is not Trevalo's terms as they stand" >&2; exit 1; }

started=$SECONDS
QT=$qt sh "$kit/relink.sh" >"$tmp/relink.log" 2>&1 || { cat "$tmp/relink.log" >&2; echo "FAILED: relink.sh" >&2; exit 1; }

# The file with the fields a link stamps with its time set to zero.
unstamped() {
    python3 - "$1" "$2" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
pe = struct.unpack_from("<I", data, 0x3C)[0]
optional = pe + 24
struct.pack_into("<I", data, pe + 8, 0)          # the file header's TimeDateStamp
struct.pack_into("<I", data, optional + 64, 0)   # CheckSum
sections = struct.unpack_from("<H", data, pe + 6)[0]
table = optional + struct.unpack_from("<H", data, pe + 20)[0]
export_rva = struct.unpack_from("<I", data, optional + 112)[0]
for i in range(sections):
    at = table + 40 * i
    size, address, _, raw = struct.unpack_from("<IIII", data, at + 8)
    if export_rva and address <= export_rva < address + size:
        struct.pack_into("<I", data, raw + export_rva - address + 4, 0)  # the export table's
open(sys.argv[2], "wb").write(data)
PY
}
# The downloads carry the program stripped, as CPack strips it.
zip=$(ls "$build"/packages/trevalo-*-win64.zip | head -n 1)
(cd "$tmp" && mkdir shipped && cd shipped && cmake -E tar xf "$zip")
x86_64-w64-mingw32-strip -o "$tmp/relinked-stripped.exe" "$kit/build/trevalo.exe"
unstamped "$(ls "$tmp"/shipped/*/trevalo.exe)" "$tmp/shipped.exe"
unstamped "$tmp/relinked-stripped.exe" "$tmp/relinked.exe"
cmp "$tmp/shipped.exe" "$tmp/relinked.exe" ||
    { echo "FAILED: the relinked trevalo.exe is not the one shipped" >&2; exit 1; }
echo "the relinking kit relinked trevalo.exe ($(stat -c %s "$kit/build/trevalo.exe") bytes) in $((SECONDS - started)) s, the same as shipped"
