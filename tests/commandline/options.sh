#!/usr/bin/env bash
# Usage: options.sh TREVALO VERSION MAN_PAGE
# --version and --help answer on standard output and end with status 0, an unknown option is
# refused on standard error with status 1; the help names the options the manual page describes,
# in the user's language.
set -uo pipefail
program=$1 version=$2 manual=$3
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run ARGS...: the program without a display, in a Russian-speaking or (LANGUAGE=en) English
# environment; sets out, err, status.
run() {
    local tmp
    tmp=$(mktemp -d)
    env -u DISPLAY -u WAYLAND_DISPLAY -u LANG -u LC_MESSAGES "${ENV_EXTRA[@]}" LC_ALL=C.UTF-8 \
        "$program" "$@" >"$tmp/out" 2>"$tmp/err"
    status=$?
    out=$(cat "$tmp/out") err=$(cat "$tmp/err")
    rm -rf "$tmp"
}

ENV_EXTRA=(-u LANGUAGE)
run --version
[[ $status == 0 && $out == "trevalo $version" && -z $err ]] ||
    fail "--version: status $status, out '$out', err '$err'"

run -v
[[ $status == 0 && $out == "trevalo $version" ]] || fail "-v: status $status, out '$out'"

run --help
[[ $status == 0 && -z $err ]] || fail "--help: status $status, err '$err'"
options=(-h --help -v --version --add --list --import --export)
for option in "${options[@]}"; do
    grep -qe "$option" <<<"$out" || fail "--help does not name $option: $out"
done
grep -q 'Лаунчер с личным списком ссылок' <<<"$out" || fail "--help is not in Russian: $out"
# All of it: no heading or line of Qt's own English.
grep -qE 'Usage|Options|Displays' <<<"$out" && fail "--help mixes in English: $out"

# The manual page describes the same options.
for option in "${options[@]}"; do
    grep -qF -- "${option//-/\\-}" "$manual" || fail "the manual page lacks $option"
done

ENV_EXTRA=(LANGUAGE=en)
run --help
[[ $status == 0 ]] && grep -q 'Launcher with a personal list of links' <<<"$out" ||
    fail "--help with LANGUAGE=en: status $status, out '$out'"
grep -qE 'Использование|Параметры' <<<"$out" && fail "English --help mixes in Russian: $out"

ENV_EXTRA=(-u LANGUAGE)
run --bogus
[[ $status == 1 && -z $out && $err == *bogus* ]] ||
    fail "--bogus: status $status, out '$out', err '$err'"

run --version --bogus
[[ $status == 1 ]] || fail "--version --bogus: status $status"

# Qt's own options pass through to the application object, also in their single-dash form.
run -platform offscreen -style=fusion -reverse --version
[[ $status == 0 && $out == "trevalo $version" ]] ||
    fail "Qt's options before --version: status $status, out '$out', err '$err'"
run --help
grep -qe '-platform' <<<"$out" && fail "--help names Qt's own -platform: $out"

((failures == 0)) && echo "all options answered as the manual page says"
exit $((failures > 0))
