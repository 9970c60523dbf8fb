"""The peer of plan_file_bench: Python's zipfile and ElementTree opening the
same plan file. Usage: plan_file_zip.py PLAN. Prints "open S": the seconds
of the best of five runs of reading every entry and parsing "model.xml".
Python's standard library decodes no JPEG, so the picture is only read.
With --parse DOCUMENT it parses the plan's document alone ("parse S").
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
    parse = sys.argv[1] == "--parse"
    path = sys.argv[-1]
    seconds = []
    for _ in range(5):
        start = time.perf_counter()
        if parse:
            parse_document(path)
        else:
            open_plan(path)
        seconds.append(time.perf_counter() - start)
    print("parse" if parse else "open", min(seconds))
    sys.stdout.flush()


if __name__ == "__main__":
    main()
