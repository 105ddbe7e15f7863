# The daily inventory on a machine without systemd (with systemd the timer
# corvane-inventory.timer runs it), once the data file is in place. A failed
# run is mailed to root in one line.
30 2 * * * root if [ -x /usr/sbin/sxtrack ] && [ -f /var/lib/corvane/etc/config.ini ] && [ ! -d /run/systemd/system ]; then /usr/sbin/sxtrack </dev/null >/dev/null || echo "sxtrack failed with exit status $?, see /var/lib/corvane/log/tracker.log"; fi
