#include "foundation/json.h"

#include "foundation/base64.h"
#include "foundation/file_system.h"
#include "foundation/number_format.h"
#include "foundation/stream_get_area.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace Tev::Json {

namespace {

// Containers nest by recursion; a document nested deeper than this is refused
// rather than allowed to exhaust the stack.
constexpr uint4 max_depth = 500;

// The states of the readers, numbered as the format's description numbers
// them.
enum class ObjectState { before_object = 0, before_name = 1, after_name = 2, before_value = 3, after_value = 4, done = 5 };
enum class ArrayState { before_array = 0, before_value = 1, after_value = 2 };
enum class StringState { before_string = 0, in_string = 1 };
enum class NumberState {
    before_number = 0,
    after_sign = 1,
    integer = 2,
    fraction = 3,
    after_e = 4,
    after_exponent_sign = 5,
    exponent = 6,
    done = 7,
};
thread_local uint4 depth = 0;

class DepthGuard {
public:
    DepthGuard(uint4* row, uint4* column);
    ~DepthGuard() { --depth; }
};

bool is_white(char c) { return Platform::is_space(static_cast<unsigned char>(c)); }
bool is_digit(char c) { return Platform::is_digit(static_cast<unsigned char>(c)); }

// White space, ",", "]" or "}": what may follow a number, boolean or null.
bool is_terminator(char c) { return is_white(c) || c == ',' || c == ']' || c == '}'; }

[[noreturn]] void fail(const StrAsc& message, uint4* row, uint4* column)
{
    StrAsc text("JSON Parsing Exception");
    if (row && column) {
        text.append(" at (");
        text.append(std::to_string(uint8(*row) + 1).c_str());
        text.append(", ");
        text.append(std::to_string(uint8(*column) + 1).c_str());
        text.append(")");
    }
    text.append(": ");
    text.append(message);
    throw parse_exception(text);
}

DepthGuard::DepthGuard(uint4* row, uint4* column)
{
    if (depth >= max_depth)
        fail("values nested too deeply", row, column);
    ++depth;
}

} // namespace

// ---- Writing ---------------------------------------------------------------------------

