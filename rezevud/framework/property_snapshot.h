// What the property pages have in common besides their windows: the
// comparison of an owner's snapshot with a page's, the messages a page's
// check gives, and the (text, value) items of its choice lists. The pages
// call these and the tests call them directly.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "foundation/xml.h"

#include <functional>
#include <vector>

namespace Tev::Rezevud {

// One message of a page's check: its text id in the owner's string section
// and the text, placeholders filled.
struct PageMessage {
    uint4 id;
    StrAsc text;
};
using PageMessages = std::vector<PageMessage>;

// One item of a choice list.
struct ChoiceItem {
    StrAsc text;
    int4 value;
};
using ChoiceItems = std::vector<ChoiceItem>;

// The position of the first item carrying the value, or -1 (no selection).
int4 find_choice(const ChoiceItems& items, int4 value);

// Whether two values of one attribute mean the same (called with the
// attribute's name; null: exact text).
using SameValue = std::function<bool(const StrUni& attribute, const StrUni& a, const StrUni& b)>;

// Whether edited changes current: an attribute of edited that current lacks
// or holds otherwise, and the n-th child of a name in edited compared the
// same way with the n-th child of that name in current (missing there: a
// change). What current holds beyond edited is not looked at. The walk keeps
// its own stack.
bool snapshot_changes(const Xml::Element& current, const Xml::Element& edited, const SameValue& same = nullptr);

} // namespace Tev::Rezevud
