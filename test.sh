#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
#   ./test.sh              normal build in build/
#   ./test.sh --sanitize   address and undefined-behaviour sanitizer build in build-asan/
#   further arguments go to ctest (for example -R Strings)
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

dir="$TOP/build"; opts=()
if [ "${1:-}" = "--sanitize" ]; then
    dir="$TOP/build-asan"; opts=(-DTEV_SANITIZE=ON); shift
fi

ensure_packages
ensure_locales
build_tree "$dir" "${opts[@]}"
jobs=$(nproc 2>/dev/null || echo 2)
cd "$dir"
ctest --output-on-failure -j "$jobs" "$@"
