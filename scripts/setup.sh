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

# Every program protects the passwords it stores under a per-installation key
# (see README.md, "Settings read from the environment or files"). Makes the
# user's key file where the programs look for it when there is none yet: 8
# random upper-case letters and digits, mode 0600, in a folder of mode 0700.
# A key file named by TEV_STORED_SECRET_KEY_FILE, the user's own and the
# system's (/etc/tev) are left as they are; an existing key is never replaced.
ensure_stored_secret_key() {
    [ -z "${TEV_STORED_SECRET_KEY_FILE:-}" ] || return 0
    [ ! -e /etc/tev/stored-secret.key ] || return 0
    # As the programs find it: XDG_CONFIG_HOME and HOME count only when absolute.
    local config home
    case "${XDG_CONFIG_HOME:-}" in
        /*) config=$XDG_CONFIG_HOME ;;
        *)
            case "${HOME:-}" in
                /*) home=$HOME ;;
                *) home=$(getent passwd "$(id -u)" | cut -d: -f6); home=${home:-/} ;;
            esac
            config=${home%/}/.config ;;
    esac
    local dir=$config/tev file=$config/tev/stored-secret.key
    [ ! -e "$file" ] && [ ! -L "$file" ] || return 0
    if [ ! -d "$dir" ]; then
        mkdir -p "$config" && mkdir -m 700 "$dir" || { echo "note: could not make $dir for the stored-secret key" >&2; return 0; }
    fi
    local chars=""
    while [ ${#chars} -lt 8 ]; do
        chars+=$(LC_ALL=C tr -dc 'A-Z0-9' < <(head -c 512 /dev/urandom))
    done
    # noclobber: a key made at the same moment by another run is kept.
    if (umask 077; set -o noclobber; printf '%s\n' "${chars:0:8}" > "$file") 2>/dev/null; then
        echo "Made the key for stored passwords: $file (README.md says how to share one key between machines)."
    fi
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
    # The build's own jobs keep the load near the number of cores: a limit
    # there held a two-core machine at one compiler most of the time.
    local cores
    cores=$(nproc 2>/dev/null || echo 2)
    cmake --build "$dir" -- -l "$((cores + 2))"
}
