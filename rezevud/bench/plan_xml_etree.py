"""The peer of plan_xml_bench: Python's ElementTree on the same plan file.
Usage: plan_xml_etree.py PLAN OUT. Prints two lines, "parse S" and
"write S": the seconds of the best of five runs of ElementTree.parse of PLAN
and of ElementTree.write of the parsed tree to OUT.
"""

import sys
import time
import xml.etree.ElementTree as ET


def best(run, times=5):
    seconds = []
    for _ in range(times):
        start = time.perf_counter()
        run()
        seconds.append(time.perf_counter() - start)
    return min(seconds)


def main():
    plan, out = sys.argv[1], sys.argv[2]
    print("parse", best(lambda: ET.parse(plan)))
    tree = ET.parse(plan)
    print("write", best(lambda: tree.write(out, encoding="utf-8")))
    sys.stdout.flush()


if __name__ == "__main__":
    main()
