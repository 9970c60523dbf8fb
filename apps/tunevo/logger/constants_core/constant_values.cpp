/*
 * Converts between the value texts of a program and what the editors show and accept.
 * read_description() first turns an element into a ConstantDescription, whose kind, bounds,
 * precision and items steer the conversions. For each kind, one group of functions reads a value
 * text for display, and another turns an entry into an Entry that is accepted with new value text,
 * refused with a message, or ignored. The functions keep no state of their own and take messages
 * from the shared string section.
 */
#include "apps/tunevo/logger/constants_core/constant_values.h"

#include "apps/tunevo/logger/constants_core/constant_texts.h"
#include "expression/program_constants.h"
#include "foundation/number_format.h"
#include "gui/core/address_text.h"
#include "gui/settings_editor/core/value_rules.h"
#include "transport/winsock.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace PanelProgramConstantsHelpers {

using Tev::Xml::Element;

namespace {

StrAsc attribute(Element& element, const char16_t* name)
{
    StrAsc value;
    if (element.has_attr(name))
        element.get_attr_str(value, name);
    return value;
}

// The typed attribute when it is there and reads; else the fallback.
template <typename Read, typename Value>
Value attribute_or(Element& element, const char16_t* name, Read read, Value fallback)
{
    if (!element.has_attr(name))
        return fallback;
    try {
        // A reader may also throw for a value it rejects itself, as read_double does below, and
        // ends at the same fallback.
        return read(element, name);
    } catch (const std::exception&) {
        return fallback;
    }
}

const Tev::LocalStringLoader& texts() { return program_constants_strings(); }

Entry refusal(uint4 text)
{
    Entry entry;
    entry.outcome = Entry::refused;
    entry.message = texts().get_string(text);
    return entry;
}

Entry acceptance(const StrAsc& value)
{
    Entry entry;
    entry.outcome = Entry::accepted;
    entry.value = value;
    return entry;
}

StrAsc quoted(const StrAsc& text)
{
    StrAsc value("\"");
    value += text;
    value += "\"";
    return value;
}

bool holds(const StrAsc& text, char c) { return text.to_string().find(c) != std::string::npos; }

} // namespace

ConstantKind constant_kind(const StrAsc& type)
{
    if (type == StrAsc("long"))
        return ConstantKind::long_value;
    if (type == StrAsc("bool"))
        return ConstantKind::bool_value;
    if (type == StrAsc("float"))
        return ConstantKind::float_value;
    if (type == StrAsc("ipaddr"))
        return ConstantKind::ip_address;
    if (type == StrAsc("choice"))
        return ConstantKind::choice;
    return ConstantKind::string;
}

ConstantDescription read_description(Element& element)
{
    // Starts from the defaults in the struct, which also serve as fallbacks below. The kind has to
    // be set before the bounds, because it decides whether min and max are read as integers, as
    // doubles or not at all.
    ConstantDescription d;
    d.id = attribute(element, u"id");
    d.tab_name = attribute(element, u"tab-name");
    d.label = attribute(element, u"name");
    d.type = attribute(element, u"type");
    d.kind = constant_kind(d.type);
    auto read_int8 = [](Element& e, const char16_t* name) { return e.get_attr_int8(name); };
    auto read_double = [](Element& e, const char16_t* name) {
        double value = e.get_attr_double(name);
        // Comparisons with NaN are false, so a NaN bound would let float_entry() accept any number
        // on that side.
        if (std::isnan(value))
            throw std::invalid_argument("not a bound");
        return value;
    };
    if (d.kind == ConstantKind::long_value) {
        d.long_min = attribute_or(element, u"min", read_int8, d.long_min);
        d.long_max = attribute_or(element, u"max", read_int8, d.long_max);
    }
    if (d.kind == ConstantKind::float_value) {
        d.float_min = attribute_or(element, u"min", read_double, d.float_min);
        d.float_max = attribute_or(element, u"max", read_double, d.float_max);
        // A precision of 0 becomes 1 and one of 40 becomes 17, the number of significant digits
        // that is enough to restore any double.
        d.precision = std::clamp(
            attribute_or(element, u"precision", [](Element& e, const char16_t* n) { return e.get_attr_int4(n); },
                         d.precision),
            int4(1), int4(17));
    }
    d.length = attribute_or(
        element, u"length", [](Element& e, const char16_t* n) { return e.get_attr_uint4(n); }, uint4(0));
    d.as_string = attribute_or(
        element, u"as-string", [](Element& e, const char16_t* n) { return e.get_attr_bool(n); }, false);
    bool described = false;   // the first help child wins, even an empty one
    for (const auto& child : element) {
        const StrUni& name = child->get_name();
        if (name == StrUni(u"item")) {
            // Items keep their document order, duplicates included; choice_shown() returns an
            // index into this list.
            d.items.push_back({attribute(*child, u"value"), attribute(*child, u"name")});
        } else if (!described && name == StrUni(u"description")) {
            d.description = child->get_cdata().to_utf8();
            described = true;
        } else if (!described && name == StrUni(u"description-url")) {
            d.description = attribute(*child, u"href");
            d.description_is_url = true;
            described = true;
        }
    }
    return d;
}

StrAsc unquoted(const StrAsc& value)
{
    uint4 begin = 0;
    uint4 end = value.length();
    if (end > 0 && value[0] == '"')
        begin = 1;
    // Testing end > begin keeps a lone double quote from being stripped twice: there begin and end
    // are both 1, and the result is empty instead of a negative length.
    if (end > begin && value[end - 1] == '"')
        --end;
    return StrAsc(value.c_str() + begin, end - begin);
}

int8 long_shown(const StrAsc& value) { return Tev::text_to_int8(value.c_str()); }

