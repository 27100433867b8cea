#!/usr/bin/env bash
# Start-up of shptool: the CPU time (user + system) and the elapsed time of
# "shptool SUBCOMMAND --help" and of "shptool convert" on a one-topic help
# file, next to /bin/true (and /bin/cat of the file) and to the drawing program (which links Qt, as every
# subcommand once did) in the same run; medians of 31 runs, in ms. Also the
# shared libraries each executable loads.
# usage: bench/startup_bench.sh BUILD_DIR
set -euo pipefail
build="$1"
tool="$build/tools/shptool"
drawing="$build/lib/marquill/shptool-draw"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'CONTENTS=one topic\r\n' > "$work/tiny.shp"

# cpu CMD...: "cpu_ms elapsed_ms", medians of 31 runs.
cpu() {
    local cpus=() walls=() line
    local TIMEFORMAT='%3U %3S %3R'
    for _ in $(seq 31); do
        line=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
        read -r u s r <<< "$line"
        cpus+=("$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.1f", (u + s) * 1000 }')")
        walls+=("$(awk -v r="$r" 'BEGIN { printf "%.1f", r * 1000 }')")
    done
    echo "$(printf '%s\n' "${cpus[@]}" | sort -g | sed -n 16p) $(printf '%s\n' "${walls[@]}" | sort -g | sed -n 16p)"
}
libs() { ldd "$1" | grep -c '=>' || true; }

echo "libraries shptool $(libs "$tool") drawing $(libs "$drawing")"
echo "true $(cpu /bin/true)"
echo "cat $(cpu /bin/cat "$work/tiny.shp")"
for command in convert check find; do
    echo "help $command shptool $(cpu "$tool" "$command" --help) drawing $(cpu "$drawing" "$command" --help)"
done
echo "tiny convert shptool $(cpu "$tool" convert "$work/tiny.shp" "$work/tiny.html") drawing $(cpu "$drawing" convert "$work/tiny.shp" "$work/tiny.html")"
