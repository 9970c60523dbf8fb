#!/usr/bin/env python3
"""Compiles one header-alone unit (cmake/TevModule.cmake, tev_headers_alone).

    header_alone.py PCH_FOLDER COMPILER ARGUMENTS...

The compiler launcher of the header-alone units. A unit holds one include of
one header; what it costs is the parsing of the standard library and toolkit
headers that the header brings, the same ones for most units. So the unit is
checked syntax-only (nothing is emitted) after a precompiled prefix of those
headers, and the check stays that of the header alone: the prefix holds only
external headers (standard library, toolkit, GoogleTest) that the header's
own includes bring anyway, read from the includes of the project files it
includes, directly or through others (an include inside #if counts as
absent). A header that uses what none of its includes brings still fails.

The prefixes are built once per set of compiler options that may change what
they hold (project include folders and the tree's own TEV_ macros left out:
the prefixes' headers never read them; the external folders come as
-isystem), under PCH_FOLDER, and built again
when a header they hold has changed. The unit's object file is an empty file:
nothing links it. Exits with the compiler's status.
"""

import hashlib
import os
import re
import sys

# The prefixes, each with how many lines of headers it holds: a unit takes
# the largest that holds only headers its own includes bring. They were
# chosen over the tree's headers (greedily, by the lines of external headers
# saved over all units) and are kept as data: one a header no longer brings
# whole is simply not taken.
STREAMS = ["cstdint", "cstdio", "cstring", "istream", "limits", "new", "ostream", "stdexcept", "streambuf", "string",
           "string_view", "utility"]