Entry long_text_refused()
{
    Entry entry;
    entry.outcome = Entry::refused;
    entry.message = texts().format(constants_convert_failed, {"not a whole number within the limits"});
    return entry;
}

Entry long_entry(int8 entered)
{
    std::ostringstream out;
    out << entered;
    return acceptance(StrAsc(out.str().c_str()));
}

bool bool_shown(const StrAsc& value)
{
    // As the expressions bind it, so a program's True shows as True.
    if (value == StrAsc("true"))
        return true;
    if (value == StrAsc("false"))
        return false;
    return Tev::text_to_long(value.c_str()) != 0;
}

Entry bool_entry(bool entered) { return acceptance(entered ? "-1" : "0"); }

double float_value(const StrAsc& value)
{
    try {
        double number = Tev::str_to_double(value.c_str(), std::locale::classic(), true);
        // A NaN is shown as 0, like a text that does not read.
        return std::isnan(number) ? 0.0 : number;
    } catch (const std::exception&) {
        return 0.0;
    }
}

StrAsc float_shown(double value, int4 precision, const std::locale& locale)
{
    return PanelSettingsEditor2::float_text(value, std::clamp(precision, int4(1), int4(17)), locale);
}

Entry float_entry(const StrAsc& entered, const ConstantDescription& description, const std::locale& locale)
{
    // Only the whole text: an emptied field or a number with letters after
    // it is no number, not 0 or the number it starts with.
    double value = 0;
    const char* reason = nullptr;
    // Infinity and NaN are refused before the bounds are tested, since a NaN would pass both
    // comparisons. With a decimal-comma locale, "2,5" reads as 2.5 and, at precision 7, is written
    // as 2.5, because the program text uses the classic locale whatever the user's is.
    if (!Tev::read_whole_double(entered.c_str(), locale, value))
        reason = "invalid floating point conversion";
    else if (!std::isfinite(value))
        reason = "non-numeric string";
    if (reason != nullptr) {
        Entry entry;
        entry.outcome = Entry::refused;
        entry.message = texts().format(constants_convert_failed, {reason});
        return entry;
    }
    if (value < description.float_min)
        return refusal(constants_below_min);
    if (value > description.float_max)
        return refusal(constants_above_max);
    return acceptance(float_shown(value, description.precision, std::locale::classic()));
}

Entry ip_entry(const StrAsc& entered)
{
    const std::string text = entered.to_string();
    if (!Tev::Gui::check_ipv4_text(text, Tev::Gui::AddressCheck::complete))
        return Entry();
    return acceptance(quoted(Tev::Win32::format_ipv4_address(Tev::Win32::inet_address_value(text.c_str()))));
}

StrAsc choice_text(const StrAsc& value)
{
    const uint4 n = value.length();
    if (n >= 2 && value[0] == '"' && value[n - 1] == '"') {
        StrAsc inner;
        bool paired = true;
        for (uint4 i = 1; i + 1 < n && paired; ++i) {
            if (value[i] == '"') {
                // A quote inside must be followed by another one that is not the closing quote,
                // which i + 2 < n ensures. "a""b" gives a"b. In "a"b" the inner quote stands
                // alone, so pairing fails and unquoted() strips only the outer quotes, also giving
                // a"b.
                paired = i + 2 < n && value[i + 1] == '"';
                ++i;
            }
            inner.append(value[i]);
        }
        if (paired)
            return inner;
    }
    return unquoted(value);
}

StrAsc choice_written(const ChoiceItem& item, bool as_string)
{
    if (!as_string && item.value.length() != 0) {
        // Bare only when the declaration reads it back whole: white space
        // outside quotes would end it early, an open quote run it into the
        // next line.
        std::istringstream line("Const x = " + item.value.to_string() + "\n");
        Tev::Tavscript::Constants found;
        Tev::Tavscript::find_constants(line, found);
        // Exactly one constant with the same value must come back. A value of 5 passes and is
        // written bare; two words does not read back whole and falls through to the quoted form,
        // as does an empty value.
        if (found.size() == 1 && found.front().value.compare(item.value, true) == 0)
            return item.value;
    }
    StrAsc value("\"");
    for (uint4 i = 0; i < item.value.length(); ++i) {
        if (item.value[i] == '"')
            value.append('"');
        value.append(item.value[i]);
    }
    value.append('"');
    return value;
}

int4 choice_shown(const StrAsc& value, const std::vector<ChoiceItem>& items, bool as_string)
{
    // Written forms are compared first, so an exact match wins over one that only agrees as text.
    // If the program holds "5" in quotes and the item 5 is written bare, this pass misses and the
    // second finds it. Among equal items the first is returned.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (choice_written(items[i], as_string) == value)
            return int4(i);
    const StrAsc text = choice_text(value);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].value == text)
            return int4(i);
    return -1;
}

Entry choice_entry(const ChoiceItem& item, bool as_string)
{
    StrAsc value = choice_written(item, as_string);
    // The finished text is tested, not item.value, because quoting and doubling may already have
    // made an awkward value fit for a declaration.
    if (!Tev::Tavscript::is_writable("x", value))
        return refusal(constants_not_writable);
    return acceptance(value);
}

Entry string_entry(const StrAsc& entered)
{
    // Strings are read back with unquoted(), which does not undo doubled quotes, so a quote is
    // refused here and not doubled as in choice_written(). An entry with both a quote and a line
    // break gets the quote message.
    if (holds(entered, '"'))
        return refusal(constants_no_quote);
    if (holds(entered, '\n') || holds(entered, '\r'))
        return refusal(constants_no_line_break);
    return acceptance(quoted(entered));
}

StrAsc status_text(const StrAsc& message, bool changed)
{
    if (message.length() != 0 || !changed)
        return message;
    return "*";
}

} // namespace PanelProgramConstantsHelpers
