"""The peer of branch_bench: builds a server's network-map branch with
ElementTree from the route list the bench writes, finding each hop's element
in a dictionary by (lower-cased name, type).

Lines on standard input:
  load FILE   reads the route list (JSON: [[first, last, cost, links,
              [[name, type, [[id, text], ...]], ...]], ...], each route's
              elements from the server outwards); answers "loaded N"
  build       builds the branch; answers "build SECONDS DEVICES SETTINGS"
"""
import json
import sys
import time
import xml.etree.ElementTree as ET


def build(routes):
    # A route goes when one at or after it joins the same ends more
    # cheaply; the rest by link count, stably.
    cheapest = {}
    kept = []
    for position in range(len(routes) - 1, -1, -1):
        first, last, cost = routes[position][0], routes[position][1], routes[position][2]
        ends = (first, last) if first <= last else (last, first)
        best = cheapest.get(ends)
        if best is not None and best < cost:
            continue
        cheapest[ends] = cost
        kept.append(position)
    kept.reverse()
    kept.sort(key=lambda position: routes[position][3])
    root = ET.Element("network-map")
    index = {}
    for position in kept:
        parent = root
        for name, kind, settings in routes[position][4]:
            key = (name.lower(), kind)
            element = index.get(key)
            if element is None:
                element = ET.SubElement(parent, "device", name=name, type=kind)
                holder = ET.SubElement(element, "settings")
                for number, text in settings:
                    ET.SubElement(holder, "setting", id=number).text = text
                index[key] = element
            parent = element
    return root


def main():
    routes = []
    for line in sys.stdin:
        words = line.split(None, 1)
        if not words:
            continue
        if words[0] == "load":
            with open(words[1].strip(), encoding="utf-8") as f:
                routes = json.load(f)
            print("loaded", len(routes), flush=True)
        elif words[0] == "build":
            start = time.perf_counter()
            root = build(routes)
            seconds = time.perf_counter() - start
            devices = sum(1 for _ in root.iter("device"))
            settings = sum(1 for _ in root.iter("setting"))
            print("build", repr(seconds), devices, settings, flush=True)


if __name__ == "__main__":
    main()
