#!/usr/bin/env bash
# Builds every test under AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them headless (Qt's offscreen platform). Ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh test

cmake --preset dev >/dev/null
cmake --build --preset dev

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --preset dev -j2 "$@"
