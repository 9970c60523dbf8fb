#include "foundation/csv.h"

#include "platform/text.h"

#include <stdexcept>

namespace Tev {

namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

} // namespace

StrAsc unescape_string(const StrAsc& text)
{
    StrAsc result;
    result.reserve(text.length());
    const char* pos = text.data();
    const char* end = pos + text.length();
    while (pos < end) {
        char c = *pos++;
        if (c != '\\') {
            result.append(c);
            continue;
        }
        if (pos == end)
            break; // cut off by the end of the text
        char kind = *pos++;
        switch (kind) {
        case '"': case '\'': case '/': case '\\': result.append(kind); break;
        case 'b': result.append('\b'); break;
        case 'f': result.append('\f'); break;
        case 'n': result.append('\n'); break;
        case 'r': result.append('\r'); break;
        case 't': result.append('\t'); break;
        case 'u': {
            uint4 value = 0;
            int digits = 0;
            for (; digits < 4 && pos < end; ++digits, ++pos) {
                if (!Platform::is_xdigit(static_cast<unsigned char>(*pos)))
                    throw std::invalid_argument("invalid unicode sequence in string");
                value = value * 16 + uint4(hex_value(*pos));
            }
            if (digits == 4)
                result.append_utf8_char(value);
            break;
        }
        default:
            throw std::invalid_argument("invalid escape sequence in string");
        }
    }
    return result;
}

bool CsvRec::is_quoted(const StrAsc& field) const
{
    if (empty() || &field < data() || &field >= data() + size())
        return false;
    return is_quoted(size_type(&field - data()));
}

void CsvRec::start_record()
{
    clear();
    quoted_fields.clear();
    field_text.clear();
    escape_pending = false;
    in_quotes = false;
    quoted = false;
    field_count = 0;
}

void CsvRec::end_field(int max_fields)
{
    ++field_count;
    if (max_fields < 0 || field_count <= max_fields) {
        push_back(quoted && unescape ? unescape_string(field_text) : field_text);
        quoted_fields.push_back(quoted);
    }
    quoted = false;
    field_text.clear();
}

bool CsvRec::add_char(char c, int max_fields)
{
    if (escape_pending) {
        field_text.append(c);
        escape_pending = false;
        return false;
    }
    switch (c) {
    case '\n':
        return true;
    case '\r':
        break;
    case '\\':
        escape_pending = true;
        break;
    case '"':
        in_quotes = !in_quotes;
        if (in_quotes)
            quoted = true;
        break;
    case ',':
        if (in_quotes)
            field_text.append(c);
        else
            end_field(max_fields);
        break;
    default:
        field_text.append(c);
        break;
    }
    return false;
}

int CsvRec::finish_record(int max_fields)
{
    end_field(max_fields);
    return field_count;
}

int CsvRec::read(std::istream& in, int max_fields)
{
    start_record();
    char c;
    while (in.get(c))
        if (add_char(c, max_fields))
            break;
    return finish_record(max_fields);
}

int CsvRec::read(std::FILE* in, int max_fields)
{
    start_record();
    if (in != nullptr) {
        for (int c; (c = std::fgetc(in)) != EOF;)
            if (add_char(char(c), max_fields))
                break;
    }
    return finish_record(max_fields);
}

} // namespace Tev
