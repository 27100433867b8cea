#!/usr/bin/env bash
# The converter's speed, whole process: `shptool convert` on a generated help
# file of 50 MB next to cmark on a Markdown document of the same size and
# similar content, medians of 5 runs, throughput and peak memory; then the
# peak memory of one conversion of a 500 MB help file (it must stay flat).
# usage: bench/convert_bench.sh BUILD_DIR [MEGABYTES] [BIG_MEGABYTES]
# (BUILD_DIR of the bench preset with the targets shptool and convert_gen.)
set -euo pipefail
build="$1"
mb="${2:-50}"
bigmb="${3:-500}"
tool="$build/tools/shptool"
gen="$build/bench/convert_gen"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$gen" "$work/help.shp" "$work/doc.md" "$mb"
shp_size=$(stat -c %s "$work/help.shp")
md_size=$(stat -c %s "$work/doc.md")

source "$(dirname "$0")/measure.sh"

cat "$work/help.shp" "$work/doc.md" >/dev/null # warm the page cache
read -r t_ours p_ours < <(measure "$tool" convert "$work/help.shp" "$work/help.html" --title Bench)
read -r t_cmark p_cmark < <(measure sh -c 'cmark "$1" > "$2"' cmark "$work/doc.md" "$work/doc.html")
out_size=$(stat -c %s "$work/help.html")

rate() { awk -v s="$1" -v t="$2" 'BEGIN { if (t <= 0) t = 0.005; printf "%.0f", s / t / 1e6 }'; }
r_ours=$(rate "$shp_size" "$t_ours")
r_cmark=$(rate "$md_size" "$t_cmark")

printf "input %.1f MB help file (page %.1f MB), %.1f MB Markdown\n" \
    "$(awk -v s="$shp_size" 'BEGIN{print s/1e6}')" "$(awk -v s="$out_size" 'BEGIN{print s/1e6}')" \
    "$(awk -v s="$md_size" 'BEGIN{print s/1e6}')"
printf "%-18s %8s %8s %12s\n" "" "seconds" "MB/s" "peak MB"
printf "%-18s %8s %8s %12s\n" "shptool convert" "$t_ours" "$r_ours" "$(awk -v k="$p_ours" 'BEGIN{printf "%.1f", k/1024}')"
printf "%-18s %8s %8s %12s\n" "cmark" "$t_cmark" "$r_cmark" "$(awk -v k="$p_cmark" 'BEGIN{printf "%.1f", k/1024}')"
printf "throughput ratio ours / cmark: %s (goal >= 4)\n" \
    "$(awk -v a="$r_ours" -v b="$r_cmark" 'BEGIN { if (b <= 0) b = 1; printf "%.1f", a / b }')"

rm -f "$work/help.shp" "$work/doc.md" "$work/help.html" "$work/doc.html"
if [ "$bigmb" -gt 0 ]; then
    "$gen" "$work/big.shp" "" "$bigmb"
    big_size=$(stat -c %s "$work/big.shp")
    out=$( { /usr/bin/time -f "%e %M" "$tool" convert "$work/big.shp" "$work/big.html" >/dev/null; } 2>&1 | tail -1)
    printf "%.0f MB help file: %s s, %.0f MB/s, peak %.1f MB (goal < 64 MB)\n" \
        "$(awk -v s="$big_size" 'BEGIN{print s/1e6}')" "${out% *}" \
        "$(rate "$big_size" "${out% *}")" "$(awk -v k="${out#* }" 'BEGIN{printf "%.1f", k/1024}')"
fi