namespace {

// The escaped form of UTF-16 units (or of bytes below 0x80, which are the
// same units): printable ASCII as it is, quote and backslash escaped, the
// five short escapes, and every other unit as \u and four hex digits.
template <typename Units>
void append_escaped(std::string& text, const Units& units)
{
    static const char hex[] = "0123456789abcdef";
    for (auto code : units) {
        auto unit = static_cast<uint4>(static_cast<std::make_unsigned_t<decltype(code)>>(code));
        switch (unit) {
        case 0x08: text += "\\b"; break;
        case 0x09: text += "\\t"; break;
        case 0x0A: text += "\\n"; break;
        case 0x0C: text += "\\f"; break;
        case 0x0D: text += "\\r"; break;
        case 0x22: text += "\\\""; break;
        case 0x5C: text += "\\\\"; break;
        default:
            if (unit >= 0x20 && unit <= 0x7E) {
                text += char(unit);
            } else {
                char escape[6] = {'\\', 'u', hex[(unit >> 12) & 15], hex[(unit >> 8) & 15], hex[(unit >> 4) & 15],
                                  hex[unit & 15]};
                text.append(escape, 6);
            }
            break;
        }
    }
}

// The UTF-8 sequence at p (before end) with a lead byte of 0x80 or more, as
// one code point; 0 when it is not one that the wide string's decoding
// reads the same way (that decoding then decides for the whole text).
uint4 decode_sequence(const char*& p, const char* end)
{
    auto lead = static_cast<unsigned char>(*p);
    uint4 k;
    uint4 value;
    if (lead >= 0xC0 && lead < 0xE0) {
        k = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        k = 2;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        k = 3;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (end - p <= std::ptrdiff_t(k))
        return 0;
    for (uint4 j = 1; j <= k; ++j) {
        auto c = static_cast<unsigned char>(p[j]);
        if ((c & 0xC0) != 0x80)
            return 0;
        value = value * 64 + (c & 0x3F);
    }
    if (value > 0x10FFFF || value < 0x80)
        return 0;
    p += k + 1;
    return value;
}

// UTF-8 text between quotes, escaped by its UTF-16 units. Runs that need no
// escape are copied whole and other characters decoded in place; text that
// is not valid UTF-8 is decoded as a whole as the wide string's conversion
// does it (in the ANSI code page).
void append_quoted(std::string& text, const StrAsc& utf8_text)
{
    static const char hex[] = "0123456789abcdef";
    std::size_t start = text.size();
    text += '"';
    const char* p = utf8_text.c_str();
    const char* end = p + utf8_text.length();
    while (p != end) {
        const char* q = p;
        while (q != end && *q >= 0x20 && *q <= 0x7E && *q != '"' && *q != '\\')
            ++q;
        text.append(p, std::size_t(q - p));   // the count form: the range form goes through replace()
        if (q == end)
            break;
        if (static_cast<unsigned char>(*q) < 0x80) {
            append_escaped(text, std::string_view(q, 1));
            p = q + 1;
            continue;
        }
        p = q;
        uint4 code = decode_sequence(p, end);
        if (code == 0) {
            text.resize(start);
            text += '"';
            append_escaped(text, StrUni(utf8_text, true));
            break;
        }
        char16_t units[2];
        int count = 1;
        if (code <= 0xFFFF) {
            units[0] = char16_t(code);
        } else {
            code -= 0x10000;
            units[0] = char16_t(0xD800 | (code >> 10));
            units[1] = char16_t(0xDC00 | (code & 0x3FF));
            count = 2;
        }
        for (int i = 0; i < count; ++i) {
            uint4 unit = units[i];
            char escape[6] = {'\\', 'u', hex[(unit >> 12) & 15], hex[(unit >> 8) & 15], hex[(unit >> 4) & 15],
                              hex[unit & 15]};
            text.append(escape, 6);
        }
    }
    text += '"';
}

// The same class; the addresses of the type descriptions settle it at once
// in all but rare builds.
bool same(const std::type_info& a, const std::type_info& b) { return &a == &b || a == b; }

void append_indent(std::string& text, uint4 level)
{
    for (uint4 i = 0; i < level; ++i)
        text += "  ";
}

// A document's text collects here and goes to the stream in pieces of about
// 1 MiB, one write a piece instead of one a character. A text that passes
// 16 KiB gets the whole piece at once: growing it step by step costs more
// than the writing (fresh pages at every step).
class Writer {
public:
    explicit Writer(std::ostream& out) : out(out) {}

    void flush()
    {
        if (!text.empty())
            out.write(text.data(), std::streamsize(text.size()));
        text.clear();
    }

    // An empty child is written as null.
    void value(const ValueBase* value, bool pretty, uint4 level)
    {
        if (text.size() >= small && text.capacity() < piece + small)
            text.reserve(piece + small);
        if (text.size() >= piece)
            flush();
        if (value == nullptr) {
            text += "null";
            return;
        }
        // The type code picks the class; the exact class is then confirmed,
        // since a class of a caller's own may report any code.
        const std::type_info& type = typeid(*value);
        switch (value->get_type()) {
        case type_object:
            if (same(type, typeid(Object))) {
                const auto& object = static_cast<const Object&>(*value);
                container('{', '}', object.begin(), object.end(), pretty, level, [&](const Object::Member& member) {
                    // Names are escaped like string values, so that any name gives valid JSON.
                    append_quoted(text, member.first);
                    text += ": ";
                    this->value(member.second.get(), pretty, level + 1);
                });
                return;
            }
            break;
        case type_array:
            if (same(type, typeid(Array))) {
                const auto& array = static_cast<const Array&>(*value);
                container('[', ']', array.begin(), array.end(), pretty, level,
                          [&](const ValueHandle& element) { this->value(element.get(), pretty, level + 1); });
                return;
            }
            break;
        case type_string:
            if (same(type, typeid(String))) {
                append_quoted(text, static_cast<const String&>(*value).get_value());
                return;
            }
            if (same(type, typeid(Date))) {
                StrAsc date;
                static_cast<const Date&>(*value).get_value().format(date, "\"%Y-%m-%dT%H:%M:%S%x\"");
                text.append(date.c_str(), date.length());
                return;
            }
            break;
        case type_number:
            if (same(type, typeid(Number))) {
                // The classic text, so that a caller's stream locale cannot
                // put a decimal comma or grouping into the document; at the
                // ends of the range, digits that do not round past them.
                double number = static_cast<const Number&>(*value).get_value();
                append_classic_float(text, number, readable_precision(number, 15), true);
                return;
            }
            break;
        case type_boolean:
            if (same(type, typeid(Boolean))) {
                text += static_cast<const Boolean&>(*value).get_value() ? "true" : "false";
                return;
            }
            break;
        case type_null:
            if (same(type, typeid(Null))) {
                text += "null";
                return;
            }
            break;
        default:
            break;
        }
        // A value class of a caller's own writes itself.
        flush();
        value->format(out, pretty, level);
    }

private:
    // The items between their brackets, each on its own line one level
    // deeper when pretty.
    template <typename Iterator, typename WriteItem>
    void container(char open, char close, Iterator begin, Iterator end, bool pretty, uint4 level, WriteItem write_item)
    {
        text += open;
        for (auto it = begin; it != end; ++it) {
            if (pretty) {
                text += '\n';
                append_indent(text, level + 1);
            }
            write_item(*it);
            if (it + 1 != end)
                text += ',';
        }
        if (pretty) {
            text += '\n';
            append_indent(text, level);
        }
        text += close;
    }

    static constexpr std::size_t piece = 1024 * 1024;
    static constexpr std::size_t small = 16 * 1024;
    std::ostream& out;
    std::string text;
};

void write(std::ostream& out, const ValueBase& value, bool pretty, uint4 level)
{
    Writer writer(out);
    writer.value(&value, pretty, level);
    writer.flush();
}

} // namespace

void format_string(std::ostream& out, const StrUni& text)
{
    std::string escaped;
    append_escaped(escaped, text);
    out.write(escaped.data(), std::streamsize(escaped.size()));
}

std::wostream& format_string(std::wostream& out, const StrUni& text)
{
    // The escapes are plain ASCII: widened one for one.
    std::string escaped;
    append_escaped(escaped, text);
    for (char c : escaped)
        out.put(wchar_t(c));
    return out;
}

void FileContent::format(std::ostream& out, bool, uint4) const
{
    out.put('"');
    if (FilePtr file{open_file(path, StrAsc("rb"))}) {
        // A multiple of 3: the blocks' texts join without padding between them.
        unsigned char block[1023];
        std::size_t got;
        do {
            got = std::fread(block, 1, sizeof block, file.get());
            base64_encode(out, block, uint4(got));
        } while (got == sizeof block);
    }
    out.put('"');
}

char FileContent::parse(std::istream&, char first, uint4*, uint4*) { return first; }

void Null::format(std::ostream& out, bool pretty, uint4 level) const { write(out, *this, pretty, level); }
void Boolean::format(std::ostream& out, bool pretty, uint4 level) const { write(out, *this, pretty, level); }
void Number::format(std::ostream& out, bool pretty, uint4 level) const { write(out, *this, pretty, level); }
void String::format(std::ostream& out, bool pretty, uint4 level) const { write(out, *this, pretty, level); }
void Date::format(std::ostream& out, bool pretty, uint4 level) const { write(out, *this, pretty, level); }
void Object::format(std::ostream& out, bool pretty, uint4 level) const { write(out, *this, pretty, level); }
void Array::format(std::ostream& out, bool pretty, uint4 level) const { write(out, *this, pretty, level); }

namespace {

// A container's values collect in a list kept by the thread for each level
// of nesting, and move into the container once it is read (or fails): one
// allocation of the right size instead of one at every doubling.
template <typename Item>
class Collector {
public:
    explicit Collector(std::vector<Item>& target) : items(list_for(depth)), target(target) { items.clear(); }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    // Moves what was collected into the container.
    void commit()
    {
        target.reserve(target.size() + items.size());
        for (auto& item : items)
            target.push_back(std::move(item));
        items.clear();
        // A list grown for a huge container is not kept.
        if (items.capacity() > 4096)
            std::vector<Item>().swap(items);
    }

