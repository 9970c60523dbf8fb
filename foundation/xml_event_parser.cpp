#include "foundation/xml_event_parser.h"

#include "foundation/number_format.h"
#include "foundation/xml_detail.h"
#include "platform/text.h"

#include <cstring>
#include <locale>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Tev::Xml {

namespace {

using Platform::is_space;

constexpr int end_of_input = -1;

// Values up to this many bytes are looked at for the plain case.
constexpr std::size_t plain_value_bytes = 256;

enum State : int {
    prolog,
    bom2,
    bom3,
    tag_open,
    // first pass over a start tag
    scan_name,
    scan_attributes,
    scan_x,
    scan_xmlns,
    scan_prefix,
    scan_declaration_value,
    scan_declaration,
    scan_other_attribute,
    scan_attribute_value,
    scan_quoted_value,
    // second pass
    element_name_state,
    in_tag,
    attribute_name_state,
    before_value,
    after_equals,
    quoted_value,
    content,
    end_tag_name,
    expect_gt,
    markup_open,
    comment_open,
    comment,
    comment_dash,
    cdata_open,
    cdata,
    cdata_bracket,
    cdata_bracket2,
    skip_to_gt,
};

bool space(int c) { return c != end_of_input && is_space(c); }

bool is_quote(int c) { return c == '"' || c == '\''; }

// "xmlns" without regard to case, and only as far as a NUL, as the names
// have always been compared.
bool is_xmlns(std::string_view name)
{
    if (name.size() < 5 || (name.size() > 5 && name[5] != '\0'))
        return false;
    for (int i = 0; i < 5; ++i)
        if (Platform::to_upper(static_cast<unsigned char>(name[std::size_t(i)])) != "XMLNS"[i])
            return false;
    return true;
}

// Whether the first pass over a start tag (the bytes from the name's first
// on) ends within these bytes without a namespace declaration or a fault,
// and where the second pass ends the tag too. Such a pass takes nothing from
// the tag, so the second can read the bytes where they lie, and the stream
// stands where it did when the first pass kept the tag's bytes. Any other
// tag goes through the full first pass (scan_byte), whose grammar this
// follows.
bool plain_start_tag(std::string_view bytes)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // A name that starts with ">" ends the tag at once in the second pass.
    if (p == end || *p == '>')
        return false;
    ++p; // the first pass passes over the name's first byte
    auto skip_space = [&] {
        while (p != end && space(static_cast<unsigned char>(*p)))
            ++p;
    };
    // The name, up to white space or the tag's end.
    while (p != end && *p != '>' && !space(static_cast<unsigned char>(*p)))
        ++p;
    if (p == end)
        return false;
    if (*p == '>')
        return true;
    for (;;) {
        skip_space();
        if (p == end)
            return false;
        if (*p == '>' || *p == '/')
            return true;
        // An attribute's name, up to its "=". One that starts with "xmlns"
        // may declare a namespace; one that starts with "=" is a name to the
        // second pass and none to the first.
        if (*p == '=' || (*p == 'x' && (end - p < 6 || std::memcmp(p, "xmlns", 5) == 0)))
            return false;
        const void* equals = std::memchr(p + 1, '=', std::size_t(end - p - 1));
        if (equals == nullptr)
            return false;
        p = static_cast<const char*>(equals) + 1;
        skip_space();
        if (p == end || !is_quote(static_cast<unsigned char>(*p)))
            return false;
        const void* close = std::memchr(p + 1, *p, std::size_t(end - p - 1));
        if (close == nullptr)
            return false;
        p = static_cast<const char*>(close) + 1;
    }
}

// Whether the text is these bytes, each plain ASCII, unit for unit.
bool holds_ascii(const StrUni& text, std::string_view bytes)
{
    if (text.length() != bytes.size())
        return false;
    const char16_t* units = text.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80 || units[i] != char16_t(bytes[i]))
            return false;
    return true;
}

// Whether the two texts hold the same units (StrUni's == ignores case).
bool same_units(const StrUni& a, const StrUni& b)
{
    return a.length() == b.length() && std::memcmp(a.data(), b.data(), a.length() * sizeof(char16_t)) == 0;
}

template <typename T>
T read_value(const StrUni& text)
{
    IBuffStreamw in(text.data(), text.length());
    in.imbue(std::locale::classic());
    T result{};
    in >> result;
    if (in.fail() || in.bad())
        throw std::invalid_argument("value conversion error");
    return result;
}

} // namespace

