#!/usr/bin/env bash
# The installed application: the files `cmake --install` puts in place, the validators' verdicts
# on them, the menu launcher, the Debian package, and the installed program started as its menu
# entry says.
# Usage: packaging/tests/cases.sh CASE   (without CASE: lists the cases)
# Needs TREVALO_BUILD_DIR (a configured and built tree), CMAKE_COMMAND and CPACK_COMMAND; the
# package cases also TREVALO_DEB_DIR, where deb_build leaves the package for the others.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readonly APP_ID=org.trevalo.Trevalo

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null ||
            fail "missing $tool: install the test packages with scripts/deps.sh test"
    done
}

# install_to DESTDIR PREFIX: the build's install rules, as a user runs them.
install_to() {
    DESTDIR=$1 "${CMAKE_COMMAND:?}" --install "${TREVALO_BUILD_DIR:?}" --prefix "$2" \
        --component trevalo >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log" >&2; fail "cmake --install into '$1' with prefix '$2'"; }
}

# The installed files under a folder, one "mode path" per line, sorted.
listing() { (cd "$1" && find . -type f -printf '%m %P\n' | LC_ALL=C sort); }

# Prints the words of a desktop entry's Exec key, one per line: the string value's escapes
# undone, then the words split at spaces outside double quotes, whose own escapes are undone.
# (Words holding a line break would not survive this; an installed path has none.)
exec_words() {
    local value word='' c i quoted=0 started=0
    value=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$1")  # the entry's own, not an action's
    [[ -n $value ]] || fail "$1 has no Exec key"
    local plain=''
    for ((i = 0; i < ${#value}; i++)); do
        c=${value:i:1}
        if [[ $c == '\' ]]; then
            i=$((i + 1))
            case ${value:i:1} in
                s) c=' ' ;; n) c=$'\n' ;; t) c=$'\t' ;; r) c=$'\r' ;; '\') c='\' ;;
                *) fail "unknown escape \\${value:i:1} in Exec of $1" ;;
            esac
        fi
        plain+=$c
    done
    # "%%" is a percent sign, quoted or not (as desktops expand it before splitting the words);
    # any other "%" is a field code, which a menu entry without arguments does not need.
    plain=${plain//%%/$'\x01'}
    [[ $plain != *%* ]] || fail "Exec of $1 holds a field code"
    for ((i = 0; i < ${#plain}; i++)); do
        c=${plain:i:1}
        [[ $c != $'\x01' ]] || c=%
        if ((quoted)); then
            case $c in
                '"') quoted=0 ;;
                '\') i=$((i + 1)); word+=${plain:i:1} ;;
                *) word+=$c ;;
            esac
        else
            case $c in
                ' ') if ((started)); then printf '%s\n' "$word"; fi; word='' started=0 ;;
                '"') quoted=1 started=1 ;;
                *) word+=$c started=1 ;;
            esac
        fi
    done
    ((quoted == 0)) || fail "Exec of $1 has an open quote"
    if ((started)); then printf '%s\n' "$word"; fi
}

# --- Cases.

