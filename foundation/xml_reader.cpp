#include "foundation/xml.h"
#include "foundation/xml_detail.h"
#include "foundation/xml_tokenizer.h"

#include "platform/text.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tev::Xml {

namespace {

using Platform::is_space;

[[noreturn]] void invalid_entity() { throw std::invalid_argument("invalid XML entity"); }

bool name_is(const char* name, uint4 length, const char* wanted)
{
    if (std::strlen(wanted) != length)
        return false;
    for (uint4 i = 0; i < length; ++i)
        if (Platform::to_upper(static_cast<signed char>(name[i])) != Platform::to_upper(wanted[i]))
            return false;
    return true;
}

// "#" and decimal digits, or "#x" and hexadecimal digits, naming a character
// from U+0001 to U+10FFFF.
uint4 character_reference(const char* name, uint4 length)
{
    uint4 i = 1;
    uint4 base = 10;
    if (length > 1 && (name[1] == 'x' || name[1] == 'X')) {
        base = 16;
        i = 2;
    }
    if (i >= length)
        invalid_entity();
    uint4 value = 0;
    for (; i < length; ++i) {
        int c = static_cast<unsigned char>(name[i]);
        uint4 digit;
        if (Platform::is_digit(c))
            digit = uint4(c - '0');
        else if (base == 16 && Platform::is_xdigit(c))
            digit = uint4(Platform::to_lower(c) - 'a' + 10);
        else
            invalid_entity();
        value = value * base + digit;
        if (value > 0x10FFFF)
            invalid_entity();
    }
    if (value == 0)
        invalid_entity();
    return value;
}

// The named entity's character, or 0.
char16_t named_entity(const char* name, uint4 length)
{
    switch (length) {
    case 2:
        return name_is(name, length, "gt") ? u'>' : name_is(name, length, "lt") ? u'<' : 0;
    case 3:
        return name_is(name, length, "amp") ? u'&' : 0;
    case 4:
        return name_is(name, length, "apos") ? u'\'' : name_is(name, length, "quot") ? u'"' : 0;
    default:
        return 0;
    }
}

void append_reference(StrUni& dest, const char* name, uint4 length)
{
    if (char16_t named = named_entity(name, length))
        dest.append(named);
    else if (length > 0 && name[0] == '#') {
        uint4 v = character_reference(name, length);
        if (v <= 0xFFFF) {
            dest.append(char16_t(v));
        } else {
            v -= 0x10000;
            dest.append(char16_t(0xD800 | (v >> 10)));
            dest.append(char16_t(0xDC00 | (v & 0x3FF)));
        }
    } else {
        invalid_entity();
    }
}

} // namespace

namespace Detail {

void append_text(StrUni& dest, const char* bytes, uint4 count)
{
    if (count == 0)
        return;
    // Widened in place while looking for a byte beyond ASCII; when there is
    // one the text is decoded instead.
    uint4 start = dest.length();
    dest.reserve(count); // fails as append would when the length cannot grow so far
    dest.resize(start + count);
    char16_t* out = dest.data() + start;
    unsigned char seen = 0;
    for (uint4 i = 0; i < count; ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        seen |= b;
        out[i] = b;
    }
    if (seen >= 0x80) {
        dest.resize(start);
        dest.append_utf8(bytes, count);
    }
}

bool same_name(const std::string& bytes, const StrUni& name)
{
    // Plain ASCII, by far the most common name, is compared in place: each
    // byte is one unit. A byte beyond it needs the decoding.
    if (bytes.size() == name.length()) {
        const char16_t* units = name.data();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            int c = static_cast<unsigned char>(bytes[i]);
            if (c >= 0x80)
                return from_utf8(bytes) == name;
            if (Platform::to_upper(c) != int(Platform::to_upper_wide(units[i])))
                return false;
        }
        return true;
    }
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return from_utf8(bytes) == name;
    return false;
}

} // namespace Detail

void decode_entity(StrUni& dest, const char* text, uint4 count)
{
    if (text == nullptr || count == 0)
        return;
    dest.reserve(count);
    uint4 p = 0;
    while (p < count) {
        const void* amp = std::memchr(text + p, '&', count - p);
        uint4 run_end = amp ? uint4(static_cast<const char*>(amp) - text) : count;
        if (run_end > p)
            Detail::append_text(dest, text + p, run_end - p);
        if (amp == nullptr)
            break;
        uint4 name_start = run_end + 1;
        const void* semi = std::memchr(text + name_start, ';', count - name_start);
        uint4 name_end = semi ? uint4(static_cast<const char*>(semi) - text) : count;
        append_reference(dest, text + name_start, name_end - name_start);
        p = semi ? name_end + 1 : count;
    }
}