EventParser::EventParser() = default;

EventParser::~EventParser() = default;

void EventParser::fail(const char* message) const { throw ParsingError(message, tokenizer.line, tokenizer.column); }

void EventParser::append_decoded(StrUni& dest, std::string_view bytes)
{
    // Most values are plain ASCII without a reference: widened in one copy.
    if (bytes.size() <= plain_value_bytes && std::memchr(bytes.data(), '&', bytes.size()) == nullptr) {
        char16_t units[plain_value_bytes];
        unsigned char seen = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            seen |= b;
            units[i] = b;
        }
        if (seen < 0x80) {
            dest.append(units, uint4(bytes.size()));
            return;
        }
    }
    try {
        decode_entity(dest, bytes.data(), uint4(bytes.size()));
    } catch (const std::invalid_argument& e) {
        fail(e.what());
    }
}

void EventParser::push_context()
{
    std::size_t inherited = depth > 0 ? contexts[depth - 1].default_from : 0;
    if (depth == contexts.size())
        contexts.emplace_back();
    auto& context = contexts[depth++];
    // The name, and the namespace with its number, stay until the start tag
    // gives its own (nothing reads them before): the next element at this
    // depth often has the same, and then it is not copied again.
    context.namespaces.clear();
    context.default_from = inherited;
    context.state = tag_open;
}

void EventParser::pop_context() { --depth; }

StrUni EventParser::resolve_prefix(const StrUni& wanted) const
{
    for (std::size_t i = depth; i-- > 0;) {
        const auto& map = contexts[i].namespaces;
        auto it = map.find(wanted);
        if (it != map.end())
            return it->second;
    }
    return StrUni();
}

const StrUni& EventParser::namespace_of(uint8& serial)
{
    if (prefix.empty()) {
        std::size_t from = top().default_from;
        if (from == 0) {
            static const StrUni none;
            serial = 1;
            return none;
        }
        serial = contexts[from - 1].default_serial;
        return contexts[from - 1].default_ns;
    }
    serial = 0;
    scratch = resolve_prefix(Detail::from_utf8(prefix));
    return scratch;
}

void EventParser::clear_attribute_fields()
{
    if (!attribute_name.empty())
        attribute_name.clear();
    if (!attribute_ns.empty())
        attribute_ns.clear();
    attribute_ns_serial = 1;
}

// The next character, or end_of_input (after which nothing is read).
int EventParser::next_char()
{
    int c = tokenizer.next();
    if (c == end_of_input)
        at_end = true;
    return c;
}

int EventParser::parse_next(std::istream& in)
{
    // The element and attribute fields are set by the event that needs them
    // and emptied by those that do not.
    if (!value.empty())
        value.clear();
    attribute_set_now = false;
    tokenizer.attach(in);
    try {
        if (!started) {
            started = true;
            push_context();
            top().state = prolog;
        }
        // Only reaching the end changes the stream's state while we read.
        if (!tokenizer.replaying() && (in.rdstate() & (std::ios_base::failbit | std::ios_base::badbit)))
            at_end = true;
        for (;;) {
            if (finished || at_end)
                fail("syntax error");
            // The bytes in place while they last, then one read on its own
            // (a buffer to refill, the end, or a byte of the rarer states).
            int event = -1;
            Detail::read_in_place(tokenizer, [&](auto& bytes) { event = run_states(bytes); });
            if (event > 0)
                return event;
            if (event == 0)
                continue;
            event = step(next_char());
            if (event)
                return event;
        }
    } catch (...) {
        // A failed call leaves no event's fields behind.
        element_name.clear();
        element_ns.clear();
        element_ns_serial = 1;
        shown_depth = 0;
        clear_attribute_fields();
        value.clear();
        throw;
    }
}

int EventParser::start_tag_done(std::string_view name, int next_state)
{
    auto& context = top();
    uint8 serial;
    const StrUni& ns = namespace_of(serial);
    if (serial == 0 || serial != context.ns_serial) {
        context.ns = ns;
        context.ns_serial = serial;
    }
    if (!holds_ascii(context.name, name)) {
        context.name.clear();
        Detail::append_text(context.name, name.data(), uint4(name.size()));
    }
    buffer.clear();
    prefix.clear();
    if (!value.empty())
        value.clear();
    show_element();
    clear_attribute_fields();
    context.state = next_state;
    root_seen = true;
    return event_start_element;
}