    std::vector<Item>& items;

private:
    static std::vector<Item>& list_for(uint4 level)
    {
        thread_local std::vector<std::unique_ptr<std::vector<Item>>> lists;
        while (lists.size() <= level)
            lists.push_back(std::make_unique<std::vector<Item>>());
        return *lists[level];
    }

    std::vector<Item>& target;
};

// Reads a container's values with read(items) into the thread's list for
// this level and moves them into the container, also when reading fails.
template <typename Item, typename Read>
char collect_into(std::vector<Item>& target, Read read)
{
    Collector<Item> collected(target);
    try {
        char last = read(collected.items);
        collected.commit();
        return last;
    } catch (...) {
        collected.commit();
        throw;
    }
}

} // namespace

namespace ParserHelpers {

// The characters of a document, taken straight from the stream's buffer
// and handed back to it when reading ends (or fails), so that the stream
// stands after the last character read, as with get(). At the end of the
// data the stream's state is set as get() sets it.
class Input {
public:
    Input(std::istream& in, uint4* row, uint4* column) : row(row), column(column), in(in), buffer(in.rdbuf()) {}
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input() { give_back(); }

    // One character, counted; false at the end of the data.
    bool next(char& c)
    {
        if (at == end && !refill())
            return false;
        c = *at++;
        if (row || column)
            count(c);
        return true;
    }

