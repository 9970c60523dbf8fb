/*
 * Gives four kinds of text setting their behaviour: each description loads its rules from XML and
 * makes components, and each component holds one text value that moves between JSON, device
 * messages and text streams. Values from JSON and messages are stored as they arrive and leave
 * has_changed alone, while text from people goes through the checks of its kind before it is
 * stored and has_changed is set. A refused text throws before the assignment, so the earlier value
 * survives. The choice kind builds on the string kind and replaces its pattern check with a lookup
 * in the item list.
 */
#include "tunevo/settingcomp/comp_string.h"

#include "foundation/number_format.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settingcomp/conversions.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <typeinfo>

namespace Tev::Tunevo::SettingComp {

namespace {

// Compares the characters directly, so the result does not depend on a locale and a negative char,
// such as a byte of UTF-8 text, needs no cast as it would for std::isspace.
bool is_trailing_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Everything left in the stream less its trailing white space.
StrAsc read_rest_trimmed(std::istream& in)
{
    StrAsc text;
    // get is unformatted input, so blanks and line feeds inside the text are kept; the loop ends
    // when the stream has no more to give.
    for (char c; in.get(c);)
        text.append(c);
    uint4 end = text.length();
    // The end > 0 test comes first because end is unsigned: for an empty or all-blank text, end -
    // 1 would wrap. "ab \r\n" goes from length 5 to 2.
    while (end > 0 && is_trailing_space(text[end - 1]))
        --end;
    text.cut(end);
    return text;
}

// The text forms write a value as C text, up to its first NUL, so a NUL read
// in would be lost on the way back out (and the text read back would be
// another value): text that holds one is refused.
bool holds_nul(const StrAsc& text) { return std::memchr(text.c_str(), 0, text.length()) != nullptr; }

template <typename Stream>
void write_line(Stream& out, const StrAsc& text, bool readable)
{
    out << text;
    if (!readable)
        out << '\n';
}

template <typename T>
StrAsc number_text(T value)
{
    OStrAscStream out;
    out << value;
    return out.str();
}

// Seven digits are used for a double too, so a value set through set_double can come back from
// get_double changed after its seventh digit.
StrAsc float_text(double value)
{
    StrAsc text;
    float_to_string(text, value, 7);
    return text;
}

} // namespace

// ---- string ---------------------------------------------------------------------------

StringCompDesc::StringCompDesc(uint4 component_type)
    : DescBase(component_type), max_len(0), multi_line(false), password(false), password_needs_confirm(true),
      supports_browse(false), compile_error(std::regex_constants::error_type())
{
}

// The component receives the shared pointer to its own description and so keeps it alive. The
// previous component plays no part for text kinds.
SharedPtr<CompBase> StringCompDesc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new StringComp(self));
}

// An optional attribute that is absent leaves its member as it was, which after construction means
// the constructor's default.
void StringCompDesc::read_xml(Xml::Element& element, const StrAsc& library_dir)
{
    DescBase::read_xml(element, library_dir);
    max_len = element.get_attr_uint4(u"length");
    element.get_attr_str(validate_pattern, u"validate");
    if (element.has_attr(u"multi-line"))
        multi_line = element.get_attr_bool(u"multi-line");
    if (element.has_attr(u"password")) {
        password = element.get_attr_bool(u"password");
        if (element.has_attr(u"password-needs-confirm"))
            password_needs_confirm = element.get_attr_bool(u"password-needs-confirm");
    }
    if (element.has_attr(u"browse"))
        supports_browse = element.get_attr_bool(u"browse");
    // Emptied first, so a second read does not keep the pattern of the first. If compiling then
    // throws, compiled stays empty, and that is how validate recognises a pattern it cannot use.
    compiled.reset();
    if (validate_pattern.length() != 0) {
        // Compiled once for every check; a pattern that does not compile
        // refuses at the check, where the text is looked at.
        try {
            compiled.emplace(validate_pattern.c_str(), std::regex::ECMAScript);
        } catch (const std::regex_error& e) {
            // The code is all that validate needs to raise an equal kind of std::regex_error
            // later; loading the description itself goes on.
            compile_error = e.code();
        }
    }
}

