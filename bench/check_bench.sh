#!/usr/bin/env bash
# shptool check of a large help file that comes out clean, whole process,
# next to loading the same file alone (format_bench load). Medians of 5 runs
# with peak memory. Then the shapes that push a check to its limits (one
# topic of the whole size, a million topics of one byte, a million links,
# six million backslashes), each next to its own load.
# usage: bench/check_bench.sh BUILD_DIR [MEGABYTES]
set -euo pipefail
build="$1"
mb="${2:-200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/check_gen" "$work/big.shp" "$mb"
size=$(stat -c %s "$work/big.shp")
if ! "$build/tools/shptool" check "$work/big.shp" > "$work/found.txt"; then
    echo "the generated file is not clean:" >&2
    head -5 "$work/found.txt" >&2
    exit 1
fi

source "$(dirname "$0")/measure.sh"
cat "$work/big.shp" >/dev/null # warm the page cache
read -r t_load p_load < <(measure "$build/bench/format_bench" load "$work/big.shp")
read -r t_check p_check < <(measure "$build/tools/shptool" check "$work/big.shp")

mem() { awk -v k="$1" -v s="$size" 'BEGIN { printf "%.2f", k * 1024 / s }'; }
printf "help file of %.0f MB for the check\n" "$(awk -v s="$size" 'BEGIN{print s/1e6}')"
printf "%-8s %8s %14s\n" "" "seconds" "peak / file"
printf "%-8s %8s %14s\n" "load" "$t_load" "$(mem "$p_load")"
printf "%-8s %8s %14s   goal <= 2 x load time, <= 1.5 x file\n" "check" "$t_check" "$(mem "$p_check")"

# shape MEGABYTES: about a million of what the shape is made of
echo
printf "%-9s %6s %8s %8s %8s\n" "shape" "MB" "check" "load" "x load"
for shape_and_size in "single $mb" "tiny 10" "links 10" "commands 10"; do
    read -r shape smb <<<"$shape_and_size"
    "$build/bench/check_gen" "$work/shape.shp" "$smb" "$shape"
    cat "$work/shape.shp" >/dev/null
    read -r s_check _ < <(measure "$build/tools/shptool" check "$work/shape.shp")
    read -r s_load _ < <(measure "$build/bench/format_bench" load "$work/shape.shp")
    printf "%-9s %6s %8s %8s %8s\n" "$shape" "$smb" "$s_check" "$s_load" \
        "$(awk -v c="$s_check" -v l="$s_load" 'BEGIN { if (l <= 0) l = 0.005; printf "%.2f", c / l }')"
done
