#!/usr/bin/env bash
# The bash completion of shptool, driven as bash drives it (COMP_WORDS,
# COMP_CWORD): commands, options, help files and topic names; and its
# commands and options are those that "shptool --help" names.
#   completion_test.sh COMPLETION SHPTOOL
set -uo pipefail
completion=$(realpath "$1") shptool=$(realpath "$2")
source "$completion"
failures=0

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'CONTENTS=\\BStart\\b\r\nLDA=a\r\nLDX=b\r\nlabel=c\r\nMY TOPIC=d\r\nno topic line\r\n=empty\r\n' >"$dir/HELP.SHP"
cp "$dir/HELP.SHP" "$dir/other.shp"
: >"$dir/notes.txt"
mkdir "$dir/sub"
cd "$dir" || exit 1

# complete WORD...: the sorted candidates for the last word.
complete_words()
{
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _shptool
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' '
}

expect()
{
    local got
    got=$(complete_words "${@:2}")
    if [[ $got != "$1" ]]; then
        echo "FAIL [${*:2}]: got '$got', want '$1'"
        failures=$((failures + 1))
    fi
}

expect "--help --version check convert find pdf render view" shptool ""
expect "check convert" shptool c
expect "HELP.SHP other.shp sub" shptool render ""
expect "HELP.SHP" shptool view H
expect "CONTENTS LDA LDX MY\\ TOPIC label" shptool render HELP.SHP ""
expect "LDA LDX label" shptool view HELP.SHP l
expect "LDA LDX" shptool render --width 300 HELP.SHP LD
expect "MY\\ TOPIC" shptool render HELP.SHP "MY\\ T"
expect "" shptool render HELP.SHP LDA ""
expect "LDA LDX label" shptool pdf HELP.SHP out.pdf --topic CONTENTS l
expect "" shptool render missing.shp ""
expect "HELP.SHP notes.txt other.shp sub" shptool convert HELP.SHP ""
expect "a4 letter" shptool pdf HELP.SHP out.pdf --paper ""
expect "json text" shptool check --format ""
expect "" shptool render HELP.SHP LDA --width ""

# Every command and option that "shptool --help" shows is completed, and
# nothing else.
usage=$("$shptool" --help)
commands=$(grep -oE 'shptool [a-z]+' <<<"$usage" | cut -d' ' -f2 | LC_ALL=C sort -u | paste -sd' ')
expect "--help --version $commands" shptool ""
for command in $commands; do
    options=$(grep -E "shptool $command( |\$)" <<<"$usage" | grep -oE -- '--[a-z][a-z0-9-]*[a-z0-9]' |
        cat - <(printf '%s\n' --help --version) | LC_ALL=C sort -u | paste -sd' ')
    expect "$options" shptool "$command" HELP.SHP --
done

echo "$failures failed"
((failures == 0))
