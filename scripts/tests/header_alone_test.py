"""Tests of scripts/header_alone.py on small trees of headers, with the real compiler."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import header_alone  # noqa: E402

COMPILER = shutil.which("g++") or "/usr/bin/g++"

# A project header that brings every header of the smallest prefix.
BASE = "".join(f"#include <{h}>\n" for h in header_alone.STREAMS) + "inline int base_value() { return 1; }\n"


class HeaderAlone(unittest.TestCase):
    def tree(self, files):
        top = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, top)
        for path, text in files.items():
            full = os.path.join(top, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        return top

    def check(self, top, header):
        """The launcher's status for the unit of one header of the tree, and whether the unit was marked done."""
        unit = os.path.join(top, "units", header.replace("/", "_") + ".cpp")
        os.makedirs(os.path.dirname(unit), exist_ok=True)
        with open(unit, "w", encoding="utf-8") as f:
            f.write(f'#include "{header}"\n')
        out = unit + ".o"
        command = [COMPILER, "-std=c++20", "-Wall", "-Wextra", "-I" + top, "-MD", "-MT", out, "-MF", out + ".d",
                   "-o", out, "-c", unit]
        status = subprocess.call([sys.executable, header_alone.__file__, os.path.join(top, "prefixes"), *command],
                                 stderr=subprocess.DEVNULL)
        return status, os.path.exists(out)

    def test_the_prefix_holds_only_what_the_header_brings(self):
        cases = [
            # (what, external headers the includes bring, the prefix taken)
            ("nothing of a prefix", {"cstdint"}, None),
            ("one header, a small prefix", {"string", "cstdint"}, "string"),
            ("the streams whole", set(header_alone.STREAMS), "streams"),
            ("the streams short of one", set(header_alone.STREAMS) - {"limits"}, "string"),
            ("more than the streams, short of the next", set(header_alone.STREAMS) | {"vector", "map"}, "streams"),
            ("the toolkit's panel: the largest", set(header_alone.CORE) | {"wx/panel.h"}, "wx-panel"),
        ]
        for what, external, expected in cases:
            with self.subTest(what):
                chosen = header_alone.choose_prefix(external)
                self.assertEqual(chosen[0] if chosen else None, expected)

    def test_the_external_headers_are_those_the_project_includes_bring(self):
        top = self.tree({
            "a/one.h": '#include "a/two.h"\n#include <vector>\n#if defined(X)\n#include <thread>\n#endif\n',
            "a/two.h": '#include "three.h"\n#include <string>\n',
            "a/three.h": "#include <map>\n",
        })
        found = header_alone.external_headers(os.path.join(top, "a/one.h"), [top])
        self.assertEqual(found, {"vector", "string", "map"}, "an include inside #if counts as absent")

    def test_a_header_is_still_checked_alone_after_its_prefix(self):
        top = self.tree({
            "lib/base.h": BASE,
            "lib/good.h": '#include "lib/base.h"\ninline std::string good() { return std::string(1, char(base_value())); }\n',
            # std::vector is in no prefix the header's includes bring whole.
            "lib/leaning.h": '#include "lib/base.h"\ninline std::vector<int> leaning() { return {base_value()}; }\n',
            "lib/broken.h": '#include "lib/base.h"\ninline int broken() { return undeclared(); }\n',
        })
        self.assertEqual(self.check(top, "lib/good.h"), (0, True))
        self.assertTrue(os.listdir(os.path.join(top, "prefixes")), "a prefix was built")
        self.assertNotEqual(self.check(top, "lib/leaning.h")[0], 0, "a header that leans on an include it lacks")
        self.assertEqual(self.check(top, "lib/broken.h"), (1, False))


if __name__ == "__main__":
    unittest.main()
