#!/usr/bin/env bash
# Builds the kit and starts Marquill, the help editor. Without a display it
# says so and converts the bundled example help file instead.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

cmake --preset release >/dev/null
cmake --build --preset release

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/release/editor/Marquill "$@"
fi
echo "No display found: converting examples/KIWI8.SHP to HTML instead of starting Marquill."
out="build/release/KIWI8.html"
build/release/tools/shptool convert examples/KIWI8.SHP "$out" --title "Kiwi-8 Syntaxhilfe" --verbose
echo "The page is at $PWD/$out"
