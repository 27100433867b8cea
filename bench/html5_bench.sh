#!/usr/bin/env bash
# The modern page's speed, whole process: `shptool convert --html5` on a help
# file with one topic of 10 MB of markup and on one with a topic of a million
# links, each beside the exact page of the same file (`shptool convert`) and
# beside a tenth of the input (1 MB, 100,000 links), to show that time grows
# linearly. Medians of 5 runs, elapsed seconds and peak memory.
# usage: bench/html5_bench.sh BUILD_DIR
set -euo pipefail
build="$1"
tool="$build/tools/shptool"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/measure.sh"

# One topic of N pieces of mixed markup (about 100 bytes each): styles,
# Courier, a link, an indented pair of lines and a small grid table.
big_topic() {
    awk -v n="$1" 'BEGIN {
        printf "CONTENTS=\\H\\BHandbuch\\b\\h\\\\\\ABIG|\\Ugross\\u\\a\r\nBIG="
        for (i = 0; i < n; i++)
            printf "\\BWort %d\\b und \\Lcode\\l, \\ACONTENTS|\\Uzur\\u\\a\\\\Arg\\S\\Ix\\i\\\\\\dmehr\\s\\\\\\T0202\\-a\\,b\\,c\\,d\\t\\\\", i
        printf "\r\n"
    }' > "$2"
}
# One topic of N links, every tenth to a name the file does not hold.
many_links() {
    awk -v n="$1" 'BEGIN {
        printf "CONTENTS=Verweise\r\nLINKS="
        for (i = 0; i < n; i++)
            printf (i % 10 ? "\\ACONTENTS|\\Uv\\u\\a " : "\\AFEHLT|\\Uf\\u\\a ")
        printf "\r\n"
    }' > "$2"
}

row() { # name file
    local size t5 p5 te pe
    size=$(stat -c %s "$2")
    read -r t5 p5 < <(measure "$tool" convert --html5 "$2" "$work/page.html")
    read -r te pe < <(measure "$tool" convert "$2" "$work/exact.html")
    printf "%s %d %s %.1f %s %.1f\n" "$1" "$size" "$t5" "$(awk -v k="$p5" 'BEGIN{print k/1024}')" \
        "$te" "$(awk -v k="$pe" 'BEGIN{print k/1024}')"
}

big_topic 100000 "$work/big10.shp"
big_topic 10000 "$work/big1.shp"
many_links 1000000 "$work/links1m.shp"
many_links 100000 "$work/links100k.shp"
echo "# name bytes html5_s html5_peak_MB exact_s exact_peak_MB"
row topic10mb "$work/big10.shp"
row topic1mb "$work/big1.shp"
row links1m "$work/links1m.shp"
row links100k "$work/links100k.shp"