void decode_entity(StrAsc& dest, const char* text, uint4 count)
{
    StrUni decoded;
    decode_entity(decoded, text, count);
    std::string bytes;
    Detail::append_utf8(bytes, decoded.data(), decoded.length());
    dest.append(bytes.data(), uint4(bytes.size()));
}

// The tree reader: one byte per step through the states below, with a stack
// of the open elements.
class ElementReader {
public:
    ElementReader(Element& root, std::istream& in) : root(root), in(in) {}

    void run()
    {
        root.name.clear();
        root.cdata.clear();
        root.cdata_section = false;
        root.attributes.clear();
        root.clear_children();
        stack.push_back({State::prolog, &root});
        if (!in.good()) {
            in.setstate(std::ios_base::eofbit | std::ios_base::failbit);
            ended();
        }
        tokenizer.attach(in);
        while (!stack.empty()) {
            int next = tokenizer.next();
            if (next == Detail::Tokenizer::end_of_input)
                ended();
            step(char(next));
        }
    }

private:
    enum class State : uint1 {
        prolog,
        bom2,
        bom3,
        tag_open,
        markup_open,
        comment_open,
        comment,
        comment_dash,
        cdata_open,
        cdata,
        cdata_bracket,
        cdata_bracket2,
        skip_to_gt,
        start_tag_name,
        in_tag,
        attr_name,
        after_attr_name,
        before_value,
        dq_value,
        sq_value,
        content,
        end_tag_name,
        expect_gt,
    };

    struct Context {
        State state;
        Element* element;
    };

    [[noreturn]] void fail(const char* message) { throw ParsingError(message, tokenizer.line, tokenizer.column); }

    // The input ended before the root did.
    [[noreturn]] void ended()
    {
        fail(stack.size() == 1 ? "Element never started" : "Element started but not stopped");
    }

    // The rest of a run of bytes up to a stop byte joins the buffer, and the
    // stop byte is handled in the same state.
    template <typename Stops>
    void take_run(const Stops& stops)
    {
        int c = tokenizer.run(buffer, stops);
        if (c == Detail::Tokenizer::end_of_input)
            ended();
        step(char(c));
    }

    StrUni decoded(const std::string& bytes)
    {
        StrUni result;
        try {
            decode_entity(result, bytes.data(), uint4(bytes.size()));
        } catch (const std::invalid_argument& e) {
            fail(e.what());
        }
        return result;
    }

    void finish()
    {
        stack.pop_back();
        buffer.clear();
        after_cdata = false;
    }

