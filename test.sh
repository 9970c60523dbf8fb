#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
#   ./test.sh              normal build in build/
#   ./test.sh --sanitize   address and undefined-behaviour sanitizer build in build-asan/
#   ./test.sh --werror     warnings are errors (the CI build; may follow --sanitize)
#   further arguments go to ctest (for example -R Strings, -L unit)
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

dir="$TOP/build"; opts=(); werror=OFF
if [ "${1:-}" = "--sanitize" ]; then
    dir="$TOP/build-asan"; opts=(-DTEV_SANITIZE=ON); shift
fi
if [ "${1:-}" = "--werror" ]; then
    werror=ON; shift
fi
opts+=(-DTEV_WERROR=$werror)

ensure_packages
ensure_stored_secret_key
ensure_locales
build_tree "$dir" "${opts[@]}"
jobs=$(nproc 2>/dev/null || echo 2)
# Most tests wait on timers, peers and the display part of their time: on a
# small machine (CI's two cores) three as many as it has cores keep it busy
# (twice as many left it idle a quarter of the time).
if [ "$jobs" -lt 4 ]; then jobs=$((jobs * 3)); fi
cd "$dir"
ctest --output-on-failure -j "$jobs" "$@"
