#!/bin/sh
# Runs a Windows program of the cross build under Wine:
#   run-under-wine.sh PREFIX PROGRAM.exe [ARGUMENT...]
# PREFIX is a Wine prefix of the build's own, made on first use; Wine's own
# messages are switched off so that only the program's output is seen.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko: the prefix is made without asking to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="

wine=
for candidate in wine64 /usr/lib/wine/wine64 /usr/lib64/wine/wine64 wine; do
    if command -v "$candidate" >/dev/null 2>&1; then
        wine=$(command -v "$candidate")
        break
    fi
done
if [ -z "$wine" ]; then
    echo "run-under-wine.sh: wine64 not found (install wine64)" >&2
    exit 127
fi
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver

# Tests start in parallel: one of them makes the prefix while the others wait.
if [ ! -f "$prefix/.made" ]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [ ! -f "$prefix/.made" ]; then
            "$wine" wineboot -i >/dev/null 2>&1
            touch "$prefix/.made"
        fi
    ) 9>"$prefix.lock"
fi
# A server that outlives each program by half a minute: programs that start
# while another one's server shuts down would lose their connection. It
# holds none of the caller's streams, which would stay open while it lives.
"$wineserver" -p30 </dev/null >/dev/null 2>&1 || true
exec "$wine" "$@"