case_layout() {
    need file
    local root=$scratch/root
    install_to "$root" /usr
    local multiarch
    multiarch=$(gcc -print-multiarch)
    cat >"$scratch/expected" <<EOF
644 usr/lib/$multiarch/trevalo/trevalo-wayland.so
644 usr/share/applications/$APP_ID.desktop
644 usr/share/doc/trevalo/changelog.gz
644 usr/share/doc/trevalo/copyright
644 usr/share/icons/hicolor/256x256/apps/$APP_ID.png
644 usr/share/icons/hicolor/48x48/apps/$APP_ID.png
644 usr/share/icons/hicolor/scalable/apps/$APP_ID.svg
644 usr/share/man/man1/trevalo.1.gz
644 usr/share/metainfo/$APP_ID.metainfo.xml
755 usr/bin/trevalo
755 usr/libexec/trevalo/launch
EOF
    LC_ALL=C sort -o "$scratch/expected" "$scratch/expected"
    listing "$root" >"$scratch/actual"
    diff -u "$scratch/expected" "$scratch/actual" || fail "the installed files differ (above)"

    file -b "$root/usr/bin/trevalo" | grep -q '^ELF .*executable' ||
        fail "bin/trevalo is not a program: $(file -b "$root/usr/bin/trevalo")"
    # The module --show loads on Wayland, found from the program's folder.
    local module=$root/usr/lib/$multiarch/trevalo/trevalo-wayland.so
    file -b "$module" | grep -q '^ELF .*shared object' || fail "the Wayland module is not one: $(file -b "$module")"
    ! readelf -d "$root/usr/bin/trevalo" | grep -q 'libwayland-client' ||
        fail "the program itself links libwayland-client: a plain start would load it"
    local size
    for size in 48 256; do
        file -b "$root/usr/share/icons/hicolor/${size}x$size/apps/$APP_ID.png" |
            grep -q "^PNG image data, $size x $size," || fail "the ${size}x$size icon is not that size"
    done
    file -b "$root/usr/share/man/man1/trevalo.1.gz" | grep -q '^gzip compressed data, max compression' ||
        fail "the manual page is not compressed at the best level"

    # The paths written into the entry and the launcher are the prefix's, not the staging folder's.
    [[ $(exec_words "$root/usr/share/applications/$APP_ID.desktop") == /usr/libexec/trevalo/launch ]] ||
        fail "Exec is not the installed launcher: $(grep ^Exec= "$root/usr/share/applications/$APP_ID.desktop")"
    grep -qx "exec '/usr/bin/trevalo' \"\$@\"" "$root/usr/libexec/trevalo/launch" ||
        fail "the launcher does not start /usr/bin/trevalo"
    grep -qx "Icon=$APP_ID" "$root/usr/share/applications/$APP_ID.desktop" || fail "Icon is not $APP_ID"
    grep -q "<release version=\"$(project_version)\"" "$root/usr/share/metainfo/$APP_ID.metainfo.xml" ||
        fail "the metadata's latest release is not version $(project_version)"
}

case_validate() {
    need desktop-file-validate appstreamcli
    local root=$scratch/root
    install_to "$root" /usr
    desktop-file-validate "$root/usr/share/applications/$APP_ID.desktop" ||
        fail "desktop-file-validate found faults (above)"
    appstreamcli validate --no-net "$root/usr/share/metainfo/$APP_ID.metainfo.xml" ||
        fail "appstreamcli found faults (above)"
    # The metadata names the entry that is installed.
    grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" \
        "$root/usr/share/metainfo/$APP_ID.metainfo.xml" || fail "the metadata does not name $APP_ID.desktop"
}

# A stand-in program that records the folder it was started in and its arguments.
stand_in_program() {
    cat >"$1" <<EOF
#!/bin/sh
printf '%s\n' "\$PWD" "\$#" >'$scratch/started'
EOF
    chmod +x "$1"
}

# run_menu_entry ENTRY HOME [XDG_DATA_HOME]: the entry's command in a clean environment, from an
# unrelated folder; with XDG_DATA_HOME given as "-", the variable is unset.
run_menu_entry() {
    local -a words
    mapfile -t words < <(exec_words "$1")
    rm -f "$scratch/started"
    mkdir -p "$scratch/elsewhere"
    local -a env=(env -i PATH=/usr/bin:/bin "HOME=$2")
    [[ ${3--} == - ]] || env+=("XDG_DATA_HOME=$3")
    (cd "$scratch/elsewhere" && "${env[@]}" "${words[@]}") || fail "the entry's command failed"
    [[ -f $scratch/started ]] || fail "the entry's command did not start the program"
}

started_in() { sed -n 1p "$scratch/started"; }

case_launcher() {
    local prefix=$scratch/prefix
    install_to "" "$prefix"
    stand_in_program "$prefix/bin/trevalo"
    local entry=$prefix/share/applications/$APP_ID.desktop home=$scratch/home

    # XDG_DATA_HOME: unset, empty or relative mean ~/.local/share; an absolute one is used.
    local -a cases=(- "" relative/data "$scratch/data")
    local -a folders=("$home/.local/share/trevalo" "$home/.local/share/trevalo"
                      "$home/.local/share/trevalo" "$scratch/data/trevalo")
    local i
    for i in "${!cases[@]}"; do
        rm -rf "$home" "$scratch/data" "$scratch/elsewhere"
        mkdir -p "$home"
        run_menu_entry "$entry" "$home" "${cases[i]}"
        [[ $(started_in) == "${folders[i]}" ]] ||
            fail "XDG_DATA_HOME='${cases[i]}': started in $(started_in), not ${folders[i]}"
        [[ $(sed -n 2p "$scratch/started") == 0 ]] || fail "the program got arguments"
        [[ -z $(ls -A "$scratch/elsewhere") ]] || fail "something was written where the menu ran"
    done

    # An existing folder and what it holds are kept; a home with spaces works.
    home="$scratch/my home"
    mkdir -p "$home/.local/share/trevalo"
    printf 'kept\r\n' >"$home/.local/share/trevalo/list.link"
    run_menu_entry "$entry" "$home" -
    [[ $(started_in) == "$home/.local/share/trevalo" ]] || fail "not started in the existing folder"
    [[ $(cat "$home/.local/share/trevalo/list.link") == $'kept\r' ]] || fail "the list was touched"

    # A prefix with quotes, a dollar and spaces: the entry quotes the launcher, which quotes the
    # program.
    prefix="$scratch/o'dd \"pre\$fix\" %u"
    install_to "" "$prefix"
    stand_in_program "$prefix/bin/trevalo"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$prefix/share/applications/$APP_ID.desktop" ||
            fail "the entry with a quoted Exec is not valid"
    fi
    run_menu_entry "$prefix/share/applications/$APP_ID.desktop" "$scratch/home" -
    [[ $(started_in) == "$scratch/home/.local/share/trevalo" ]] ||
        fail "with prefix '$prefix': started in $(started_in)"
}

