#include "foundation/csv.h"

#include "platform/text.h"

#include <array>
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

// Reads the four hexadecimal digits of a \u escape; false when the text ends
// first. std::invalid_argument for any other character.
bool read_unit(const char*& pos, const char* end, uint4& value)
{
    value = 0;
    int digits = 0;
    for (; digits < 4 && pos < end; ++digits, ++pos) {
        if (!Platform::is_xdigit(static_cast<unsigned char>(*pos)))
            throw std::invalid_argument("invalid unicode sequence in string");
        value = value * 16 + uint4(hex_value(*pos));
    }
    return digits == 4;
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
            if (!read_unit(pos, end, value))
                break;
            // A pair of surrogates written as two escapes is one character.
            uint4 low = 0;
            const char* after = pos + 2;
            if (value >= 0xD800 && value <= 0xDBFF && end - pos >= 6 && pos[0] == '\\' && pos[1] == 'u' &&
                read_unit(after, end, low) && low >= 0xDC00 && low <= 0xDFFF) {
                value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
                pos = after;
            }
            result.append_utf8_char(value);
            break;
        }
        default:
            throw std::invalid_argument("invalid escape sequence in string");
        }
    }
    return result;
}

CsvRec::CsvRec(const CsvRec& other)
    : std::vector<StrAsc>(other),
      escape_pending(other.escape_pending),
      in_quotes(other.in_quotes),
      quoted_fields(other.quoted_fields),
      quoted(other.quoted),
      field_count(other.field_count),
      stored(other.stored),
      unescape(other.unescape)
{
}

bool CsvRec::is_quoted(const StrAsc& field) const
{
    if (empty() || &field < data() || &field >= data() + size())
        return false;
    return is_quoted(size_type(&field - data()));
}

void CsvRec::begin_record()
{
    stored = 0;
    quoted_fields.clear();
    field = nullptr;
    escape_pending = false;
    in_quotes = false;
    quoted = false;
    field_count = 0;
}

StrAsc& CsvRec::field_text(int max_fields)
{
    if (field)
        return *field;
    // The text goes straight into the record's element (whose storage stays
    // from the records before), or into scratch beyond the maximum.
    if (max_fields < 0 || field_count < max_fields) {
        if (stored == size())
            emplace_back();
        field = &(*this)[stored];
    } else {
        field = &skipped;
    }
    field->clear();
    return *field;
}

void CsvRec::end_field(int max_fields)
{
    if (&field_text(max_fields) != &skipped) {
        ++stored;
        quoted_fields.push_back(quoted);
    }
    ++field_count;
    quoted = false;
    field = nullptr;
}

bool CsvRec::add_char(char c, int max_fields)
{
    bool ended = false;
    feed(&c, 1, max_fields, ended);
    return ended;
}

const char* CsvRec::take_plain(const char* pos, const char* end, int max_fields)
{
    // The bytes that need a decision: line feed, carriage return, backslash,
    // quote and comma.
    static constexpr auto special = [] {
        std::array<bool, 256> table{};
        for (unsigned char c : {'\n', '\r', '\\', '"', ','})
            table[c] = true;
        return table;
    }();
    const char* run = pos;
    while (pos < end && !special[static_cast<unsigned char>(*pos)])
        ++pos;
    if (pos > run)
        (field ? *field : field_text(max_fields)).append(run, uint4(pos - run));
    return pos;
}

std::size_t CsvRec::feed(const char* bytes, std::size_t count, int max_fields, bool& ended)
{
    ended = false;
    const char* pos = bytes;
    const char* end = bytes + count;
    while (pos < end) {
        if (escape_pending) {
            field_text(max_fields).append(*pos++);
            escape_pending = false;
            continue;
        }
        pos = take_plain(pos, end, max_fields);
        if (pos == end)
            break;
        switch (char c = *pos++) {
        case '\n':
            ended = true;
            return std::size_t(pos - bytes);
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
        default: // ','
            if (in_quotes)
                field_text(max_fields).append(c);
            else
                end_field(max_fields);
            break;
        }
    }
    return count;
}

int CsvRec::end_record(int max_fields)
{
    end_field(max_fields);
    if (stored < size())
        erase(begin() + difference_type(stored), end());
    // Decoded once the whole line is read, so that a bad escape never leaves
    // the rest of the line to be taken for the next record.
    for (size_type i = 0; unescape && i < size(); ++i) {
        StrAsc& field = (*this)[i];
        if (!quoted_fields[i] || field.find("\\") == field.length())
            continue;
        try {
            field = unescape_string(field);
        } catch (...) {
            erase(begin() + difference_type(i), end());
            quoted_fields.resize(i);
            throw;
        }
    }
    return field_count;
}

int CsvRec::read(std::istream& in, int max_fields)
{
    begin_record();
    char c;
    while (in.get(c))
        if (add_char(c, max_fields))
            break;
    return end_record(max_fields);
}

int CsvRec::read(std::FILE* in, int max_fields)
{
    begin_record();
    if (in != nullptr) {
        for (int c; (c = std::fgetc(in)) != EOF;)
            if (add_char(char(c), max_fields))
                break;
    }
    return end_record(max_fields);
}

// ---------------------------------------------------------------------------
// CsvRecUni

bool CsvRecUni::is_quoted(const StrUni& field) const
{
    if (empty() || &field < data() || &field >= data() + size())
        return false;
    return is_quoted(size_type(&field - data()));
}

void CsvRecUni::end_field(int max_columns)
{
    ++column_count;
    if (max_columns < 0 || column_count <= max_columns) {
        push_back(field_buffer);
        quoted_columns.push_back(column_quoted);
    }
    field_buffer.clear();
    column_quoted = false;
}

void CsvRecUni::take_unit(char16_t c, int max_columns)
{
    if (last_char == u'\\') {
        field_buffer.append(c);
        // An escaped backslash escapes nothing after it.
        last_char = c == u'\\' ? 0 : c;
        return;
    }
    switch (c) {
    case u'\r':
    case u'\\':
        break;
    case u'"':
        in_quotes = !in_quotes;
        if (in_quotes)
            column_quoted = true;
        break;
    case u',':
        if (in_quotes) {
            field_buffer.append(c);
        } else {
            end_field(max_columns);
            separator_seen = true;
        }
        break;
    default:
        field_buffer.append(c);
        break;
    }
    last_char = c;
}

int CsvRecUni::read(std::wistream& in, int max_columns)
{
    clear();
    quoted_columns.clear();
    last_char = 0;
    in_quotes = separator_seen = column_quoted = false;
    field_buffer.clear();
    column_count = 0;
    wchar_t c;
    while (in.get(c)) {
        if (c == L'\n' && last_char != u'\\')
            break;
        auto code = static_cast<uint4>(c);
        if (code > 0x10FFFF) {
            take_unit(0xFFFD, max_columns);
        } else if (code > 0xFFFF) {
            code -= 0x10000;
            take_unit(char16_t(0xD800 + (code >> 10)), max_columns);
            take_unit(char16_t(0xDC00 + (code & 0x3FF)), max_columns);
        } else {
            take_unit(char16_t(code), max_columns);
        }
    }
    end_field(max_columns);
    // Decoded once the whole line is read, as CsvRec does.
    for (size_type i = 0; unescape && i < size(); ++i) {
        StrUni& field = (*this)[i];
        if (!quoted_columns[i] || field.find(u"\\") == field.length())
            continue;
        try {
            field = StrUni(unescape_string(field.to_utf8()), true);
        } catch (...) {
            erase(begin() + difference_type(i), end());
            quoted_columns.resize(i);
            throw;
        }
    }
    return column_count;
}

} // namespace Tev
