#include "foundation/xml.h"
#include "foundation/xml_spans.h"
#include "foundation/xml_detail.h"
#include "foundation/xml_tokenizer.h"

#include "platform/text.h"

#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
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

// "#" and decimal digits, or "#x" and hexadecimal digits, naming a unit or
// character from U+0000 to U+10FFFF: the writer refers to every unit it does
// not write plainly, NUL and other control characters included.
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

// Decoded units gather here and join the text in few appends.
class Units {
public:
    explicit Units(StrUni& dest) : dest(dest) {}

    void put(char16_t unit)
    {
        if (held == capacity)
            flush();
        units[held++] = unit;
    }
    // Bytes between references: plain ASCII is widened here; a run with a
    // byte beyond it is decoded on its own, as UTF-8 or else in the ANSI
    // code page.
    void text(const char* bytes, uint4 count)
    {
        unsigned char seen = 0;
        for (uint4 i = 0; i < count; ++i)
            seen |= static_cast<unsigned char>(bytes[i]);
        if (seen >= 0x80) {
            flush();
            dest.append_utf8(bytes, count);
            return;
        }
        for (uint4 i = 0; i < count; ++i)
            put(static_cast<unsigned char>(bytes[i]));
    }
    void flush()
    {
        dest.append(units, held);
        held = 0;
    }

private:
    static constexpr uint4 capacity = 256;
    StrUni& dest;
    char16_t units[capacity];
    uint4 held = 0;
};

void append_reference(Units& out, const char* name, uint4 length)
{
    if (char16_t named = named_entity(name, length))
        out.put(named);
    else if (length > 0 && name[0] == '#') {
        uint4 v = character_reference(name, length);
        if (v <= 0xFFFF) {
            out.put(char16_t(v));
        } else {
            v -= 0x10000;
            out.put(char16_t(0xD800 | (v >> 10)));
            out.put(char16_t(0xDC00 | (v & 0x3FF)));
        }
    } else {
        invalid_entity();
    }
}

} // namespace

