#!/bin/sh
# Makes the README's pictures of Marquill's windows with real title bars:
#
#   docs/manager-menu.png    the topic manager with one unsaved change (the
#                            caption's modified mark) and its menu "☰" open
#   docs/viewer-caption.png  the help viewer "Syntaxhilfe - KIWI8.SHP" with
#                            its menu button "☰"
#
# Run from the source tree after a build:
#
#   docs/pictures.sh [BUILD_DIR]        (default: build/dev)
#
# It needs an X server, a window manager that draws title bars, a screen
# grabber and the netpbm tools. None of them is needed to build or test, so
# setup.sh does not install them; on Debian 12, as root:
#
#   apt-get update && apt-get install -y xvfb twm x11-apps netpbm xdotool
#
# (xvfb: Xvfb; twm: the title bars; x11-apps: xwd; netpbm: xwdtopnm,
# pnmcrop, pnmpad, pnmtopng; xdotool: keys and clicks.)
#
# Nothing of the user's is touched: HOME, the settings, state and runtime
# folders point into a temporary folder, and Xvfb runs on display :77
# (DISPLAY_NUMBER overrides it).
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build/dev}" 2>/dev/null && pwd) || {
    echo "pictures.sh: no build folder ${1:-$here/build/dev} (build first, or name one)" >&2
    exit 1
}
marquill=$(find "$build" -maxdepth 3 -type f -perm -u+x -name Marquill | head -n 1)
shptool=$(find "$build" -maxdepth 3 -type f -perm -u+x -name shptool | head -n 1)
if [ -z "$marquill" ] || [ -z "$shptool" ]; then
    echo "pictures.sh: no Marquill or shptool under $build" >&2
    exit 1
fi
for tool in Xvfb twm xwd xwdtopnm pnmcrop pnmpad pnmtopng xdotool; do
    command -v "$tool" >/dev/null || {
        echo "pictures.sh: $tool is missing (see the packages at the top)" >&2
        exit 1
    }
done

work=$(mktemp -d)
pids=""
finish() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT INT TERM

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
export XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
export DISPLAY=":${DISPLAY_NUMBER:-77}" QT_QPA_PLATFORM=xcb LANG=C.UTF-8
export ASAN_OPTIONS=detect_leaks=0
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_STYLE_OVERRIDE || true

# A white screen, so that the pictures can be cut to the windows by colour.
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp -wr >"$work/xvfb.log" 2>&1 &
pids="$pids $!"
i=0
until xdotool getdisplaygeometry >/dev/null 2>&1; do
    i=$((i + 1))
    [ "$i" -lt 50 ] || { echo "pictures.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.2
done

# Windows where the program puts them (twm would ask for a place), a
# light title bar without twm's buttons (the whole width for the caption: the
# manager is narrow), and every font one the X server has (twm quits when one is
# missing). The captions are plain ASCII, so twm runs in the C locale.
cat >"$work/twmrc" <<'EOF'
UsePPosition "on"
RandomPlacement
NoGrabServer
NoDefaults
BorderWidth 1
TitleFont "-adobe-helvetica-bold-r-normal--11-*-*-*-*-*-iso8859-1"
MenuFont "-adobe-helvetica-medium-r-normal--*-120-*-*-*-*-*-*"
IconFont "-adobe-helvetica-medium-r-normal--*-120-*-*-*-*-*-*"
ResizeFont "-adobe-helvetica-medium-r-normal--*-120-*-*-*-*-*-*"
IconManagerFont "-adobe-helvetica-medium-r-normal--*-120-*-*-*-*-*-*"
Color
{
    BorderColor "gray40"
    TitleBackground "rgb:d8/e2/ee"
    TitleForeground "black"
    MenuBackground "white"
    MenuForeground "black"
}
EOF
LC_ALL=C twm -f "$work/twmrc" >"$work/twm.log" 2>&1 &
twm_pid=$!
pids="$pids $twm_pid"
sleep 1
kill -0 "$twm_pid" 2>/dev/null || { cat "$work/twm.log" >&2; echo "pictures.sh: twm did not start" >&2; exit 1; }

# Waits for a window whose caption matches the pattern; prints its id.
window() {
    found=$(timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -n 1) || true
    [ -n "$found" ] || { echo "pictures.sh: no window \"$1\"" >&2; exit 1; }
    echo "$found"
}

# Grabs the screen and cuts it to what is drawn on it, with a margin.
grab() {
    sleep 1
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmcrop -white 2>/dev/null \
        | pnmpad -white -left 10 -right 10 -top 10 -bottom 10 | pnmtopng -compression 9 >"$1"
    echo "pictures.sh: wrote $1"
}

# The topic manager: one topic moved down (an unsaved change), then "☰".
cd "$here"
"$marquill" examples/KIWI8.SHP >"$work/marquill.log" 2>&1 &
marquill_pid=$!
pids="$pids $marquill_pid"
manager=$(window '^KIWI8\.SHP - Hilfeeditor - Themenverwaltung$')
xdotool windowactivate --sync "$manager" 2>/dev/null || xdotool windowfocus --sync "$manager"
sleep 1
# The second topic of the list, then Ctrl+Down.
xdotool mousemove --window "$manager" 60 48 click 1
sleep 0.3
xdotool key --window "$manager" ctrl+Down
window '^KIWI8\.SHP\* - Hilfeeditor - Themenverwaltung$' >/dev/null
# The menu button sits right of "Themen", above the buttons.
xdotool mousemove --window "$manager" 263 12 click 1
sleep 1
# The pointer out of the way (the menu stays open).
xdotool mousemove 1270 790
grab "$here/docs/manager-menu.png"
kill "$marquill_pid" 2>/dev/null || true
wait "$marquill_pid" 2>/dev/null || true

# The viewer, opened the way "shptool view" opens it.
"$shptool" view examples/KIWI8.SHP >"$work/viewer.log" 2>&1 &
pids="$pids $!"
viewer=$(window '^Syntaxhilfe - KIWI8\.SHP$')
xdotool windowactivate --sync "$viewer" 2>/dev/null || xdotool windowfocus --sync "$viewer"
xdotool mousemove 1270 790
grab "$here/docs/viewer-caption.png"