CORE = STREAMS + ["atomic", "cstddef", "exception", "type_traits", "typeinfo"]
CONTAINERS = CORE + ["list", "map", "memory", "vector"]
CONTAINERS_TIMED = CONTAINERS + ["compare", "ctime"]
PREFIXES = [
    ("string", ["string"], 37824),
    ("functional", ["functional"], 48690),
    ("streams", STREAMS, 56370),
    ("core", CORE, 65234),
    ("streams-locale", STREAMS + ["locale", "map", "optional", "vector"], 75818),
    ("containers", CONTAINERS, 88383),
    ("core-functional", CORE + ["functional"], 89136),
    ("containers-functional", CONTAINERS + ["functional"], 104319),
    ("containers-more", CONTAINERS + ["array", "cmath", "compare", "ctime", "deque", "functional", "locale"], 122923),
    ("wx-gdicmn", ["wx/gdicmn.h"], 111894),
    ("wx-bitmap", ["wx/bitmap.h"], 125116),
    ("wx-window", ["wx/window.h"], 135066),
    ("gtest", ["gtest/gtest.h"], 135601),
    ("wx-panel", ["wx/panel.h"], 137652),
    ("gtest-containers", CONTAINERS + ["functional", "gtest/gtest.h"], 138439),
    ("wx-dialog", ["wx/dialog.h"], 139297),
    ("wx-image-containers", CONTAINERS_TIMED + ["wx/image.h"], 152740),
    ("wx-dialog-containers", CONTAINERS_TIMED + ["wx/dialog.h"], 167693),
    ("wx-panel-containers", CONTAINERS_TIMED + ["deque", "wx/panel.h"], 169582),
    ("wx-scrolled-containers", CONTAINERS_TIMED + ["deque", "initializer_list", "locale", "optional", "wx/scrolwin.h"],
     176728),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CONDITION = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b")


def includes_of(path):
    """The (quoted, name) includes of a file outside every #if."""
    found = []
    depth = 0
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
    except OSError:
        return found
    for line in lines:
        m = CONDITION.match(line)
        if m:
            depth += {"if": 1, "ifdef": 1, "ifndef": 1, "endif": -1}.get(m.group(1), 0)
            continue
        m = INCLUDE.match(line)
        if m and depth == 0:
            found.append((m.group(1) == '"', m.group(2)))
    return found


def external_headers(header, folders):
    """The external headers that a project header brings: those its own
    includes and those of the project files they reach name, that no project
    folder holds."""
    external = set()
    seen = set()
    stack = [header]
    while stack:
        path = stack.pop()
        if path in seen:
            continue
        seen.add(path)
        for quoted, name in includes_of(path):
            where = [os.path.join(folder, name) for folder in ([os.path.dirname(path)] if quoted else []) + folders]
            inside = next((p for p in where if os.path.isfile(p)), None)
            if inside is not None:
                stack.append(os.path.normpath(inside))
            else:
                external.add(name)
    return external


def choose_prefix(external):
    """The largest prefix that holds only headers the unit brings anyway, as (name, headers); None when none does."""
    fitting = [(lines, name, headers) for name, headers, lines in PREFIXES if set(headers) <= external]
    if not fitting:
        return None
    lines, name, headers = max(fitting)
    return name, headers


def split_command(command):
    """The compiler, its options that concern what the prefix holds, and the unit's own parts."""
    compiler, rest = command[0], command[1:]
    options = []
    unit = {"-o": None, "-c": None, "-MF": None, "-MT": None}
    project_folders = []
    i = 0
    while i < len(rest):
        word = rest[i]
        if word in unit and i + 1 < len(rest):
            unit[word] = rest[i + 1]
            i += 2
            continue
        if word == "-MD":
            i += 1
            continue
        if word.startswith("-I"):
            # The project's folders (the external ones come as -isystem).
            folder = word[2:] if len(word) > 2 else rest[i + 1]
            i += 1 if len(word) > 2 else 2
            project_folders.append(folder)
            continue
        if word.startswith("-DTEV_") or re.match(r'-D\w+="/', word):
            # The tree's own macros and the paths the tests are given: no
            # prefix's header reads them.
            i += 1
            continue
        options.append(word)
        i += 1
    return compiler, options, unit, project_folders


def stale(gch, deps):
    """Whether a header the prefix was built from is newer than it."""
    try:
        built = os.path.getmtime(gch)
        with open(deps, encoding="utf-8") as f:
            names = f.read().replace("\\\n", " ").split(":", 1)[1].split()
        return any(os.path.getmtime(name) > built for name in names if os.path.exists(name))
    except (OSError, IndexError):
        return True


def prefix_header(root, compiler, options, prefix):
    """The prefix's header, its precompiled form built (or built again) first."""
    name, headers = prefix
    if "gtest/gtest.h" not in headers:
        # GoogleTest's own macros concern only its headers: the product's
        # units and the tests' share the other prefixes.
        options = [o for o in options if not o.startswith("-DGTEST_")]
    key = hashlib.sha1("\0".join([compiler, name] + headers + options).encode()).hexdigest()[:16]
    folder = os.path.join(root, key)
    os.makedirs(folder, exist_ok=True)
    header = os.path.join(folder, name + ".h")
    gch = header + ".gch"
    deps = header + ".d"
    import fcntl  # noqa: E402  (only where a prefix is made)
    with open(os.path.join(folder, "lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.exists(header):
            with open(header + ".tmp", "w", encoding="utf-8") as f:
                f.write("".join(f"#include <{h}>\n" for h in headers))
            os.replace(header + ".tmp", header)
        if stale(gch, deps):
            part = gch + ".part"
            status = run([compiler, *options, "-x", "c++-header", header, "-o", part, "-MD", "-MF", deps,
                          "-MT", gch])
            if status != 0:
                return None
            os.replace(part, gch)
    return header


def run(command):
    """The command's exit status (a signal as 128 + its number)."""
    pid = os.posix_spawnp(command[0], command, os.environ)
    return os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]) % 256


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    root, command = argv[1], argv[2:]
    compiler, options, unit, folders = split_command(command)
    with open(unit["-c"], encoding="utf-8") as f:
        named = [name for quoted, name in (INCLUDE.match(line).groups() for line in f if INCLUDE.match(line))]
    header = next((os.path.join(folder, named[0]) for folder in folders
                   if named and os.path.isfile(os.path.join(folder, named[0]))), None)
    prefix = choose_prefix(external_headers(header, folders)) if header else None
    checked = list(command)
    if prefix is not None:
        made = prefix_header(root, compiler, options, prefix)
        if made is not None:
            checked += ["-include", made, "-Winvalid-pch"]
    checked.append("-fsyntax-only")
    status = run(checked)
    if status == 0 and unit["-o"]:
        with open(unit["-o"], "wb"):
            pass
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