namespace Detail {

void append_text(StrUni& dest, const char* bytes, uint4 count)
{
    // Widened in pieces while looking for a byte beyond ASCII; when there is
    // one the whole text is decoded instead.
    const uint4 start = dest.length();
    char16_t units[128];
    for (uint4 at = 0; at < count;) {
        uint4 n = count - at < 128 ? count - at : 128;
        unsigned char seen = 0;
        for (uint4 i = 0; i < n; ++i) {
            unsigned char b = static_cast<unsigned char>(bytes[at + i]);
            seen |= b;
            units[i] = b;
        }
        if (seen >= 0x80) {
            dest.resize(start);
            dest.append_utf8(bytes, count);
            return;
        }
        dest.append(units, n);
        at += n;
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
    // Most values hold no reference: widened as a whole, as the runs
    // between references are.
    if (std::memchr(text, '&', count) == nullptr) {
        Detail::append_text(dest, text, count);
        return;
    }
    Units out(dest);
    try {
        uint4 p = 0;
        while (p < count) {
            const void* amp = std::memchr(text + p, '&', count - p);
            uint4 run_end = amp ? uint4(static_cast<const char*>(amp) - text) : count;
            if (run_end > p)
                out.text(text + p, run_end - p);
            if (amp == nullptr)
                break;
            uint4 name_start = run_end + 1;
            const void* semi = std::memchr(text + name_start, ';', count - name_start);
            uint4 name_end = semi ? uint4(static_cast<const char*>(semi) - text) : count;
            append_reference(out, text + name_start, name_end - name_start);
            p = semi ? name_end + 1 : count;
        }
    } catch (...) {
        // What came before a bad reference stays, as it always has.
        out.flush();
        throw;
    }
    out.flush();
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
    ElementReader(Element& root, std::istream& in, ElementSpans* spans = nullptr) : root(root), in(in), spans(spans)
    {
    }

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
        try {
            while (!stack.empty()) {
                // The bytes in place while they last, then one read on its
                // own (a buffer to refill, the end, or a byte of the rarer
                // states).
                bool handled = false;
                Detail::read_in_place(tokenizer, [&](auto& bytes) { handled = run_in_place(bytes); });
                if (handled)
                    continue;
                int next = tokenizer.next();
                if (next == Detail::Tokenizer::end_of_input)
                    ended();
                step(char(next));
            }
        } catch (...) {
            // The element being started and the attributes read before a
            // failure stay.
            if (!stack.empty())
                start_tag_ends(stack.back());
            throw;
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

    // Into an empty text, which stays empty when decoding fails.
    void decode_text(StrUni& text)
    {
        try {
            decode_entity(text, buffer.data(), uint4(buffer.size()));
        } catch (const std::invalid_argument& e) {
            text.clear();
            fail(e.what());
        }
    }

    // The element ends at the ">" just read.
    void finish()
    {
        if (spans)
            (*spans)[stack.back().element].last = tokenizer.offset - 1;
        stack.pop_back();
        buffer.clear();
        after_cdata = false;
    }

    // The states that nearly every byte passes through, over bytes in place.
    // False at a byte that step handles (left unread); true when the bytes
    // ran out or the document ended.
    template <bool Count>
    bool run_in_place(Detail::BytesInPlace<Count>& in)
    {
        static constexpr auto start_name_ends = Detail::Tokenizer::stop_set(">/", true);
        static constexpr auto attribute_name_ends = Detail::Tokenizer::stop_set("=", true);
        static constexpr auto end_name_ends = Detail::Tokenizer::stop_set(">", true);
        constexpr int end_of_input = Detail::Tokenizer::end_of_input;
        while (!in.empty() && !stack.empty()) {
            Context& top = stack.back();
            Element& e = *top.element;
            switch (top.state) {
            case State::tag_open: {
                int c = in.peek();
                if (c == '?' || c == '!')
                    return false;
                in.read();
                if (c == '/') {
                    buffer.clear();
                    top.state = State::end_tag_name;
                } else if (!is_space(c)) {
                    start_element(char(c));
                }
                after_cdata = false;
                break;
            }
            case State::start_tag_name: {
                int c = in.collect(buffer, start_name_ends);
                if (c == end_of_input)
                    return true;
                set_text(e.name);
                if (c == '>' || c == '/')
                    close_start_tag(top, c);
                else
                    top.state = State::in_tag;
                break;
            }
            case State::in_tag: {
                int c = in.read();
                if (c == '/' || c == '>') {
                    close_start_tag(top, c);
                } else if (!is_space(c)) {
                    buffer.assign(1, char(c));
                    top.state = State::attr_name;
                }
                break;
            }
            case State::attr_name: {
                int c = in.collect(buffer, attribute_name_ends);
                if (c == end_of_input)
                    return true;
                set_text(next_attribute().first);
                buffer.clear();
                top.state = c == '=' ? State::before_value : State::after_attr_name;
                break;
            }
            case State::after_attr_name: {
                int c = in.read();
                if (c == '=')
                    top.state = State::before_value;
                else if (!is_space(c))
                    fail("No equal sign for an attribute");
                break;
            }
            case State::before_value: {
                int c = in.read();
                if (c == '"')
                    top.state = State::dq_value;
                else if (c == '\'')
                    top.state = State::sq_value;
                else if (!is_space(c))
                    fail("Attribute value improperly quoted");
                break;
            }
            case State::dq_value:
            case State::sq_value:
                if (in.collect_to(buffer, top.state == State::dq_value ? '"' : '\'') == end_of_input)
                    return true;
                set_attribute();
                buffer.clear();
                top.state = State::in_tag;
                break;
            case State::content:
                if (in.collect_to(buffer, '<') == end_of_input)
                    return true;
                tag_start = tokenizer.offset - 1;
                if (after_cdata)
                    e.cdata.append(decoded(buffer));
                else if (!e.cdata.empty())
                    e.cdata = decoded(buffer);
                else
                    decode_text(e.cdata);
                buffer.clear();
                top.state = State::tag_open;
                break;
            case State::end_tag_name: {
                int c = in.collect(buffer, end_name_ends);
                if (c == end_of_input)
                    return true;
                if (!Detail::same_name(buffer, e.name))
                    fail("End tag mismatch");
                if (c == '>')
                    finish();
                else
                    top.state = State::expect_gt;
                break;
            }
            case State::expect_gt: {
                int c = in.read();
                if (c == '>')
                    finish();
                else if (!is_space(c))
                    fail("Invalid content in end tag");
                break;
            }
            case State::cdata:
                if (in.collect_to(buffer, ']') == end_of_input)
                    return true;
                top.state = State::cdata_bracket;
                break;
            case State::comment:
                if (!in.skip_to('-'))
                    return true;
                top.state = State::comment_dash;
                break;
            case State::comment_dash:
                top.state = in.read() == '-' ? State::skip_to_gt : State::comment;
                break;
            case State::skip_to_gt:
                if (!in.skip_to('>'))
                    return true;
                top.state = State::prolog;
                break;
            default:
                return false;
            }
        }
        return true;
    }

    // A name, decoded from the buffer.
    void set_text(StrUni& name)
    {
        name.clear();
        Detail::append_text(name, buffer.data(), uint4(buffer.size()));
    }

    // The value in the buffer, under the name read last, waits for the end
    // of the start tag (or a failure): then the element takes all its
    // attributes at once.
    void set_attribute()
    {
        StrUni& value = next_attribute().second;
        value.clear();
        try {
            decode_entity(value, buffer.data(), uint4(buffer.size()));
        } catch (const std::invalid_argument& e) {
            fail(e.what());
        }
        ++pending_count;
    }

    // The place of the attribute being read.
    std::pair<StrUni, StrUni>& next_attribute()
    {
        if (pending_count == pending.size())
            pending.emplace_back();
        return pending[pending_count];
    }

    // The start tag has ended (or reading failed in it): a new child is made
    // with room for its attributes and takes the place of the one opening.
    void start_tag_ends(Context& top)
    {
        if (top.element == &opening) {
            Element& parent = *stack[stack.size() - 2].element;
            auto made = SharedPtr<Element>::make_with_room(Detail::NodeRoom::bytes_for(uint4(pending_count)), StrUni());
            Element* child = parent.children.emplace_back(std::move(made)).get();
            child->parent = &parent;
            if (spans)
                (*spans)[child].first = tag_start;
            child->name = std::move(opening.name);
            top.element = child;
        }
        if (pending_count > 0)
            add_attributes(*top.element);
    }

    // The start tag ended at c: its content follows after ">", the ">" of
    // an empty element after "/".
    void close_start_tag(Context& top, int c)
    {
        start_tag_ends(top);
        if (c == '>') {
            buffer.clear();
            top.state = State::content;
        } else {
            top.state = State::expect_gt;
        }
    }

    // A repeated name keeps the last value.
    void add_attributes(Element& e)
    {
        auto& map = e.attributes;
        e.attribute_room.plan(uint4(pending_count));
        for (std::size_t i = 0; i < pending_count; ++i) {
            auto& [name, value] = pending[i];
            // Written documents hold their attributes in name order: each
            // goes after the last.
            auto at = map.end();
            if (!map.empty() && !map.key_comp()(std::prev(at)->first, name)) {
                at = map.lower_bound(name);
                if (!map.key_comp()(name, at->first)) {
                    at->second = std::move(value);
                    continue;
                }
            }
            map.emplace_hint(at, std::move(name), std::move(value));
        }
        pending_count = 0;
    }

    // One byte read on its own.
    void step(char c)
    {
        auto one = Detail::byte_read(tokenizer, c);
        if (!run_in_place(one))
            step_rarer(c);
    }

    void step_rarer(char c)
    {
        Context& top = stack.back();
        Element& e = *top.element;
        switch (top.state) {
        case State::prolog:
            if (c == '<') {
                tag_start = tokenizer.offset - 1;
                top.state = State::tag_open;
            } else if (static_cast<unsigned char>(c) == 0xEF) {
                top.state = State::bom2;
            } else if (!is_space(c)) {
                fail("Invalid character");
            }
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
            // "?" and "!"; the rest are read in place.
            top.state = c == '?' ? State::skip_to_gt : State::markup_open;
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
        case State::cdata_open:
            if (c != "CDATA["[cdata_letters]) {
                after_cdata = false;
                top.state = State::skip_to_gt;
            } else if (++cdata_letters == 6) {
                buffer.clear();
                top.state = State::cdata;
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
        default:
            // The states read in place take every byte.
            break;
        }
    }

    // A start tag's first byte: the root's, or a new child of the element
    // whose content holds the tag.
    void start_element(char c)
    {
        Context& top = stack.back();
        if (root_started) {
            top.element->cdata.clear();
            top.state = State::content;
            // The child is made when its start tag ends, with room for the
            // attributes it turns out to have.
            opening.name.clear();
            stack.push_back({State::start_tag_name, &opening});
        } else {
            root_started = true;
            if (spans)
                (*spans)[&root].first = tag_start;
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
    ElementSpans* spans;
    Detail::Tokenizer tokenizer;
    std::vector<Context> stack;
    std::string buffer;
    // The start tag's attributes read so far (names and values), and the
    // name of the one being read after them.
    std::vector<std::pair<StrUni, StrUni>> pending;
    // Stands for a child whose start tag is being read: its name is read
    // into it.
    Element opening{StrUni()};
    std::size_t pending_count = 0;
    // The offset of the "<" of the tag being read.
    int8 tag_start = 0;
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

void input_with_spans(Element& root, std::istream& in, ElementSpans& spans)
{
    spans.clear();
    ElementReader(root, in, &spans).run();
}

} // namespace Tev::Xml
