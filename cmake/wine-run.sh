#!/bin/sh
# Runs a Windows program under Wine: the emulator of the Windows build's tests, and the runner of
# `make run`. Usage: wine-run.sh PROGRAM.exe [ARGUMENTS...]
# Environment: WINEPREFIX (default <repo>/build/wineprefix), WINE_RUN_TIMEOUT in seconds
# (default 300; 0 runs without a limit). The program's exit code is passed through; a run that
# hits the limit answers 124 (or 137 when it had to be killed).
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$repo/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No downloads of Mono or Gecko, and no dialog asking for them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
limit="${WINE_RUN_TIMEOUT:-300}"

# Debian keeps the 64-bit loader outside PATH.
wine64=$(command -v wine64 || true)
if [ -z "$wine64" ]; then
    wine64=$(dpkg -L wine64 2>/dev/null | grep '/wine64$' | head -n 1 || true)
fi
if [ -z "$wine64" ] && [ -x /usr/lib/wine/wine64 ]; then wine64=/usr/lib/wine/wine64; fi
if [ -z "$wine64" ]; then
    echo "wine-run.sh: wine64 not found (install the wine64 package)" >&2
    exit 127
fi
export WINELOADER="$wine64"
wineserver="$(dirname "$wine64")/wineserver"
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo wineserver)

if [ "${1:-}" = "--server" ]; then
    shift
    exec timeout -k 10 60 "$wineserver" "$@"
fi

# Make the prefix once. The lock keeps parallel test runs from initialising it together.
mkdir -p "$(dirname "$WINEPREFIX")"
ready="$WINEPREFIX/.wren-ready"
if [ ! -f "$ready" ]; then
    (
        flock -w 300 9 || { echo "wine-run.sh: timed out waiting for the prefix lock" >&2; exit 1; }
        if [ ! -f "$ready" ]; then
            timeout -k 10 180 "$wine64" wineboot --init >/dev/null 2>&1 || true
            # wineboot leaves the registry writing to the server; wait for it to finish.
            timeout -k 10 60 "$wineserver" -w 2>/dev/null || true
            if [ -f "$WINEPREFIX/system.reg" ]; then
                touch "$ready"
            else
                echo "wine-run.sh: could not initialise the Wine prefix $WINEPREFIX" >&2
                exit 1
            fi
        fi
    ) 9>"$WINEPREFIX.lock"
fi

# Without a limit run Wine directly, so that it stays in the terminal's foreground (Ctrl+C).
if [ "$limit" = 0 ]; then exec "$wine64" "$@"; fi
exec timeout -k 10 "$limit" "$wine64" "$@"