// The element fields from the open element on top.
void EventParser::show_element()
{
    const auto& context = top();
    if (!same_units(element_name, context.name))
        element_name = context.name;
    if (context.ns_serial == 0 || context.ns_serial != element_ns_serial) {
        element_ns = context.ns;
        element_ns_serial = context.ns_serial;
    }
    shown_depth = depth;
}

int EventParser::end_element()
{
    if (shown_depth != depth)
        show_element();
    shown_depth = 0;
    if (!attribute_set_now)
        clear_attribute_fields();
    buffer.clear();
    in_text = false;
    if (depth == 1) {
        finished = true;
        return event_end_document;
    }
    pop_context();
    top().state = content;
    return event_end_element;
}

// One byte of the first pass over a start tag, which takes only the tag's
// namespace declarations; true at the tag's end.
bool EventParser::scan_byte(int c)
{
    auto& context = top();
    switch (context.state) {
    case scan_name:
    case scan_attributes:
        if (c == end_of_input)
            fail("incomplete tag");
        if (c == '>' || (context.state == scan_attributes && c == '/'))
            return true;
        if (context.state == scan_name) {
            if (space(c))
                context.state = scan_attributes;
        } else if (c == 'x') {
            letters = 1;
            context.state = scan_x;
        } else if (!space(c)) {
            context.state = c == '=' ? scan_attribute_value : scan_other_attribute;
        }
        break;
    case scan_x:
        if (c == end_of_input)
            fail("incomplete tag");
        if (c == "xmlns"[letters]) {
            if (++letters == 5)
                context.state = scan_xmlns;
        } else {
            context.state = c == '=' ? scan_attribute_value : scan_other_attribute;
        }
        break;
    case scan_xmlns:
        if (c == end_of_input)
            fail("incomplete tag");
        if (c == ':' || space(c)) {
            prefix.clear();
            context.state = scan_prefix;
        } else if (c == '=') {
            prefix.clear();
            context.state = scan_declaration_value;
        } else {
            context.state = scan_other_attribute;
        }
        break;
    case scan_prefix:
        if (c == end_of_input)
            fail("incomplete tag");
        if (c == '=')
            context.state = scan_declaration_value;
        else if (!space(c))
            prefix.push_back(char(c));
        break;
    case scan_declaration_value:
        if (is_quote(c)) {
            quote = char(c);
            buffer.clear();
            context.state = scan_declaration;
        } else if (!space(c)) {
            fail("improperly quoted namespace");
        }
        break;
    case scan_declaration:
        if (c == quote) {
            StrUni uri;
            append_decoded(uri, buffer);
            if (prefix.empty()) {
                context.default_from = depth;
                context.default_ns = uri;
                context.default_serial = ++declarations;
            }
            context.namespaces[Detail::from_utf8(prefix)] = std::move(uri);
            context.state = scan_attributes;
        } else if (is_quote(c)) {
            fail("improperly quoted namespace");
        } else if (c == end_of_input) {
            fail("incomplete tag");
        } else {
            buffer.push_back(char(c));
        }
        break;
    case scan_other_attribute:
        if (c == end_of_input)
            fail("incomplete tag");
        if (c == '=')
            context.state = scan_attribute_value;
        break;
    case scan_attribute_value:
        if (c == end_of_input)
            fail("incomplete tag");
        if (is_quote(c)) {
            quote = char(c);
            context.state = scan_quoted_value;
        } else if (!space(c)) {
            fail("improperly quoted attribute");
        }
        break;
    case scan_quoted_value:
        if (c == end_of_input)
            fail("incomplete tag");
        if (c == quote)
            context.state = scan_attributes;
        break;
    default:
        break;
    }
    return false;
}

