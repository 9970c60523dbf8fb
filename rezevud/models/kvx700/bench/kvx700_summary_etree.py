"""The peer of kvx700_summary_bench: Python's ElementTree building the same
documents (each datalogger's configuration summary and the network map
with every datalogger's element) from a dump of their values, in one
process that stays up for the whole run (so it runs warm).

    "load DUMP" reads the dump (a JSON list of documents, each element as
        [name, {attribute: value}, text, [children]]) untimed ("load N");
    "build" builds every document's tree and writes it as indented text,
        as ours are written, and answers with the seconds ("build S").
"""

import json
import sys
import time
import xml.etree.ElementTree as ET


def build(node, parent=None):
    name, attributes, text, children = node
    element = ET.Element(name, attributes) if parent is None else ET.SubElement(parent, name, attributes)
    if text:
        element.text = text
    for child in children:
        build(child, element)
    return element


def main():
    documents = []
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "load":
            with open(words[1], encoding="utf-8") as dump:
                documents = json.load(dump)
            print("load", len(documents), flush=True)
            continue
        start = time.perf_counter()
        size = 0
        for document in documents:
            tree = build(document)
            ET.indent(tree)
            size += len(ET.tostring(tree, encoding="utf-8"))
        seconds = time.perf_counter() - start
        print("build", seconds, size, flush=True)


if __name__ == "__main__":
    main()