    void step(char c)
    {
        Context& top = stack.back();
        Element& e = *top.element;
        switch (top.state) {
        case State::prolog:
            if (c == '<')
                top.state = State::tag_open;
            else if (static_cast<unsigned char>(c) == 0xEF)
                top.state = State::bom2;
            else if (!is_space(c))
                fail("Invalid character");
            break;
        case State::bom2:
            if (static_cast<unsigned char>(c) != 0xBB)
                fail("Invalid character in byte order mark");
            top.state = State::bom3;
            break;
        case State::bom3:
            if (static_cast<unsigned char>(c) != 0xBF)
                fail("Invalid character in byte order mark");
            top.state = State::prolog;
            break;
        case State::tag_open:
            if (c == '?') {
                top.state = State::skip_to_gt;
            } else if (c == '!') {
                top.state = State::markup_open;
            } else if (c == '/') {
                buffer.clear();
                top.state = State::end_tag_name;
            } else if (!is_space(c)) {
                start_element(c);
            }
            if (c != '!')
                after_cdata = false;
            break;
        case State::markup_open:
            if (c == '[') {
                cdata_letters = 0;
                top.state = State::cdata_open;
            } else {
                after_cdata = false;
                top.state = c == '-' ? State::comment_open : State::skip_to_gt;
            }
            break;
        case State::comment_open:
            top.state = c == '-' ? State::comment : State::skip_to_gt;
            break;
        case State::comment:
            if (c == '-')
                top.state = State::comment_dash;
            break;
        case State::comment_dash:
            top.state = c == '-' ? State::skip_to_gt : State::comment;
            break;
        case State::cdata_open:
            if (c != "CDATA["[cdata_letters]) {
                after_cdata = false;
                top.state = State::skip_to_gt;
            } else if (++cdata_letters == 6) {
                buffer.clear();
                top.state = State::cdata;
            }
            break;
        case State::cdata:
            if (c == ']') {
                top.state = State::cdata_bracket;
            } else {
                buffer.push_back(c);
                take_run(']');
            }
            break;
        case State::cdata_bracket:
            if (c == ']') {
                top.state = State::cdata_bracket2;
            } else {
                buffer.push_back(']');
                buffer.push_back(c);
                top.state = State::cdata;
            }
            break;
        case State::cdata_bracket2:
            if (c == '>') {
                // The section's text is taken as it stands and joins the text
                // around it.
                Detail::append_text(e.cdata, buffer.data(), uint4(buffer.size()));
                e.cdata_section = true;
                buffer.clear();
                after_cdata = true;
                // Before the root there is no text to join.
                top.state = root_started ? State::content : State::prolog;
            } else if (c == ']') {
                buffer.push_back(']');
            } else {
                buffer.append("]]");
                buffer.push_back(c);
                top.state = State::cdata;
            }
            break;
        case State::skip_to_gt:
            if (c == '>')
                top.state = State::prolog;
            break;
        case State::start_tag_name:
            if (c == '>') {
                e.name = Detail::from_utf8(buffer);
                buffer.clear();
                top.state = State::content;
            } else if (c == '/') {
                e.name = Detail::from_utf8(buffer);
                top.state = State::expect_gt;
            } else if (is_space(c)) {
                e.name = Detail::from_utf8(buffer);
                top.state = State::in_tag;
            } else {
                static const auto name_ends = Detail::Tokenizer::stop_set(">/", true);
                buffer.push_back(c);
                take_run(name_ends);
            }
            break;
        case State::in_tag:
            if (c == '/') {
                top.state = State::expect_gt;
            } else if (c == '>') {
                buffer.clear();
                top.state = State::content;
            } else if (!is_space(c)) {
                buffer.clear();
                buffer.push_back(c);
                top.state = State::attr_name;
            }
            break;
        case State::attr_name:
            if (is_space(c) || c == '=') {
                attr_name = Detail::from_utf8(buffer);
                buffer.clear();
                top.state = c == '=' ? State::before_value : State::after_attr_name;
            } else {
                static const auto name_ends = Detail::Tokenizer::stop_set("=", true);
                buffer.push_back(c);
                take_run(name_ends);
            }
            break;
        case State::after_attr_name:
            if (c == '=')
                top.state = State::before_value;
            else if (!is_space(c))
                fail("No equal sign for an attribute");
            break;
        case State::before_value:
            if (c == '"')
                top.state = State::dq_value;
            else if (c == '\'')
                top.state = State::sq_value;
            else if (!is_space(c))
                fail("Attribute value improperly quoted");
            break;
        case State::dq_value:
        case State::sq_value:
            if (c == (top.state == State::dq_value ? '"' : '\'')) {
                e.attributes[attr_name] = decoded(buffer);
                buffer.clear();
                top.state = State::in_tag;
            } else {
                buffer.push_back(c);
                take_run(top.state == State::dq_value ? '"' : '\'');
            }
            break;
        case State::content:
            if (c == '<') {
                if (after_cdata)
                    e.cdata.append(decoded(buffer));
                else
                    e.cdata = decoded(buffer);
                buffer.clear();
                top.state = State::tag_open;
            } else {
                buffer.push_back(c);
                take_run('<');
            }
            break;
        case State::end_tag_name:
            if (c == '>' || is_space(c)) {
                if (Detail::from_utf8(buffer) != e.name)
                    fail("End tag mismatch");
                if (c == '>')
                    finish();
                else
                    top.state = State::expect_gt;
            } else {
                static const auto name_ends = Detail::Tokenizer::stop_set(">", true);
                buffer.push_back(c);
                take_run(name_ends);
            }
            break;
        case State::expect_gt:
            if (c == '>')
                finish();
            else if (!is_space(c))
                fail("Invalid content in end tag");
            break;
        }
    }

    // A start tag's first byte: the root's, or a new child of the element
    // whose content holds the tag.
    void start_element(char c)
    {
        Context& top = stack.back();
        if (root_started) {
            Element& parent = *top.element;
            parent.cdata.clear();
            SharedPtr<Element> child(new Element(StrUni()));
            parent.add_child(child);
            top.state = State::content;
            stack.push_back({State::start_tag_name, child.get()});
        } else {
            root_started = true;
            root.cdata.clear();
            root.cdata_section = false;
            top.state = State::start_tag_name;
        }
        buffer.clear();
        if (c != '<')
            buffer.push_back(c);
    }

    Element& root;
    std::istream& in;
    Detail::Tokenizer tokenizer;
    std::vector<Context> stack;
    std::string buffer;
    StrUni attr_name;
    bool root_started = false;
    // The last markup was a CDATA section: the text that follows it is
    // appended to the element's text instead of replacing it.
    bool after_cdata = false;
    int cdata_letters = 0;
};

void Element::input(std::istream& in)
{
    ElementReader(*this, in).run();
}

} // namespace Tev::Xml
