#!/bin/sh
# Runs the built Wren-Catalog+.exe under Wine; `make run` calls it after building.
# With a display (DISPLAY set) the program runs in the foreground until the user closes it.
# Without one: starts Xvfb, runs the program in a Wine virtual desktop, waits for its window,
# saves a screenshot to build/screenshot.png, closes the program, and stops Wine and Xvfb.
# The program starts in the corpus folder, as a shortcut's "Start in" folder would have it: with
# no starting folder in its settings, "Select Files" opens at its current folder.
# Usage: run-program.sh [PROGRAM.exe]
# Environment: WINEPREFIX (default <repo>/build/wineprefix-run, apart from the tests' prefix, so
# that ending this run's Wine never touches a test run), WREN_CORPUS_DIR (default
# <repo>/../shared/corpus).
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
runner="$repo/cmake/wine-run.sh"
program="${1:-$repo/build/win64/bin/Wren-Catalog+.exe}"
screenshot="$repo/build/screenshot.png"
window_name="Wren-Catalog"
corpus="${WREN_CORPUS_DIR:-$repo/../shared/corpus}"
export WINEPREFIX="${WINEPREFIX:-$repo/build/wineprefix-run}"

if [ ! -f "$program" ]; then
    echo "run-program.sh: $program is not built" >&2
    exit 1
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
if [ -d "$corpus" ]; then cd "$corpus"; fi

if [ -n "${DISPLAY:-}" ]; then
    WINE_RUN_TIMEOUT=0 exec "$runner" "$program"
fi

for tool in Xvfb import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "run-program.sh: $tool is needed without a display (packages xvfb, imagemagick)" >&2
        exit 1
    fi
done

xvfb_pid=""
launcher_pid=""
work=$(mktemp -d)
cleanup() {
    if [ -n "$launcher_pid" ]; then
        "$runner" --server -k >/dev/null 2>&1 || true
        "$runner" --server -w >/dev/null 2>&1 || true # gone before anyone starts Wine again
        kill "$launcher_pid" 2>/dev/null || true
        wait "$launcher_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

xvfb_is_up() {
    [ -e "/tmp/.X11-unix/X$1" ] && [ "$(tr -d ' \n' <"/tmp/.X$1-lock" 2>/dev/null)" = "$xvfb_pid" ]
}

# A free display number: no lock file and no socket; another starter may win the race, so a
# server that does not come up sends us on to the next number.
display=""
number=90
while [ "$number" -lt 200 ] && [ -z "$display" ]; do
    if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then
        # -noreset: by default the server resets when its last client leaves, and a Wine process
        # connecting during that reset fails with "no driver could be loaded".
        Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        # Ours is up when its socket exists and the lock file names its process.
        tries=0
        while [ "$tries" -lt 100 ] && kill -0 "$xvfb_pid" 2>/dev/null && ! xvfb_is_up "$number"; do
            sleep 0.1
            tries=$((tries + 1))
        done
        if kill -0 "$xvfb_pid" 2>/dev/null && xvfb_is_up "$number"; then
            display=":$number"
        else
            kill "$xvfb_pid" 2>/dev/null || true
            wait "$xvfb_pid" 2>/dev/null || true
            xvfb_pid=""
        fi
    fi
    number=$((number + 1))
done
if [ -z "$display" ]; then
    echo "run-program.sh: could not start Xvfb" >&2
    exit 1
fi
export DISPLAY="$display"

# The virtual desktop gives the window a frame and title bar, as users see it. The first run in a
# new prefix also makes the prefix, which takes a while.
WINE_RUN_TIMEOUT=300 "$runner" explorer /desktop=Wren,1280x1024 "Z:$program" >"$work/wine.log" 2>&1 &
launcher_pid=$!

# Wait (at most about three minutes) for the program's window. import finds an X window by its
# name, and keeps waiting for a click when there is none, hence its own short limit.
found=""
tries=0
while [ "$tries" -lt 60 ] && [ -z "$found" ]; do
    if ! kill -0 "$launcher_pid" 2>/dev/null; then
        echo "run-program.sh: the program ended before its window appeared" >&2
        cat "$work/wine.log" >&2
        exit 1
    fi
    if timeout 3 import -window "$window_name" "$work/probe.png" >/dev/null 2>&1; then
        found=yes
    else
        sleep 1
    fi
    tries=$((tries + 1))
done
if [ -z "$found" ]; then
    echo "run-program.sh: no \"$window_name\" window appeared" >&2
    exit 1
fi

sleep 1 # let the first paint finish
import -window root "$screenshot"
echo "Screenshot saved to build/screenshot.png"

# Close the program as a user would: taskkill without /f posts WM_CLOSE to its windows. It must
# run on the program's desktop ("Wren") to see them. Then the launcher ends with the program.
timeout -k 5 30 "$runner" explorer /desktop=Wren,1280x1024 taskkill.exe /im "$(basename "$program")" \
    >>"$work/wine.log" 2>&1 || true
tries=0
while [ "$tries" -lt 150 ] && kill -0 "$launcher_pid" 2>/dev/null; do
    sleep 0.1
    tries=$((tries + 1))
done
if kill -0 "$launcher_pid" 2>/dev/null; then
    echo "run-program.sh: the program did not close; ending Wine" >&2
fi
