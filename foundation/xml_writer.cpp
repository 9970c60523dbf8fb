#include "foundation/xml.h"

#include "foundation/xml_detail.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Tev::Xml {

namespace Detail {

// Where encoded text goes: room(n) gives at least n free bytes (and perhaps
// more, up to limit()), commit(p) takes the bytes written up to p.
//
// A document's bytes collect in one buffer that reaches the stream when it
// is full: one write a buffer instead of one a piece.
class StreamSink {
public:
    explicit StreamSink(std::ostream& out) : out(out), buffer(new char[capacity]), used(0) {}
    StreamSink(const StreamSink&) = delete;
    StreamSink& operator=(const StreamSink&) = delete;

    char* room(std::size_t n)
    {
        if (capacity - used < n)
            flush();
        return buffer.get() + used;
    }
    char* limit() const { return buffer.get() + capacity; }
    void commit(char* end) { used = std::size_t(end - buffer.get()); }

    void put(char c) { *room(1) = c, ++used; }
    void put(std::string_view bytes)
    {
        if (bytes.size() > capacity - used) {
            flush();
            if (bytes.size() > capacity) {
                out.write(bytes.data(), std::streamsize(bytes.size()));
                return;
            }
        }
        std::memcpy(buffer.get() + used, bytes.data(), bytes.size());
        used += bytes.size();
    }
    void spaces(std::size_t n)
    {
        while (n > 0) {
            std::size_t k = std::min(n, capacity);
            std::memset(room(k), ' ', k);
            used += k;
            n -= k;
        }
    }

    void flush()
    {
        if (used > 0)
            out.write(buffer.get(), std::streamsize(used));
        used = 0;
    }

private:
    static constexpr std::size_t capacity = 32 * 1024;
    std::ostream& out;
    std::unique_ptr<char[]> buffer;
    std::size_t used;
};

// The same onto the end of a string, which grows by doubling.
class StringSink {
public:
    explicit StringSink(std::string& out) : out(out), used(out.size()) {}
    StringSink(const StringSink&) = delete;
    StringSink& operator=(const StringSink&) = delete;
    ~StringSink() { out.resize(used); }

    char* room(std::size_t n)
    {
        if (out.size() - used < n)
            out.resize(std::max(used + n, 2 * out.size()));
        return out.data() + used;
    }
    char* limit() { return out.data() + out.size(); }
    void commit(char* end) { used = std::size_t(end - out.data()); }

private:
    std::string& out;
    std::size_t used;
};

} // namespace Detail