    // The characters from the next one up to (not including) the first for
    // which stop() holds, or to the end of what the buffer holds now; they
    // are taken and counted. Empty when the next character stops the run or
    // none is at hand.
    template <typename Stop>
    std::string_view run(Stop stop)
    {
        const char* from = at;
        const char* p = at;
        while (p != end && !stop(*p))
            ++p;
        at = p;
        if (row || column)
            for (const char* q = from; q != p; ++q)
                count(*q);
        return std::string_view(from, std::size_t(p - from));
    }

    uint4* const row;
    uint4* const column;

private:
    void count(char c)
    {
        if (column)
            ++*column;
        if (c == '\n' && row) {
            if (column)
                *column = 0;
            ++*row;
        }
    }

    bool refill()
    {
        give_back();
        if (!in.good() || buffer == nullptr) {
            in.setstate(std::ios::failbit);
            return false;
        }
        if (buffer->sgetc() == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit | std::ios::failbit);
            return false;
        }
        const char* begin = StreamGetArea::begin(*buffer);
        const char* stop = StreamGetArea::end(*buffer);
        if (begin != stop) {
            taken = at = begin;
            end = stop;
            return true;
        }
        // A buffer without a get area: one call a character.
        single = std::char_traits<char>::to_char_type(buffer->sbumpc());
        at = &single;
        end = at + 1;
        return true;
    }

    // What was taken from the get area leaves it.
    void give_back()
    {
        if (taken != nullptr)
            StreamGetArea::bump(*buffer, int(at - taken));
        taken = at = end = nullptr;
    }

    std::istream& in;
    std::streambuf* buffer;
    const char* taken = nullptr;
    const char* at = nullptr;
    const char* end = nullptr;
    char single = 0;
};

// The kinds of value that a first character chooses.
enum class Kind { none, number, string, array, boolean, null, object };

Kind kind_for(char c)
{
    if (is_digit(c) || c == '+' || c == '-' || c == '.')
        return Kind::number;
    switch (c) {
    case '"': return Kind::string;
    case '[': return Kind::array;
    case 't':
    case 'f': return Kind::boolean;
    case 'n': return Kind::null;
    case '{': return Kind::object;
    default: return Kind::none;
    }
}

// The characters of a number, on the stack unless it is very long.
class NumberText {
public:
    void append(char c)
    {
        if (length + 1 < sizeof small) {
            small[length++] = c;
            small[length] = 0;
            return;
        }
        if (large.empty())
            large.assign(small, length);
        large += c;
    }
    const char* c_str() const { return large.empty() ? small : large.c_str(); }

private:
    char small[64] = {};
    std::size_t length = 0;
    std::string large;
};

} // namespace ParserHelpers

// The parsers of every kind of value over one Input. Containers read their
// values through it directly, so a document is read in one pass over the
// stream's buffer.
class Parser {
public:
    Parser(std::istream& in, uint4* row, uint4* column) : input(in, row, column) {}

    char object(Object& object, char first)
    {
        DepthGuard guard(input.row, input.column);
        object.members.clear();
        return collect_into(object.members, [&](Object::Members& items) { return object_members(first, items); });
    }

