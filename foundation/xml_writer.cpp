#include "foundation/xml.h"
#include "foundation/xml_detail.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace Tev::Xml {

namespace Detail {

namespace {

// Widened ASCII units narrowed again, a run at a time.
void append_ascii_run(std::string& out, const char16_t* units, uint4 count)
{
    std::size_t at = out.size();
    out.resize(at + count);
    char* p = out.data() + at;
    for (uint4 i = 0; i < count; ++i)
        p[i] = char(units[i]);
}

} // namespace

void append_utf8(std::string& out, const char16_t* units, uint4 count)
{
    for (uint4 i = 0; i < count; ++i) {
        uint4 v = units[i];
        if (v < 0x80) {
            // The ASCII run that starts here in one piece.
            uint4 j = i + 1;
            while (j < count && units[j] < 0x80)
                ++j;
            append_ascii_run(out, units + i, j - i);
            i = j - 1;
            continue;
        }
        if (v >= 0xD800 && v <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            v = 0x10000 + ((v - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        }
        if (v < 0x80) {
            out.push_back(char(v));
        } else if (v < 0x800) {
            out.push_back(char(0xC0 | (v >> 6)));
            out.push_back(char(0x80 | (v & 0x3F)));
        } else if (v < 0x10000) {
            out.push_back(char(0xE0 | (v >> 12)));
            out.push_back(char(0x80 | ((v >> 6) & 0x3F)));
            out.push_back(char(0x80 | (v & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (v >> 18)));
            out.push_back(char(0x80 | ((v >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((v >> 6) & 0x3F)));
            out.push_back(char(0x80 | (v & 0x3F)));
        }
    }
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

void append_decimal(std::string& out, uint4 value)
{
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    while (n)
        out.push_back(digits[--n]);
}

void encode_into(std::string& out, const StrUni& text)
{
    static const char hex[] = "0123456789abcdef";
    const char16_t* u = text.data();
    uint4 n = text.length();
    for (uint4 i = 0; i < n; ++i) {
        uint4 c = u[i];
        if (c >= 0x20 && c <= 0x7E) {
            // Characters that stand as they are, a run at a time.
            uint4 j = i;
            while (j < n && u[j] >= 0x20 && u[j] <= 0x7E && u[j] != '"' && u[j] != '&' && u[j] != '\'' &&
                   u[j] != '<' && u[j] != '>')
                ++j;
            if (j > i) {
                Detail::append_ascii_run(out, u + i, j - i);
                i = j - 1;
                continue;
            }
            switch (c) {
            case '"': out.append("&quot;"); break;
            case '&': out.append("&amp;"); break;
            case '\'': out.append("&apos;"); break;
            case '<': out.append("&lt;"); break;
            case '>': out.append("&gt;"); break;
            default: out.push_back(char(c)); break;
            }
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            // A character beyond U+FFFF: one reference of its code point, so
            // that it reads back as the same character.
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00u);
            ++i;
        } else if (!(c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x7F && c <= 0xD7FF) ||
                     (c >= 0xE000 && c <= 0xFFFD))) {
            // XML cannot hold this unit in any form.
            out.append("U+");
            for (int shift = 12; shift >= 0; shift -= 4)
                out.push_back(hex[(c >> shift) & 0xF]);
            continue;
        }
        out.append("&#");
        append_decimal(out, c);
        out.push_back(';');
    }
}

// A text can stand in a CDATA section when it holds no "]]>" (which would end
// the section early), only characters that XML allows, and no CR (which other
// readers turn into LF there).
bool fits_cdata_section(const StrUni& text)
{
    return text.find(u"]]>") == text.length() && text.find(u"\r") == text.length() && Detail::is_xml_text(text);
}

} // namespace

void encode_entities(std::ostream& out, const StrUni& text)
{
    std::string encoded;
    encode_into(encoded, text);
    out.write(encoded.data(), std::streamsize(encoded.size()));
}

// Writes a tree without recursion (a tree read from a file may be nested very
// deeply). Children of a class derived from Element write themselves through
// their own output.
class ElementWriter {
public:
    ElementWriter(std::ostream& out, bool format, bool crlf) : out(out), format(format), eol(crlf ? "\r\n" : "\n") {}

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
                text.append(eol);
            // (The addresses of the type descriptions settle it at once in
            // all but rare builds; the names compare otherwise.)
            if (&typeid(e) != &typeid(Element) && typeid(e) != typeid(Element)) {
                flush();
                e.output(out, format, child_level, eol[0] == '\r', false);
                continue;
            }
            if (open(e, child_level))
                stack.push_back({&e, e.children.begin(), child_level});
            if (text.size() >= 1 << 16)
                flush();
        }
        flush();
    }

private:
    struct Frame {
        const Element* element;
        Element::const_iterator next;
        int level;
    };

    void indent(int level)
    {
        if (level > 0)
            text.append(std::size_t(level) * 2, ' ');
    }

    // The start tag; false when the element is complete with it.
    bool open(const Element& e, int level)
    {
        if (format)
            indent(level);
        text.push_back('<');
        Detail::append_utf8(text, e.name.data(), e.name.length());
        for (const auto& [key, value] : e.attributes) {
            if (key.empty())
                continue;
            text.push_back(' ');
            Detail::append_utf8(text, key.data(), key.length());
            text.append("=\"");
            encode_into(text, value);
            text.push_back('"');
        }
        if (e.children.empty() && e.cdata.empty()) {
            text.append(" />");
            return false;
        }
        text.push_back('>');
        return true;
    }

    void close(const Element& e, int level)
    {
        if (!e.cdata.empty() && e.children.empty()) {
            if (e.cdata_section && fits_cdata_section(e.cdata)) {
                text.append("<![CDATA[");
                Detail::append_utf8(text, e.cdata.data(), e.cdata.length());
                text.append("]]>");
            } else {
                encode_into(text, e.cdata);
            }
        }
        if (format && e.cdata.empty()) {
            text.append(eol);
            indent(level);
        }
        text.append("</");
        Detail::append_utf8(text, e.name.data(), e.name.length());
        text.push_back('>');
    }

    void flush()
    {
        out.write(text.data(), std::streamsize(text.size()));
        text.clear();
    }

    std::ostream& out;
    bool format;
    const char* eol;
    std::string text;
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
