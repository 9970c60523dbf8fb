#!/usr/bin/env python3
"""Checks that the tree keeps to its layering (cmake/modules.txt).

    scripts/check_layering.py [source folder]

Reports, one line each as "file:line: what":
  - an include of a header outside the including module's reach: its own
    headers and those of the modules it uses, directly or through others;
    tests also reach the tests-only modules built on that reach and the test
    helpers (tests/) of the modules they reach; a module's fuzzing entry
    points (fuzz/), benchmark programs (bench/) and developer tools (tools/)
    count as tests;
  - product code that includes test code;
  - a Linux-only system header in a module not marked "system";
  - a header of the toolkit (<wx/...>) in a module whose folder is a core/
    folder (its tests, fuzzing entry points and benchmarks too): the rules
    there stay without windows; the includes are followed through the
    headers of the tree, so a header of another module that needs the
    toolkit is reported where a core file includes it, with the way it
    reaches the toolkit;
  - a locale-dependent C number conversion in product code (strtod, atof,
    strtof and their kin, printf- or scanf-style %f/%g/%e/%a formats): number
    text goes through foundation/number_format.h instead;
  - a source file or a tev_module() outside every listed module;
  - a listed module without its line in the table of docs/architecture.md
    (the map), or a line there for a folder the list does not hold;
  - a map longer than 20,000 bytes, or a module's README.md longer than
    25,000: each is read in one sitting, so what grows past it moves to the
    README of the sub-folder it tells of.
Exits 1 when anything was reported, 2 when the module list cannot be read.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".ipp")

# Headers that exist only on Linux (or POSIX systems): what the platform layer
# is there to hide.
LINUX_HEADERS = {
    "aio.h", "alloca.h", "byteswap.h", "cpio.h", "crypt.h", "dirent.h", "dlfcn.h", "elf.h", "endian.h",
    "err.h", "error.h", "execinfo.h", "fcntl.h", "features.h", "fnmatch.h", "ftw.h", "glob.h", "grp.h",
    "iconv.h", "ifaddrs.h", "langinfo.h", "libgen.h", "link.h", "malloc.h", "mntent.h", "mqueue.h",
    "netdb.h", "nl_types.h", "poll.h", "pthread.h", "pty.h", "pwd.h", "regex.h", "sched.h", "semaphore.h",
    "shadow.h", "spawn.h", "strings.h", "syslog.h", "tar.h", "termio.h", "termios.h", "ucontext.h",
    "ulimit.h", "unistd.h", "utime.h", "utmp.h", "utmpx.h", "wordexp.h", "xlocale.h",
}
LINUX_HEADER_FOLDERS = ("sys/", "linux/", "asm/", "asm-generic/", "bits/", "gnu/", "net/", "netinet/",
                        "netpacket/", "arpa/", "scsi/", "mtd/", "sound/", "X11/", "gtk/", "gdk/", "glib/")

LOCALE_CONVERSIONS = re.compile(r"(?<![\w.>:])(?:std::)?(strtod|strtof|strtold|atof|stod|stof|stold)\s*\(")
FORMAT_FUNCTIONS = re.compile(
    r"(?<![\w.>:])(?:std::)?(printf|fprintf|sprintf|snprintf|dprintf|asprintf|vprintf|vfprintf|vsprintf|"
    r"vsnprintf|vdprintf|vasprintf|scanf|fscanf|sscanf|vscanf|vfscanf|vsscanf|wprintf|fwprintf|swprintf|"
    r"trace|TEV_TRACE)\s*\(")
FLOAT_CONVERSION = re.compile(r"%[-+ #0']*(?:\*|\d+\$?)?(?:\.(?:\*|\d+))?(?:hh|h|ll|l|L|q|j|z|t)?[fFeEgGaA]")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class ListError(Exception):
    pass


class Module:
    def __init__(self, folder, uses, marks):
        self.folder = folder
        self.uses = uses
        self.marks = marks
        self.closure = set()

    @property
    def tests_only(self):
        return "tests-only" in self.marks


def read_modules(path):
    """The modules of the list, in order, by folder."""
    modules = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            marks = set()
            bracket = re.fullmatch(r"([^\[]*)\[([^\]]*)\]", line)
            if bracket:
                line = bracket.group(1)
                marks = {m.strip() for m in bracket.group(2).split(",") if m.strip()}
            words = line.split()
            folder, uses = words[0].rstrip("/"), [w.rstrip("/") for w in words[1:]]
            if folder in modules:
                raise ListError(f"{path}:{number}: '{folder}' is listed twice")
            for used in uses:
                if used not in modules:
                    raise ListError(f"{path}:{number}: '{folder}' uses '{used}', which is not listed above it")
            unknown = marks - {"system", "tests-only", "unity"}
            if unknown:
                raise ListError(f"{path}:{number}: unknown mark {', '.join(sorted(unknown))}")
            module = Module(folder, uses, marks)
            for used in uses:
                module.closure |= {used} | modules[used].closure
            modules[folder] = module
    return modules


def module_of(path, modules):
    """The module a repository-relative path belongs to: the longest listed folder above it."""
    best = None
    for folder in modules:
        if (path + "/").startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def is_test_path(path, folder):
    """Whether a path inside a module's folder is test code (in its tests/, fuzz/ or bench/ folder, or a
    developer tool in tools/, which may build on the test helpers)."""
    return path[len(folder):].lstrip("/").split("/")[0] in ("tests", "fuzz", "bench", "tools")


def strip_comments(text, keep_strings=True):
    """The text with comments (and, unless kept, string and character literals) blanked; line ends stay."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            raw = re.match(r'R"([^(\s]*)\(', text[i - 1:i + 18]) if c == '"' and i > 0 and text[i - 1] == "R" else None
            if raw:
                end = text.find(")" + raw.group(1) + '"', i)
                j = n if end < 0 else end + len(raw.group(1)) + 2
            else:
                j = i + 1
                while j < n and text[j] != c and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                j = min(j + 1, n)
            literal = text[i:j]
            out.append(literal if keep_strings else c + re.sub(r"[^\n]", " ", literal[1:-1]) + c)
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def call_arguments(text, start):
    """The text from an opening parenthesis to its match."""
    depth, i = 0, start
    while i < len(text):
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < len(text) and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j
        elif c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                return text[start:i + 1]
        i += 1
    return text[start:]


def string_literals(text):
    return "".join(m.group(1) for m in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', text))


def locale_faults(text):
    """(line, what) for each locale-dependent number conversion in a source text."""
    faults = []
    code = strip_comments(text, keep_strings=False)
    for m in LOCALE_CONVERSIONS.finditer(code):
        line = code.count("\n", 0, m.start()) + 1
        faults.append((line, f"{m.group(1)} reads numbers in the process locale; "
                             "use Tev::str_to_double (foundation/number_format.h)"))
    with_strings = strip_comments(text, keep_strings=True)
    for m in FORMAT_FUNCTIONS.finditer(with_strings):
        arguments = call_arguments(with_strings, m.end() - 1)
        formats = string_literals(arguments).replace("%%", "")
        conversion = FLOAT_CONVERSION.search(formats)
        if conversion:
            line = with_strings.count("\n", 0, m.start()) + 1
            faults.append((line, f"{m.group(1)} with {conversion.group(0)} writes numbers in the process locale; "
                                 "use Tev::float_to_stream (foundation/number_format.h)"))
    return faults


def is_linux_header(name):
    return name in LINUX_HEADERS or name.startswith(LINUX_HEADER_FOLDERS)


def is_core_module(folder):
    """Whether a module is a core/ folder: rules, state machines and texts without the toolkit."""
    return folder.split("/")[-1] == "core"


def is_toolkit_header(name):
    return name.startswith("wx/")


def resolve_include(top, path, name):
    """The repository-relative path a quoted include names (beside the including file, else from the root);
    None when neither is a file of the tree."""
    for base in (os.path.dirname(path), ""):
        candidate = os.path.normpath(os.path.join(base, name)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(top, candidate)):
            return candidate
    return None


def includes_of(top, path):
    """(line, kind, name) of each include of a file, comments left out."""
    with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
        code = strip_comments(f.read(), keep_strings=True)
    found = []
    for number, line in enumerate(code.split("\n"), 1):
        m = INCLUDE.match(line)
        if m:
            found.append((number, m.group(1), m.group(2)))
    return found


class ToolkitReach:
    """Whether a file of the tree reaches a toolkit header through its includes, and how: the headers of the
    way, ending in the toolkit's; each file is read once."""

    def __init__(self, top):
        self.top = top
        self.ways = {}

    def way(self, path):
        if path in self.ways:
            return self.ways[path]
        self.ways[path] = None   # a file on the way to itself adds nothing
        found = None
        for _, kind, name in includes_of(self.top, path):
            if is_toolkit_header(name):
                found = [f"<{name}>"]
                break
            target = resolve_include(self.top, path, name) if kind == '"' else None
            if target is not None:
                further = self.way(target)
                if further is not None:
                    found = [target] + further
                    break
        self.ways[path] = found
        return found


def skipped_folder(root, name):
    path = os.path.join(root, name)
    return name.startswith(".") or os.path.exists(os.path.join(path, "CMakeCache.txt"))


def check(top):
    """The faults of the tree at top, as "path:line: what" lines."""
    modules = read_modules(os.path.join(top, "cmake", "modules.txt"))
    faults = []
    reach_of_toolkit = ToolkitReach(top)
    for root, dirs, files in os.walk(top):
        dirs[:] = sorted(d for d in dirs if not skipped_folder(root, d))
        for name in sorted(files):
            path = os.path.relpath(os.path.join(root, name), top).replace(os.sep, "/")
            folder = module_of(path, modules)
            if name == "CMakeLists.txt":
                with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
                    if folder != os.path.dirname(path) and re.search(r"^\s*tev_module\s*\(", f.read(), re.M):
                        faults.append(f"{path}:1: tev_module in a folder that cmake/modules.txt does not list")
            elif name.endswith(SOURCE_SUFFIXES):
                if folder is None:
                    faults.append(f"{path}:1: source file outside every module of cmake/modules.txt")
                else:
                    faults += check_file(top, path, modules[folder], modules, reach_of_toolkit)
    return faults + map_faults(top, modules) + size_faults(top, modules)


MAP = "docs/architecture.md"
MAP_MAX_BYTES = 20000
README_MAX_BYTES = 25000


def size_faults(top, modules):
    """The map and the module READMEs that are too long to read in one sitting."""
    bounds = [(MAP, MAP_MAX_BYTES)] + [(f"{folder}/README.md", README_MAX_BYTES) for folder in modules]
    faults = []
    for path, most in bounds:
        full = os.path.join(top, path)
        size = os.path.getsize(full) if os.path.isfile(full) else 0
        if size > most:
            faults.append(f"{path}:1: {size} bytes, more than {most}: shorten it, or move what one sub-folder "
                          "holds to that folder's README.md")
    return faults
MAP_TABLE_HEADING = "## Modules"
MAP_ROW = re.compile(r"^\|\s*`([^`|]+)`\s*\|")


def map_faults(top, modules):
    """The faults of the map's module table: every listed module has a line, and every line is a module."""
    path = os.path.join(top, MAP)
    if not os.path.isfile(path):
        return [f"{MAP}:1: the map is missing; it keeps a line for every module of cmake/modules.txt"]
    rows = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        in_table = False
        for number, line in enumerate(f, 1):
            if line.startswith("## "):
                in_table = line.rstrip() == MAP_TABLE_HEADING
                continue
            m = MAP_ROW.match(line) if in_table else None
            if m:
                rows.setdefault(m.group(1).strip().rstrip("/"), number)
    faults = [f"{MAP}:1: module {folder} of cmake/modules.txt has no line in the table under "
              f"'{MAP_TABLE_HEADING}'" for folder in modules if folder not in rows]
    faults += [f"{MAP}:{number}: {folder} is no module of cmake/modules.txt"
               for folder, number in rows.items() if folder not in modules]
    return faults


def reach(module, modules, for_tests):
    """The modules whose headers a module's product code (or its tests) may include."""
    allowed = {module.folder} | module.closure
    if for_tests:
        allowed |= {m.folder for m in modules.values()
                    if m.tests_only and all(u in allowed or modules[u].tests_only for u in m.closure)}
    return allowed


def check_file(top, path, module, modules, reach_of_toolkit=None):
    faults = []
    with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    test_code = module.tests_only or is_test_path(path, module.folder)
    allowed = reach(module, modules, test_code)
    core = is_core_module(module.folder)
    reach_of_toolkit = reach_of_toolkit or ToolkitReach(top)
    for number, kind, name in includes_of(top, path):
        if core and is_toolkit_header(name):
            faults.append(f"{path}:{number}: the toolkit's <{name}> in {module.folder}, which stays without "
                          "the toolkit (move what needs it beside the module)")
            continue
        target = resolve_include(top, path, name) if kind == '"' else None
        # A header of another module that needs the toolkit, where the way leaves the core module (its own
        # headers are reported where they include it).
        if core and target is not None and module_of(target, modules) != module.folder:
            way = reach_of_toolkit.way(target)
            if way is not None:
                faults.append(f"{path}:{number}: the toolkit reaches {module.folder}, which stays without the "
                              f"toolkit, through {' -> '.join([target] + way)} (keep the toolkit's types out of "
                              "that header)")
        if target is None:
            if "system" not in module.marks and is_linux_header(name):
                faults.append(f"{path}:{number}: Linux-only header <{name}> above the platform layer")
            continue
        owner = module_of(target, modules)
        if owner is None:
            faults.append(f"{path}:{number}: includes {target}, which belongs to no module")
        elif owner not in allowed:
            if modules[owner].tests_only and not test_code:
                faults.append(f"{path}:{number}: product code includes the test helpers {target}")
            else:
                faults.append(f"{path}:{number}: includes {target}, but {module.folder} does not use {owner}")
        elif is_test_path(target, owner) and not test_code:
            faults.append(f"{path}:{number}: product code includes the test code {target}")
    if not test_code:
        faults += [f"{path}:{line}: {what}" for line, what in locale_faults(text)]
    return faults


def run(check_tree, argv, summary):
    """Runs a check of the tree named on the command line (this one's by default): its faults on the output
    and a last line "N <summary>" when there are any; the exit code of the module's docstring."""
    top = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    try:
        faults = check_tree(top)
    except (ListError, OSError) as e:
        print(e, file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} {summary}", file=sys.stderr)
        return 1
    return 0


def main(argv):
    return run(check, argv, "layering fault(s); the module list is cmake/modules.txt")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