// The first pass over the bytes that the stream's buffer holds in place,
// while they last: a loop here instead of one call a byte. True at the
// tag's end. The bytes looked at are read (kept for the second pass) also
// when one of them fails.
bool EventParser::scan_in_place()
{
    std::string_view bytes = tokenizer.available();
    std::size_t used = 0;
    bool done = false;
    try {
        while (!done && used < bytes.size()) {
            // Inside a value, or an attribute before its "=", nothing but the
            // byte that ends it counts.
            int state = top().state;
            if (state == scan_quoted_value || state == scan_other_attribute) {
                const void* stop = std::memchr(bytes.data() + used, state == scan_quoted_value ? quote : '=',
                                               bytes.size() - used);
                if (stop == nullptr) {
                    used = bytes.size();
                    break;
                }
                used = std::size_t(static_cast<const char*>(stop) - bytes.data());
            } else if (state == scan_name || state == scan_attributes) {
                // A name up to white space or the tag's end; white space
                // between attributes.
                auto stays = [state](unsigned char c) {
                    return state == scan_name ? !space(c) && c != '>' : space(c);
                };
                while (used < bytes.size() && stays(static_cast<unsigned char>(bytes[used])))
                    ++used;
                if (used == bytes.size())
                    break;
            }
            done = scan_byte(static_cast<unsigned char>(bytes[used++]));
        }
    } catch (...) {
        tokenizer.take(used);
        throw;
    }
    tokenizer.take(used);
    return done;
}

// The bytes up to the next stop (one of a set, or one byte), which is read
// and returned: in place when the run starts among these bytes (at from, a
// byte already read, when given), else after those kept in buffer from
// earlier bytes. When the bytes run out first, the run so far is kept in
// buffer and end_of_input returned. The run is good until the bytes are
// passed or buffer changes.
template <bool Count, typename Stops>
int EventParser::take_run(Detail::BytesInPlace<Count>& in, const Stops& stops, std::string_view& run,
                          const char* from)
{
    if (!buffer.empty()) {
        int c;
        if constexpr (std::is_same_v<Stops, char>)
            c = in.collect_to(buffer, stops);
        else
            c = in.collect(buffer, stops);
        run = buffer;
        return c;
    }
    if (from == nullptr)
        from = in.rest().data();
    int c;
    if constexpr (std::is_same_v<Stops, char>)
        c = in.skip_to(stops) ? static_cast<unsigned char>(stops) : end_of_input;
    else
        c = in.skip_to(stops);
    const char* to = in.rest().data();
    if (c == end_of_input) {
        buffer.assign(from, std::size_t(to - from));
        return c;
    }
    run = std::string_view(from, std::size_t(to - 1 - from));
    return c;
}

