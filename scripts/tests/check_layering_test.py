"""Tests of scripts/check_layering.py on small trees made for each case."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import check_layering  # noqa: E402

MODULES = """\
platform                      [system]
testsupport                   [system, tests-only]
foundation      platform
transport       foundation
gui/core        foundation
gui             gui/core
testsupport/gui gui           [tests-only]
apps/tool/core  gui/core
apps/tool/score gui/core
"""

# Every module with one header, so that includes have something to find.
BASE = {
    "platform/clock.h": "",
    "testsupport/temp_dir.h": "",
    "testsupport/gui/harness.h": '#include "gui/frame.h"\n#include "testsupport/temp_dir.h"\n',
    "foundation/strings.h": '#include "platform/clock.h"\n',
    "foundation/tests/support/samples.h": "",
    "transport/socket.h": '#include "foundation/strings.h"\n',
    "gui/frame.h": "",
    "gui/core/rules.h": "",
    "apps/tool/core/rules.h": "",
    "apps/tool/score/rules.h": "",
}

# The map's table, a line for each module of MODULES.
MAP_ROWS = ["platform/", "testsupport/", "foundation/", "transport/", "gui/core/", "gui/", "testsupport/gui/",
            "apps/tool/core/", "apps/tool/score/"]


def map_text(rows=MAP_ROWS):
    lines = ["# Map", "", "## Modules", "", "| module | what for | detail |", "|---|---|---|"]
    lines += [f"| `{row}` | something | `{row}README.md` |" for row in rows]
    return "\n".join(lines + ["", "## Roads", "", "| `apps/` | not a row of the table |", ""])


def make_tree(test, files, modules=MODULES):
    top = tempfile.mkdtemp()
    test.addCleanup(shutil.rmtree, top)
    for path, text in {"cmake/modules.txt": modules, "docs/architecture.md": map_text(), **BASE, **files}.items():
        if text is None:
            continue
        full = os.path.join(top, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return top


def check_cases(test, check, cases):
    """Runs the check on the base tree with each case's files: the faults are those expected, each starting
    with its text."""
    for case, files, expected in cases:
        with test.subTest(case):
            faults = check(make_tree(test, files))
            test.assertEqual(len(faults), len(expected), "\n".join(faults))
            for fault, start in zip(sorted(faults), sorted(expected)):
                test.assertTrue(fault.startswith(start), f"{fault!r} does not start with {start!r}")


class Layering(unittest.TestCase):
    # (case, files added to the base tree, the faults expected as "path:line: start of text")
    CASES = [
        ("the base tree is clean", {}, []),
        ("a module includes one it uses through another",
         {"transport/a.cpp": '#include "platform/clock.h"\n'}, []),
        ("a module includes one it does not use",
         {"foundation/a.cpp": '\n#include "transport/socket.h"\n'},
         ["foundation/a.cpp:2: includes transport/socket.h, but foundation does not use transport"]),
        ("a sibling module is out of reach",
         {"gui/a.cpp": '#include "transport/socket.h"\n'},
         ["gui/a.cpp:1: includes transport/socket.h, but gui does not use transport"]),
        ("tests keep to the layering too",
         {"foundation/tests/a_test.cpp": '#include "transport/socket.h"\n'},
         ["foundation/tests/a_test.cpp:1: includes transport/socket.h, but foundation does not use transport"]),
        ("tests include the test helpers and those of modules they use",
         {"transport/tests/a_test.cpp": '#include "testsupport/temp_dir.h"\n'
                                         '#include "foundation/tests/support/samples.h"\n'
                                         '#include "support/local.h"\n',
          "transport/tests/support/local.h": ""}, []),
        ("fuzzing entry points use the test helpers as tests do",
         {"foundation/fuzz/a_fuzz.cpp": '#include "testsupport/temp_dir.h"\n'
                                        '#include "foundation/tests/support/samples.h"\n'
                                        "double a = strtod(s, nullptr);\n"}, []),
        ("benchmark programs use the test helpers as tests do",
         {"foundation/bench/a_bench.cpp": '#include "testsupport/bench_rates.h"\n'}, []),
        ("product code includes test helpers",
         {"foundation/a.cpp": '#include "testsupport/temp_dir.h"\n#include "foundation/tests/support/samples.h"\n'},
         ["foundation/a.cpp:1: product code includes the test helpers testsupport/temp_dir.h",
          "foundation/a.cpp:2: product code includes the test code foundation/tests/support/samples.h"]),
        ("a tests-only module built on a higher module",
         {"foundation/tests/a_test.cpp": '#include "testsupport/gui/harness.h"\n',
          "gui/tests/a_test.cpp": '#include "testsupport/gui/harness.h"\n'},
         ["foundation/tests/a_test.cpp:1: includes testsupport/gui/harness.h, but foundation does not use "
          "testsupport/gui"]),
        ("Linux-only headers stay in the modules marked system",
         {"platform/a.cpp": "#include <sys/epoll.h>\n#include <unistd.h>\n",
          "testsupport/a.cpp": "#include <pty.h>\n",
          "foundation/a.cpp": "#include <vector>\n#include <unistd.h>\n#include <netinet/in.h>\n#include <cstdio>\n",
          "foundation/tests/a_test.cpp": "#include <fcntl.h>\n"},
         ["foundation/a.cpp:2: Linux-only header <unistd.h>",
          "foundation/a.cpp:3: Linux-only header <netinet/in.h>",
          "foundation/tests/a_test.cpp:1: Linux-only header <fcntl.h>"]),
        ("the toolkit stays out of every core folder, its tests and benchmarks too",
         {"gui/core/a.cpp": "#include <wx/image.h>\n#include <vector>\n",
          "apps/tool/core/a.h": '#include "wx/string.h"\n',
          "apps/tool/core/tests/a_test.cpp": "#include <gtest/gtest.h>\n#include <wx/zipstrm.h>\n",
          "apps/tool/core/bench/a_bench.cpp": "#include <wx/init.h>\n",
          "apps/tool/core/b.cpp": "// #include <wx/image.h> is only a comment\n",
          "apps/tool/score/a.cpp": "#include <wx/image.h>\n",
          "gui/a.cpp": "#include <wx/frame.h>\n"},
         ["gui/core/a.cpp:1: the toolkit's <wx/image.h> in gui/core",
          "apps/tool/core/a.h:1: the toolkit's <wx/string.h> in apps/tool/core",
          "apps/tool/core/tests/a_test.cpp:2: the toolkit's <wx/zipstrm.h> in apps/tool/core",
          "apps/tool/core/bench/a_bench.cpp:1: the toolkit's <wx/init.h> in apps/tool/core"]),
        ("the toolkit reaches a core folder through another module's headers",
         {"foundation/pictures.h": "#include <wx/image.h>\n",
          "foundation/model.h": '#include "foundation/strings.h"\n#include "foundation/pictures.h"\n',
          "foundation/loop_a.h": '#include "foundation/loop_b.h"\n',
          "foundation/loop_b.h": '#include "foundation/loop_a.h"\n',
          "apps/tool/core/rules.cpp": '#include "gui/core/rules.h"\n#include "foundation/loop_a.h"\n'
                                      '#include "foundation/model.h"\n',
          "apps/tool/core/own.h": '#include "foundation/model.h"\n',
          "apps/tool/core/uses_own.cpp": '#include "apps/tool/core/own.h"\n',
          "apps/tool/core/tests/a_test.cpp": '#include "foundation/pictures.h"\n',
          "gui/core/b.h": '#include "foundation/pictures.h"\n',
          "apps/tool/score/a.cpp": '#include "foundation/model.h"\n'},
         ["apps/tool/core/rules.cpp:3: the toolkit reaches apps/tool/core",
          "apps/tool/core/own.h:1: the toolkit reaches apps/tool/core",
          "apps/tool/core/tests/a_test.cpp:1: the toolkit reaches apps/tool/core",
          "gui/core/b.h:1: the toolkit reaches gui/core"]),
        ("an include inside a comment is not an include",
         {"foundation/a.cpp": '/*\n#include "transport/socket.h"\n*/\n// #include <unistd.h>\n'}, []),
        ("locale-dependent readers in product code",
         {"foundation/a.cpp": "double a = strtod(s, nullptr);\n"
                              "double b = std::atof(s);\n"
                              "double c = std::stod(text);\n"
                              "// strtod( is fine in a comment\n"
                              'const char* d = "atof(x) in a text";\n'
                              "double e = my_strtod(s);\n"
                              "double f = Tev::str_to_double(s);\n",
          "foundation/tests/a_test.cpp": "double a = strtod(s, nullptr);\n"},
         ["foundation/a.cpp:1: strtod reads numbers", "foundation/a.cpp:2: atof reads numbers",
          "foundation/a.cpp:3: stod reads numbers"]),
        ("float formats of the printf family in product code",
         {"transport/a.cpp": 'std::snprintf(buf, sizeof buf, "%x\\r\\n", count);\n'
                             'std::snprintf(buf, sizeof buf,\n    "%.3f", value);\n'
                             'printf("100%% done %s\\n", name);\n'
                             'TEV_TRACE(http, "took %g s", seconds);\n'
                             'std::sscanf(text, "%lf", &value);\n'
                             'fprintf(out, "%-8.2e|%*G", a, 4, b);\n'},
         ["transport/a.cpp:2: snprintf with %.3f", "transport/a.cpp:5: TEV_TRACE with %g",
          "transport/a.cpp:6: sscanf with %lf", "transport/a.cpp:7: fprintf with %-8.2e"]),
        ("a module whose line the map's table lost",
         {"docs/architecture.md": map_text([r for r in MAP_ROWS if r != "transport/"])},
         ["docs/architecture.md:1: module transport of cmake/modules.txt has no line"]),
        ("a line of the map's table for a module the list no longer holds",
         {"docs/architecture.md": map_text(MAP_ROWS + ["oldlib/"])},
         ["docs/architecture.md:16: oldlib is no module of cmake/modules.txt"]),
        ("a tree without its map", {"docs/architecture.md": None},
         ["docs/architecture.md:1: the map is missing"]),
        ("a map and module READMEs at their bounds",
         {"docs/architecture.md": map_text() + "x" * (20000 - len(map_text().encode())),
          "gui/README.md": "x" * 25000, "apps/README.md": "x" * 30000}, []),
        ("a map and a module README past their bounds",
         {"docs/architecture.md": map_text() + "x" * (20001 - len(map_text().encode())),
          "gui/core/README.md": "x" * 25001},
         ["docs/architecture.md:1: 20001 bytes, more than 20000", "gui/core/README.md:1: 25001 bytes, more than 25000"]),
        ("modules that the list forgot",
         {"apps/tool/CMakeLists.txt": "tev_module(tev_tool)\n", "apps/tool/main.cpp": ""},
         ["apps/tool/CMakeLists.txt:1: tev_module in a folder that cmake/modules.txt does not list",
          "apps/tool/main.cpp:1: source file outside every module"]),
    ]

    def test_cases(self):
        check_cases(self, check_layering.check, self.CASES)

    def test_the_way_to_the_toolkit_is_named(self):
        top = make_tree(self, {"foundation/pictures.h": "#include <wx/image.h>\n",
                               "foundation/model.h": '#include "pictures.h"\n',
                               "gui/core/a.cpp": '\n#include "foundation/model.h"\n'})
        self.assertEqual(check_layering.check(top),
                         ["gui/core/a.cpp:2: the toolkit reaches gui/core, which stays without the toolkit, through "
                          "foundation/model.h -> foundation/pictures.h -> <wx/image.h> (keep the toolkit's types out "
                          "of that header)"])

    def test_list_errors(self):
        for case, modules, message in [
            ("a use of a module listed below", "a  b\nb\n", "'a' uses 'b', which is not listed above it"),
            ("a module listed twice", "a\na\n", "'a' is listed twice"),
            ("an unknown mark", "a  [sytem]\n", "unknown mark sytem"),
        ]:
            with self.subTest(case):
                with self.assertRaises(check_layering.ListError) as raised:
                    check_layering.check(make_tree(self, {}, modules=modules))
                self.assertIn(message, str(raised.exception))

    def test_build_folders_are_not_read(self):
        top = make_tree(self, {"build-x/CMakeCache.txt": "", "build-x/gen/a.cpp": "#include <unistd.h>\n"})
        self.assertEqual(check_layering.check(top), [])


if __name__ == "__main__":
    unittest.main()
