#!/bin/sh
# Installs the build into a temporary prefix and starts the installed program through its bin/
# link: the program, its libraries, the desktop entry and the icon land where desktops look, and
# the installed program finds its libraries. Run through run_with_xvfb.sh.
# Arguments: the build folder.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }

fail=0
for file in bin/kelvanto share/applications/kelvanto.desktop share/icons/hicolor/scalable/apps/kelvanto.svg; do
    [ -e "$prefix/$file" ] || { echo "missing: $file"; fail=1; }
done
program=$(find "$prefix" -name Kelvanto -type f)
folder=$(dirname "$program")
for library in libApp.so libkelvanto_juce.so libkelvanto_runtime.so libkelvanto_binary_data.so; do
    [ -f "$folder/$library" ] || { echo "missing beside the program: $library"; fail=1; }
done
grep -q "^Exec=kelvanto$" "$prefix/share/applications/kelvanto.desktop" || { echo "Exec does not start kelvanto"; fail=1; }
[ "$(readlink -f "$prefix/bin/kelvanto")" = "$(readlink -f "$program")" ] || { echo "bin/kelvanto does not lead to the program"; fail=1; }
grep -q "^Icon=kelvanto$" "$prefix/share/applications/kelvanto.desktop" || { echo "no Icon=kelvanto"; fail=1; }
[ "$fail" -eq 0 ] || exit 1

# The installed program runs from its link, with a home of its own.
for variable in XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME; do
    mkdir -p "$work/$variable"
    export "$variable=$work/$variable"
done
log="$work/XDG_STATE_HOME/Kelvanto/Kelvanto.log"
"$prefix/bin/kelvanto" >"$work/terminal.txt" 2>&1 &
program=$!
tries=0
until grep -q "the host has loaded the drum kit" "$log" 2>/dev/null || [ "$tries" -ge 1200 ] || ! kill -0 "$program" 2>/dev/null; do
    sleep 0.1
    tries=$((tries + 1))
done
kill -INT "$program" 2>/dev/null  # quits as from the menu
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || { echo "the installed program failed ($status):"; cat "$work/terminal.txt"; exit 1; }
grep -q "app library loaded: $folder/libApp.so" "$log" || { echo "the installed libApp.so was not the one loaded"; cat "$log"; exit 1; }
grep -q "the host has loaded the drum kit" "$log" || { echo "the installed program did not load its samples"; cat "$log"; exit 1; }
echo "installed and started from $prefix"
