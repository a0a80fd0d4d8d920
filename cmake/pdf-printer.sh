#!/bin/sh
# The printer the print tests use: "PDF", a CUPS queue of cups-pdf, made the default so that Wine
# lists it. Usage: pdf-printer.sh start | stop | folder
#   start   starts cupsd when it is not running and adds the queue when it is missing; it notes
#           what it did in build/pdf-printer.state so that stop undoes only that
#   stop    removes the queue and stops cupsd if start made them
#   folder  prints the folder cups-pdf writes the current user's files to
# Without CUPS or cups-pdf installed, start says so and answers 0: the print tests then skip.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
state="$root/build/pdf-printer.state"
ppd=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd

# cups-pdf's "Out" setting, ${HOME} replaced; ~/PDF when the file does not say.
folder() {
    out=$(sed -n 's/^[[:space:]]*Out[[:space:]]\{1,\}//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
    [ -n "$out" ] || out='${HOME}/PDF'
    home=$(getent passwd "$(id -un)" | cut -d: -f6)
    [ -n "$home" ] || home=$HOME
    echo "$out" | sed "s|\${HOME}|$home|g; s|__UNAME__|$(id -un)|g"
}

running() { lpstat -r 2>/dev/null | grep -q 'is running'; }

start() {
    if ! command -v cupsd > /dev/null 2>&1 || [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
        echo "pdf-printer.sh: CUPS or cups-pdf is not installed; the print tests will skip"
        return 0
    fi
    mkdir -p "$(dirname "$state")"
    : > "$state"
    if ! running; then
        cupsd || { echo "pdf-printer.sh: cupsd did not start"; return 1; }
        echo cupsd >> "$state"
        # cupsd answers once its socket is up; a bounded number of tries, not a timed wait.
        tries=0
        while ! running && [ "$tries" -lt 50 ]; do sleep 0.2; tries=$((tries + 1)); done
    fi
    if ! lpstat -p PDF > /dev/null 2>&1; then
        lpadmin -p PDF -E -v cups-pdf:/ -m "$ppd" || { echo "pdf-printer.sh: could not add the PDF printer"; return 1; }
        echo queue >> "$state"
    fi
    lpadmin -d PDF
    mkdir -p "$(folder)"
    echo "pdf-printer.sh: printer PDF ready; files go to $(folder)"
}

stop() {
    [ -f "$state" ] || return 0
    if grep -qx queue "$state"; then lpadmin -x PDF 2>/dev/null; fi
    if grep -qx cupsd "$state"; then
        pid=$(cat /run/cups/cupsd.pid 2>/dev/null || cat /var/run/cups/cupsd.pid 2>/dev/null || true)
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    fi
    rm -f "$state"
}

case "${1:-}" in
start) start ;;
stop) stop ;;
folder) folder ;;
*) echo "usage: pdf-printer.sh start|stop|folder" >&2; exit 2 ;;
esac
