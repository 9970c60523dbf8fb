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
exec "$exe" "$@"
