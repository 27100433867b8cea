#!/usr/bin/env bash
# Peak memory of `shptool render --png` on a topic of 100 KB (the example
# file's topics one after the other as paragraphs of one topic, as the page
# engine's benchmark builds it), next to the same render of a one-line topic
# in the same run (the drawing program with Qt and its fonts, and no image
# to speak of), with the size of the image written: its pixels (width x
# height x 4 bytes) and its PNG file. Medians of 5 runs.
# usage: bench/render_bench.sh BUILD_DIR
set -euo pipefail
build="$1"
tool="$build/tools/shptool"
example="$(dirname "$0")/../examples/KIWI8.SHP"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/measure.sh"
export QT_QPA_PLATFORM=offscreen

awk 'BEGIN { ORS = "" }
    { sub(/\r$/, ""); i = index($0, "="); if (!i) next
      t = substr($0, i + 1); if (t ~ /^".*"$/) t = substr(t, 2, length(t) - 2); topics[n++] = t }
    END { s = ""; for (k = 0; length(s) < 102400; k++) { if (s != "") s = s "\\\\"; s = s topics[k % n] }
          print "ONE=one line\r\nBIG=" s "\r\n" }' "$example" > "$work/help.shp"

read -r _ p_one < <(measure "$tool" render "$work/help.shp" ONE --png "$work/one.png")
read -r _ p_big < <(measure "$tool" render "$work/help.shp" BIG --png "$work/big.png")
size=$(stat -c %s "$work/big.png")
read -r width height < <(file "$work/big.png" | sed -n 's/.*PNG image data, \([0-9]*\) x \([0-9]*\).*/\1 \2/p')
echo "topic $(stat -c %s "$work/help.shp") bytes, image ${width} x ${height}"
awk -v b="$p_big" -v o="$p_one" -v s="$size" -v w="$width" -v h="$height" 'BEGIN {
    printf "render peak %.1f MB one-line %.1f MB above %.1f MB png %.2f MB pixels %.1f MB\n",
        b / 1024, o / 1024, (b - o) / 1024, s / 1048576, w * h * 4 / 1048576 }'
