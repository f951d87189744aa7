#!/usr/bin/env bash
# The program on a Wayland desktop: sway, headless, as an ordinary user (sway refuses root), with
# the program on its X11 server (Xwayland, as the program prefers) or on Wayland itself. Wherever
# the skin is see-through, the compositor's background must show: no black, no key green.
# In the mode "environment", a program opened through it under Xwayland gets the environment the
# user gave it: without the window-system choice the program made for itself, and without the
# activation token a --show request brought.
# Usage: TREVALO_BIN=path/to/trevalo tests/e2e/wayland.sh xwayland|native|environment
# With TREVALO_SHOTS=DIR, the main window's pictures (20 pixels of desktop around it) go there.
# Exit status 77: skipped (no sway, grim or Xwayland here, or not root to make the user).
set -euo pipefail

mode=${1:-}
[[ $mode == xwayland || $mode == native || $mode == environment ]] ||
    { echo "usage: $0 xwayland|native|environment" >&2; exit 2; }
skip() { echo "skipped: $*"; exit 77; }
fail() {
    echo "FAILED ($mode): $*" >&2
    [[ -n ${E2E_ARTIFACTS:-} && -d ${tmp:-} ]] &&
        { mkdir -p "$E2E_ARTIFACTS/wayland-$mode"; cp "$tmp"/*.log "$tmp"/work/*.png "$tmp"/work/*.log \
            "$E2E_ARTIFACTS/wayland-$mode/" 2>/dev/null || true; }
    exit 1
}
for tool in sway swaymsg grim Xwayland xdotool convert python3 runuser; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
((EUID == 0)) || skip "making the compositor's user needs root"
[[ $mode == xwayland ]] || ls /usr/lib/*/qt6/plugins/platforms/libqwayland-*.so >/dev/null 2>&1 ||
    skip "no Qt Wayland platform plugin (Debian package qt6-wayland)"

readonly BACKGROUND="48,96,160" LIST_COLOUR="86,111,175" KEY_GREEN="0,128,0"
readonly MAIN_W=401 MAIN_H=377
# A user for each mode, so that the two checks can run side by side and each ends all it started.
user=trevalo-wl-$mode
id -u "$user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"

tmp=$(mktemp -d /tmp/trevalo-wayland.XXXXXX)
sway_pid=
# sway's children (the program, Xwayland, swaybg) leave its process group, and runuser does not
# pass a signal on: everything the user runs is ended.
cleanup() {
    pkill -TERM -u "$user" 2>/dev/null || true
    for _ in $(seq 40); do
        pgrep -u "$user" >/dev/null || break
        sleep 0.05
    done
    pkill -KILL -u "$user" 2>/dev/null || true
    [[ -z $sway_pid ]] || wait "$sway_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
chmod 755 "$tmp"
mkdir -m 700 "$tmp/runtime"
mkdir "$tmp/work"
# The build folder may not be open to other users; a copy is, with the Wayland module that
# --show loads from beside the program.
cp "$TREVALO_BIN" "$tmp/trevalo"
cp "$(dirname "$TREVALO_BIN")/trevalo-wayland.so" "$tmp/"
chown -R "$user" "$tmp/runtime" "$tmp/work"
cat >"$tmp/config" <<EOF
output * bg #3060a0 solid_color
output HEADLESS-1 resolution 1280x1024
default_border none
default_floating_border none
xwayland enable
EOF

as_user() {
    runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$tmp/work" XDG_RUNTIME_DIR="$tmp/runtime" \
        "$@"
}
wait_for() {  # wait_for SECONDS WHAT COMMAND...
    local until=$((SECONDS + $1)) what=$2
    shift 2
    until "$@"; do ((SECONDS < until)) || fail "timed out waiting for $what"; sleep 0.2; done
}

as_user env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$tmp/config" >"$tmp/sway.log" 2>&1 &
sway_pid=$!
sway_ready() { compgen -G "$tmp/runtime/sway-ipc.*.sock" >/dev/null && [[ -S $tmp/runtime/wayland-1 ]]; }
wait_for 20 "sway to start" sway_ready
sock=$(compgen -G "$tmp/runtime/sway-ipc.*.sock")
sway_msg() { as_user env SWAYSOCK="$sock" swaymsg "$@"; }

# start_program [NAME=VALUE...]: the program in the work folder with these variables added to
# sway's own environment, which gives it WAYLAND_DISPLAY and, for Xwayland, DISPLAY.
start_program() {
    sway_msg exec "cd $tmp/work && echo \$DISPLAY >display && exec env $* $tmp/trevalo \
        >>app.log 2>&1" >/dev/null
}

# "left top" of the program's window of the given width, as sway placed it.
main_window_of_width() {
    sway_msg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("pid") and node["rect"]["width"] == int(sys.argv[1]):
        print(node["rect"]["x"], node["rect"]["y"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$1"
}
main_window() { main_window_of_width "$MAIN_W"; }
window_shown() { [[ -n $(main_window) ]]; }

# Screenshots go where the compositor's user may write.
shot() { as_user env WAYLAND_DISPLAY=wayland-1 grim "$tmp/work/$1.png"; }
pixel() {  # pixel SHOT X Y: "r,g,b"
    convert "$tmp/work/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
# Xwayland passes X11 input on to its own windows; a Wayland client gets no input here.
x_input() { as_user env DISPLAY="$(cat "$tmp/work/display")" xdotool "$@"; }
list_open() { shot open && [[ $(pixel open "$list_x" "$list_y") == "$LIST_COLOUR" ]]; }
# wait_for_window: the program's main window at x,y; list_x,list_y: the middle of the open list.
wait_for_window() {
    wait_for 30 "the main window" window_shown
    read -r x y < <(main_window)
    list_x=$((x + 191 + 100)) list_y=$((y + 50 + 130))
}

if [[ $mode == environment ]]; then
    # A program that keeps the environment it was started with.
    printf '#!/bin/sh\nenv >%s/seen.env\n' "$tmp/work" >"$tmp/show-env"
    chmod 755 "$tmp/show-env"
    printf 'show-env%70s|%s\r\n' '' "$tmp/show-env" >"$tmp/work/list.link"
    chown "$user" "$tmp/work/list.link"
    seen() { [[ -s $tmp/work/seen.env ]]; }
    program_ended() { ! pgrep -u "$user" -x trevalo >/dev/null; }
    # open_and_record: the link opened by a double click, and what the program it started saw.
    open_and_record() {
        rm -f "$tmp/work/seen.env"
        if ! list_open; then
            x_input mousemove $((x + 167)) $((y + 296)) click 1
            wait_for 10 "the list to slide open" list_open
        fi
        x_input mousemove $((x + 221)) $((y + 58)) click --repeat 2 --delay 60 1
        wait_for 10 "the opened program to write its environment" seen
        x_input mousemove $((x + 272)) $((y + 353)) click 1  # the close picture
        wait_for 10 "the program to end" program_ended
    }
    start_program
    wait_for_window
    # --show as sway runs it hands the program an activation token (asked of sway), which the
    # program, on X11 here, has no use for: the programs it opens must not inherit it.
    sway_msg exec "cd $tmp/work && $tmp/trevalo --show >show.log 2>&1 && echo 0 >show.status || \
        echo failed >show.status" >/dev/null
    show_ended() { [[ -s $tmp/work/show.status ]]; }
    wait_for 10 "--show to end" show_ended
    [[ $(cat "$tmp/work/show.status") == 0 ]] || fail "--show ended with $(cat "$tmp/work/show.status")"
    wait_for 10 "--show to open the list" list_open
    open_and_record
    ! grep '^XDG_ACTIVATION_TOKEN=' "$tmp/work/seen.env" ||
        fail "the opened program inherited the activation token of --show"
    for name in WAYLAND_DISPLAY DISPLAY; do
        grep -q "^$name=" "$tmp/work/seen.env" ||
            fail "the opened program did not get $name: $(cat "$tmp/work/seen.env")"
    done
    ! grep '^QT_QPA_PLATFORM=' "$tmp/work/seen.env" ||
        fail "the opened program saw the window system the program chose for itself"
    # The user's own choice is the user's environment, and passes on.
    start_program QT_QPA_PLATFORM=xcb
    wait_for_window
    open_and_record
    grep -qx 'QT_QPA_PLATFORM=xcb' "$tmp/work/seen.env" ||
        fail "the opened program did not get the user's QT_QPA_PLATFORM=xcb"
    echo "passed ($mode)"
    exit 0
fi

platform=
[[ $mode == native ]] && platform="QT_QPA_PLATFORM=wayland"
start_program $platform
wait_for_window

expect_pixel() {  # expect_pixel SHOT X Y COLOUR WHAT
    local got
    got=$(pixel "$1" "$2" "$3")
    [[ $got == "$4" ]] || fail "$5 at $2,$3 is $got, not $4"
}
expect_no_key_green() {
    local count
    count=$(convert "$tmp/work/$1.png" -fill white +opaque "rgb($KEY_GREEN)" -fill black \
        -opaque "rgb($KEY_GREEN)" -negate -format "%[fx:int(mean*w*h+0.5)]" info:)
    ((count == 0)) || fail "$count pixels of the key green on the screen ($1)"
}

# Painting may follow the window's first showing by a moment.
settled() { shot closed && [[ $(pixel closed $((x + 100)) $((y + 100))) != "$BACKGROUND" ]]; }
wait_for 10 "the window to be painted" settled
sleep 0.5
shot closed
expect_pixel closed "$((x + 1))" "$((y + 1))" "$BACKGROUND" "the rounded top left corner"
expect_pixel closed "$((x + MAIN_W - 2))" "$((y + MAIN_H - 2))" "$BACKGROUND" \
    "the rounded bottom right corner"
expect_pixel closed "$list_x" "$list_y" "$BACKGROUND" "the closed list's area"
expect_no_key_green closed

if [[ $mode == xwayland ]]; then
    x_input mousemove $((x + 167)) $((y + 296)) click 1
    wait_for 10 "the list to slide open" list_open
    sleep 0.5  # the slide's last steps
    shot open
    expect_pixel open "$((x + 1))" "$((y + 1))" "$BACKGROUND" "the rounded top left corner"
    expect_no_key_green open
fi
if [[ $mode == native ]] && command -v wtype >/dev/null; then
    # A key through the compositor's virtual keyboard: Insert in the list (which has the focus at
    # start) opens the editor, which the compositor must put over the main window, its owner.
    # wtype's key may go out before the compositor has taken its new virtual keyboard's keymap,
    # and is then lost (seen about once in fifteen runs on a loaded machine): it waits first.
    as_user env WAYLAND_DISPLAY=wayland-1 wtype -s 300 -k Insert
    editor_shown() { [[ -n $(main_window_of_width 291) ]]; }
    wait_for 10 "the editor" editor_shown
    read -r ex ey < <(main_window_of_width 291)
    ((ex >= x && ey >= y && ex + 291 <= x + MAIN_W && ey + 183 <= y + MAIN_H)) ||
        fail "the editor at $ex,$ey is not over the main window at $x,$y"
    shot editor
    expect_no_key_green editor
    # Escape closes it again, so that the main window alone is brought back below.
    as_user env WAYLAND_DISPLAY=wayland-1 wtype -s 300 -k Escape
    editor_closed() { [[ -z $(main_window_of_width 291) ]]; }
    wait_for 10 "the editor to close" editor_closed
fi
if [[ $mode == native ]]; then
    # trevalo --show, as a key binding runs it: another instance on another list takes the focus,
    # then the command brings back this one's main window and starts no other. sway starts its
    # commands without an activation token: the command asks sway for one itself, which the
    # running instance's activation request carries.
    # "pid width urgent focused" of every window.
    windows() {
        sway_msg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("pid"):
        print(node["pid"], node["rect"]["width"], node["urgent"], node["focused"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []): walk(child)
walk(json.load(sys.stdin))'
    }
    first_pid=$(windows | awk -v w="$MAIN_W" '$2 == w { print $1; exit }')
    main_windows() { windows | awk -v w="$MAIN_W" '$2 == w' | wc -l; }
    # first_is WIDTH URGENT FOCUSED: the first instance has a window of this width in this state.
    first_is() { windows | grep -qx "$first_pid $1 $2 $3"; }
    other_focused() { [[ $(main_windows) == 2 ]] && windows | grep -q " True$" && ! first_is "$MAIN_W" False True; }
    show() {  # show: trevalo --show started by sway in the first instance's folder, ended with 0
        rm -f "$tmp/work/show.status"
        sway_msg exec "cd $tmp/work && env $platform $tmp/trevalo --show \
            >>show.log 2>&1 && echo 0 >show.status || echo failed >show.status" >/dev/null
        show_ended() { [[ -s $tmp/work/show.status ]]; }
        wait_for 10 "--show to end" show_ended
        [[ $(cat "$tmp/work/show.status") == 0 ]] ||
            fail "--show ended with $(cat "$tmp/work/show.status")"
    }
    sway_msg exec "mkdir -p $tmp/work/other && cd $tmp/work/other && exec env $platform \
        $tmp/trevalo >other.log 2>&1" >/dev/null
    wait_for 30 "the other instance's window, focused" other_focused

    # sway's default (focus_on_window_activation urgent) marks an activated window urgent.
    show
    first_urgent() { first_is "$MAIN_W" True False; }
    wait_for 10 "--show to mark the first instance's main window urgent" first_urgent
    # Told to focus what asks for activation (as the README's binding says), sway focuses it.
    sway_msg focus_on_window_activation focus >/dev/null
    show
    first_focused() { first_is "$MAIN_W" False True; }
    wait_for 10 "--show to focus the first instance's main window" first_focused
    if command -v wtype >/dev/null; then
        # The search field has the keyboard: with the list empty, a letter typed there brings the
        # notice "Запрос не соответствует" (206 pixels wide) of the first instance; typed into
        # its list, or into the other instance, it would bring nothing.
        as_user env WAYLAND_DISPLAY=wayland-1 wtype -s 300 x
        notice_of_first() { windows | grep -q "^$first_pid 206 "; }
        wait_for 10 "the letter typed to reach the first instance's search field" notice_of_first
    fi
    (($(main_windows) == 2)) || fail "--show changed the number of main windows to $(main_windows)"
fi
if [[ -n ${TREVALO_SHOTS:-} ]]; then
    mkdir -p "$TREVALO_SHOTS"
    for name in closed open; do
        [[ -f $tmp/work/$name.png ]] &&
            convert "$tmp/work/$name.png" -crop $((MAIN_W + 40))x$((MAIN_H + 40))+$((x - 20))+$((y - 20)) \
                +repage "$TREVALO_SHOTS/sway-$mode-$name.png"
    done
fi
echo "passed ($mode): window at $x,$y"
