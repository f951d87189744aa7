#!/usr/bin/env bash
# End-to-end cases: the real program in a private X server, used through its windows.
# Usage: TREVALO_BIN=path/to/trevalo tests/e2e/cases.sh CASE   (without CASE: lists the cases)

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Three links, one with a Cyrillic name and target and spaces in the target.
readonly MAIL=("Почта" "mail.example")
readonly NEWS=("Новости" "https://news.example/?q=a&b=c")
readonly DOCS=("Документы" "/srv/Мои документы/отчёт 2024.txt")

# main_window_has_icon: the icon a task bar shows, at the three sizes the program gives it.
main_window_has_icon() {
    local id icons
    id=$(window_id "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H") || return 1
    icons=$(xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u)
    [[ $icons == $'Icon (16 x 16)\nIcon (32 x 32)\nIcon (48 x 48)' ]]
}

case_start_without_file() {
    start_x
    start_app
    wait_for 5 "list.link to be created" test -e "$LIST"
    [[ -f $LIST && ! -s $LIST ]] || fail "list.link is not an empty file: $(ls -l "$LIST")"
    # Set after the first frame, not with it.
    wait_for 5 "the main window's icon" main_window_has_icon
    expect_app_running
}

# A file as a person may have left it: CR LF, an LF-only line end, a last line without a line end.
case_start_with_existing_file() {
    {
        link_lines "${MAIL[@]}"
        link_lines "${NEWS[@]}" | tr -d '\r'
        link_lines "${DOCS[@]}" | head -c -2
    } >"$LIST"
    cp "$LIST" "$E2E_TMP/before.link"
    start_x
    start_app
    open_list
    click_close_picture
    expect_app_ended
    expect_list "$E2E_TMP/before.link"
}

case_open_by_double_click_and_enter() {
    write_list "${MAIL[@]}" "${NEWS[@]}" "${DOCS[@]}"
    start_x
    start_app
    open_list
    click_item 2 2
    expect_opened "${DOCS[1]}"
    click_item 1
    press Return
    expect_opened "${DOCS[1]}" "${NEWS[1]}"
}

# The pill as it looks now, as a checksum of its pixels.
pill_look() {
    import -window root -crop "31x12+$((MAIN_X + 152))+$((MAIN_Y + 290))" -depth 8 rgb:- | md5sum
}
pill_differs_from() { [[ $(pill_look) != "$1" ]]; }
# Fully collapsed (probed just right of the list's left edge) and the open-list pill back.
list_closed_with_pill() {
    ! pixel_is $((MAIN_X + 191 + 5)) $((MAIN_Y + 50 + 250)) "$LIST_COLOUR" && [[ $(pill_look) == "$1" ]]
}

# The second press of a double click lands on the other pill, which the first click put on top;
# it is no click there, so the list opens (or closes) as for one click.
case_double_click_list_pictures() {
    write_list "${MAIL[@]}"
    start_x
    start_app
    local closed_look
    closed_look=$(pill_look)
    click_main 167 296 2
    wait_for 10 "the list to slide open" list_is_open
    wait_for 10 "the close-list pill" pill_differs_from "$closed_look"
    click_main 167 296 2
    wait_for 10 "the list to slide closed with the open-list pill back" \
        list_closed_with_pill "$closed_look"
    expect_app_running
}

case_delete_key() {
    write_list "${MAIL[@]}" "${NEWS[@]}" "${DOCS[@]}"
    start_x
    start_app
    open_list
    click_item 1
    press Delete
    expect_list_links "${MAIL[@]}" "${DOCS[@]}"
    click_item 1
    press Delete
    expect_list_links "${MAIL[@]}"
    expect_opened
}

# "Нет" keeps the link and restores its selection, so that "Да" on the next request deletes it.
case_delete_button_confirmed_and_refused() {
    write_list "${MAIL[@]}" "${NEWS[@]}" "${DOCS[@]}"
    cp "$LIST" "$E2E_TMP/before.link"
    start_x
    start_app
    open_list
    click_item 1
    click_delete_button
    expect_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    click_at "$CONFIRM_X" "$CONFIRM_Y" 152 96  # "Нет"
    expect_no_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    list_equals "$E2E_TMP/before.link" || fail "\"Нет\" changed list.link"
    wait_for 10 "the list to be open after the confirmation" list_is_open

    click_delete_button
    expect_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    click_at "$CONFIRM_X" "$CONFIRM_Y" 88 96  # "Да"
    expect_no_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    expect_list_links "${MAIL[@]}" "${DOCS[@]}"
    expect_opened
}

# add_link NAME TARGET [Return]: through the add picture and the editor, submitted with its button
# or, given Return, with that key in the address field.
add_link() {
    click_add_picture
    expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    click_editor 152 78
    type_text "$1"
    click_editor 152 130
    type_text "$2"
    if [[ ${3:-} == Return ]]; then
        press Return
    else
        click_editor 156 165  # "Добавить ссылку"
    fi
    expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
}

# Both ways of adding, each submitted its own way; the address typed as "hnews…" becomes
# "http://www.news…". The added link opens from the reloaded list.
case_add_by_picture_and_insert() {
    start_x
    start_app
    open_list
    add_link "${MAIL[@]}"
    expect_list_links "${MAIL[@]}"

    click_item 0
    press Insert
    expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    click_editor 152 78
    type_text "Новости сайта"
    press Tab
    type_text "hnews.example/сегодня"
    press Return
    expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    expect_list_links "${MAIL[@]}" "Новости сайта" "http://www.news.example/сегодня"

    wait_for 10 "the list to be open after the editor" list_is_open
    click_item 1 2
    expect_opened "http://www.news.example/сегодня"
}

# An address typed in full, scheme and all, is stored as typed, although its "h" first filled in
# "http://www.".
case_type_full_address() {
    start_x
    start_app
    open_list
    add_link "${NEWS[0]}" "https://news.example.org/http" Return
    expect_list_links "${NEWS[0]}" "https://news.example.org/http"
}