void StringCompDesc::write_json(Json::Object& object) const
{
    DescBase::write_json(object);
    object.set_property("max_len", Json::ValueHandle(new Json::Number(max_len)));
    object.set_property("validate_pattern", Json::ValueHandle(new Json::String(validate_pattern)));
    object.set_property("multi_line", Json::ValueHandle(new Json::Boolean(multi_line)));
    object.set_property("password", Json::ValueHandle(new Json::Boolean(password)));
    // The stored flag, not the result of get_password_needs_confirm: with the defaults this writes
    // true while the getter, which also asks for password, returns false.
    object.set_property("password_needs_confirm", Json::ValueHandle(new Json::Boolean(password_needs_confirm)));
    object.set_property("supports_browse", Json::ValueHandle(new Json::Boolean(supports_browse)));
}

bool StringCompDesc::validate(const StrAsc& text) const
{
    // Length is tested before the pattern, so an over-long text is refused with false even when
    // the pattern did not compile. A max_len of 0 admits just the empty text.
    if (text.length() > max_len)
        return false;
    if (validate_pattern.length() == 0)
        return true;
    if (!compiled)
        throw std::regex_error(compile_error);
    // regex_match needs the whole text to fit: "[0-9]+" takes "12" and refuses "12a". The end
    // comes from the length, not from a NUL.
    return std::regex_match(text.c_str(), text.c_str() + text.length(), *compiled);
}

// string_desc points to the same description as the base's pointer, already converted, so later
// calls need no cast.
StringComp::StringComp(const SharedPtr<DescBase>& desc) : CompBase(desc), string_desc(desc) {}

uint4 StringComp::read_json(const Json::Array& array, uint4 index)
{
    // Neither validate nor the length limit is applied here. The value takes one array slot, hence
    // index + 1 for the next component.
    value = json_string_at(array, index);
    return index + 1;
}

void StringComp::write_json(Json::Array& array) const { push_json_string(array, value); }

void StringComp::read_message(const SharedPtr<Message>& message) { value = read_nul_text(*message); }

void StringComp::write_message(const SharedPtr<Message>& message) const
{
    // Kept as it is: an over-long value loses one byte more than the limit
    // asks, as devices have always received it.
    uint4 max_len = string_desc->get_max_len();
    // With a limit of 10, a value of 10 bytes goes whole and one of 12 bytes goes as 9. The test
    // for 0 keeps max_len - 1 from wrapping to 4294967295, which would lift the limit.
    add_nul_text(*message, value, value.length() > max_len ? (max_len == 0 ? 0 : max_len - 1) : value.length());
}

void StringComp::format_wide(std::wostream& out, bool readable) const { write_line(out, value, readable); }

void StringComp::format(std::ostream& out, bool readable) const { write_line(out, value, readable); }

void StringComp::read_formatted(std::istream& in, bool)
{
    StrAsc text;
    if (string_desc->get_multi_line())
        text = read_rest_trimmed(in);
    else
        text.read_line(in);
    // Both tests run on the local text, so a refusal, or the std::regex_error of a pattern that
    // did not compile, leaves value and has_changed untouched.
    if (holds_nul(text) || !string_desc->validate(text))
        throw_invalid_argument();
    value = text;
    has_changed = true;
}

// Extraction stops at the first character that cannot belong to the number, so "12abc" gives 12.
// Empty text, or 40000 read as int2, fails the stream and becomes the conversion error.
template <typename T>
T StringComp::read_integer() const
{
    IBuffStream in(value.c_str(), value.length());
    T number;
    if (!(in >> number))
        throw InvalidComponentConversion();
    return number;
}

