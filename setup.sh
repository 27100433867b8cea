#!/usr/bin/env bash
# Installs what building, testing and running the kit need on Debian 12,
# only when something is missing. Used by run.sh, test.sh and bench/run.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libharfbuzz-dev libdeflate-dev libpng-dev poppler-utils locales
    fonts-liberation fonts-dejavu-core
    xvfb xauth
    scdoc librsvg2-bin dpkg-dev file
)
# Extra groups: "bench" adds what the benchmark table compares against,
# "fuzz" the libFuzzer toolchain, "test" the headless browser of the page
# test, clang-format, which checks the layout of the sources, a private
# session bus for the context help test (dbus-run-session, dbus-send), qpdf,
# which checks the structure of the PDFs the PDF test writes, the
# accessibility bus and its Python client for the screen reader probe
# (at-spi2-core, python3-pyatspi), Qt's platform headers through which the
# viewer's tests switch accessibility on (qt6-base-private-dev), and the
# locales of the locale tests; "package" what CI's check of the Debian
# package uses (lintian, and man-db for "man -w").
LOCALES=()
for group in "$@"; do
    case "$group" in
    bench) PACKAGES+=(cmark time) ;;
    fuzz) PACKAGES+=(clang libclang-rt-14-dev llvm) ;;
    package) PACKAGES+=(lintian man-db) ;;
    test) PACKAGES+=(chromium clang-format qpdf dbus-daemon dbus-bin tidy at-spi2-core python3-pyatspi qt6-base-private-dev) LOCALES=(tr_TR:ISO-8859-9 tr_TR:UTF-8 de_DE:UTF-8) ;;
    esac
done

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The locale tests run under a Turkish (dotted and dotless i) and a German
# locale; generate them when they are missing.
for wanted in "${LOCALES[@]}"; do
    lang=${wanted%%:*} charset=${wanted#*:}
    short=$(echo "$charset" | tr 'A-Z' 'a-z' | tr -d '-')
    if ! locale -a | grep -qx "$lang.$short"; then
        SUDO=""
        if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
        echo "setup: generating the locale $lang.$charset"
        $SUDO localedef -i "$lang" -f "$charset" "$lang.$charset"
    fi
done
