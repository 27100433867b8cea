#!/usr/bin/env bash
# PDF output, whole process: `shptool pdf` on the example help file (time,
# peak memory, size of the PDF), and on a generated 10 MB help file next to
# `shptool convert` on the same file; and a topic of 100,000 links next to
# one of 200,000 (time per link at both sizes); medians of 5 runs.
# usage: bench/pdf_bench.sh BUILD_DIR [MEGABYTES]
# (BUILD_DIR of the bench preset with the targets shptool and convert_gen.)
set -euo pipefail
build="$1"
mb="${2:-10}"
tool="$build/tools/shptool"
gen="$build/bench/convert_gen"
example="$(dirname "$0")/../examples/KIWI8.SHP"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/measure.sh"
kb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

read -r t_ex p_ex < <(measure "$tool" pdf "$example" "$work/example.pdf")
size_ex=$(stat -c %s "$work/example.pdf")
pages_ex=$(pdfinfo "$work/example.pdf" | awk '/^Pages:/ { print $2 }')
echo "example $t_ex s, peak $(kb "$p_ex") MB, $size_ex bytes, $pages_ex pages"

"$gen" "$work/help.shp" "" "$mb"
size=$(stat -c %s "$work/help.shp")
cat "$work/help.shp" >/dev/null # warm the page cache
read -r t_conv p_conv < <(measure "$tool" convert "$work/help.shp" "$work/help.html")
read -r t_pdf p_pdf < <(measure "$tool" pdf "$work/help.shp" "$work/help.pdf")
pages=$(pdfinfo "$work/help.pdf" | awk '/^Pages:/ { print $2 }')
printf "input %.1f MB help file, %s pages, PDF %.1f MB\n" "$(awk -v s="$size" 'BEGIN{print s/1e6}')" \
    "$pages" "$(awk -v s="$(stat -c %s "$work/help.pdf")" 'BEGIN{print s/1e6}')"
echo "convert $t_conv s, peak $(kb "$p_conv") MB"
echo "pdf $t_pdf s, peak $(kb "$p_pdf") MB"

# One topic of N links (about 40 bytes each), every tenth to a name the file
# does not hold.
many_links() {
    awk -v n="$1" 'BEGIN {
        printf "CONTENTS=Verweise\r\nLINKS="
        for (i = 0; i < n; i++)
            printf (i % 10 ? "\\ACONTENTS|\\Uverweis\\u\\a und Text %d, " : "\\AFEHLT|\\Ufehlt\\u\\a und Text %d, "), i
        printf "\r\n"
    }' > "$2"
}
for n in 100000 200000; do
    many_links "$n" "$work/links.shp"
    read -r t_links p_links < <(measure "$tool" pdf "$work/links.shp" "$work/links.pdf")
    echo "links $n $t_links s, peak $(kb "$p_links") MB"
done