deb_file() {
    local debs=("${TREVALO_DEB_DIR:?}"/trevalo_*.deb)
    if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
        fail "no single package in $TREVALO_DEB_DIR"
    fi
    echo "${debs[0]}"
}

case_deb_build() {
    need dpkg-deb dpkg-shlibdeps file
    rm -rf "${TREVALO_DEB_DIR:?}"
    mkdir -p "$TREVALO_DEB_DIR"
    (cd "$TREVALO_DEB_DIR" &&
        "${CPACK_COMMAND:?}" -G DEB --config "$TREVALO_BUILD_DIR/CPackConfig.cmake" \
            -B "$TREVALO_DEB_DIR") >"$scratch/cpack.log" 2>&1 ||
        { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB"; }
    rm -rf "$TREVALO_DEB_DIR/_CPack_Packages"
    local deb
    deb=$(deb_file)
    [[ $(basename "$deb") == "trevalo_$(project_version)_$(dpkg --print-architecture).deb" ]] ||
        fail "unexpected package file name $(basename "$deb")"
}

# The project's version, as the build folder knows it.
project_version() {
    sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$TREVALO_BUILD_DIR/CPackConfig.cmake"
}

case_deb_contents() {
    need dpkg-deb dpkg-parsechangelog
    local deb version
    deb=$(deb_file)
    version=$(project_version)
    [[ -n $version ]] || fail "no version in $TREVALO_BUILD_DIR/CPackConfig.cmake"
    dpkg-deb --info "$deb"

    local field expected
    for field in Package Version Section Priority Architecture; do
        case $field in
            Package) expected=trevalo ;;
            Version) expected=$version ;;
            Section) expected=utils ;;
            Priority) expected=optional ;;
            Architecture) expected=$(dpkg --print-architecture) ;;
        esac
        [[ $(dpkg-deb -f "$deb" "$field") == "$expected" ]] ||
            fail "$field is '$(dpkg-deb -f "$deb" "$field")', not '$expected'"
    done
    [[ $(dpkg-deb -f "$deb" Maintainer) == *'<'*@*'>' ]] || fail "the maintainer has no address"
    [[ $(dpkg-deb -f "$deb" Description | wc -l) -gt 2 ]] || fail "the description has no long text"

    # Dependencies: the Qt 6 and Wayland client libraries found by dpkg-shlibdeps, and the
    # run-time helpers.
    local depends package
    depends=$(dpkg-deb -f "$deb" Depends)
    for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6dbus6 libwayland-client0 \
                   libc6 libstdc++6 xdg-utils shared-mime-info; do
        [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
    done
    [[ ", $(dpkg-deb -f "$deb" Recommends)," == *", qt6-wayland,"* ]] ||
        fail "Recommends lacks qt6-wayland: $(dpkg-deb -f "$deb" Recommends)"

    # The package holds exactly what `cmake --install --prefix /usr` installs.
    local root=$scratch/root
    install_to "$root" /usr
    (cd "$root" && find . -type f -printf '/%P\n' | LC_ALL=C sort) >"$scratch/installed"
    dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./|/|; /[^/]$/p' | LC_ALL=C sort \
        >"$scratch/packaged"
    diff -u "$scratch/installed" "$scratch/packaged" ||
        fail "the package's files differ from cmake --install's (above)"

    mkdir "$scratch/unpacked"
    dpkg-deb -x "$deb" "$scratch/unpacked"
    zcat "$scratch/unpacked/usr/share/doc/trevalo/changelog.gz" >"$scratch/changelog"
    [[ $(dpkg-parsechangelog -l "$scratch/changelog" -S Version) == "$version" ]] ||
        fail "the changelog's last entry is not version $version"
    grep -qx "Exec=/usr/libexec/trevalo/launch" "$scratch/unpacked/usr/share/applications/$APP_ID.desktop" ||
        fail "the packaged entry does not start /usr/libexec/trevalo/launch"
}