// The states that nearly every byte passes through, over bytes in place
// (those the stream's buffer holds, or those kept for the second pass over a
// start tag). Returns an event's code, 0 when the bytes ran out, or -1 at a
// byte that step handles (left unread).
template <bool Count>
int EventParser::run_states(Detail::BytesInPlace<Count>& in)
{
    static constexpr auto element_name_ends = Detail::Tokenizer::stop_set(":>/", true);
    static constexpr auto attribute_name_ends = Detail::Tokenizer::stop_set(":=", true);
    static constexpr auto end_name_ends = Detail::Tokenizer::stop_set(">:", true);
    while (!in.empty()) {
        auto& context = top();
        switch (context.state) {
        case tag_open: {
            int c = in.peek();
            if (c == '/') {
                in.read();
                if (depth > 1)
                    pop_context();
                top().state = end_tag_name;
                buffer.clear();
            } else if (space(c)) {
                in.read();
            } else {
                // A start tag that lies whole in the stream's buffer and
                // declares no namespace: its first pass would take nothing,
                // so the second reads it here without keeping a copy.
                if constexpr (Count) {
                    if (c != '?' && c != '!' && !tokenizer.replaying() && plain_start_tag(in.rest())) {
                        buffer.clear();
                        prefix.clear();
                        context.state = element_name_state;
                        break;
                    }
                }
                return -1;
            }
            break;
        }

        // ---- second pass: the name and the attributes are reported ----
        case element_name_state: {
            std::string_view run;
            int c = take_run(in, element_name_ends, run);
            if (c == end_of_input)
                return 0;
            if (c != ':')
                return start_tag_done(run, c == '>' ? content : c == '/' ? expect_gt : in_tag);
            prefix.assign(run);
            buffer.clear();
            break;
        }
        case in_tag: {
            int c = in.read();
            if (c == '/') {
                context.state = expect_gt;
            } else if (c == '>') {
                buffer.clear();
                in_text = false;
                context.state = content;
            } else if (!space(c)) {
                // The name's first byte is one whatever it is.
                prefix.clear();
                buffer.clear();
                if (in.empty())
                    buffer.assign(1, char(c));
                else
                    name_from = in.rest().data() - 1;
                context.state = attribute_name_state;
            }
            break;
        }
        case attribute_name_state: {
            std::string_view run;
            const char* from = std::exchange(name_from, nullptr);
            int c = take_run(in, attribute_name_ends, run, from);
            if (c == end_of_input)
                return 0;
            if (c == ':') {
                prefix.assign(run);
                buffer.clear();
            } else if (c == '=') {
                attribute_named(run);
                context.state = before_value;
            } else if (buffer.empty()) {
                // White space inside or around a name is dropped: the name
                // goes on after it.
                buffer.assign(run);
            }
            break;
        }
        case before_value:
        case after_equals: {
            int c = in.read();
            if (is_quote(c)) {
                quote = char(c);
                buffer.clear();
                context.state = quoted_value;
            } else if (space(c)) {
                context.state = after_equals;
            } else {
                fail("improperly marked attribute");
            }
            break;
        }
        case quoted_value: {
            std::string_view run;
            if (take_run(in, quote, run) == end_of_input)
                return 0;
            int event = 0;
            if (!attribute_name.empty()) {
                if (shown_depth != depth)
                    show_element();
                value.clear();
                append_decoded(value, run);
                event = event_attribute;
            }
            buffer.clear();
            prefix.clear();
            context.state = in_tag;
            if (event)
                return event;
            break;
        }

        // ---- between tags ----
        case content:
            // A run of text in one go, less the white space that starts it.
            if (!in_text && !in.skip_space())
                return 0;
            if (in.peek() != '<')
                in_text = true;
            {
                std::string_view run;
                if (take_run(in, '<', run) == end_of_input)
                    return 0;
                append_decoded(value, run);
            }
            buffer.clear();
            in_text = false;
            push_context();
            attribute_set_now = false;
            break;
        case end_tag_name: {
            int c = in.collect(buffer, end_name_ends);
            if (c == end_of_input)
                return 0;
            if (c == ':') {
                buffer.clear(); // the prefix of an end tag is dropped
                break;
            }
            if (!Detail::same_name(buffer, context.name))
                fail("wrong element termination name");
            buffer.clear();
            if (c == '>')
                return end_element();
            context.state = expect_gt;
            break;
        }
        case expect_gt: {
            int c = in.read();
            if (c == '>')
                return end_element();
            if (!space(c))
                fail("improperly terminated element");
            break;
        }
        case cdata:
            if (in.collect_to(buffer, ']') == end_of_input)
                return 0;
            context.state = cdata_bracket;
            break;

        // ---- what is passed over ----
        case comment:
            // Up to two dashes in a row, then to the next ">".
            if (!in.skip_to('-'))
                return 0;
            context.state = comment_dash;
            break;
        case comment_dash:
            context.state = in.read() == '-' ? skip_to_gt : comment;
            break;
        case skip_to_gt:
            if (!in.skip_to('>'))
                return 0;
            if (depth > 1)
                pop_context();
            else
                context.state = prolog;
            break;
        default:
            return -1;
        }
    }
    return 0;
}

// An attribute's name is complete: a namespace declaration is reported by
// no event.
void EventParser::attribute_named(std::string_view name)
{
    if (is_xmlns(prefix) || is_xmlns(name)) {
        clear_attribute_fields();
    } else {
        uint8 serial;
        const StrUni& ns = namespace_of(serial);
        if (serial == 0 || serial != attribute_ns_serial) {
            attribute_ns = ns;
            attribute_ns_serial = serial;
        }
        attribute_name.clear();
        Detail::append_text(attribute_name, name.data(), uint4(name.size()));
        attribute_set_now = true;
    }
    buffer.clear();
}

