"""The peer of plan_file_bench: Python's zipfile and ElementTree opening the
same plan file, in one process that stays up for the whole run (so it runs
warm). Each line read, "open PLAN" or "parse DOCUMENT", is done once and
answered with "open S" or "parse S", its seconds. "open" reads every entry
and parses "model.xml"; Python's standard library decodes no JPEG, so the
picture is only read. "parse" parses the plan's document alone.
"""

import sys
import time
import xml.etree.ElementTree as ET
import zipfile


def open_plan(path):
    with zipfile.ZipFile(path) as archive:
        for name in archive.namelist():
            data = archive.read(name)
            if name == "model.xml":
                ET.fromstring(data)


def parse_document(path):
    with open(path, "rb") as document:
        ET.fromstring(document.read())


def main():
    for line in sys.stdin:
        kind, _, path = line.rstrip("\n").partition(" ")
        work = open_plan if kind == "open" else parse_document
        start = time.perf_counter()
        work(path)
        print(kind, time.perf_counter() - start, flush=True)


if __name__ == "__main__":
    main()