namespace {

// The code point of a surrogate pair at u (before end), or 0 when u does not
// start one.
uint4 pair_at(const char16_t* u, const char16_t* end)
{
    if (*u >= 0xD800 && *u <= 0xDBFF && end - u > 1 && u[1] >= 0xDC00 && u[1] <= 0xDFFF)
        return 0x10000 + ((uint4(*u) - 0xD800) << 10) + (uint4(u[1]) - 0xDC00);
    return 0;
}

#ifdef __SSE2__
// Eight units at u (before end) narrowed into eight bytes at p (before
// limit) while they stand as they are, eight at a time.
// A unit stands when it is at least `low` and at most `high` and none of the
// `special` characters (0 for none). A byte after the last unit that stood
// may be written too: p has room for eight.
template <char16_t low, char16_t high, bool escapes>
void copy_plain_run(const char16_t*& u, const char16_t* end, char*& p, const char* limit)
{
    const __m128i below = _mm_set1_epi16(short(low));
    const __m128i above = _mm_set1_epi16(short(high));
    while (end - u >= 8 && limit - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
        // Signed compares: a unit from 0x8000 up is below `low` too.
        __m128i stops = _mm_or_si128(_mm_cmplt_epi16(v, below), _mm_cmpgt_epi16(v, above));
        if constexpr (escapes) {
            stops = _mm_or_si128(stops, _mm_cmpeq_epi16(v, _mm_set1_epi16('"')));
            stops = _mm_or_si128(stops, _mm_cmpeq_epi16(v, _mm_set1_epi16('&')));
            stops = _mm_or_si128(stops, _mm_cmpeq_epi16(v, _mm_set1_epi16('\'')));
            stops = _mm_or_si128(stops, _mm_cmpeq_epi16(v, _mm_set1_epi16('<')));
            stops = _mm_or_si128(stops, _mm_cmpeq_epi16(v, _mm_set1_epi16('>')));
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
        const unsigned mask = unsigned(_mm_movemask_epi8(stops));
        if (mask != 0) {
            const std::size_t n = std::size_t(__builtin_ctz(mask)) / 2;
            u += n, p += n;
            return;
        }
        u += 8, p += 8;
    }
}
#endif

// UTF-8 for UTF-16 units: runs of ASCII straight across, a surrogate pair as
// one 4-byte sequence (as other XML tools require), a lone surrogate as a
// 3-byte sequence of its own.
template <typename Sink>
void put_utf8(Sink& sink, const char16_t* u, const char16_t* end)
{
    while (u != end) {
        char* p = sink.room(4);
        char* limit = sink.limit();
#ifdef __SSE2__
        copy_plain_run<0, 0x7F, false>(u, end, p, limit);
#endif
        while (u != end && p != limit && *u < 0x80)
            *p++ = char(*u++);
        if (u != end && *u >= 0x80 && limit - p >= 4) {
            uint4 v = pair_at(u, end);
            if (v != 0) {
                *p++ = char(0xF0 | (v >> 18));
                *p++ = char(0x80 | ((v >> 12) & 0x3F));
                u += 2;
            } else {
                v = *u++;
                if (v < 0x800) {
                    *p++ = char(0xC0 | (v >> 6));
                    *p++ = char(0x80 | (v & 0x3F));
                    sink.commit(p);
                    continue;
                }
                *p++ = char(0xE0 | (v >> 12));
            }
            *p++ = char(0x80 | ((v >> 6) & 0x3F));
            *p++ = char(0x80 | (v & 0x3F));
        }
        sink.commit(p);
    }
}

// The printable ASCII characters that stand as they are in text and values.
constexpr std::array<bool, 128> plain_units = [] {
    std::array<bool, 128> plain{};
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        plain[c] = c != '"' && c != '&' && c != '\'' && c != '<' && c != '>';
    return plain;
}();

// The longest escape: "&#1114111;".
constexpr std::size_t longest_escape = 10;

char* put_decimal(char* p, uint4 value)
{
    char digits[10];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    while (n)
        *p++ = digits[--n];
    return p;
}

char* put_literal(char* p, std::string_view text)
{
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// The text escaped: printable ASCII as it is but for the five characters
// with named entities, every other unit as a decimal reference (a surrogate
// pair as one reference of its code point, so that it reads back as the same
// character). A control character, a lone surrogate, U+FFFE and U+FFFF get
// their reference too, though strict XML tools refuse it: our reader gives
// back the same unit, where a plain "U+0001" would change the value saved.
template <typename Sink>
void put_encoded(Sink& sink, const char16_t* u, const char16_t* end)
{
    while (u != end) {
        char* p = sink.room(longest_escape);
        char* limit = sink.limit();
#ifdef __SSE2__
        copy_plain_run<0x20, 0x7E, true>(u, end, p, limit);
#endif
        while (u != end && p != limit && *u < 0x80 && plain_units[*u])
            *p++ = char(*u++);
        if (u != end && limit - p >= std::ptrdiff_t(longest_escape) && !(*u < 0x80 && plain_units[*u])) {
            uint4 c = *u;
            switch (c) {
            case '"': p = put_literal(p, "&quot;"); ++u; break;
            case '&': p = put_literal(p, "&amp;"); ++u; break;
            case '\'': p = put_literal(p, "&apos;"); ++u; break;
            case '<': p = put_literal(p, "&lt;"); ++u; break;
            case '>': p = put_literal(p, "&gt;"); ++u; break;
            default:
                if (uint4 v = pair_at(u, end)) {
                    c = v;
                    u += 2;
                } else {
                    ++u;
                }
                *p++ = '&';
                *p++ = '#';
                p = put_decimal(p, c);
                *p++ = ';';
                break;
            }
        }
        sink.commit(p);
    }
}

} // namespace

namespace Detail {

void append_utf8(std::string& out, const char16_t* units, uint4 count)
{
    Detail::StringSink sink(out);
    put_utf8(sink, units, units + count);
}

bool is_xml_text(const StrUni& text)
{
    const char16_t* u = text.data();
    uint4 n = text.length();
    for (uint4 i = 0; i < n; ++i) {
        char16_t c = u[i];
        if (c < 0x20) {
            if (c != 0x09 && c != 0x0A && c != 0x0D)
                return false;
        } else if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= n || u[i + 1] < 0xDC00 || u[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if ((c >= 0xDC00 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
    }
    return true;
}

} // namespace Detail

namespace {

// A text can stand in a CDATA section when it holds no "]]>" (which would end
// the section early), only characters that XML allows, and no CR (which other
// readers turn into LF there).
bool fits_cdata_section(const StrUni& text)
{
    const char16_t* u = text.data();
    uint4 n = text.length();
    for (uint4 i = 0; i < n; ++i) {
        if (u[i] == '\r' || (u[i] == ']' && i + 2 < n && u[i + 1] == ']' && u[i + 2] == '>'))
            return false;
    }
    return Detail::is_xml_text(text);
}

} // namespace

void encode_entities(std::ostream& out, const StrUni& text)
{
    Detail::StreamSink sink(out);
    put_encoded(sink, text.data(), text.data() + text.length());
    sink.flush();
}

void encode_entities(std::wostream& out, const StrUni& text)
{
    // The encoded text is ASCII whatever the input: written once, widened.
    std::ostringstream narrow;
    encode_entities(narrow, text);
    for (char c : narrow.str())
        out.put(wchar_t(c));
}

// Writes a tree without recursion (a tree read from a file may be nested very
// deeply). Children of a class derived from Element write themselves through
// their own output.
class ElementWriter {
public:
    ElementWriter(std::ostream& out, bool format, bool crlf) : out(out), sink(out), format(format), crlf(crlf) {}

    void write(const Element& root, int level)
    {
        if (open(root, level))
            stack.push_back({&root, root.children.begin(), level});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next == top.element->children.end()) {
                close(*top.element, top.level);
                stack.pop_back();
                continue;
            }
            const SharedPtr<Element>& child = *top.next++;
            Element& e = *child;
            int child_level = top.level + 1;
            if (format)
                eol();
            // (The addresses of the type descriptions settle it at once in
            // all but rare builds; the names compare otherwise.)
            if (&typeid(e) != &typeid(Element) && typeid(e) != typeid(Element)) {
                sink.flush();
                e.output(out, format, child_level, crlf, false);
                continue;
            }
            if (open(e, child_level))
                stack.push_back({&e, e.children.begin(), child_level});
        }
        sink.flush();
    }

private:
    struct Frame {
        const Element* element;
        Element::const_iterator next;
        int level;
    };

    void eol() { sink.put(crlf ? std::string_view("\r\n") : std::string_view("\n")); }

    void indent(int level)
    {
        if (level > 0)
            sink.spaces(std::size_t(level) * 2);
    }

    void put_utf8(const StrUni& text) { Tev::Xml::put_utf8(sink, text.data(), text.data() + text.length()); }
    void put_encoded(const StrUni& text) { Tev::Xml::put_encoded(sink, text.data(), text.data() + text.length()); }

    // The start tag; false when the element is complete with it.
    bool open(const Element& e, int level)
    {
        if (format)
            indent(level);
        sink.put('<');
        put_utf8(e.name);
        for (const auto& [key, value] : e.attributes) {
            if (key.empty())
                continue;
            sink.put(' ');
            put_utf8(key);
            sink.put("=\"");
            put_encoded(value);
            sink.put('"');
        }
        if (e.children.empty() && e.cdata.empty()) {
            sink.put(" />");
            return false;
        }
        sink.put('>');
        return true;
    }

    void close(const Element& e, int level)
    {
        if (!e.cdata.empty() && e.children.empty()) {
            if (e.cdata_section && fits_cdata_section(e.cdata)) {
                sink.put("<![CDATA[");
                put_utf8(e.cdata);
                sink.put("]]>");
            } else {
                put_encoded(e.cdata);
            }
        }
        if (format && e.cdata.empty()) {
            eol();
            indent(level);
        }
        sink.put("</");
        put_utf8(e.name);
        sink.put('>');
    }

    std::ostream& out;
    Detail::StreamSink sink;
    bool format;
    bool crlf;
    std::vector<Frame> stack;
};

void Element::output(std::ostream& out, bool format, int level, bool crlf, bool declaration)
{
    if (declaration) {
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << (crlf ? "\r\n" : "\n");
    }
    ElementWriter(out, format, crlf).write(*this, level);
}

} // namespace Tev::Xml
