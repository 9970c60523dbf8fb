// Where the XML tree reader found each element of a document: the byte
// offsets, from where it started reading, of the "<" of the element's start
// tag and of the ">" that ends the element. The string projects copy and
// exchange elements byte for byte by them. Kept beside the tree rather than
// in each element: no other reader of documents pays for them.
#pragma once

#include "foundation/int_types.h"
#include "foundation/xml.h"

#include <istream>
#include <unordered_map>

namespace Tev::Xml {

struct ElementSpan {
    int8 first = -1;
    int8 last = -1;
};

using ElementSpans = std::unordered_map<const Element*, ElementSpan>;

// Element::input, noting the span of every element read into spans
// (emptied first). On a failure the spans of what was read stay; an
// element whose end was not reached has last -1.
void input_with_spans(Element& root, std::istream& in, ElementSpans& spans);

} // namespace Tev::Xml