uint1 StringComp::get_uint1() const
{
    // Read as int4 because extracting into a one-byte character type would take a single
    // character: "65" would give 54, the code of "6". The wider type also lets -1 and 300 be seen
    // and refused.
    int4 number = read_integer<int4>();
    if (number < 0 || number > 255)
        throw InvalidComponentConversion();
    return uint1(number);
}

int2 StringComp::get_int2() const { return read_integer<int2>(); }
uint2 StringComp::get_uint2() const { return read_integer<uint2>(); }
int4 StringComp::get_int4() const { return read_integer<int4>(); }
float StringComp::get_float() const { return float(get_double()); }
double StringComp::get_double() const { return str_to_double(value.c_str(), std::locale::classic(), true); }

// Widened to uint4 so the stream writes digits; a one-byte character type would print 65 as "A".
// These setters name StringComp::set_formatted explicitly, which bypasses virtual dispatch, and
// pass false, so neither length nor pattern is checked.
void StringComp::set_uint1(uint1 v) { StringComp::set_formatted(number_text(uint4(v)), false); }
void StringComp::set_int2(int2 v) { StringComp::set_formatted(number_text(v), false); }
void StringComp::set_uint2(uint2 v) { StringComp::set_formatted(number_text(v), false); }
void StringComp::set_int4(int4 v) { StringComp::set_formatted(number_text(v), false); }
void StringComp::set_uint4(uint4 v) { StringComp::set_formatted(number_text(v), false); }
void StringComp::set_float(float v) { StringComp::set_formatted(float_text(v), false); }
void StringComp::set_double(double v) { StringComp::set_formatted(float_text(v), false); }

void StringComp::set_formatted(const StrAsc& text, bool check)
{
    if (check) {
        // validate tests the length as well; testing it here first gives an over-long text its own
        // message instead of "invalid content".
        if (text.length() > string_desc->get_max_len())
            throw std::invalid_argument("too long");
        if (!string_desc->validate(text))
            throw std::invalid_argument("invalid content");
    }
    value = text;
    has_changed = true;
}

// The reference cast throws std::bad_cast when other is no StringComp; a ChoiceComp is accepted,
// being derived from it. has_changed is not set by copying.
void StringComp::copy_from(const CompBase& other) { value = dynamic_cast<const StringComp&>(other).value; }

// ---- choice ---------------------------------------------------------------------------

SharedPtr<CompBase> ChoiceCompDesc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new ChoiceComp(self));
}

void ChoiceCompDesc::read_xml(Xml::Element& element, const StrAsc& library_dir)
{
    StringCompDesc::read_xml(element, library_dir);
    // Cleared so that reading again replaces the list instead of adding to it.
    items.clear();
    for (const SharedPtr<Xml::Element>& child : element) {
        if (child->get_name().compare(StrUni(u"item"), false) != 0)
            continue;
        Item item;
        item.min_minor = child->has_attr(u"min-minor") ? uint1(child->get_attr_uint2(u"min-minor")) : 0;
        child->get_attr_str(item.name, u"name");
        child->get_attr_str(item.value, u"value");
        // Document order matters: the first item is the starting value of a new ChoiceComp,
        // set_int4 counts positions in this list, and the first match wins in both lookups.
        items.push_back(item);
    }
    // Set on each read, so an absent attribute turns it off, unlike the optional string
    // attributes, which keep their old setting.
    accept_current_value = element.has_attr(u"accept-current-value") ? element.get_attr_bool(u"accept-current-value") : false;
}

void ChoiceCompDesc::format_choice(std::ostream& out, const StrAsc& value, bool translate) const
{
    for (const Item& item : items)
        if (item.value.compare(value, false) == 0 && item.value.length() == value.length()) {
            // Writes the item's own spelling: a stored "AUTO" that matches an item value "auto"
            // comes out as "auto". No line feed follows, in either form.
            out << (translate ? item.name : item.value);
            return;
        }
    if (accept_current_value)
        out << value;
}