case_lintian() {
    need lintian
    local deb
    deb=$(deb_file)
    lintian --no-cfg --display-info "$deb" >"$scratch/lintian.log" 2>&1 || true
    cat "$scratch/lintian.log"
    ! grep -q '^E: ' "$scratch/lintian.log" || fail "lintian reports errors (above)"
    # Warnings fail the case too, unless lintian-warnings accepts them (each with its reason).
    local unexpected
    grep -v -e '^#' -e '^$' "$here/lintian-warnings" >"$scratch/accepted" || true
    unexpected=$(grep '^W: ' "$scratch/lintian.log" | grep -v -F -f "$scratch/accepted" || true)
    [[ -z $unexpected ]] || fail "lintian warnings not accounted for: $unexpected"
}

# The installed program, started exactly as its menu entry says, with a new home: its window
# appears, its list is created in the data folder, and "Текущий каталог" opens that folder.
case_menu_launch() {
    # The X server, the stand-in opener and the waits of the end-to-end tests.
    TREVALO_BIN=$TREVALO_BUILD_DIR/app/trevalo
    E2E_CASE=menu_launch
    # shellcheck source=../../tests/e2e/harness.sh
    source "$here/../../tests/e2e/harness.sh"
    need xprop
    scratch=$E2E_TMP
    local prefix=$E2E_TMP/prefix home=$E2E_TMP/fresh-home
    install_to "" "$prefix"
    local -a words
    mapfile -t words < <(exec_words "$prefix/share/applications/$APP_ID.desktop")
    mkdir -p "$home"
    start_x
    launch app env -i PATH="$E2E_TMP/bin:/usr/bin:/bin" HOME="$home" DISPLAY="$DISPLAY" \
        XDG_RUNTIME_DIR="$E2E_TMP/runtime" LC_ALL=C.UTF-8 QT_ENABLE_HIGHDPI_SCALING=0 \
        "${words[@]}"
    wait_for 10 "the program to start" app_started
    APP_PID=$(cat "$E2E_TMP/app.pid")
    wait_for 30 "the main window" main_window_or_end
    expect_app_running

    LIST=$home/.local/share/trevalo/list.link
    wait_for 5 "list.link in the data folder" test -f "$LIST"
    [[ ! -s $LIST ]] || fail "the new list is not empty"
    [[ -z $(ls -A "$WORKDIR") ]] || fail "files appeared in the folder the menu ran in: $(ls -A "$WORKDIR")"

    click_main 100 80  # "Текущий каталог"
    expect_opened "$home/.local/share/trevalo"

    # The task bar finds the entry by the window's class and shows the program's icon.
    local window
    window=$(xdotool search --maxdepth 1 --onlyvisible --name '' | while read -r id; do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        [[ "$X $Y $WIDTH $HEIGHT" == "$MAIN_X $MAIN_Y $MAIN_W $MAIN_H" ]] && echo "$id"
    done | head -n 1)
    [[ -n $window ]] || fail "cannot find the main window's id"
    local class shown
    class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$APP_ID.desktop")
    shown=$(xprop -id "$window" WM_CLASS)
    [[ $shown == *"\"$class\""* ]] || fail "the window's class is not $class: $shown"
    shown=$(xprop -id "$window" _NET_WM_ICON)
    [[ $shown == *'Icon ('* ]] || fail "the window has no icon: $shown"

    click_close_picture
    expect_app_ended
}

if (($# != 1)) || ! declare -F "case_$1" >/dev/null; then
    declare -F | sed -n 's/^declare -f case_//p'
    (($# == 0))
    exit
fi
: "${TREVALO_BUILD_DIR:?TREVALO_BUILD_DIR must name the build folder}"
if [[ $1 == menu_launch ]]; then
    case_menu_launch  # the harness owns the temporary folder and its removal
    exit
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/trevalo-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
"case_$1"
