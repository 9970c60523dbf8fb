#include "gui/wx_string.h"

#include <locale>

namespace Tev::Gui {

namespace {

constexpr wchar_t replacement = 0xFFFD;

void append_utf16(wxString& out, const char16_t* units, std::size_t count)
{
    out.reserve(out.length() + count);
    for (std::size_t i = 0; i < count; ++i) {
        char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            out += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out += replacement;
        } else {
            out += static_cast<wchar_t>(unit);
        }
    }
}

// How many bytes the UTF-8 sequence that starts with this byte has; 0 for a
// byte that cannot start one.
int sequence_length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

wxString make_wx_string(const StrAsc& utf8_text)
{
    if (utf8_text.length() == 0)
        return wxString();
    return make_wx_string(StrUni(utf8_text, true));
}

wxString make_wx_string(const char* utf8_text)
{
    if (utf8_text == nullptr || *utf8_text == 0)
        return wxString();
    return make_wx_string(StrUni(utf8_text, true));
}

wxString make_wx_string(const StrUni& text)
{
    wxString result;
    append_utf16(result, text.c_str(), text.length());
    return result;
}

StrAsc make_str_asc(const wxString& text)
{
    StrAsc result;
    for (wxUniChar c : text) {
        char32_t code = c.GetValue();
        result.append_utf8_char(code >= 0xD800 && code <= 0xDFFF ? replacement : code);
    }
    return result;
}

StrUni make_str_uni(const wxString& text)
{
    StrUni result;
    for (wxUniChar c : text) {
        char32_t code = c.GetValue();
        if (code >= 0xD800 && code <= 0xDFFF) {
            result.append(static_cast<char16_t>(replacement));
        } else if (code > 0x10FFFF) {
            result.append(static_cast<char16_t>(replacement));
        } else if (code >= 0x10000) {
            code -= 0x10000;
            result.append(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.append(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            result.append(static_cast<char16_t>(code));
        }
    }
    return result;
}

OwxStringStreamBuffer::OwxStringStreamBuffer(const wxString& initial)
    : target(initial), held{}, held_count(0), held_needed(0)
{
}

const wxString& OwxStringStreamBuffer::str()
{
    flush_held();
    return target;
}

void OwxStringStreamBuffer::flush_held()
{
    if (held_count == 0)
        return;
    work.cut(0);
    work.append_mb(held, static_cast<uint4>(held_count));
    append_utf16(target, work.c_str(), work.length());
    held_count = 0;
    held_needed = 0;
}

OwxStringStreamBuffer::int_type OwxStringStreamBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    auto byte = static_cast<unsigned char>(traits_type::to_char_type(c));
    if (held_count > 0 && (byte & 0xC0) != 0x80)
        flush_held();   // the sequence broke off: its bytes stand alone
    if (held_count == 0) {
        int length = sequence_length(byte);
        if (length == 1) {
            target += static_cast<wchar_t>(byte);
            return c;
        }
        if (length == 0) {
            held[0] = static_cast<char>(byte);
            held_count = 1;
            flush_held();
            return c;
        }
        held_needed = length;
    }
    held[held_count++] = static_cast<char>(byte);
    if (held_count == held_needed) {
        work.cut(0);
        work.append_utf8(held, static_cast<uint4>(held_count));
        append_utf16(target, work.c_str(), work.length());
        held_count = 0;
        held_needed = 0;
    }
    return c;
}

std::streamsize OwxStringStreamBuffer::xsputn(const char* s, std::streamsize n)
{
    // A sequence begun byte by byte takes its continuation from the run.
    std::streamsize taken = 0;
    while (held_count > 0 && taken < n)
        overflow(traits_type::to_int_type(s[taken++]));
    if (taken == n)
        return n;
    work.cut(0);
    work.append_utf8(s + taken, static_cast<uint4>(n - taken));
    append_utf16(target, work.c_str(), work.length());
    return n;
}

OwxStringStream::OwxStringStream(const wxString& initial) : std::ostream(nullptr), buffer(initial)
{
    rdbuf(&buffer);
    imbue(std::locale::classic());
}

} // namespace Tev::Gui
