#!/usr/bin/env bash
# Full-text search of a generated help file (the one format_bench writes),
# next to grep -c of the same word over the same file, in one run.
# usage: bench/find_bench.sh BUILD_DIR [MEGABYTES]
# Prints one line per word: "word W first_ms F whole_ms S grep_ms G found N".
set -euo pipefail
build="$1"
mb="${2:-200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/format_bench" generate "$work/big.shp" "$mb"
cat "$work/big.shp" >/dev/null # warm the page cache

source "$(dirname "$0")/measure.sh"
# A word in nearly every topic (the results are capped), and one in none.
for word in Takt Zahl; do
    read -r _ first _ whole _ found < <("$build/bench/find_bench" "$work/big.shp" "$word")
    read -r t_grep _ < <(measure grep -c "$word" "$work/big.shp")
    grep_ms=$(awk -v t="$t_grep" 'BEGIN { printf "%.1f", t * 1000 }')
    echo "word $word first_ms $first whole_ms $whole grep_ms $grep_ms found $found"
done
