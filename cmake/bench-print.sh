#!/bin/sh
# Runs bench_print under Wine with the CUPS "PDF" printer as the default, on Xvfb when there is
# no display, in a Wine prefix of its own (Wine learns the printers when a prefix is made).
# Usage: bench-print.sh BENCH_PRINT.exe CORPUS
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
bench=$1 corpus=$2
xvfb_pid=
finish() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    sh "$root/cmake/pdf-printer.sh" stop
}
trap finish EXIT
sh "$root/cmake/pdf-printer.sh" start
if [ -z "${DISPLAY:-}" ]; then
    export DISPLAY=:79
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 > /dev/null 2>&1 &
    xvfb_pid=$!
    sleep 2
fi
export WINEPREFIX="$root/build/win64/wineprefix-bench-print"
sh "$root/cmake/wine-run.sh" "$bench" "Z:$(cd "$corpus" && pwd)"
