#include "foundation/xml_event_parser.h"

#include "foundation/xml_detail.h"
#include "platform/text.h"

#include <cstring>
#include <locale>
#include <stdexcept>
#include <string_view>

namespace Tev::Xml {

namespace {

using Platform::is_space;

constexpr int end_of_input = -1;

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

void EventParser::append_decoded(StrUni& dest)
{
    try {
        decode_entity(dest, buffer.data(), uint4(buffer.size()));
    } catch (const std::invalid_argument& e) {
        fail(e.what());
    }
}

void EventParser::push_context()
{
    if (depth == contexts.size())
        contexts.emplace_back();
    auto& context = contexts[depth++];
    context.name.clear();
    context.ns.clear();
    context.namespaces.clear();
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

// The next character, or end_of_input (after which nothing is read).
int EventParser::next_char()
{
    int c = tokenizer.next();
    if (c == end_of_input)
        at_end = true;
    return c;
}

// The bytes up to the stop byte join out; returns the stop byte, or
// end_of_input.
int EventParser::run_to(std::string& out, char stop)
{
    int c = tokenizer.run(out, stop);
    if (c == end_of_input)
        at_end = true;
    return c;
}

int EventParser::run_to(std::string& out, const Detail::Tokenizer::StopSet& stops)
{
    int c = tokenizer.run(out, stops);
    if (c == end_of_input)
        at_end = true;
    return c;
}

int EventParser::parse_next(std::istream& in)
{
    element_name.clear();
    element_ns.clear();
    attribute_name.clear();
    attribute_ns.clear();
    value.clear();
    tokenizer.attach(in);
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
        int event = step(next_char());
        if (event)
            return event;
    }
}

int EventParser::start_tag_done(int next_state)
{
    auto& context = top();
    context.ns = resolve_prefix(Detail::from_utf8(prefix));
    context.name = Detail::from_utf8(buffer);
    buffer.clear();
    prefix.clear();
    value.clear();
    element_name = context.name;
    element_ns = context.ns;
    context.state = next_state;
    root_seen = true;
    return event_start_element;
}

int EventParser::end_element()
{
    element_name = top().name;
    element_ns = top().ns;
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
            append_decoded(uri);
            context.namespaces[Detail::from_utf8(prefix)] = uri;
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

int EventParser::step(int c)
{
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
        } else if (c == '/') {
            if (depth > 1)
                pop_context();
            top().state = end_tag_name;
            buffer.clear();
        } else if (c == end_of_input) {
            fail("incomplete tag");
        } else if (!space(c)) {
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

    // ---- second pass: the name and the attributes are reported ----
    case element_name_state:
        if (c == ':') {
            prefix = buffer;
            buffer.clear();
        } else if (c == '>') {
            return start_tag_done(content);
        } else if (c == '/') {
            return start_tag_done(expect_gt);
        } else if (space(c)) {
            return start_tag_done(in_tag);
        } else if (c == end_of_input) {
            fail("incomplete tag");
        } else {
            static const auto name_ends = Detail::Tokenizer::stop_set(":>/", true);
            buffer.push_back(char(c));
            return step(run_to(buffer, name_ends));
        }
        break;
    case in_tag:
        if (c == '/') {
            context.state = expect_gt;
        } else if (c == '>') {
            buffer.clear();
            in_text = false;
            context.state = content;
        } else if (c == end_of_input) {
            fail("incomplete tag");
        } else if (!space(c)) {
            prefix.clear();
            buffer.assign(1, char(c));
            context.state = attribute_name_state;
        }
        break;
    case attribute_name_state:
        if (c == ':') {
            prefix = buffer;
            buffer.clear();
        } else if (c == '=') {
            // Without regard to case, and only as far as a NUL, as the names
            // have always been compared.
            if (Platform::equal_no_case(prefix.c_str(), "xmlns") || Platform::equal_no_case(buffer.c_str(), "xmlns")) {
                attribute_name.clear();
                attribute_ns.clear();
            } else {
                attribute_ns = resolve_prefix(Detail::from_utf8(prefix));
                attribute_name = Detail::from_utf8(buffer);
            }
            buffer.clear();
            context.state = before_value;
        } else if (c == end_of_input) {
            fail("incomplete tag");
        } else if (!space(c)) {
            static const auto name_ends = Detail::Tokenizer::stop_set(":=", true);
            buffer.push_back(char(c));
            return step(run_to(buffer, name_ends));
        }
        break;
    case before_value:
    case after_equals:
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
    case quoted_value:
        // The value's characters in one go.
        if (c != quote && c != end_of_input) {
            buffer.push_back(char(c));
            c = run_to(buffer, quote);
        }
        if (c == quote) {
            int event = 0;
            if (!attribute_name.empty()) {
                element_name = context.name;
                element_ns = context.ns;
                value.clear();
                append_decoded(value);
                event = event_attribute;
            }
            buffer.clear();
            prefix.clear();
            context.state = in_tag;
            return event;
        }
        fail("incomplete tag");
    case content:
        // A run of text in one go, less the white space that starts it.
        if (!in_text && space(c)) {
            static const auto non_space = [] {
                auto stops = Detail::Tokenizer::stop_set("", true);
                for (bool& stop : stops)
                    stop = !stop;
                return stops;
            }();
            c = run_to(skipped, non_space);
            skipped.clear();
        }
        if (c != '<' && c != end_of_input) {
            buffer.push_back(char(c));
            in_text = true;
            c = run_to(buffer, '<');
        }
        if (c == '<') {
            append_decoded(value);
            buffer.clear();
            in_text = false;
            push_context();
            attribute_name.clear();
            attribute_ns.clear();
        } else {
            fail("incomplete tag");
        }
        break;
    case end_tag_name:
        if (c == '>' || space(c)) {
            if (Detail::from_utf8(buffer) != context.name)
                fail("wrong element termination name");
            buffer.clear();
            if (c == '>')
                return end_element();
            context.state = expect_gt;
        } else if (c == ':') {
            buffer.clear();
        } else if (c == end_of_input) {
            fail("improperly terminated element");
        } else {
            static const auto name_ends = Detail::Tokenizer::stop_set(">:", true);
            buffer.push_back(char(c));
            return step(run_to(buffer, name_ends));
        }
        break;
    case expect_gt:
        if (c == '>')
            return end_element();
        if (!space(c))
            fail("improperly terminated element");
        break;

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
        if (c == end_of_input)
            fail("improper comment encoding");
        if (c == '-')
            context.state = context.state == comment ? comment_dash : skip_to_gt;
        else
            context.state = comment;
        break;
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
        if (c == end_of_input)
            fail("incomplete tag");
        if (c == '>') {
            if (depth > 1)
                pop_context();
            else
                context.state = prolog;
        }
        break;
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

} // namespace Tev::Xml