void ChoiceCompDesc::parse_choice(std::istream& in, StrAsc& value, bool translate) const
{
    StrAsc line;
    line.read_line(in);
    for (const Item& item : items) {
        const StrAsc& key = translate ? item.name : item.value;
        if (key.length() == line.length() && key.compare(line, false) == 0) {
            // Stores the item's value whatever was typed: with an item named "Automatic" of value
            // "auto", the line "AUTOMATIC" read with translate gives "auto".
            value = item.value;
            return;
        }
    }
    if (!accept_current_value)
        throw std::range_error(name.c_str());
    // Tested after the lookup because a match stores the item's value and not the line; here the
    // line itself is about to become the value.
    if (holds_nul(line))
        throw std::invalid_argument(name.c_str());
    value = line;
}

ChoiceComp::ChoiceComp(const SharedPtr<DescBase>& desc) : StringComp(desc), choice_desc(desc)
{
    // front() on an empty deque is undefined, so a choice without items keeps the empty text from
    // the base.
    if (!choice_desc->get_items().empty())
        value = choice_desc->get_items().front().value;
}

void ChoiceComp::format(std::ostream& out, bool readable) const { choice_desc->format_choice(out, value, readable); }

void ChoiceComp::read_formatted(std::istream& in, bool readable)
{
    // Parsing works on a copy, and value and has_changed are updated once parse_choice has
    // returned. The inherited length and pattern checks are not applied to a choice.
    StrAsc chosen = value;
    choice_desc->parse_choice(in, chosen, readable);
    value = chosen;
    has_changed = true;
}

// Here the number is a position, not text to store as in the base class: with three items, 0 to 2
// select one, and -1 or 3 return with has_changed untouched. get_int4 remains the inherited one
// and reads the stored text as a number, so it does not give the position back.
void ChoiceComp::set_int4(int4 index)
{
    const auto& items = choice_desc->get_items();
    if (index < 0 || uint4(index) >= items.size())
        return;
    value = items[uint4(index)].value;
    has_changed = true;
}

// ---- network name ---------------------------------------------------------------------

SharedPtr<CompBase> CompSsidDesc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new CompSsid(self));
}

void CompSsidDesc::read_xml(Xml::Element& element, const StrAsc& library_dir)
{
    DescBase::read_xml(element, library_dir);
    pick_id = element.get_attr_uint2(u"pick");
    ssid_pos = element.get_attr_uint4(u"ssid-pos");
    dbm_pos = element.get_attr_uint4(u"dbm-pos");
    encrypted_pos = element.get_attr_uint4(u"encrypted-pos");
}

void CompSsidDesc::write_json(Json::Object& object) const
{
    DescBase::write_json(object);
    object.set_property("pick_id", Json::ValueHandle(new Json::Number(pick_id)));
    object.set_property("ssid_pos", Json::ValueHandle(new Json::Number(ssid_pos)));
    object.set_property("dbm_pos", Json::ValueHandle(new Json::Number(dbm_pos)));
    object.set_property("encrypted_pos", Json::ValueHandle(new Json::Number(encrypted_pos)));
}

CompSsid::CompSsid(const SharedPtr<DescBase>& desc) : CompBase(desc), ssid_desc(desc) {}

uint4 CompSsid::read_json(const Json::Array& array, uint4 index)
{
    value = json_string_at(array, index);
    return index + 1;
}

void CompSsid::write_json(Json::Array& array) const { push_json_string(array, value); }

void CompSsid::read_message(const SharedPtr<Message>& message) { value = read_nul_text(*message); }

void CompSsid::write_message(const SharedPtr<Message>& message) const
{
    // The limit is passed as it is, without the extra byte StringComp takes off: a name of 40
    // bytes goes as 32.
    add_nul_text(*message, value, CompSsidDesc::max_length);
}

void CompSsid::format_wide(std::wostream& out, bool readable) const { write_line(out, value, readable); }

void CompSsid::format(std::ostream& out, bool readable) const { write_line(out, value, readable); }

