#!/usr/bin/env bash
# Builds the Release tree (build-release/) and runs every module's benchmark
# program: each executable target whose output lies in a bench/ folder or
# whose name ends in _bench. Nothing here lists them, so a module's new
# program joins by being built there.
#   scripts/bench.sh                  every program
#   scripts/bench.sh foundation json  the programs whose names hold one of the words
#   scripts/bench.sh -r 5 ...         Google Benchmark programs repeat each run 5
#                                     times and report the median (default 3)
#   scripts/bench.sh --list           the programs, without building or running
#   scripts/bench.sh ... -- ARGS      ARGS go to every program run
# Google Benchmark programs are known by their link to the library; programs
# that link the toolkit run on a private X display (as the GUI tests do).
# Other helpers' builds and tests load a shared machine: read the medians,
# and run again before trusting a change of a few percent.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

repetitions=3; list=0; words=(); args=()
while [ $# -gt 0 ]; do
    case "$1" in
        -r) repetitions=$2; shift 2 ;;
        --list) list=1; shift ;;
        --) shift; args=("$@"); break ;;
        *) words+=("$1"); shift ;;
    esac
done

dir="$TOP/build-release"
if [ ! -f "$dir/build.ninja" ]; then
    ensure_packages
    cmake -S "$TOP" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi

# A module's new program shows once the build files are made again from the
# changed CMake files.
ninja -C "$dir" build.ninja >/dev/null 2>&1 || { echo "the Release tree cannot be configured: cmake -S . -B build-release shows why" >&2; exit 1; }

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
for path in "${programs[@]}"; do
    program="$dir/$path"
    run=("$program")
    needed=$(readelf -d "$program" 2>/dev/null | grep NEEDED || true)
    if grep -q 'libbenchmark' <<<"$needed"; then
        run+=("--benchmark_repetitions=$repetitions" --benchmark_report_aggregates_only=true)
    fi
    if grep -q 'libwx_\|libgtk' <<<"$needed"; then
        run=("$TOP/testsupport/gui/xvfb_test_launcher.sh" "${run[@]}")
    fi
    echo "==== ${path##*/} ($(date -u +%H:%M:%S) UTC, load $(cut -d' ' -f1-3 /proc/loadavg))"
    "${run[@]}" "${args[@]}" || { echo "==== ${path##*/} failed" >&2; status=1; }
done
exit $status
