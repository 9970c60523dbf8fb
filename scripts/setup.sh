# Shared by run.sh and test.sh: install missing Debian packages, make the test
# locales, configure and build one tree. Sourced, not run.

TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
    local missing=() p
    while read -r p; do
        p=${p%%#*}; p=${p//[[:space:]]/}
        [ -n "$p" ] || continue
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done < "$TOP/scripts/debian-packages.txt"
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# Tests run some cases under a German locale to prove that number and text
# handling never goes through the process locale.
ensure_locales() {
    local l
    for l in de_DE de_CH; do
        locale -a 2>/dev/null | grep -qi "^${l}\.utf-\?8$" && continue
        as_root localedef -i "$l" -f UTF-8 "$l.UTF-8" >/dev/null 2>&1 || echo "note: could not make locale $l.UTF-8"
    done
}

# build_tree DIR [cmake options...]
# Configures when the tree is new, or when options are given that differ from
# the last ones.
build_tree() {
    local dir=$1; shift
    if [ ! -f "$dir/build.ninja" ] || { [ $# -gt 0 ] && [ "$(cat "$dir/.tev-options" 2>/dev/null)" != "$*" ]; }; then
        cmake -S "$TOP" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
        echo "$*" > "$dir/.tev-options"
    fi
    # Hold back new jobs while the machine is already busy (shared machines).
    cmake --build "$dir" -- -l "$(nproc 2>/dev/null || echo 2)"
}
