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
echo "No display found: converting examples/ASSEMBLY.SHP to HTML instead of starting Marquill."
out="build/release/ASSEMBLY.html"
build/release/tools/shptool convert examples/ASSEMBLY.SHP "$out" --title "Beispielhilfe"
echo "The page is at $PWD/$out"
