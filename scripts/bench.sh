#!/usr/bin/env bash
# Builds the Release tree (build-release/) and runs every module's benchmark
# program: each executable target whose output lies in a bench/ folder or
# whose name ends in _bench. Nothing here lists them, so a module's new
# program joins by being built there.
#   scripts/bench.sh                  every program
#   scripts/bench.sh foundation json  the programs whose names hold one of the words
#   scripts/bench.sh -b DIR ...       the programs of the configured build folder
#                                     DIR (any build type; Release gives the
#                                     figures), which may belong to another
#                                     checkout: its own sources are built
#   scripts/bench.sh -r 7 ...         repetitions of each run of the Google
#                                     Benchmark programs and rounds of the rows
#                                     timed in turns (default 5); the library's
#                                     repetitions of all runs take turns too
#   scripts/bench.sh --list           the programs, without building or running
#   scripts/bench.sh ... -- ARGS      ARGS go to every program run
# Google Benchmark programs are known by their link to the library; programs
# that link the toolkit run on a private X display (as the GUI tests do).
# Each program prints its rows of ours beside a peer as "row | ..." lines
# (testsupport/bench_pairs.h); at the end they stand in one table with the
# goals and whether each is met, beside the load average of the machine.
# Peers run warm: a first call that faults in fresh memory is left out for
# both sides alike (each row says when it times a fresh process instead).
# Other helpers' builds and tests load a shared machine: read the medians,
# and run again before trusting a change of a few percent.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

repetitions=5; list=0; words=(); args=(); dir=""
while [ $# -gt 0 ]; do
    case "$1" in
        -r) repetitions=$2; shift 2 ;;
        -b) dir=$(cd "$2" 2>/dev/null && pwd) || { echo "no build folder: $2" >&2; exit 1; }; shift 2 ;;
        --list) list=1; shift ;;
        --) shift; args=("$@"); break ;;
        *) words+=("$1"); shift ;;
    esac
done

if [ -z "$dir" ]; then
    dir="$TOP/build-release"
    if [ ! -f "$dir/build.ninja" ]; then
        ensure_packages
        cmake -S "$TOP" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
elif [ ! -f "$dir/build.ninja" ]; then
    echo "$dir is not a configured build folder (cmake -S SOURCES -B $dir -G Ninja -DCMAKE_BUILD_TYPE=Release)" >&2
    exit 1
fi

# A module's new program shows once the build files are made again from the
# changed CMake files.
ninja -C "$dir" build.ninja >/dev/null 2>&1 || { echo "the build folder cannot be configured again: cmake -B $dir shows why" >&2; exit 1; }

# Executable targets: "path: CXX_EXECUTABLE_LINKER__name_Release".
programs=()
while read -r path; do
    name=${path##*/}
    case "/$path" in
        */bench/*|*_bench) ;;
        *) continue ;;
    esac
    if [ ${#words[@]} -gt 0 ]; then
        keep=0
        for w in "${words[@]}"; do [[ $name == *"$w"* ]] && keep=1; done
        [ $keep = 1 ] || continue
    fi
    programs+=("$path")
done < <(ninja -C "$dir" -t targets all | sed -n 's/^\([^:]*\): CXX_EXECUTABLE_LINKER.*/\1/p' | sort)

if [ ${#programs[@]} -eq 0 ]; then
    echo "no benchmark program matches: ${words[*]}" >&2
    exit 1
fi
if [ $list = 1 ]; then
    printf '%s\n' "${programs[@]}"
    exit 0
fi

# At most four jobs, fewer while the machine is busy (a shared machine).
ninja -C "$dir" -j 4 -l "$(nproc 2>/dev/null || echo 2)" "${programs[@]}"

status=0
table=$(mktemp)
log=$(mktemp)
trap 'rm -f "$table" "$log"' EXIT
for path in "${programs[@]}"; do
    program="$dir/$path"
    run=("$program")
    needed=$(readelf -d "$program" 2>/dev/null | grep NEEDED || true)
    if grep -q 'libbenchmark' <<<"$needed"; then
        run+=("--benchmark_repetitions=$repetitions" --benchmark_enable_random_interleaving=true)
    fi
    # Programs with rows timed in turns say so by taking --rounds.
    if grep -q -- '--rounds=' "$program"; then
        run+=("--rounds=$repetitions")
    fi
    if grep -q 'libwx_\|libgtk\|libX11' <<<"$needed"; then
        run=("$TOP/testsupport/gui/xvfb_test_launcher.sh" "${run[@]}")
    fi
    load="load $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "==== ${path##*/} ($(date -u +%H:%M:%S) UTC, $load)"
    rc=0
    "${run[@]}" "${args[@]}" 2>&1 | tee "$log" || rc=${PIPESTATUS[0]}
    [ "$rc" = 0 ] || { echo "==== ${path##*/} failed" >&2; status=1; }
    grep '^row | ' "$log" | sed "s/\$/ | ${path##*/}, $load/" >>"$table" || true
done
if [ -s "$table" ]; then
    echo
    echo "ours beside the peers (ratios of time, ours over the peer, unless the goal is of rates; the median"
    echo "of the rounds with the lowest and highest round; each side's median a round):"
    echo "| path | peer | ours | peer's | ratio | goal | met | program, load at its start |"
    echo "|---|---|---|---|---|---|---|---|"
    sed 's/^row | /| /; s/$/ |/' "$table"
fi
exit $status