void CompSsid::read_formatted(std::istream& in, bool)
{
    // Blanks at the start and inside the name are kept. Length is not tested here, so a longer
    // name is held in full and shortened when written to a message.
    StrAsc text = read_rest_trimmed(in);
    if (holds_nul(text))
        throw_invalid_argument();
    value = text;
    has_changed = true;
}

void CompSsid::set_formatted(const StrAsc& text, bool check)
{
    // Comes before the length check, so setting again a name over 32 bytes that arrived from a
    // device or JSON is accepted, and has_changed does not report a change that did not happen.
    if (text.length() == value.length() && text.compare(value) == 0)
        return;
    if (check && text.length() > CompSsidDesc::max_length)
        throw std::invalid_argument("too long");
    value = text;
    has_changed = true;
}

void CompSsid::copy_from(const CompBase& other)
{
    // The pointer form of the cast yields null for a component of another class, which then leaves
    // the name as it is instead of throwing as the string and address kinds do.
    if (auto ssid = dynamic_cast<const CompSsid*>(&other))
        value = ssid->value;
}

// ---- URL address ----------------------------------------------------------------------

SharedPtr<CompBase> UrlAddressDesc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new UrlAddress(self));
}

void UrlAddressDesc::read_xml(Xml::Element& element, const StrAsc& library_dir)
{
    DescBase::read_xml(element, library_dir);
    if (element.has_attr(u"max-length"))
        max_length = element.get_attr_uint4(u"max-length");
    if (element.has_attr(u"min-length"))
        min_length = element.get_attr_uint4(u"min-length");
}

void UrlAddressDesc::write_json(Json::Object& object) const
{
    DescBase::write_json(object);
    object.set_property("max_length", Json::ValueHandle(new Json::Number(max_length)));
    object.set_property("min_length", Json::ValueHandle(new Json::Number(min_length)));
}

UrlAddress::UrlAddress(const SharedPtr<DescBase>& desc) : CompBase(desc) {}

uint4 UrlAddress::read_json(const Json::Array& array, uint4 index)
{
    value = json_string_at(array, index);
    return index + 1;
}

void UrlAddress::write_json(Json::Array& array) const { push_json_string(array, value); }

void UrlAddress::read_message(const SharedPtr<Message>& message) { value = read_nul_text(*message); }

void UrlAddress::write_message(const SharedPtr<Message>& message) const
{
    // No limit is passed, unlike for strings and network names; the description's lengths act in
    // set_formatted.
    add_nul_text(*message, value);
}

void UrlAddress::format_wide(std::wostream& out, bool) const { out << value; }

void UrlAddress::format(std::ostream& out, bool) const { out << value; }

void UrlAddress::read_formatted(std::istream& in, bool)
{
    StrAsc word;
    read_word(in, word);
    // When the word ended at the end of the input the stream is no longer good, and a further get
    // would set its fail bit although the word was read correctly.
    if (in.good())
        in.get();   // the white space that ended the word
    if (holds_nul(word))
        throw_invalid_argument();
    set_formatted(word, true);
}

void UrlAddress::set_formatted(const StrAsc& text, bool)
{
    // The check argument is ignored, so false does not skip the limits. They are inclusive: with
    // the defaults 0 and 255, an empty text and one of 255 bytes pass and 256 is refused. The
    // constructor keeps no typed pointer, so a description of another class shows up here as
    // std::bad_cast.
    const auto& limits = dynamic_cast<const UrlAddressDesc&>(*desc);
    if (text.length() < limits.get_min_length())
        throw std::invalid_argument("address is too short");
    if (text.length() > limits.get_max_length())
        throw std::invalid_argument("address is too long");
    value = text;
    has_changed = true;
}

// Copies without testing this component's own limits, and throws std::bad_cast when other is no
// UrlAddress.
void UrlAddress::copy_from(const CompBase& other) { value = dynamic_cast<const UrlAddress&>(other).value; }

} // namespace Tev::Tunevo::SettingComp
