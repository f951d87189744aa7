#!/usr/bin/env bash
# Usage: list-commands.sh TREVALO BOOKMARK_FIXTURES
# --add, --list, --import and --export on the real program without a display, each in a fresh
# folder: what they print, their exit status and list.link byte for byte.
set -uo pipefail
program=$1 fixtures=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# run ARGS...: in the current folder, Russian, no display; sets out, err, status.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u LANG -u LC_MESSAGES -u LANGUAGE LC_ALL=C.UTF-8 \
        "$program" "$@" >"$scratch/out" 2>"$scratch/err"
    status=$?
    out=$(cat "$scratch/out") err=$(cat "$scratch/err")
}
# The list as UTF-8 text, one link a line, "|" after the 70 spaces kept.
utf8_list() { iconv -f CP1251 -t UTF-8 list.link; }
entry() { printf '%s%70s|%s\r\n' "$1" '' "$2"; }
fresh() { rm -rf "$scratch/$1" && mkdir "$scratch/$1" && cd "$scratch/$1" || exit 1; }

# --add into a folder without a list, then after an outside append (the README's recipe): both
# kept, in order; --list prints them in UTF-8.
fresh add
run --add 'Почта' 'https://mail.example/'
[[ $status == 0 && -z $out && -z $err ]] || fail "--add: status $status, out '$out', err '$err'"
entry 'Погода' 'https://weather.example/' | iconv -f UTF-8 -t CP1251 >>list.link
run --add 'Новости' 'https://news.example/?a=1&b=2'
[[ $status == 0 ]] || fail "--add after an outside append: status $status, err '$err'"
expected=$(entry 'Почта' 'https://mail.example/'; entry 'Погода' 'https://weather.example/'
           entry 'Новости' 'https://news.example/?a=1&b=2')
[[ $(utf8_list) == "$expected" ]] || fail "list after --add: $(utf8_list | cat -A)"
run --list
[[ $status == 0 && $out == $'Почта\thttps://mail.example/\nПогода\thttps://weather.example/\nНовости\thttps://news.example/?a=1&b=2' ]] ||
    fail "--list: status $status, out '$out'"

# What the editor refuses, --add refuses, with a message and the file untouched.
before=$(md5sum <list.link)
refused=(
    "--add|only a name"
    "--add||https://x.example/"
    "--add|$(printf 'n%.0s' {1..31})|https://x.example/"
    "--add|日本|https://x.example/"
    "--add|name|https://x.example/😀"
    "--add|two"$'\n'"lines|https://x.example/"
    "--add|a|b|c"
    "--list|extra"
    "--list|--add|a|b"
)
for case in "${refused[@]}"; do
    IFS='|' read -r -a args <<<"$case"
    run "${args[@]}"
    [[ $status == 1 && -z $out && $err == trevalo:* ]] ||
        fail "refused ${args[*]}: status $status, out '$out', err '$err'"
done
[[ $(md5sum <list.link) == "$before" ]] || fail "a refused --add changed list.link"
run --add 'Тридцать символов ровно, 30 шт' 'https://thirty.example/'
[[ $status == 0 ]] || fail "a name of 30 characters: status $status, err '$err'"

# A browser's export: each bookmark reported, the new ones appended in one save.
fresh import
entry 'Почта' 'https://mail.example/' | iconv -f UTF-8 -t CP1251 >list.link
run --import "$fixtures/firefox.html"
[[ $status == 0 ]] || fail "--import firefox.html: status $status, err '$err'"
for line in 'добавлена: Новости & погода — https://news.example/?a=1&b=2' \
            'уже в списке: Почта — https://mail.example/' \
            'пропущена: Recent Tags — place:sort=8&maxResults=10: это запрос браузера, а не адрес' \
            'пропущена: 日本語のページ — https://wiki.example/%E6%97%A5: символ «日» (U+65E5) в имени нельзя сохранить в списке' \
            'Добавлено: 3, уже в списке: 1, пропущено: 3'; do
    grep -qxF -- "$line" <<<"$out" || fail "--import does not report '$line': $out"
done
expected=$(entry 'Почта' 'https://mail.example/'; entry 'Новости & погода' 'https://news.example/?a=1&b=2'
           entry 'Очень длинное имя закладки, ко' 'https://long.example/'
           entry 'https://untitled.example/page' 'https://untitled.example/page')
[[ $(utf8_list) == "$expected" ]] || fail "list after --import: $(utf8_list | cat -A)"
before=$(md5sum <list.link)
run --import "$fixtures/firefox.html"
[[ $status == 0 && $out == *'Добавлено: 0, уже в списке: 4, пропущено: 3'* ]] ||
    fail "--import again: status $status, out '$out'"
[[ $(md5sum <list.link) == "$before" ]] || fail "importing again changed list.link"

# Files that are no bookmark file, or none at all: status 1, a message, the list untouched.
printf '<html><a href="x">y</a></html>' >page.html
printf '<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL>\n<A HREF="x">\xff</A>' >latin1.html
printf '<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL>\n<A HREF="x' >cut.html
for file in page.html latin1.html cut.html missing.html .; do
    run --import "$file"
    [[ $status == 1 && -z $out && $err == *"$file"* ]] ||
        fail "--import $file: status $status, out '$out', err '$err'"
done
[[ $(md5sum <list.link) == "$before" ]] || fail "a failed --import changed list.link"
LANGUAGE=en env -u DISPLAY "$program" --import cut.html 2>"$scratch/err" >/dev/null
grep -qF "the bookmark file 'cut.html' is cut short (line 3)" "$scratch/err" ||
    fail "English --import error: $(cat "$scratch/err")"

# Export, then import into an empty folder: the same list.link byte for byte, including names
# with a trailing space (an updated link), a "|", entities' characters and Windows-1251's 0x98.
fresh export
{
    entry 'Почта & <новости> "x"' 'https://mail.example/?a=1&b=2'
    entry 'Обновлённая ' 'https://news.example/'
    entry 'a|b' '/home/user/file with spaces.pdf'
    entry 'Дубль' 'https://news.example/'
} | iconv -f UTF-8 -t CP1251 >list.link
printf 'x\x98y%70s|C:\\Docs\\\xc4.txt\r\n' '' >>list.link
run --export bookmarks.html
[[ $status == 0 && $out == 'Записано ссылок: 5' ]] || fail "--export: status $status, out '$out'"
grep -qF '<DT><A HREF="https://mail.example/?a=1&amp;b=2">Почта &amp; &lt;новости&gt; &quot;x&quot;</A>' \
    bookmarks.html || fail "exported file: $(cat bookmarks.html)"
mkdir empty && cd empty && run --import ../bookmarks.html && cd ..
[[ $status == 0 ]] || fail "--import of the export: status $status, err '$err'"
cmp -s list.link empty/list.link || fail "export then import differs: $(cat -A empty/list.link)"
run --export /nonexistent/folder/x.html
[[ $status == 1 && $err == */nonexistent/folder/x.html* ]] ||
    fail "--export into a missing folder: status $status, err '$err'"

((failures == 0)) && echo "the list commands did as the manual page says"
exit $((failures > 0))
