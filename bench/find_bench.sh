#!/usr/bin/env bash
# Full-text search of a generated help file (the one format_bench writes),
# next to grep -c of the same word over the same file, in one run.
# usage: bench/find_bench.sh BUILD_DIR [MEGABYTES]
# Prints one line per word: "word W first_ms F whole_ms S grep_ms G found N
# cli_first_ms C cli_ms A": the search as the find bar runs it (first
# results, whole scan), grep -c reading the whole file, and shptool find as
# a reader of its pipe sees it (first line, all of it).
# Then one line per pathological file: "worst NAME find_ms F grep_ms G".
set -euo pipefail
build="$1"
mb="${2:-200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/format_bench" generate "$work/big.shp" "$mb"
cat "$work/big.shp" >/dev/null # warm the page cache

source "$(dirname "$0")/measure.sh"
# grep's output goes into a pipe: with it on /dev/null, GNU grep stops at the
# first match and reads nothing more.
grep_ms() {
    local t
    read -r t _ < <(measure sh -c 'grep -c "$0" "$1" | cat' "$1" "$2")
    awk -v t="$t" 'BEGIN { printf "%.1f", t * 1000 }'
}
# A word in nearly every topic (the results are capped), and one in none.
for word in Takt Zahl; do
    read -r _ first _ whole _ found < <("$build/bench/find_bench" "$work/big.shp" "$word")
    read -r _ cli_first _ cli < <("$build/bench/find_bench" --first-line \
        "$build/tools/shptool" find "$work/big.shp" "$word" 2>/dev/null)
    echo "word $word first_ms $first whole_ms $whole grep_ms $(grep_ms "$word" "$work/big.shp")" \
        "found $found cli_first_ms $cli_first cli_ms $cli"
done

# Pathological files, each searched whole by shptool find next to grep -c:
# one topic of the whole size, a million topics of one byte, a topic of a
# million backslashes with the word after them.
# (yes ends by a broken pipe: its status is not the script's.)
{ printf 'T='; head -c $((mb * 1000000)) < <(yes 'Takt Register' | tr '\n' ' '); printf '\r\n'; } \
    > "$work/single.shp"
head -n 1000000 < <(yes 'T=a') > "$work/tiny.shp"
{ printf 'T='; head -c 1000000 /dev/zero | tr '\0' '\\'; printf ' Takt\r\n'; } > "$work/slashes.shp"
for pair in "single Takt" "tiny a" "slashes Takt"; do
    read -r name word <<< "$pair"
    read -r _ _ _ cli < <("$build/bench/find_bench" --first-line \
        "$build/tools/shptool" find "$work/$name.shp" "$word" 2>/dev/null)
    echo "worst $name find_ms $cli grep_ms $(grep_ms "$word" "$work/$name.shp")"
done
