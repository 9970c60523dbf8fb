"""The map peer of kv9_plan_bench: Python's ElementTree building the
network map the planner exports, element by element, from the same
document, with the builder of kvx700_summary_etree.py, in one process that
stays up for the whole run (so it runs warm).

    "load MAP" parses the map file untimed into its elements' values
        ("load N", N the elements);
    "build" builds the tree anew and writes it as indented text, as ours is
        written, and answers with the seconds ("build S").
"""

import os
import sys
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'kvx700', 'bench'))
from kvx700_summary_etree import build  # noqa: E402


def values_of(element):
    return [element.tag, dict(element.attrib), element.text or '', [values_of(child) for child in element]]


def count(node):
    return 1 + sum(count(child) for child in node[3])


def main():
    document = None
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "load":
            document = values_of(ET.parse(words[1]).getroot())
            print("load", count(document), flush=True)
            continue
        start = time.perf_counter()
        tree = build(document)
        ET.indent(tree)
        size = len(ET.tostring(tree, encoding="utf-8"))
        seconds = time.perf_counter() - start
        print("build", seconds, size, flush=True)


if __name__ == "__main__":
    main()
