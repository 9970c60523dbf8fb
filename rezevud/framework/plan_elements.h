// Helpers of the plan's XML shared by the model, the stations, the devices
// and the links: moving a kept element into the document being written, and
// the errors of reading, which name the element and attribute at fault.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"

#include <stdexcept>

namespace Tev::Rezevud {

// What a device's read_xml throws when its element does not load as a whole
// (a part the model needs is missing): the station leaves the device out,
// with its links and activities, and the rest of the plan reads.
class DeviceNotLoaded : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Appends child to parent; an element that still belongs to another parent
// (the document written before) leaves it first, so it never has two.
void adopt_child(Xml::Element& parent, const SharedPtr<Xml::Element>& child);

// The first child named name (appended empty when missing), to be kept by
// the model as application data. Text of only white space beside children
// is dropped in it and below: the writer never writes it, but it would
// change the line ends of the next save.
SharedPtr<Xml::Element> take_kept_element(Xml::Element& parent, const char16_t* name);

// The text of a failed read: what, then the element and the attribute with
// its value, as in
//   No station exists with the specified identifier (element "link", attribute "station1-id" = "17")
StrAsc read_error_text(const StrAsc& what, const Xml::Element& element, const char16_t* attribute);

// The same without an attribute: what, then (element "name").
StrAsc read_error_text(const StrAsc& what, const Xml::Element& element);

// A failure inside a device's element (or at its end of a link) names the
// device as well: what, then
//   of the device "station:device"
StrAsc read_error_in_device(const char* what, const StrAsc& station, const StrAsc& device);
// And one of a station's own attributes the station: of the station "name".
StrAsc read_error_in_station(const char* what, const StrAsc& station);

// The first child named name; a missing one fails with
//   Specified element does not exist: "name" (element "parent")
Xml::Element& required_child(Xml::Element& parent, const char16_t* name);

// Attributes that must be there and parse; a failure names the element and
// the attribute (read_error_text).
// A missing number fails as one that does not read (the element's getters
// would read it as 0).
uint4 required_uint4(Xml::Element& element, const char16_t* attribute);
int4 required_int4(Xml::Element& element, const char16_t* attribute);
bool required_bool(Xml::Element& element, const char16_t* attribute);
double required_double(Xml::Element& element, const char16_t* attribute);

// An attribute's text as UTF-8, empty when absent; unlike the element's
// getter it adds nothing to the element.
StrAsc attribute_text(const Xml::Element& element, const char16_t* attribute);

} // namespace Tev::Rezevud
