// The described constants of a datalogger program as the program constants
// page edits them: what a "constant" element of the description says (its
// kind, label, page, bounds, items and help), the value each kind of editor
// shows for the program's value text, and the value text it writes back for
// what the user entered. Value texts are the program's own syntax (a string
// between double quotes); entered and shown texts are UTF-8.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "foundation/xml.h"

#include <locale>
#include <vector>

namespace PanelProgramConstantsHelpers {

enum class ConstantKind { long_value, bool_value, float_value, ip_address, choice, string };

// "long", "bool", "float", "ipaddr", "choice" in any letter case; anything
// else (none too) edits as a string.
ConstantKind constant_kind(const StrAsc& type);

struct ChoiceItem {
    StrAsc value;   // written into the program
    StrAsc name;    // shown
};

struct ConstantDescription {
    StrAsc id;         // the declared name it describes (any letter case)
    StrAsc tab_name;   // its page's title
    StrAsc label;
    StrAsc type;
    ConstantKind kind = ConstantKind::string;
    int8 long_min = -2147483648LL;
    int8 long_max = 2147483647LL;
    double float_min = -3.4028234663852886e38;
    double float_max = 3.4028234663852886e38;
    int4 precision = 7;        // significant digits, 1 to 17
    uint4 length = 0;          // characters a string takes; 0: no limit
    bool as_string = false;    // a choice writes its value in double quotes
    std::vector<ChoiceItem> items;
    StrAsc description;        // HTML, or a page location when description_is_url
    bool description_is_url = false;
};

// Reads the element as far as it can: a bound, precision, length or
// as-string that does not read keeps its default, so one faulty attribute
// never costs the editors after it. Element and attribute names in any
// letter case.
ConstantDescription read_description(Tev::Xml::Element& element);

// What an editor made of an entry.
struct Entry {
    enum Outcome { accepted, refused, ignored };
    Outcome outcome = ignored;
    StrAsc value;     // accepted: the new value text
    StrAsc message;   // refused: why
};

// The value without one leading and one trailing double quote (each only
// when it is there).
StrAsc unquoted(const StrAsc& value);

// long: the value read as a decimal integer, 0 when it does not read.
int8 long_shown(const StrAsc& value);
Entry long_entry(int8 entered);
// The field's text is no whole number within the bounds (emptied, say):
// refused with text 6, the constant keeping its value.
Entry long_text_refused();

// bool: "true" and "false" in any letter case, else a decimal integer
// (non-zero is true, unreadable false). True writes -1, false 0.
bool bool_shown(const StrAsc& value);
Entry bool_entry(bool entered);

// float: the value read in the classic locale (0 when it does not read),
// shown with the description's precision in the given (the user's) locale.
double float_value(const StrAsc& value);
StrAsc float_shown(double value, int4 precision, const std::locale& locale);
// The entered text read in the given locale: refused with text 6 when the
// whole text is no number, an empty one included ("invalid floating point
// conversion", or "non-numeric string" for an infinity or NaN), 5 below min,
// 4 above max; else written with the precision in the classic locale.
Entry float_entry(const StrAsc& entered, const ConstantDescription& description, const std::locale& locale);

// ipaddr: the value without its quotes; an entry that is a complete dotted
// address is written normalised between double quotes, a partial one is
// ignored until it is complete (the field completes it when left).
Entry ip_entry(const StrAsc& entered);

// choice: an item's value is written bare, or with as_string between double
// quotes; a value that the declaration would not read back whole bare (white
// space outside quotes, an open quote, nothing) goes between quotes too, and
// a quote inside the quoted form is doubled, so that every item reads back
// as itself. A value holding a line break cannot stand in a declaration and
// is refused.
StrAsc choice_written(const ChoiceItem& item, bool as_string);
Entry choice_entry(const ChoiceItem& item, bool as_string);
// The item whose written form is the value, else the item whose value is
// the value's text (any letter case both times), -1 for none.
int4 choice_shown(const StrAsc& value, const std::vector<ChoiceItem>& items, bool as_string);
// A choice's value as text: a quoted value whose inner quotes are all
// doubled gives the inner text with each pair made one quote; any other
// loses one leading and one trailing quote (unquoted).
StrAsc choice_text(const StrAsc& value);

// string: the value without its quotes; the entry written between double
// quotes as typed. A double quote or a line break would change the
// program's syntax and is refused with its reason.
Entry string_entry(const StrAsc& entered);

// The status label's text after a mark: the message, else "*" for a
// changed constant, else nothing.
StrAsc status_text(const StrAsc& message, bool changed);

} // namespace PanelProgramConstantsHelpers
