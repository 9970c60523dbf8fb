"""The peer of plan_xml_bench and kvx700_plan_bench: Python's ElementTree
on the same plan file, in one process that stays up for the whole run (so
it runs warm). Each line read is done once and answered with its seconds:
"parse PLAN" times ElementTree.parse of PLAN ("parse S"); "write PLAN OUT"
parses PLAN untimed and times ElementTree.write of the tree to OUT
("write S"). A tree is freed after its timing, as ours are.
"""

import sys
import time
import xml.etree.ElementTree as ET


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "parse":
            start = time.perf_counter()
            tree = ET.parse(words[1])
            seconds = time.perf_counter() - start
        else:
            tree = ET.parse(words[1])
            start = time.perf_counter()
            tree.write(words[2], encoding="utf-8")
            seconds = time.perf_counter() - start
        del tree
        print(words[0], seconds, flush=True)


if __name__ == "__main__":
    main()
