#!/bin/sh
# A printer of the tests' own for the system page-setup and print dialogs under Wine: a private
# CUPS scheduler listening on a socket in DIR, with one queue "Layout" (writing to /dev/null) as
# its default. Wine finds it when CUPS_SERVER is DIR/cups.sock. Nothing of the machine's own CUPS
# is touched.
# Usage: private_printer.sh start|stop DIR
set -eu
action=$1
dir=$2
socket="$dir/cups.sock"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

stop() {
    if [ -f "$dir/cupsd.pid" ]; then
        kill "$(cat "$dir/cupsd.pid")" 2>/dev/null || true
        rm -f "$dir/cupsd.pid"
    fi
}

case "$action" in
stop) stop; exit 0 ;;
start) ;;
*) echo "usage: private_printer.sh start|stop DIR" >&2; exit 2 ;;
esac

stop
rm -rf "$dir"
mkdir -p "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/log"
cat >"$dir/cupsd.conf" <<CONF
Listen $socket
Browsing No
LogLevel warn
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$dir/cups-files.conf" <<CONF
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
CONF
/usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"
export CUPS_SERVER="$socket"
tries=0
# lpstat answers 0 whether or not the scheduler is up yet: its words tell.
until lpstat -r 2>/dev/null | grep -q "is running"; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
        echo "private_printer.sh: the scheduler did not start" >&2
        cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
        stop
        exit 1
    fi
    sleep 0.1
done
lpadmin -p Layout -E -v file:///dev/null -P "$ppd" 2>/dev/null
lpadmin -d Layout
lpstat -d