    char array(Array& array, char first)
    {
        DepthGuard guard(input.row, input.column);
        array.elements.clear();
        return collect_into(array.elements, [&](Array::Elements& items) { return array_elements(first, items); });
    }

    char string(StrAsc& text, char first);
    char number(Number& number, char first);
    char boolean(Boolean& boolean, char first);
    char null(char first);

private:
    using Kind = ParserHelpers::Kind;

    [[noreturn]] void fail(const StrAsc& message) { Json::fail(message, input.row, input.column); }

    bool next(char& c) { return input.next(c); }

    // A value of the kind, read from its first character; the value is kept
    // only when it was read whole.
    ValueHandle value(Kind kind, char first, char& last, int& type);

    char object_members(char first, Object::Members& collected);
    char array_elements(char first, Array::Elements& collected);
    char word(const char* rest, const char* error);

    ParserHelpers::Input input;
};

// ---- Reading ----------------------------------------------------------------------------

char Object::parse(std::istream& in, char first, uint4* row, uint4* column)
{
    return Parser(in, row, column).object(*this, first);
}

char Array::parse(std::istream& in, char first, uint4* row, uint4* column)
{
    return Parser(in, row, column).array(*this, first);
}

char String::parse(std::istream& in, char first, uint4* row, uint4* column)
{
    return Parser(in, row, column).string(text, first);
}

char Number::parse(std::istream& in, char first, uint4* row, uint4* column)
{
    return Parser(in, row, column).number(*this, first);
}

char Boolean::parse(std::istream& in, char first, uint4* row, uint4* column)
{
    return Parser(in, row, column).boolean(*this, first);
}

char Null::parse(std::istream& in, char first, uint4* row, uint4* column)
{
    return Parser(in, row, column).null(first);
}

char Date::parse(std::istream&, char first, uint4*, uint4*) { return first; }

ValueHandle Parser::value(Kind kind, char first, char& last, int& type)
{
    // Each value is made inside its count's allocation: a document holds
    // them by the million, and half the allocations are fewer pages to touch.
    switch (kind) {
    case Kind::number: {
        auto held = SharedPtr<Number>::make(0.0);
        last = this->number(*held, first);
        type = type_number;
        return held;
    }
    case Kind::string: {
        auto held = SharedPtr<String>::make();
        last = this->string(held->text, first);
        type = type_string;
        return held;
    }
    case Kind::array: {
        auto held = SharedPtr<Array>::make();
        last = this->array(*held, first);
        type = type_array;
        return held;
    }
    case Kind::boolean: {
        auto held = SharedPtr<Boolean>::make(true);
        last = this->boolean(*held, first);
        type = type_boolean;
        return held;
    }
    case Kind::null: {
        auto held = SharedPtr<Null>::make();
        last = null(first);
        type = type_null;
        return held;
    }
    case Kind::object:
    case Kind::none: break;
    }
    auto held = SharedPtr<Object>::make();
    last = this->object(*held, first);
    type = type_object;
    return held;
}

char Parser::object_members(char first, Object::Members& collected)
{
    ObjectState state = first == '{' ? ObjectState::before_name : ObjectState::before_object;
    char c = 0;
    StrAsc name;
    while (state != ObjectState::done) {
        if (!next(c))
            fail("premature end of object input");
        switch (state) {
        case ObjectState::before_object:
            if (c == '{')
                state = ObjectState::before_name;
            else if (!is_white(c))
                fail("opening brace not found");
            break;
        case ObjectState::before_name:
            if (c == '"') {
                try {
                    string(name, c);
                } catch (const std::exception&) {
                    fail("a value name was not terminated");
                }
                state = ObjectState::after_name;
            } else if (c == '}') {
                state = ObjectState::done;
            } else if (!is_white(c)) {
                fail("value name not found");
            }
            break;
        case ObjectState::after_name:
            if (c == ':')
                state = ObjectState::before_value;
            else if (!is_white(c))
                fail(StrAsc("error before value: ") + name);
            break;
        case ObjectState::before_value: {
            if (is_white(c))
                break;
            Kind kind = ParserHelpers::kind_for(c);
            if (kind == Kind::none)
                fail(StrAsc("invalid value type for: ") + name);
            char last = 0;
            int type = 0;
            ValueHandle read = value(kind, c, last, type);
            collected.emplace_back(name, std::move(read));
            if (last == ',')
                state = ObjectState::before_name;
            else if (last == '}')
                state = type == type_object ? ObjectState::after_value : ObjectState::done;
            else
                state = ObjectState::after_value;
            c = last;
            break;
        }
        case ObjectState::after_value:
            if (c == ',')
                state = ObjectState::before_name;
            else if (c == '}')
                state = ObjectState::done;
            else if (!is_white(c))
                fail("invalid post-value termination");
            break;
        case ObjectState::done:
            break;
        }
    }
    return c;
}

