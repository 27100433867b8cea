#!/usr/bin/env bash
# "--help" and "--version" of every program: exit status 0, the answer on
# standard output, the version of the project, and no display needed (the
# programs run here with no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, so
# a program that started Qt first would abort).
#   program_options_test.sh VERSION MARQUILL FOLIOWEB SHPTOOL
set -uo pipefail
version=$1 marquill=$2 folioweb=$3 shptool=$4
failures=0

# expect NAME FIRST-LINE COMMAND...: status 0, nothing on stderr, and the
# first line of standard output as given.
expect()
{
    local name=$1 first=$2 out err status
    shift 2
    err=$(mktemp)
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" 2>"$err")
    status=$?
    if ((status != 0)) || [[ -s $err ]] || [[ ${out%%$'\n'*} != "$first" ]]; then
        echo "FAIL $name: status $status, first line '${out%%$'\n'*}', want '$first'"
        sed 's/^/  stderr: /' "$err"
        failures=$((failures + 1))
    fi
    rm -f "$err"
}

expect marquill_version "Marquill $version" "$marquill" --version
expect marquill_help "Aufruf: Marquill [OPTION]... [HILFEDATEI]" "$marquill" --help
expect marquill_help_after_file "Aufruf: Marquill [OPTION]... [HILFEDATEI]" "$marquill" KIWI8.SHP --help
expect folioweb_version "folioweb (Marquill) $version" "$folioweb" --version
expect folioweb_help "Aufruf: folioweb [OPTION]..." "$folioweb" --help
expect shptool_version "shptool (Marquill) $version" "$shptool" --version
for command in render view find convert pdf check; do
    expect "shptool_${command}_version" "shptool (Marquill) $version" "$shptool" "$command" --version
done
# Behind the other arguments, as GNU tools take it; the files need not exist.
expect shptool_render_version_last "shptool (Marquill) $version" \
    "$shptool" render missing.shp LDA --width 300 --version

echo "$failures failed"
((failures == 0))
