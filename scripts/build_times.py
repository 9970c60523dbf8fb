#!/usr/bin/env python3
"""The CPU time of a clean build and of the test run, per module.

    scripts/build_times.py [--dir build-times] [--jobs 4] [--skip-tests] [-DNAME=VALUE...]

Configures a fresh tree (without ccache, so that every compile is real),
builds it with every compile and link run through this script, which notes
the CPU time (user + system) of each, then runs each module's tests through
CTest and notes the CPU time of the run (CTest and everything it started).
Prints a table per module and the totals, with the wall time of each phase.
The tree is left in place for a look at .ninja_log; --dir names it.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.dirname(__file__))
import check_layering  # noqa: E402  (the module list reader)


def launch(log, command):
    """Runs one compile or link and appends its output and CPU seconds to the log."""
    output = command[command.index("-o") + 1] if "-o" in command else command[-1]
    process = subprocess.Popen(command)
    _, status, usage = os.wait4(process.pid, 0)
    cpu = usage.ru_utime + usage.ru_stime
    with open(log, "a", encoding="utf-8") as f:
        f.write(f"{output}\t{cpu:.3f}\n")
    return os.waitstatus_to_exitcode(status)


def run_measured(command, **kwargs):
    """(CPU seconds of the command and all it waited for, wall seconds, exit code)."""
    start = time.monotonic()
    process = subprocess.Popen(command, **kwargs)
    _, status, usage = os.wait4(process.pid, 0)
    return usage.ru_utime + usage.ru_stime, time.monotonic() - start, os.waitstatus_to_exitcode(status)


def module_of(path, folders):
    best = None
    for folder in folders:
        if (path + "/").startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best or "(tree)"


def is_test_output(path):
    return bool(re.search(r"/(tests|bench|fuzz)/|_tests\b|_testing\b|_tests\.dir|_testing\.dir|probe", path))


def build(args, folders):
    tree = os.path.abspath(args.dir)
    shutil.rmtree(tree, ignore_errors=True)
    os.makedirs(tree)
    log = os.path.join(tree, "cpu-times.log")
    me = [sys.executable, os.path.abspath(__file__), "--launch", log]
    launcher = ";".join(me)
    subprocess.run(["cmake", "-S", TOP, "-B", tree, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DTEV_CCACHE=OFF", f"-DCMAKE_CXX_COMPILER_LAUNCHER={launcher}",
                    f"-DCMAKE_C_COMPILER_LAUNCHER={launcher}", f"-DCMAKE_CXX_LINKER_LAUNCHER={launcher}",
                    f"-DCMAKE_C_LINKER_LAUNCHER={launcher}", *args.cmake], check=True, stdout=subprocess.DEVNULL)
    cpu, wall, code = run_measured(["cmake", "--build", tree, "-j", str(args.jobs)], stdout=subprocess.DEVNULL)
    if code != 0:
        sys.exit("the build failed")
    per_module = {}
    with open(log, encoding="utf-8") as f:
        for line in f:
            output, seconds = line.rstrip("\n").rsplit("\t", 1)
            output = os.path.relpath(os.path.join(tree, output), tree) if not os.path.isabs(output) else \
                os.path.relpath(output, tree)
            row = per_module.setdefault(module_of(output, folders), {"product": 0.0, "tests": 0.0, "steps": 0})
            row["tests" if is_test_output(output) else "product"] += float(seconds)
            row["steps"] += 1
    return tree, per_module, cpu, wall


def run_tests(tree, jobs, folders):
    listing = json.loads(subprocess.run(["ctest", "--test-dir", tree, "--show-only=json-v1"], check=True,
                                        capture_output=True, text=True).stdout)
    groups = {}
    for test in listing.get("tests", []):
        prefix = test["name"].split(".")[0]
        # The test program: the first word of the command in the tree (a GUI
        # test's command starts with its display launcher).
        command = [word for word in test.get("command") or [] if word.startswith(tree + os.sep)]
        program = os.path.relpath(command[0], tree) if command else ""
        groups.setdefault(prefix, module_of(program, folders))
    per_module = {}
    total_wall = 0.0
    for prefix, module in sorted(groups.items()):
        cpu, wall, _ = run_measured(["ctest", "--test-dir", tree, "-j", str(jobs), "-R", f"^{re.escape(prefix)}(\\.|$)"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        total_wall += wall
        row = per_module.setdefault(module, {"cpu": 0.0, "wall": 0.0})
        row["cpu"] += cpu
        row["wall"] += wall
    return per_module, total_wall


def main(argv):
    if len(argv) > 2 and argv[1] == "--launch":
        return launch(argv[2], argv[3:])
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--dir", default=os.path.join(TOP, "build-times"))
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--skip-tests", action="store_true")
    args, args.cmake = parser.parse_known_args(argv[1:])
    wrong = [word for word in args.cmake if not word.startswith("-D")]
    if wrong:
        parser.error(f"only cmake options (-DNAME=VALUE) may follow: {' '.join(wrong)}")
    folders = list(check_layering.read_modules(os.path.join(TOP, "cmake", "modules.txt")))

    tree, built, build_cpu, build_wall = build(args, folders)
    tested, test_wall = ({}, 0.0) if args.skip_tests else run_tests(tree, args.jobs, folders)

    print("| module | build CPU s (product) | build CPU s (tests, tools) | test run CPU s | test run wall s |")
    print("|---|---:|---:|---:|---:|")
    totals = [0.0, 0.0, 0.0, 0.0]
    for module in [m for m in folders + ["(tree)"] if m in built or m in tested]:
        b = built.get(module, {"product": 0.0, "tests": 0.0})
        t = tested.get(module, {"cpu": 0.0, "wall": 0.0})
        print(f"| {module} | {b['product']:.1f} | {b['tests']:.1f} | {t['cpu']:.1f} | {t['wall']:.1f} |")
        totals = [totals[0] + b["product"], totals[1] + b["tests"], totals[2] + t["cpu"], totals[3] + t["wall"]]
    print(f"| total | {totals[0]:.1f} | {totals[1]:.1f} | {totals[2]:.1f} | {totals[3]:.1f} |")
    print()
    print(f"clean build: {build_cpu:.0f} s CPU (compiles and links: {totals[0] + totals[1]:.0f} s), "
          f"{build_wall:.0f} s wall at -j{args.jobs}")
    if not args.skip_tests:
        print(f"test run: {totals[2]:.0f} s CPU, {test_wall:.0f} s wall (module by module, -j{args.jobs})")
    print(f"on 2 cores the whole takes at least {(build_cpu + totals[2]) / 2 / 60:.1f} min")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