char Parser::array_elements(char first, Array::Elements& collected)
{
    ArrayState state = ArrayState::before_array;
    if (first == '[')
        state = ArrayState::before_value;
    else if (first != 0 && !is_white(first))
        fail("invalid character preceding an array");
    char c = 0;
    for (;;) {
        if (!next(c))
            fail("invalid array syntax");
        switch (state) {
        case ArrayState::before_array:
            if (c == '[')
                state = ArrayState::before_value;
            else if (!is_white(c))
                fail("invalid character preceding an array");
            break;
        case ArrayState::before_value: {
            if (c == ']')
                return c;
            if (is_white(c))
                break;
            Kind kind = ParserHelpers::kind_for(c);
            if (kind == Kind::none)
                fail("invalid character between array values");
            char last = 0;
            int type = 0;
            collected.push_back(value(kind, c, last, type));
            if (last == ']' && type != type_array)
                return last;
            state = last == ',' ? ArrayState::before_value : ArrayState::after_value;
            break;
        }
        case ArrayState::after_value:
            if (c == ',')
                state = ArrayState::before_value;
            else if (c == ']')
                return c;
            else if (!is_white(c))
                fail("invalid character following array values");
            break;
        }
    }
}

char Parser::string(StrAsc& text, char first)
{
    text.clear();
    StringState state;
    if (first == '"')
        state = StringState::in_string;
    else if (first != 0 && is_white(first))
        state = StringState::before_string;
    else
        fail("invalid string syntax");
    char c = 0;
    for (;;) {
        if (state == StringState::in_string) {
            // The bytes up to a quote or backslash, unchanged, in one piece.
            std::string_view plain = input.run([](char b) { return b == '"' || b == '\\'; });
            if (!plain.empty())
                text.append(plain.data(), uint4(plain.size()));
        }
        if (!next(c))
            fail("improperly terminated string value");
        if (state == StringState::before_string) {
            if (c == '"')
                state = StringState::in_string;
            else if (!is_white(c))
                fail("invalid character preceding a string value.");
            continue;
        }
        if (c == '"')
            return c;
        if (c != '\\') {
            text.append(c);
            continue;
        }
        if (!next(c))
            fail("improperly terminated string value");
        switch (c) {
        case '"':
        case '/':
        case '\\':
        case '\'': text.append(c); break;
        case 'b': text.append('\b'); break;
        case 'f': text.append('\f'); break;
        case 'n': text.append('\n'); break;
        case 'r': text.append('\r'); break;
        case 't': text.append('\t'); break;
        case 'u': {
            uint4 code = 0;
            for (int i = 0; i < 4; ++i) {
                if (!next(c))
                    fail("improperly terminated string value");
                auto digit = static_cast<unsigned char>(c);
                if (!Platform::is_xdigit(digit))
                    fail("invalid unicode sequence in a string");
                code = code * 16 + uint4(Platform::is_digit(digit) ? digit - '0' : Platform::to_lower(digit) - 'a' + 10);
            }
            text.append_utf8_char(code);
            break;
        }
        default: fail("invalid escape sequence in a string");
        }
    }
}