# Both fields retyped and the button; then only the address, with Enter: the name comes back from
# the entry with the one space that ends it there, so the line gets 71 spaces before its "|".
case_edit_link() {
    write_list "${MAIL[@]}" "${NEWS[@]}" "${DOCS[@]}"
    start_x
    start_app
    open_list
    edit_item 1
    click_editor 152 78
    press ctrl+a
    type_text "Новости дня"
    click_editor 152 130
    press ctrl+a
    type_text "https://news.example/today"
    click_editor 156 165  # "Обновить ссылку"
    expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    expect_list_links "${MAIL[@]}" "Новости дня" "https://news.example/today" "${DOCS[@]}"

    edit_item 1
    click_editor 152 130
    press ctrl+a
    type_text "https://news.example/tomorrow"
    press Return
    expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    expect_list_links "${MAIL[@]}" "Новости дня " "https://news.example/tomorrow" "${DOCS[@]}"
    expect_opened
}

# Submitting nothing shows the notice over the editor; after "Ok" the editor is still there and
# adds the link once it is filled in.
case_empty_editor_notice() {
    start_x
    start_app
    open_list
    click_add_picture
    expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    click_editor 156 165
    expect_window "$EMPTY_X" "$EMPTY_Y" "$EMPTY_W" "$EMPTY_H" "the empty-fields notice"
    click_at "$EMPTY_X" "$EMPTY_Y" 116 99  # "Ok"
    expect_no_window "$EMPTY_X" "$EMPTY_Y" "$EMPTY_W" "$EMPTY_H" "the empty-fields notice"
    window_shown "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" || fail "the editor closed"
    [[ ! -s $LIST ]] || fail "an empty submit wrote to list.link"
    click_editor 152 78
    type_text "${DOCS[0]}"
    click_editor 152 130
    type_text "${DOCS[1]}"
    press Return
    expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    expect_list_links "${DOCS[@]}"
}

# Letters typed into the list select the first name they begin, whatever the letter case.
case_list_type_ahead() {
    write_list "${MAIL[@]}" "${NEWS[@]}" "${DOCS[@]}"
    start_x
    start_app
    open_list
    click_item 0
    type_text "дО"
    press Return
    expect_opened "${DOCS[1]}"
}

# «ты» is in no name at its start: «т» may stand anywhere, «ы» from the second letter on.
case_search_match() {
    write_list "${MAIL[@]}" "${NEWS[@]}" "${DOCS[@]}"
    start_x
    start_app
    open_list
    click_search
    type_text "ты"
    press Tab Return
    expect_opened "${DOCS[1]}"
    expect_no_window "$NOTFOUND_X" "$NOTFOUND_Y" "$NOTFOUND_W" "$NOTFOUND_H" "the not-found notice"
}

# The notice is shown and the field emptied: after "Ok", a matching text typed into the field is
# found (text left in the field would have made it a miss).
case_search_no_match() {
    write_list "${MAIL[@]}" "${NEWS[@]}" "${DOCS[@]}"
    start_x
    start_app
    open_list
    click_search
    type_text "Ж"
    expect_window "$NOTFOUND_X" "$NOTFOUND_Y" "$NOTFOUND_W" "$NOTFOUND_H" "the not-found notice"
    click_at "$NOTFOUND_X" "$NOTFOUND_Y" 108 91  # "Ok"
    expect_no_window "$NOTFOUND_X" "$NOTFOUND_Y" "$NOTFOUND_W" "$NOTFOUND_H" "the not-found notice"
    click_search
    type_text "Нв"
    press Tab Return
    expect_opened "${NEWS[1]}"
    window_hidden "$NOTFOUND_X" "$NOTFOUND_Y" "$NOTFOUND_W" "$NOTFOUND_H" ||
        fail "the not-found notice came back for a text that matches"
}

# The three folder buttons hand the opener the working folder, the root and the documents folder,
# or the home folder while there is no documents folder.
case_quick_launch_folders() {
    start_x
    start_app
    click_main 100 80   # "Текущий каталог"
    expect_opened "$(realpath "$WORKDIR")"
    click_main 100 128  # "Системный диск"
    expect_opened "$(realpath "$WORKDIR")" /
    click_main 100 152  # "Папка Документы"
    expect_opened "$(realpath "$WORKDIR")" / "$E2E_TMP/home"
    mkdir "$E2E_TMP/home/Documents"
    click_main 100 152
    expect_opened "$(realpath "$WORKDIR")" / "$E2E_TMP/home" "$E2E_TMP/home/Documents"
}

# The window follows the pointer while the button is held and stays where it was released.
case_drag_main_window() {
    write_list "${MAIL[@]}"
    start_x
    start_app
    drag_main -200 100
    xdotool mousemove 1000 900
    open_list  # the program has seen the pointer's last move by the time it handles this click
    window_shown "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H" ||
        fail "the main window moved on after the button was released: $(visible_windows)"
}

case_close_by_picture() {
    start_x
    start_app
    click_close_picture
    expect_app_ended
}

# Closing the main window ends the program also while the editor is open.
case_close_with_editor_open() {
    start_x
    start_app
    click_add_picture
    expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    click_close_picture
    expect_app_ended
}

# --- Another program writes to list.link while the program runs.

# The main window stays active throughout: the program does not reload the list before the
# user's change, so the change meets a file that is not what the list shows.
case_delete_key_after_outside_append() {
    write_list "${MAIL[@]}" "${NEWS[@]}"
    start_x
    start_app
    open_list
    click_item 1
    link_lines "${DOCS[@]}" >>"$LIST"
    press Delete
    expect_list_links "${MAIL[@]}" "${DOCS[@]}"
    expect_no_error_box
}

# The edited link was changed outside while the editor was open: the update writes nothing, the
# error box says so, and the list shows the file's content.
case_update_of_a_link_changed_outside() {
    write_list "${MAIL[@]}" "${NEWS[@]}"
    start_x
    start_app
    open_list
    edit_item 1
    write_list "${MAIL[@]}" "${NEWS[0]}" "https://news.example/elsewhere"
    cp "$LIST" "$E2E_TMP/outside.link"
    click_editor 152 130
    press ctrl+a
    type_text "https://news.example/today"
    click_editor 156 165  # "Обновить ссылку"
    wait_for 10 "the error box" error_box_shown
    expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    list_equals "$E2E_TMP/outside.link" || fail "the update wrote to list.link"
    press Return  # the box's OK
    wait_for 10 "the error box to close" no_error_box
    # The list shows the file's content: the changed link opens its new target.
    click_item 1 2
    expect_opened "https://news.example/elsewhere"
    list_equals "$E2E_TMP/outside.link" || fail "list.link changed"
}

