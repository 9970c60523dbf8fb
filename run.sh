#!/usr/bin/env bash
# Installs what is missing, builds, and starts one program on its embedded defaults.
#   ./run.sh <program> [program arguments...]
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

programs="tunevo plotwise strandview setwell"
if [ $# -lt 1 ]; then
    echo "usage: ./run.sh <program> [arguments...]   programs: $programs" >&2
    exit 2
fi
prog=$1; shift
case " $programs " in
    *" $prog "*) ;;
    *) echo "unknown program '$prog'; known programs: $programs" >&2; exit 2 ;;
esac

ensure_packages
ensure_stored_secret_key
build_tree "$TOP/build"
exe="$TOP/build/apps/$prog/$prog"
if [ ! -x "$exe" ]; then
    built=""
    for p in $programs; do [ -x "$TOP/build/apps/$p/$p" ] && built="$built $p"; done
    echo "'$prog' is not built yet. Known programs: $programs; built so far:${built:- none}." >&2
    exit 1
fi
# Strandview, Setwell and Plotwise (its export) reach a data-collection server: when none answers on
# 127.0.0.1:6789, our stand-in runs there with a small demonstration network
# for as long as the program runs (its input is a descriptor that the program
# inherits; the stand-in stops when that closes).
# ./run.sh strandview --standin-network=NODES adds a generated network of that
# many nodes (router 4090, listed first) to the stand-in's demonstration.
standin_options=(--demo)
if [ "$prog" = strandview ]; then
    kept=()
    for a in "$@"; do
        case "$a" in
            --standin-network=*) standin_options+=(--network "${a#--standin-network=}") ;;
            *) kept+=("$a") ;;
        esac
    done
    set -- ${kept[@]+"${kept[@]}"}
fi
if { [ "$prog" = strandview ] || [ "$prog" = setwell ] || [ "$prog" = plotwise ]; } && ! (exec 3<>/dev/tcp/127.0.0.1/6789) 2>/dev/null; then
    standin_log=$(mktemp "${TMPDIR:-/tmp}/harvex-standin.XXXXXX")
    exec 4> >(exec "$TOP/build/standins/engine/harvex-standin" "${standin_options[@]}" >"$standin_log" 2>&1)
    for _ in $(seq 50); do
        grep -q '^port ' "$standin_log" 2>/dev/null && break
        sleep 0.1
    done
    if grep -q '^port ' "$standin_log"; then
        echo "No server answered on 127.0.0.1:6789: the stand-in server runs there (log: $standin_log)." >&2
    else
        echo "The stand-in server did not start (see $standin_log); $prog starts without it." >&2
    fi
fi
# Setwell started without a station waits, windowless, for requests from later
# starts; a first try should show something, so ask for a demonstration station.
if [ "$prog" = setwell ]; then
    has_station=no
    for a in "$@"; do case "$a" in --station=*|--write-strings=*) has_station=yes ;; esac; done
    if [ "$has_station" = no ]; then
        echo "No --station given: opening the demonstration station Summit (./run.sh setwell --station=NAME for another)." >&2
        set -- "$@" --station=Summit
    fi
fi
exec "$exe" "$@"