char Parser::number(Number& number, char first)
{
    ParserHelpers::NumberText digits;
    NumberState state;
    if (first == '+' || first == '-')
        state = NumberState::after_sign;
    else if (is_digit(first))
        state = NumberState::integer;
    else if (first == '.')
        state = NumberState::fraction;
    else if (first == 0 || is_white(first))
        state = NumberState::before_number;
    else
        fail("invalid start of number");
    if (state != NumberState::before_number)
        digits.append(first);
    char c = 0;
    while (state != NumberState::done) {
        if (!next(c))
            fail("syntax error parsing a number");
        NumberState following = state;
        switch (state) {
        case NumberState::before_number:
            if (c == '+' || c == '-')
                following = NumberState::after_sign;
            else if (is_digit(c))
                following = NumberState::integer;
            else if (c == '.')
                following = NumberState::fraction;
            else if (is_white(c))
                following = NumberState::before_number;
            else
                fail("invalid character preceding a number");
            break;
        case NumberState::after_sign:
            if (is_digit(c))
                following = NumberState::integer;
            else if (c == '.')
                following = NumberState::fraction;
            else
                fail("invalid character following the numeric sign");
            break;
        case NumberState::integer:
            if (is_digit(c))
                following = NumberState::integer;
            else if (c == '.')
                following = NumberState::fraction;
            else if (c == 'e' || c == 'E')
                following = NumberState::after_e;
            else if (is_terminator(c))
                following = NumberState::done;
            else
                fail("invalid character within the integer portion of a number");
            break;
        case NumberState::fraction:
            if (is_digit(c))
                following = NumberState::fraction;
            else if (c == 'e' || c == 'E')
                following = NumberState::after_e;
            else if (is_terminator(c))
                following = NumberState::done;
            else
                fail("invalid character within the fractional part of a number");
            break;
        case NumberState::after_e:
            if (c == '+' || c == '-')
                following = NumberState::after_exponent_sign;
            else if (is_digit(c))
                following = NumberState::exponent;
            else
                fail("invalid character within the exponent of a number");
            break;
        case NumberState::after_exponent_sign:
            if (is_digit(c))
                following = NumberState::exponent;
            else
                fail("invalid character within a number exponent");
            break;
        case NumberState::exponent:
            if (is_digit(c))
                following = NumberState::exponent;
            else if (is_terminator(c))
                following = NumberState::done;
            else
                fail("invalid character within a number exponent");
            break;
        case NumberState::done:
            break;
        }
        if (following != NumberState::done &&
            !(state == NumberState::before_number && following == NumberState::before_number))
            digits.append(c);
        state = following;
    }
    // A text without digits before its exponent (a lone point, ".e5") does
    // not read as a number and leaves 0. One with such digits fails to read
    // only when it is too large for a double: no value would stand for it,
    // so it is an error, not a 0. The text holds no letters but "e", so
    // reading fails only as NaN.
    double value = str_to_double(digits.c_str());
    if (std::isnan(value)) {
        std::string_view text(digits.c_str());
        auto const mantissa_end = std::find_if(
            text.begin(), text.end(), [](char d) { return d == 'e' || d == 'E'; });
        if (std::any_of(text.begin(), mantissa_end, is_digit))
            fail("number beyond the range of a double");
        value = 0.0;
    }
    number.set_value(value);
    return c;
}

// The rest of a fixed word (after its first letter) and the character
// after it, which must end the value.
char Parser::word(const char* rest, const char* error)
{
    char c = 0;
    for (const char* p = rest; *p; ++p)
        if (!next(c) || c != *p)
            fail(error);
    if (!next(c) || !is_terminator(c))
        fail(error);
    return c;
}

char Parser::boolean(Boolean& boolean, char first)
{
    char c = first;
    if (c != 't' && c != 'f') {
        if (!is_white(c))
            fail("invalid character before a boolean");
        do {
            if (!next(c))
                fail("invalid boolean syntax");
        } while (is_white(c));
        if (c != 't' && c != 'f')
            fail("invalid character before a boolean");
    }
    char last = word(c == 't' ? "rue" : "alse", "invalid boolean syntax");
    boolean.set_value(c == 't');
    return last;
}

char Parser::null(char first)
{
    char c = first;
    if (c != 'n') {
        if (!is_white(c))
            fail("invalid null syntax");
        do {
            if (!next(c))
                fail("invalid null syntax");
        } while (is_white(c));
        if (c != 'n')
            fail("invalid null syntax");
    }
    return word("ull", "invalid null syntax");
}

// ---- Copies --------------------------------------------------------------------------------

