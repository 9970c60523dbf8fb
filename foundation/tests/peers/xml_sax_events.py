"""Reads XML files with Python's xml.sax (namespaces on) and prints the events
that the system's event parser reports for them, one per line, every text as
its code points in hexadecimal:
  1 <namespace> | <name>                                 start of an element
  2 <namespace> | <name> | <attr namespace> | <attr name> | <value>
  3 <namespace> | <name> | <text>                        end of an element
  4 <namespace> | <name> | <text>                        end of the root
The event parser's own rules are applied on top of what xml.sax reports: an
attribute without a prefix takes the default namespace in scope, and the text
of an end event is the text since the previous event, with the white space
that starts each run of text between two pieces of markup left out (a CDATA
section and the text after it form one run). Each file starts with
"FILE <index>"; a file that does not parse gives "ERROR <message>"."""

import sys
import xml.sax
from xml.sax.handler import ContentHandler, LexicalHandler, feature_namespaces, property_lexical_handler

SPACE = " \t\n\r\x0b\x0c"


def hexs(text):
    return " ".join("%x" % ord(c) for c in (text or ""))


class Handler(ContentHandler, LexicalHandler):
    def __init__(self, out):
        super().__init__()
        self.out = out
        self.text = ""      # text since the previous event
        self.run = ""       # the run of text being collected
        self.keep = False   # the run keeps its leading white space
        self.depth = 0
        self.mappings = {}  # prefix -> stack of URIs

    def flush(self):
        self.text += self.run if self.keep else self.run.lstrip(SPACE)
        self.run = ""
        self.keep = False

    def event(self, code, *fields):
        self.out.append(("%d " % code) + " | ".join(hexs(f) for f in fields))
        self.text = ""

    def startPrefixMapping(self, prefix, uri):
        self.mappings.setdefault(prefix, []).append(uri or "")

    def endPrefixMapping(self, prefix):
        self.mappings[prefix].pop()

    def default_namespace(self):
        stack = self.mappings.get(None)
        return stack[-1] if stack else ""

    def startElementNS(self, name, qname, attrs):
        self.flush()
        ns, local = name
        self.event(1, ns, local)
        for (ans, aname) in attrs.getNames():
            value = attrs.getValue((ans, aname))
            if ans is None:
                ans = self.default_namespace()
            self.event(2, ns, local, ans, aname, value)
        self.depth += 1

    def endElementNS(self, name, qname):
        self.flush()
        self.depth -= 1
        ns, local = name
        self.event(4 if self.depth == 0 else 3, ns, local, self.text)

    def characters(self, content):
        self.run += content

    def processingInstruction(self, target, data):
        self.flush()

    def comment(self, content):
        self.flush()

    def startCDATA(self):
        self.flush()
        self.keep = True

    def endCDATA(self):
        pass


def main():
    out = []
    for index, path in enumerate(sys.argv[1:]):
        out.append("FILE %d" % index)
        handler = Handler(out)
        parser = xml.sax.make_parser()
        parser.setFeature(feature_namespaces, True)
        parser.setContentHandler(handler)
        parser.setProperty(property_lexical_handler, handler)
        try:
            parser.parse(path)
        except xml.sax.SAXException as e:
            out.append("ERROR %s" % e)
    sys.stdout.write("\n".join(out) + "\n")


main()