# --- Two copies of the program in one folder.

copy_ended() { [[ -s $E2E_TMP/copy.exit ]]; }
copy_started() { [[ -s $E2E_TMP/copy.pid ]]; }

# The main window of the program with process id PID (a copy's windows have other ids).
main_window_of() { window_of "$1" "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H" '^Trevalo$'; }

# start_copy: a second copy of the program in the same folder, with a main window in the same
# place as the first's.
start_copy() {
    launch_trevalo copy
    wait_for 10 "the second copy to start" copy_started
    COPY_PID=$(cat "$E2E_TMP/copy.pid")
    wait_for 30 "the second copy's main window" copy_window_shown
}

copy_window_shown() { main_window_of "$COPY_PID" >/dev/null; }

# use PID: brings that copy's main window to the top, where the clicks go.
use() {
    local window
    window=$(main_window_of "$1") || fail "no main window of process $1"
    xdotool windowraise "$window"
    caught_up "$window"
    wait_for 10 "process $1's main window on top" window_on_top "$window"
}

# window_on_top WINDOW: the window is the one whose skin is under the pointer (a bare part of the
# panel: the list's place is see-through while the list is closed).
window_on_top() {
    xdotool mousemove $((MAIN_X + 60)) $((MAIN_Y + 330))
    local WINDOW
    eval "$(xdotool getmouselocation --shell)"
    [[ $WINDOW == "$1" ]]
}


# Each copy keeps the list it last loaded; each change lands on the file as the other left it.
# (Targets typed into the editor do not start with "h", which it would make a web address.)
case_two_copies_add_and_delete_in_turn() {
    local weather=("Погода" "weather.example/сегодня")
    write_list "${NEWS[@]}"
    start_x
    start_app
    start_copy
    local first=$APP_PID second=$COPY_PID

    use "$first"
    open_list
    add_link "${MAIL[@]}"
    expect_list_links "${NEWS[@]}" "${MAIL[@]}"

    use "$second"  # its list: the news link alone
    open_list
    click_item 0
    press Delete
    expect_list_links "${MAIL[@]}"

    use "$first"
    add_link "${DOCS[@]}"
    expect_list_links "${MAIL[@]}" "${DOCS[@]}"

    use "$second"
    add_link "${weather[@]}"
    expect_list_links "${MAIL[@]}" "${DOCS[@]}" "${weather[@]}"

    use "$first"  # its list: mail and documents, from its last addition
    click_item 0
    press Delete
    expect_list_links "${DOCS[@]}" "${weather[@]}"
    expect_no_error_box

    click_close_picture
    expect_app_ended
    use "$second"
    click_close_picture
    wait_for 10 "the second copy to end" copy_ended
    expect_list_links "${DOCS[@]}" "${weather[@]}"
}

# --- A list.link that is not a file.

# The program's resident memory in KiB.
app_memory_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$APP_PID/status"; }

# The error box: a window with the program's caption other than the main window.
error_box_shown() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Trevalo$' 2>/dev/null); do
        (
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" 2>/dev/null || exit 1
            [[ "$X $Y $WIDTH $HEIGHT" != "$MAIN_X $MAIN_Y $MAIN_W $MAIN_H" ]]
        ) && return 0
    done
    return 1
}
no_error_box() { ! error_box_shown; }
expect_no_error_box() { no_error_box || fail "an error box is shown"; }

