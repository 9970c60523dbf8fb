#!/usr/bin/env bash
# Runs one GUI test program on an X display of its own: a private Xvfb with a
# fixed screen, so test programs running at the same time never share a
# pointer or a keyboard focus. Xvfb picks a free display number itself
# (-displayfd), which xvfb-run's guessing cannot do safely under parallel
# starts. Listing the tests needs no display.
#   TEV_GUI_TEST_DISPLAY=current   use $DISPLAY instead (to watch a test run)
set -uo pipefail

# In the sanitizer build: the toolkit libraries' lifelong caches are no leaks
# of ours, in the listing run too (the program's start loads the fonts).
export LSAN_OPTIONS="suppressions=$(dirname "$(readlink -f "$0")")/toolkit_leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for arg in "$@"; do
    [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done

export GDK_BACKEND=x11 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
if [ "${TEV_GUI_TEST_DISPLAY:-}" = current ] && [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is missing (Debian package xvfb; ./test.sh installs it)" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tev-xvfb.XXXXXX")
# Nothing of the server's holds the runner's output open: the runner waits
# for its end. No program draws through OpenGL: without the extension the
# server starts in half the time, and the toolkit does not load it either.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -extension GLX 3>"$work/display" >"$work/xvfb.log" 2>&1 </dev/null &
server=$!
cleanup() {
    kill "$server" 2>/dev/null
    # A server that does not end on the request is ended by force.
    for _ in $(seq 1 100); do
        kill -0 "$server" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$server" 2>/dev/null; then
        echo "Xvfb did not end within 5 s of the request; ended by force" >&2
        kill -KILL "$server" 2>/dev/null
    fi
    wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb writes the display number and a line end once it takes clients.
for _ in $(seq 1 400); do
    grep -q $'\n' "$work/display" 2>/dev/null && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.05
done
if ! grep -q $'\n' "$work/display" 2>/dev/null; then
    echo "Xvfb did not report a display within 20 s" >&2
    exit 1
fi

export DISPLAY=":$(head -n 1 "$work/display")"
export XDG_RUNTIME_DIR="$work"
# In the background, so that a stop request reaches the test at once.
"$@" &
test_pid=$!
trap 'kill -TERM "$test_pid" 2>/dev/null' TERM INT
while :; do
    wait "$test_pid"
    rc=$?
    kill -0 "$test_pid" 2>/dev/null || break
done
exit "$rc"
