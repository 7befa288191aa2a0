#!/bin/sh
# Runs a test program on a private Xvfb display with an 831x751 screen (the main window's size).
# Exits 77, which CTest reports as skipped, when no X server can be started.
set -u

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIPPED: Xvfb is not installed (Debian package xvfb)"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# -displayfd picks a free display and writes its number once the server accepts connections.
Xvfb -displayfd 3 -screen 0 831x751x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
tries=0
while [ ! -s "$work/display" ] && kill -0 "$server" 2>/dev/null && [ "$tries" -lt 200 ]; do
    sleep 0.05
    tries=$((tries + 1))
done
display=$(head -n 1 "$work/display" 2>/dev/null)
if [ -z "$display" ]; then
    echo "SKIPPED: Xvfb could not start:"
    cat "$work/xvfb.log"
    kill "$server" 2>/dev/null
    exit 77
fi

DISPLAY=":$display" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
