"""Dumps XML files as Python's ElementTree reads them, one line per item, so
that a test can compare the tree with its own reader's. Every text is written
as its code points in hexadecimal. For each file: "FILE <index>", then per
element "<depth> E <name>", its attributes sorted by name as
"<depth> A <name> = <value>", and for an element without children its text as
"<depth> T <text>". A file that does not parse gives "ERROR <message>"."""

import sys
import xml.etree.ElementTree as ET


def hexs(text):
    return " ".join("%x" % ord(c) for c in text)


def dump(element, depth, out):
    out.append("%d E %s" % (depth, hexs(element.tag)))
    for key in sorted(element.attrib):
        out.append("%d A %s = %s" % (depth, hexs(key), hexs(element.attrib[key])))
    if len(element) == 0:
        out.append("%d T %s" % (depth, hexs(element.text or "")))
    for child in element:
        dump(child, depth + 1, out)


def main():
    out = []
    for index, path in enumerate(sys.argv[1:]):
        out.append("FILE %d" % index)
        try:
            dump(ET.parse(path).getroot(), 0, out)
        except ET.ParseError as e:
            out.append("ERROR %s" % e)
    sys.stdout.write("\n".join(out) + "\n")


main()