// One byte (or the end of the input) read on its own.
int EventParser::step(int c)
{
    if (c != end_of_input) {
        char byte = char(c);
        auto one = Detail::byte_read(tokenizer, byte);
        int event = run_states(one);
        if (event >= 0)
            return event;
    }
    auto& context = top();
    switch (context.state) {
    case prolog:
        if (c == '<')
            context.state = tag_open;
        else if (c == 0xEF && tokenizer.line == 0 && tokenizer.column == 1)
            context.state = bom2; // a byte-order mark at the very start
        else if (!space(c))
            fail("invalid state tag");
        break;
    case bom2:
    case bom3:
        if (c != (context.state == bom2 ? 0xBB : 0xBF))
            fail("invalid state tag");
        context.state = context.state == bom2 ? bom3 : prolog;
        break;
    case tag_open:
        if (c == '?') {
            context.state = skip_to_gt;
        } else if (c == '!') {
            context.state = markup_open;
        } else if (c == end_of_input) {
            fail("incomplete tag");
        } else {
            // Uncount the name's first character: the second pass reads it.
            if (tokenizer.column > 0)
                --tokenizer.column;
            tokenizer.record(char(c));
            context.state = scan_name;
        }
        break;

    // ---- first pass: only namespace declarations are taken ----
    case scan_name:
    case scan_attributes:
    case scan_x:
    case scan_xmlns:
    case scan_prefix:
    case scan_declaration_value:
    case scan_declaration:
    case scan_other_attribute:
    case scan_attribute_value:
    case scan_quoted_value:
        if (scan_byte(c) || scan_in_place()) {
            tokenizer.replay();
            buffer.clear();
            prefix.clear();
            context.state = element_name_state;
        }
        break;

    // ---- the states of run_states: here only the end of the input ----
    case element_name_state:
    case in_tag:
    case attribute_name_state:
    case quoted_value:
    case content:
        fail("incomplete tag");
    case before_value:
    case after_equals:
        fail("improperly marked attribute");
    case end_tag_name:
    case expect_gt:
        fail("improperly terminated element");

    // ---- comments, CDATA sections, declarations, processing instructions ----
    case markup_open:
        if (c == '[') {
            letters = 0;
            context.state = cdata_open;
        } else if (c == '-') {
            context.state = comment_open;
        } else if (c == end_of_input) {
            fail("improper cdata encoding");
        } else {
            context.state = skip_to_gt;
        }
        break;
    case comment_open:
        if (c == end_of_input)
            fail("improper comment encoding");
        context.state = c == '-' ? comment : skip_to_gt;
        break;
    case comment:
    case comment_dash:
        fail("improper comment encoding");
    case cdata_open:
        if (c == end_of_input)
            fail("improperly encoded CDATA");
        if (c != "CDATA["[letters]) {
            context.state = skip_to_gt;
        } else if (++letters == 6) {
            buffer.clear();
            context.state = cdata;
        }
        break;
    case cdata:
    case cdata_bracket:
    case cdata_bracket2:
        if (c == end_of_input)
            fail("improperly encoded CDATA");
        if (c == ']') {
            if (context.state == cdata_bracket2)
                buffer.push_back(']');
            else
                context.state = context.state == cdata ? cdata_bracket : cdata_bracket2;
        } else if (c == '>' && context.state == cdata_bracket2) {
            if (depth > 1)
                pop_context();
            if (depth == 1 && !root_seen) {
                // Nothing to join before the root.
                top().state = prolog;
            } else {
                // The section's text stands as it is and joins the text around it.
                Detail::append_text(value, buffer.data(), uint4(buffer.size()));
                in_text = true;
                top().state = content;
            }
            buffer.clear();
        } else {
            if (context.state == cdata_bracket)
                buffer.push_back(']');
            else if (context.state == cdata_bracket2)
                buffer.append("]]");
            buffer.push_back(char(c));
            context.state = cdata;
        }
        break;
    case skip_to_gt:
        fail("incomplete tag");
    }
    return 0;
}

bool EventParser::get_value_bool() const
{
    if (value == StrUni(u"true"))
        return true;
    if (value == StrUni(u"false"))
        return false;
    return get_value_int4() != 0;
}

int4 EventParser::get_value_int4() const { return read_value<int4>(value); }
uint2 EventParser::get_value_uint2() const { return read_value<uint2>(value); }
uint4 EventParser::get_value_uint4() const { return read_value<uint4>(value); }
int2 EventParser::get_value_int2() const { return read_value<int2>(value); }
int8 EventParser::get_value_int8() const { return read_value<int8>(value); }

double EventParser::get_value_double() const { return str_to_double(value.c_str(), std::locale::classic(), true); }

ZirDate EventParser::get_value_date() const { return ZirDate::from_str(value.to_utf8().c_str()); }

} // namespace Tev::Xml
