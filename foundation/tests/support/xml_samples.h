// Helpers that the XML tests share: exact text comparison, random trees for
// round trips, and the dump format of the Python peers (texts as code points
// in hexadecimal).
#pragma once

#include "foundation/xml.h"

#include <random>
#include <string>
#include <vector>

namespace Tev::Testing::XmlSamples {

// UTF-8 literal text.
StrUni U(const char* utf8);
// Every unit, zero units included.
StrUni S(const std::u16string& units);
// Exact UTF-8 (surrogate pairs joined), since StrUni's == ignores case.
std::string utf8(const StrUni& text);
// Code points in hexadecimal separated by spaces, as the peers write them.
std::string hex(const StrUni& text);

// A tree of up to depth levels below the root: names with letters beyond
// ASCII, attribute values and leaf texts from a pool of markup characters,
// line ends, "]]>", characters beyond U+FFFF; some leaves flagged as CDATA.
SharedPtr<Xml::Element> random_tree(std::mt19937& rng, int depth);

// The tree as peers/xml_tree_dump.py dumps what ElementTree reads.
void dump_tree(const Xml::Element& e, int depth, std::vector<std::string>& out);

} // namespace Tev::Testing::XmlSamples