ValueBase* Object::clone() const
{
    auto* copy = new Object;
    try {
        for (const auto& member : members)
            copy->members.emplace_back(member.first, ValueHandle(member.second->clone()));
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

ValueBase* Array::clone() const
{
    auto* copy = new Array;
    try {
        for (const auto& element : elements)
            copy->elements.push_back(ValueHandle(element->clone()));
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

// ---- Members --------------------------------------------------------------------------------

Object::iterator Object::find(const StrAsc& name)
{
    for (auto it = members.begin(); it != members.end(); ++it)
        if (it->first.compare(name, false) == 0)
            return it;
    return members.end();
}

Object::const_iterator Object::find(const StrAsc& name) const
{
    return const_cast<Object*>(this)->find(name);
}

const ValueHandle& Object::get_value(const StrAsc& name) const
{
    auto it = find(name);
    if (it == members.end())
        throw std::out_of_range("property does not exist");
    return it->second;
}

void Object::remove_property(const StrAsc& name)
{
    auto it = find(name);
    if (it != members.end())
        members.erase(it);
}

ValueHandle& Object::operator[](const StrAsc& name)
{
    auto it = find(name);
    if (it != members.end())
        return it->second;
    members.emplace_back(name, ValueHandle());
    return members.back().second;
}

Object::iterator Object::set_property(const StrAsc& name, const ValueHandle& value, bool replace)
{
    if (replace) {
        auto it = find(name);
        if (it != members.end()) {
            it->second = value;
            return it;
        }
    }
    members.emplace_back(name, value);
    return members.end() - 1;
}

const ValueBase& Object::value_of(const StrAsc& name) const
{
    auto it = find(name);
    if (it == members.end())
        throw std::out_of_range("property not found");
    return *it->second;
}

double Object::get_property_number(const StrAsc& name) const
{
    const ValueBase& value = value_of(name);
    switch (value.get_type()) {
    case type_number: return static_cast<const Number&>(value).get_value();
    case type_boolean: return static_cast<const Boolean&>(value).get_value() ? -1.0 : 0.0;
    case type_string:
        // A Date shares the String's type code; it is no number, as a container is not.
        if (auto text = dynamic_cast<const String*>(&value))
            return str_to_double(text->get_value().c_str(), std::locale::classic());
        throw std::invalid_argument("property not convertable");
    case type_null: return std::numeric_limits<double>::quiet_NaN();
    default: throw std::invalid_argument("property not convertable");
    }
}

StrAsc Object::get_property_str(const StrAsc& name) const
{
    const ValueBase& value = value_of(name);
    if (value.get_type() == type_string)
        return dynamic_cast<const String&>(value).get_value();
    OStrAscStream text;
    text.imbue(std::locale::classic());
    value.format(text, false, 0);
    return text.str();
}

ZirDate Object::get_property_date(const StrAsc& name) const
{
    const ValueBase& value = value_of(name);
    if (auto date = dynamic_cast<const Date*>(&value))
        return date->get_value();
    if (auto text = dynamic_cast<const String*>(&value))
        return ZirDate::from_str(text->get_value().c_str());
    if (auto number = dynamic_cast<const Number*>(&value)) {
        // Truncated to whole nanoseconds; NaN and values beyond the count's
        // range would make the conversion undefined, so they are held at the
        // range's ends (NaN at 0).
        double v = number->get_value();
        if (std::isnan(v))
            return ZirDate();
        if (v >= 9223372036854775807.0)
            return ZirDate(std::numeric_limits<int8>::max());
        if (v <= -9223372036854775808.0)
            return ZirDate(std::numeric_limits<int8>::min());
        return ZirDate(int8(v));
    }
    throw std::invalid_argument("property not convertable");
}

bool Object::get_property_bool(const StrAsc& name) const
{
    auto it = find(name);
    if (it == members.end())
        return false;
    const ValueBase& value = *it->second;
    switch (value.get_type()) {
    case type_boolean: return static_cast<const Boolean&>(value).get_value();
    case type_number: return static_cast<const Number&>(value).get_value() != 0;
    case type_string: {
        // A Date shares the String's type code and is one of the other types.
        auto string = dynamic_cast<const String*>(&value);
        if (string == nullptr)
            return false;
        const StrAsc& text = string->get_value();
        return text.compare("true", false) == 0 || text.compare("1") == 0;
    }
    default: return false;
    }
}

} // namespace Tev::Json