# timed_start [WITH_ERROR]: starts the program; START_MS says how many milliseconds passed until
# its main window was shown and, with an argument, its error box too.
timed_start() {
    local began=${EPOCHREALTIME/./}
    start_app
    (($# == 0)) || wait_for 10 "the error box" error_box_shown
    START_MS=$(((${EPOCHREALTIME/./} - began) / 1000))
}

restart_app() {
    stop_pid "$APP_PID"
    wait_for 10 "the program to end" app_ended
    APP_PID=
    rm -f "$E2E_TMP/app.pid" "$E2E_TMP/app.exit"
}

# not_a_file MAKE: with an empty list first, then with list.link made by MAKE, the program shows
# its window and the error box about as soon as an ordinary start shows its window, answers
# clicks, and uses about as much memory as with the empty list. Nothing in the folder changes.
not_a_file() {
    : >"$LIST"
    start_x
    local plain_ms plain_kib ms kib
    timed_start
    plain_ms=$START_MS
    no_error_box || fail "an error box with an empty list"
    open_list
    plain_kib=$(app_memory_kib)
    restart_app

    rm -f "$LIST"
    "$1" "$LIST"
    local before
    before=$(ls -l "$WORKDIR")
    timed_start with_error
    ms=$START_MS
    echo "started in $ms ms (with an empty list: $plain_ms ms)"
    # Generous for a loaded machine; waiting on the pipe or reading the device would not end.
    ((ms < 2 * plain_ms + 2000)) ||
        fail "window and error box took $ms ms (an empty list: $plain_ms ms)"
    press Return  # the box's OK
    wait_for 10 "the error box to close" no_error_box
    open_list
    kib=$(app_memory_kib)
    echo "memory: $kib KiB (with an empty list: $plain_kib KiB)"
    ((kib < plain_kib + 32 * 1024)) || fail "the program holds $kib KiB, $plain_kib KiB with an empty list"
    [[ $(ls -l "$WORKDIR") == "$before" ]] || fail "the folder changed: $(ls -l "$WORKDIR")"
    click_close_picture
    expect_app_ended
}

make_fifo() { mkfifo "$1"; }
link_to_zero() { ln -s /dev/zero "$1"; }

case_list_is_a_named_pipe() { not_a_file make_fifo; }
case_list_is_a_link_to_dev_zero() { not_a_file link_to_zero; }

# --- Desktop entries read by the program itself.

# The program's peak resident memory in KiB.
app_peak_memory_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$APP_PID/status"; }

# Without gio (or gtk-launch) on PATH the program reads and runs desktop entries itself.
hide_gio() { APP_ENV+=("PATH=$E2E_TMP/bin"); }

# A link to a 3 GiB sparse desktop entry (nothing on disk): the error box comes at once, the
# entry is never read into memory, and nothing is opened or started.
case_desktop_entry_of_3_gib_without_gio() {
    local entry=$E2E_TMP/huge.desktop
    truncate -s 3G "$entry"
    write_list "Огромный" "$entry"
    hide_gio
    start_x
    start_app
    open_list
    local main kib_before began ms kib
    main=$(window_id "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H") || fail "no main window"
    caught_up "$main"
    kib_before=$(app_peak_memory_kib)
    began=${EPOCHREALTIME/./}
    click_item 0 2
    wait_for 10 "the error box" error_box_shown
    ms=$(((${EPOCHREALTIME/./} - began) / 1000))
    kib=$(app_peak_memory_kib)
    echo "error box after $ms ms; peak memory $kib KiB ($kib_before KiB before the double click)"
    ((ms < 2000)) || fail "the error box took $ms ms"
    ((kib < kib_before + 32 * 1024)) || fail "peak memory grew from $kib_before KiB to $kib KiB"
    # AddressSanitizer's shadow memory alone is beyond the limit; there only the growth counts.
    ldd "$TREVALO_BIN" | grep libasan >/dev/null || ((kib < 100 * 1024)) ||
        fail "peak memory $kib KiB"
    press Return  # the box's OK
    wait_for 10 "the error box to close" no_error_box
    expect_opened
    click_close_picture
    expect_app_ended
}

strace_attached() { grep -q 'attached' "$E2E_TMP/strace.err"; }
strace_errors() { cat "$E2E_TMP/strace.err"; }  # where the kernel refuses tracing, it says so
# The open for reading, after the look-up of the name (an O_PATH open) and its check.
entry_read_open() { grep 'openat(.*"swapped.desktop"' "$E2E_TMP/strace.log" | grep -v O_PATH; }
entry_being_opened() { entry_read_open >/dev/null; }

# A desktop entry swapped for a named pipe after the program has looked at it and before it opens
# it: strace holds the program at that open while the swap is made. The program shows the error
# box instead of waiting for a writer, the entry never runs, and a second later the window still
# answers.
case_desktop_entry_swapped_for_a_pipe_without_gio() {
    local folder=$E2E_TMP/entries
    local entry=$folder/swapped.desktop
    mkdir "$folder"
    printf '[Desktop Entry]\nType=Application\nName=Swapped\nExec=%s entry-ran\n' \
        "$E2E_TMP/bin/xdg-open" >"$entry"
    write_list "Подменённый" "$entry"
    hide_gio
    start_x
    start_app
    open_list
    # Of the opens in the entry's folder, the second (the one for reading) is held for 1.5 s
    # before it is made.
    strace -p "$APP_PID" -e trace=openat -P "$folder" -P "$entry" \
        -e inject=openat:delay_enter=1500000:when=2 -o "$E2E_TMP/strace.log" \
        2>"$E2E_TMP/strace.err" &
    local strace_pid=$!
    EXPLAIN=strace_errors wait_for 10 "strace to attach to the program" strace_attached
    click_item 0 2
    wait_for 10 "the program to open the entry" entry_being_opened
    mkfifo "$folder/pipe"
    mv -T "$folder/pipe" "$entry"
    wait_for 10 "the error box" error_box_shown
    stop_pid "$strace_pid"
    # The held open was made after the swap and gave the program the pipe.
    entry_read_open | grep '(DELAYED)$' >/dev/null ||
        fail "the open of the entry was not held: $(cat "$E2E_TMP/strace.log")"
    sleep 1  # what must hold a second after the swap, not an event to wait for
    local main
    main=$(window_id "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H") || fail "no main window"
    caught_up "$main"
    press Return  # the box's OK
    wait_for 10 "the error box to close" no_error_box
    click_close_picture
    expect_app_ended
    expect_opened
}

# --- A line far longer than any real one.

# The program's processor time so far, user and system, in milliseconds.
app_cpu_ms() {
    local fields
    read -ra fields <"/proc/$APP_PID/stat"
    # utime and stime are fields 14 and 15, counted after the name in parentheses (fields[1]).
    echo $(((fields[13] + fields[14]) * 1000 / $(getconf CLK_TCK)))
}

# A hand-edited line whose target is 30 MB, between two ordinary links: the editor opens on it and
# closes again at once, with little processor time and its memory given back; a new name is saved
# with the target's bytes unchanged, and the program answers throughout.
case_edit_a_link_with_a_30_mb_target() {
    local long="$E2E_TMP/target"
    {
        printf 'https://example.org/'
        # Substituted, so that the writers' SIGPIPE when head has enough is not a failure.
        head -c $((30 * 1024 * 1024 - 20)) < <(yes $'seg\xc6-\xe4/' | tr -d '\n')
    } >"$long"
    {
        link_lines "${MAIL[@]}"
        printf 'Длинная%70s|' '' | iconv -f UTF-8 -t CP1251
        cat "$long"
        printf '\r\n'
        link_lines "${DOCS[@]}"
    } >"$LIST"
    start_x
    start_app
    # The first click also reads the 30 MB list, which takes long under the sanitizers.
    click_main 167 296
    wait_for 60 "the list to slide open" list_is_open
    local kib cpu
    kib=$(app_memory_kib)
    cpu=$(app_cpu_ms)

    edit_item 1
    local editor
    editor=$(window_id "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H") || fail "no editor"
    caught_up "$editor"
    click_editor 281 17  # the close button
    expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    local main
    main=$(window_id "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H") || fail "no main window"
    caught_up "$main"
    local used=$(($(app_cpu_ms) - cpu)) now_kib
    now_kib=$(app_memory_kib)
    echo "editor opened and closed: $used ms of processor time;" \
        "memory $kib KiB before, $now_kib KiB after"
    # Generous for a loaded machine: laying the target out took minutes.
    ((used < 5000)) || fail "opening and closing the editor took $used ms of processor time"
    # AddressSanitizer holds freed memory back for a while, so there only the figures are shown.
    # (grep reads all of ldd's lines: with -q, ldd's SIGPIPE would fail the pipe under pipefail.)
    ldd "$TREVALO_BIN" | grep libasan >/dev/null || ((now_kib < kib + kib / 10)) ||
        fail "memory grew from $kib KiB to $now_kib KiB"

    edit_item 1
    click_editor 152 78
    press ctrl+a
    type_text "Короче"
    click_editor 156 165  # "Обновить ссылку"
    expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    {
        link_lines "${MAIL[@]}"
        printf 'Короче%70s|' '' | iconv -f UTF-8 -t CP1251
        cat "$long"
        printf '\r\n'
        link_lines "${DOCS[@]}"
    } >"$E2E_TMP/expected.link"
    expect_list "$E2E_TMP/expected.link"
    click_item 2 2
    expect_opened "${DOCS[1]}"
    expect_no_error_box
}

# Neither an X server nor a Wayland session: a sentence saying so, not Qt's abort and core dump.
case_start_without_a_window_system() {
    local status=0
    (cd "$WORKDIR" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        LSAN_OPTIONS="suppressions=$E2E_DIR/lsan.supp" timeout 20 "$TREVALO_BIN" \
        >"$E2E_TMP/app.log" 2>&1) || status=$?
    ((status == 1)) || fail "exit status $status, not 1: $(cat "$E2E_TMP/app.log")"
    grep -q "cannot show a window" "$E2E_TMP/app.log" ||
        fail "no message saying why: $(cat "$E2E_TMP/app.log")"
}

# On a screen too small for its designed place (here: twice the pixels per point), the main
# window and the editor open whole, as near their places as they fit.
case_windows_whole_on_a_scaled_screen() {
    start_x
    APP_ENV=(QT_ENABLE_HIGHDPI_SCALING=1 QT_SCALE_FACTOR=2)
    launch_trevalo app
    wait_for 10 "the program to start" app_started
    APP_PID=$(cat "$E2E_TMP/app.pid")
    # The designed place 816,392 would put the window's right and bottom off the screen.
    EXPLAIN=show_windows wait_for 30 "the main window at 478,270, whole on the screen" \
        window_shown 478 270 802 754
    MAIN_X=478 MAIN_Y=270
    # The add picture, in device pixels.
    click_at "$MAIN_X" "$MAIN_Y" $((192 * 2)) $((352 * 2))
    # Its designed place 966,598 would put its right edge off the screen.
    EXPLAIN=show_windows wait_for 10 "the editor at 698,598, whole on the screen" \
        window_shown $((SCREEN_W - 291 * 2)) 598 $((291 * 2)) $((183 * 2))
}

# With a compositing manager on the X server, the program paints its see-through parts
# transparent instead of the key green; the desktop must show there, and nowhere the key green.
case_see_through_with_a_compositing_manager() {
    start_x
    "$E2E_X_PING" --desktop 116,135,161 || fail "could not colour the desktop"
    # It ends with the X server.
    picom --backend xrender --no-fading-openclose >"$E2E_TMP/picom.log" 2>&1 &
    wait_for 10 "the compositing manager" "$E2E_X_PING" --compositing
    start_app
    pixel_is $((MAIN_X + 1)) $((MAIN_Y + 1)) 116,135,161 ||
        fail "the rounded corner shows $(pixel $((MAIN_X + 1)) $((MAIN_Y + 1)))"
    pixel_is $((MAIN_X + 291)) $((MAIN_Y + 180)) 116,135,161 ||
        fail "the closed list's area shows $(pixel $((MAIN_X + 291)) $((MAIN_Y + 180)))"
    no_key_green || fail "the key green shows on the screen"
    [[ -z ${TREVALO_SHOTS:-} ]] || window_picture "$TREVALO_SHOTS/picom-closed.png"
    open_list
    pixel_is $((MAIN_X + 291)) $((MAIN_Y + 180)) "$LIST_COLOUR" ||
        fail "the open list shows $(pixel $((MAIN_X + 291)) $((MAIN_Y + 180)))"
    no_key_green || fail "the key green shows on the screen with the list open"
    [[ -z ${TREVALO_SHOTS:-} ]] || window_picture "$TREVALO_SHOTS/picom-open.png"
}

# window_picture FILE: the main window with 20 pixels of desktop around it.
window_picture() {
    mkdir -p "$(dirname "$1")"
    import -window root -crop $((MAIN_W + 40))x$((MAIN_H + 40))+$((MAIN_X - 20))+$((MAIN_Y - 20)) \
        +repage "$1"
}

no_key_green() {
    import -window root "$E2E_TMP/screen-now.png" 2>/dev/null
    [[ $(convert "$E2E_TMP/screen-now.png" -fill white +opaque "rgb(0,128,0)" -fill black \
        -opaque "rgb(0,128,0)" -negate -format "%[fx:int(mean*w*h+0.5)]" info:) == 0 ]]
}

# At every common scale factor, on the screen E2E_SCREEN_W x E2E_SCREEN_H: all five windows lie
# whole on the screen, and no pixel of the key green shows, list closed or open.
case_windows_on_scaled_screens() {
    start_x
    paint_desktop 116,135,161
    local scale
    for scale in 1 1.25 1.5 1.75 2; do
        echo "scale $scale on ${SCREEN_W}x$SCREEN_H"
        APP_ENV=(QT_ENABLE_HIGHDPI_SCALING=1 QT_SCALE_FACTOR=$scale)
        launch_trevalo app
        wait_for 10 "the program to start" app_started
        APP_PID=$(cat "$E2E_TMP/app.pid")
        SCALE=$scale
        EXPLAIN=show_windows wait_for 30 "the main window at scale $scale" \
            sized_window_shown "$(scaled 401)" "$(scaled 377)"
        read -r MAIN_X MAIN_Y < <(sized_window "$(scaled 401)" "$(scaled 377)")
        expect_on_screen "$MAIN_X" "$MAIN_Y" "$(scaled 401)" "$(scaled 377)" "the main window"
        no_key_green || fail "the key green shows at scale $scale, list closed"
        click_at "$MAIN_X" "$MAIN_Y" "$(scaled 167)" "$(scaled 296)"
        wait_for 10 "the list to open at scale $scale" pixel_is \
            $((MAIN_X + $(scaled 291))) $((MAIN_Y + $(scaled 180))) "$LIST_COLOUR"
        sleep 0.3  # the slide's last steps
        no_key_green || fail "the key green shows at scale $scale, list open"
        click_at "$MAIN_X" "$MAIN_Y" "$(scaled 192)" "$(scaled 352)"
        EXPLAIN=show_windows wait_for 10 "the editor at scale $scale" \
            sized_window_shown "$(scaled 291)" "$(scaled 183)"
        expect_on_screen $(sized_window "$(scaled 291)" "$(scaled 183)") \
            "$(scaled 291)" "$(scaled 183)" "the editor"
        no_key_green || fail "the key green shows at scale $scale, editor open"
        # Each notice, answered with Escape (the editor's empty fields, a search that finds
        # nothing, the delete button).
        read -r ED_X ED_Y < <(sized_window "$(scaled 291)" "$(scaled 183)")
        click_at "$ED_X" "$ED_Y" "$(scaled 156)" "$(scaled 165)"
        expect_notice "the empty-fields notice" 220 122
        press Escape Escape
        EXPLAIN=show_windows wait_for 10 "the editor to close" window_hidden \
            "$ED_X" "$ED_Y" "$(scaled 291)" "$(scaled 183)"
        click_at "$MAIN_X" "$MAIN_Y" "$(scaled 100)" "$(scaled 265)"
        type_text "Щ"
        expect_notice "the not-found notice" 206 124
        press Escape
        click_at "$MAIN_X" "$MAIN_Y" "$(scaled 100)" "$(scaled 176)"
        expect_notice "the delete confirmation" 235 124
        press Escape
        stop_pid "$APP_PID"
        wait_for 10 "the program to end" app_ended
        rm -f "$E2E_TMP/app.pid" "$E2E_TMP/app.exit"
        APP_PID=
    done
}

# expect_notice WHAT WIDTH HEIGHT: the dialog of that logical size shown whole, no key green.
expect_notice() {
    EXPLAIN=show_windows wait_for 10 "$1 at scale $SCALE" \
        sized_window_shown "$(scaled "$2")" "$(scaled "$3")"
    expect_on_screen $(sized_window "$(scaled "$2")" "$(scaled "$3")") \
        "$(scaled "$2")" "$(scaled "$3")" "$1"
    no_key_green || fail "the key green shows at scale $SCALE with $1"
}

# scaled LOGICAL: device pixels at SCALE, rounded as Qt rounds a window's size.
scaled() { awk -v n="$1" -v s="$SCALE" 'BEGIN { printf "%d", n * s + 0.5 }'; }
# sized_window WIDTH HEIGHT: "left top" of the mapped window of that size.
sized_window() { visible_windows | awk -v w="$1" -v h="$2" '$3 == w && $4 == h { print $1, $2; exit }'; }
sized_window_shown() { [[ -n $(sized_window "$1" "$2") ]]; }
expect_on_screen() {  # expect_on_screen LEFT TOP WIDTH HEIGHT WHAT
    (($1 >= 0 && $2 >= 0 && $1 + $3 <= SCREEN_W && $2 + $4 <= SCREEN_H)) ||
        fail "$5 at $1,$2 (${3}x$4) is not whole on the ${SCREEN_W}x$SCREEN_H screen"
}

# --- The keyboard alone.

# keyboard_only: from here on the case fails at any pointer action, so that it shows the program
# used without a mouse.
keyboard_only() {
    # shellcheck disable=SC2317  # called by its name wherever the cases call xdotool
    xdotool() {
        local word
        for word in "$@"; do
            case $word in
                click | mousedown | mouseup | mousemove | mousemove_relative)
                    fail "a pointer action in a keyboard-only case: xdotool $*" ;;
            esac
        done
        command xdotool "$@"
    }
}

# A link added, found, opened, renamed and deleted, and each notice answered with Enter and with
# Escape, all with keys only. The main window starts with the focus in the closed list, whose Tab
# goes to the first stop, the open-list pill; from the list, Shift+Tab walks back over the pill,
# the close picture, the indicator and "Internet Explorer" to "Править ссылку".
case_keyboard_only_everyday_tasks() {
    write_list "${MAIL[@]}" "${NEWS[@]}"
    start_x
    start_app
    keyboard_only

    # Add: Tab to the add picture, Enter; the editor takes the name first.
    press Tab Tab Return
    expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    type_text "${DOCS[0]}"
    press Tab
    type_text "${DOCS[1]}"
    press Return
    expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    expect_list_links "${MAIL[@]}" "${NEWS[@]}" "${DOCS[@]}"

    # The fill-in notice, over the editor opened again from the add picture that kept the focus.
    press Return
    expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    press Return
    expect_window "$EMPTY_X" "$EMPTY_Y" "$EMPTY_W" "$EMPTY_H" "the empty-fields notice"
    press Return  # "Ok"
    expect_no_window "$EMPTY_X" "$EMPTY_Y" "$EMPTY_W" "$EMPTY_H" "the empty-fields notice"
    window_shown "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" || fail "Enter on \"Ok\" closed the editor"
    press Return
    expect_window "$EMPTY_X" "$EMPTY_Y" "$EMPTY_W" "$EMPTY_H" "the empty-fields notice"
    press Escape
    expect_no_window "$EMPTY_X" "$EMPTY_Y" "$EMPTY_W" "$EMPTY_H" "the empty-fields notice"
    window_shown "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" || fail "Escape on the notice closed the editor"
    press Escape  # the editor's ×
    expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"

    # Find: back to the pill, open the list, on to the search field.
    press shift+Tab Return
    wait_for 10 "the list to slide open" list_is_open
    press Tab Tab
    # The not-found notice, answered with Enter and then with Escape; the field stays in use.
    type_text "Ж"
    expect_window "$NOTFOUND_X" "$NOTFOUND_Y" "$NOTFOUND_W" "$NOTFOUND_H" "the not-found notice"
    press Return  # "Ok"
    expect_no_window "$NOTFOUND_X" "$NOTFOUND_Y" "$NOTFOUND_W" "$NOTFOUND_H" "the not-found notice"
    type_text "Ж"
    expect_window "$NOTFOUND_X" "$NOTFOUND_Y" "$NOTFOUND_W" "$NOTFOUND_H" "the not-found notice"
    press Escape
    expect_no_window "$NOTFOUND_X" "$NOTFOUND_Y" "$NOTFOUND_W" "$NOTFOUND_H" "the not-found notice"
    type_text "ты"
    # Open: Tab to the list, where the search selected the link, and Enter.
    press Tab Return
    expect_opened "${DOCS[1]}"

    # Edit: "Править ссылку" opens the editor on the selected link with the focus in the name.
    press shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Return
    expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    press ctrl+a
    type_text "Отчёт"
    press Return
    expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    expect_list_links "${MAIL[@]}" "${NEWS[@]}" "Отчёт" "${DOCS[1]}"
    cp "$LIST" "$E2E_TMP/edited.link"

    # Delete: select the link by typing in the list, then "Удалить ссылку", one stop before
    # "Править ссылку". Escape is "Нет", and so is Enter as it opens, with the focus on "Нет";
    # Tab to "Да" and Enter deletes.
    press Tab Tab Tab Tab Tab
    type_text "О"
    press shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Return
    expect_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    press Escape
    expect_no_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    list_equals "$E2E_TMP/edited.link" || fail "Escape on the confirmation changed list.link"
    press Return
    expect_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    press Return  # "Нет"
    expect_no_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    list_equals "$E2E_TMP/edited.link" || fail "Enter on the confirmation as it opened deleted"
    press Return
    expect_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    press Tab Return  # "Да"
    expect_no_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    expect_list_links "${MAIL[@]}" "${NEWS[@]}"
    expect_opened "${DOCS[1]}"
}

# --- Input that comes twice.

# many_links COUNT: COUNT links "Ссылка N" with targets "target-N", enough to fill the open list.
many_links() {
    local i
    for ((i = 0; i < $1; i++)); do
        printf '%s\n' "Ссылка $i" "target-$i"
    done
}

# double_click_through X Y: a double click at that place of the screen whose first click answers
# the dialog there; the second press comes once the program has handled the first click, so it
# lands on whatever the dialog uncovered, well within the double-click time.
double_click_through() {
    local main
    main=$(window_id "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H") || fail "no main window"
    xdotool mousemove "$1" "$2" click 1
    caught_up "$main"
    xdotool click 1
    caught_up "$main"
}

# Double clicks on the editor's ×, on its button and on the not-found notice's "Ok", all lying over
# the open list: each does the button's job, and the second click opens nothing from the list below.
# Enter on a link afterwards is the one opening recorded.
case_double_click_through_dialogs() {
    local links=()
    mapfile -t links < <(many_links 22)
    write_list "${links[@]}"
    start_x
    start_app
    open_list

    click_add_picture
    expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    double_click_through $((EDITOR_X + 281)) $((EDITOR_Y + 17))  # ×, over the list's 6th row
    expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"

    click_add_picture
    expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    click_editor 152 78
    type_text "${MAIL[0]}"
    click_editor 152 130
    type_text "${MAIL[1]}"
    double_click_through $((EDITOR_X + 156)) $((EDITOR_Y + 165))  # "Добавить ссылку", row 17
    expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    expect_list_links "${links[@]}" "${MAIL[@]}"

    click_search
    type_text "Ж"
    expect_window "$NOTFOUND_X" "$NOTFOUND_Y" "$NOTFOUND_W" "$NOTFOUND_H" "the not-found notice"
    double_click_through $((NOTFOUND_X + 108)) $((NOTFOUND_Y + 91))  # "Ok", row 21
    expect_no_window "$NOTFOUND_X" "$NOTFOUND_Y" "$NOTFOUND_W" "$NOTFOUND_H" "the not-found notice"

    # The last click may have scrolled the list to show its row whole: Home finds the first link.
    click_item 2
    press Home Return
    expect_opened target-0
}

# Enter held for two seconds with the X server's auto-repeat on opens the selected link once.
case_held_enter_opens_once() {
    write_list "${MAIL[@]}" "${NEWS[@]}" "${DOCS[@]}"
    start_x
    xset r on
    xset q | grep 'auto repeat:  on' >/dev/null || fail "the X server's auto-repeat is off"
    start_app
    open_list
    click_item 1
    local main
    main=$(window_id "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H") || fail "no main window"
    xdotool keydown Return sleep 2 keyup Return
    caught_up "$main"
    expect_opened "${NEWS[1]}"
    sleep 0.5  # an opening started late would show by now
    caught_up "$main"
    opened_equals "$E2E_TMP/expected.opened" || fail "held Enter: $(show_openings)"
}

# Keys typed 20 ms after the release of a key that shows a window, sooner than the window system
# moves the keyboard focus and than the program's hold of that release: «кот» right after Insert
# is the editor's name, and the list's type-ahead has not moved the selection to «Котировки»;
# Enter right after Enter on "Удалить ссылку" is the confirmation's "Нет".
case_keys_right_after_a_window_opens() {
    local quotes=("Котировки" "https://quotes.example")
    write_list "${MAIL[@]}" "${quotes[@]}" "${NEWS[@]}"
    start_x
    start_app
    open_list
    click_item 0
    local main
    main=$(window_id "$MAIN_X" "$MAIN_Y" "$MAIN_W" "$MAIN_H") || fail "no main window"
    xdotool keydown Insert keyup Insert sleep 0.02 keydown Cyrillic_ka keyup Cyrillic_ka \
        sleep 0.02 keydown Cyrillic_o keyup Cyrillic_o sleep 0.02 keydown Cyrillic_te keyup Cyrillic_te
    expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    caught_up "$main"
    # The rows above the editor: the first is still the selected one.
    local rows=() i
    for i in 0 1 2; do rows+=("$(pixel $((MAIN_X + 341)) $((MAIN_Y + 58 + 13 * i)))"); done
    [[ ${rows[0]} != "${rows[1]}" && ${rows[1]} == "${rows[2]}" ]] ||
        fail "the selection moved behind the editor (row colours: ${rows[*]})"
    press Tab
    type_text "cat.example"
    press Return
    expect_no_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    expect_list_links "${MAIL[@]}" "${quotes[@]}" "${NEWS[@]}" "кот" "cat.example"

    cp "$LIST" "$E2E_TMP/before.link"
    click_item 0
    # From the list to "Удалить ссылку".
    press shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
    xdotool keydown Return keyup Return sleep 0.02 keydown Return keyup Return
    caught_up "$main"
    sleep 0.2  # a confirmation shown late, or a deletion, would show by now
    caught_up "$main"
    expect_no_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    list_equals "$E2E_TMP/before.link" || fail "Enter as the confirmation opened deleted a link"
    # It was the confirmation that Enter answered: the button opens it again.
    press Return
    expect_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    press Escape
    expect_no_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    list_equals "$E2E_TMP/before.link" || fail "Escape on the confirmation changed list.link"
    expect_opened
}

# --- What a screen reader reads.

# read_tree STAGE WINDOW...: the accessibility tree of the program's windows, once exactly these
# are shown, printed, added to the dump and checked by atspi_tree.py (WINDOW: a caption, or
# CAPTION=MESSAGE for a notice).
read_tree() {
    local stage=$1
    shift
    echo "--- $stage"
    echo "--- $stage" >>"$E2E_TMP/atspi-tree.txt"
    local status=0
    /usr/bin/python3 "$E2E_DIR/atspi_tree.py" "$APP_PID" "$E2E_TMP/stage.txt" "$@" || status=$?
    cat "$E2E_TMP/stage.txt" >>"$E2E_TMP/atspi-tree.txt"
    [[ -z ${E2E_TREE_DUMP:-} ]] || cp "$E2E_TMP/atspi-tree.txt" "$E2E_TREE_DUMP"
    ((status == 0)) || fail "the accessibility tree with $stage"
}

# read_five_windows QUERY NOT_FOUND CONFIRMATION EDITOR EMPTY_FIELDS NAME TARGET...: all five
# windows, in three groups that can be shown together, read over the accessibility bus and checked
# against these words (NOT_FOUND, CONFIRMATION, EMPTY_FIELDS: CAPTION=MESSAGE of the notice; EDITOR:
# the editor's caption; QUERY: a search that finds nothing); answering "no" leaves these links.
read_five_windows() {
    local query=$1 not_found=$2 confirmation=$3 editor=$4 empty_fields=$5
    shift 5
    open_list
    click_search
    type_text "$query"
    expect_window "$NOTFOUND_X" "$NOTFOUND_Y" "$NOTFOUND_W" "$NOTFOUND_H" "the not-found notice"
    read_tree "the list open and the not-found notice" Trevalo "$not_found"

    press Return  # "Ok"
    expect_no_window "$NOTFOUND_X" "$NOTFOUND_Y" "$NOTFOUND_W" "$NOTFOUND_H" "the not-found notice"
    click_item 1
    click_delete_button
    expect_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    read_tree "the delete confirmation" Trevalo "$confirmation"

    press Escape  # "no"
    expect_no_window "$CONFIRM_X" "$CONFIRM_Y" "$CONFIRM_W" "$CONFIRM_H" "the delete confirmation"
    expect_list_links "$@"
    click_add_picture
    expect_window "$EDITOR_X" "$EDITOR_Y" "$EDITOR_W" "$EDITOR_H" "the editor"
    click_editor 156 165  # the add button with both fields empty
    expect_window "$EMPTY_X" "$EMPTY_Y" "$EMPTY_W" "$EMPTY_H" "the empty-fields notice"
    read_tree "the editor and the empty-fields notice" Trevalo "$editor" "$empty_fields"
}

# The five windows as a screen reader reads them (the case runs under dbus-run-session, with a
# private session bus). With E2E_TREE_DUMP set, the tree read is also written to that file.
case_accessibility_tree() {
    start_with_screen_reader "${MAIL[@]}" "${NEWS[@]}" "${DOCS[@]}"
    read_five_windows "Ж" "Сообщение=Запрос не соответствует" \
        "Подтверждение=Вы действительно хотите удалить выделенную закладку" Ссылка \
        "Сообщение=Введите имя закладки и адрес или нажмите кнопку закрыть" \
        "${MAIL[@]}" "${NEWS[@]}" "${DOCS[@]}"
    [[ -z ${E2E_TREE_DUMP:-} ]] || echo "the tree read is in $E2E_TREE_DUMP"
}

# The same windows for a user whose language is English: every word a screen reader reads, and
# every caption, in English (the tree check then refuses Russian names).
case_accessibility_tree_in_english() {
    APP_ENV=(LANGUAGE=en)
    export ATSPI_EXPECT_LANGUAGE=en
    start_with_screen_reader "Mail" "mail.example" "News" "news.example"
    read_five_windows "Q" "Message=No link matches the query" \
        "Confirmation=Do you really want to delete the selected link" Link \
        "Message=Enter the link's name and address, or press the close button" \
        "Mail" "mail.example" "News" "news.example"
}

# start_with_screen_reader NAME TARGET...: the program on the list of these links, its
# accessibility tree readable on the private session bus, with the variables in APP_ENV added.
start_with_screen_reader() {
    [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] || fail "no session bus: run the case under dbus-run-session"
    write_list "$@"
    [[ -z ${E2E_TREE_DUMP:-} ]] || rm -f "$E2E_TREE_DUMP"
    start_x
    dbus-update-activation-environment DISPLAY="$DISPLAY" 2>/dev/null || true
    APP_ENV+=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS")
    start_app
}

cases() { declare -F | sed -n 's/^declare -f case_//p'; }

if (($# != 1)); then
    cases
    exit 2
fi
declare -F "case_$1" >/dev/null || { echo "no case $1; the cases are:" >&2; cases >&2; exit 2; }
E2E_CASE=$1
# The screen reader check needs a session bus of its own, with the accessibility bus it starts.
if [[ $1 == accessibility_tree* && -z ${E2E_PRIVATE_BUS:-} ]]; then
    exec env E2E_PRIVATE_BUS=1 dbus-run-session -- bash "${BASH_SOURCE[0]}" "$1"
fi
# shellcheck source=harness.sh
source "$here/harness.sh"
"case_$1"
