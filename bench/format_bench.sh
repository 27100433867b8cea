#!/usr/bin/env bash
# Help file load and load + save of a 200 MB help file, whole process, next to
# cp of the same file, and cp followed by sync of the copy (a save syncs).
# Prints medians of 5 runs, throughput and peak memory.
# usage: bench/format_bench.sh BUILD_DIR [MEGABYTES]
set -euo pipefail
build="$1"
mb="${2:-200}"
tool="$build/bench/format_bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$tool" generate "$work/big.shp" "$mb"
size=$(stat -c %s "$work/big.shp")

source "$(dirname "$0")/measure.sh"
MEASURE_CLEANUP='rm -f "$work/out.shp" "$work/copy.shp"'

cat "$work/big.shp" >/dev/null # warm the page cache
read -r t_cp p_cp < <(measure cp "$work/big.shp" "$work/copy.shp")
# A save waits until its bytes are on the disk; so does this copy.
read -r t_cps p_cps < <(measure sh -c 'cp "$1" "$2" && sync "$2"' sh "$work/big.shp" "$work/copy.shp")
read -r t_load p_load < <(measure "$tool" load "$work/big.shp")
read -r t_rt p_rt < <(measure "$tool" roundtrip "$work/big.shp" "$work/out.shp")


rate() { awk -v s="$size" -v t="$1" 'BEGIN { if (t <= 0) t = 0.005; printf "%.0f", s / t / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 0.005; printf "%.2f", a / b }'; }
mem() { awk -v k="$1" -v s="$size" 'BEGIN { printf "%.2f", k * 1024 / s }'; }

printf "help file of %.0f MB, %s topics\n" "$(awk -v s="$size" 'BEGIN{print s/1e6}')" \
    "$(grep -c $'\r' "$work/big.shp")"
printf "%-14s %8s %10s %12s %14s\n" "" "seconds" "MB/s" "x cp time" "peak / file"
printf "%-14s %8s %10s %12s %14s\n" "cp" "$t_cp" "$(rate "$t_cp")" "1.00" "$(mem "$p_cp")"
printf "%-14s %8s %10s %12s %14s\n" "cp+sync" "$t_cps" "$(rate "$t_cps")" "$(ratio "$t_cps" "$t_cp")" "$(mem "$p_cps")"
printf "%-14s %8s %10s %12s %14s   goal >= 500 MB/s, <= 2x\n" "load" "$t_load" "$(rate "$t_load")" "$(ratio "$t_load" "$t_cp")" "$(mem "$p_load")"
printf "%-14s %8s %10s %12s %14s   goal >= 350 MB/s, <= 3x\n" "load + save" "$t_rt" "$(rate "$t_rt")" "$(ratio "$t_rt" "$t_cp")" "$(mem "$p_rt")"
"$tool" find "$work/big.shp"
