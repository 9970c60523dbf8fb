#include "datafiles/value_name.h"

#include "platform/text.h"

namespace Veyra::Broker {

namespace {

bool is_blank(char16_t c) { return c < 0x80 && Tev::Platform::is_space(int(c)); }
bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

StrUni trimmed(const StrUni& text, bool front, bool back)
{
    uint4 begin = 0, end = text.length();
    while (front && begin < end && is_blank(text[begin]))
        ++begin;
    while (back && end > begin && is_blank(text[end - 1]))
        --end;
    return text.sub(begin, end - begin);
}

// Reads the subscript list that follows the "(" at text[start]; throws on a
// malformed list.
void read_subscripts(const StrUni& text, uint4 start, std::vector<uint4>& subscripts)
{
    enum State { before_number, in_number, after_number } state = before_number;
    uint8 number = 0;
    for (uint4 i = start + 1; i < text.length(); ++i) {
        char16_t c = text[i];
        switch (state) {
        case before_number:
            if (is_blank(c))
                break;
            if (!is_digit(c))
                throw ValueName::exc_invalid_syntax();
            number = uint8(c - u'0');
            state = in_number;
            break;
        case in_number:
            if (is_digit(c)) {
                number = number * 10 + uint8(c - u'0');
                if (number > 0xFFFFFFFFu)
                    throw ValueName::exc_invalid_syntax();
                break;
            }
            if (c != u')' && c != u',' && !is_blank(c))
                throw ValueName::exc_invalid_syntax();
            subscripts.push_back(uint4(number));
            if (c == u')')
                return;
            state = c == u',' ? before_number : after_number;
            break;
        case after_number:
            if (is_blank(c))
                break;
            if (c == u')')
                return;
            if (c != u',')
                throw ValueName::exc_invalid_syntax();
            state = before_number;
            break;
        }
    }
    // The text ended inside the list: a number still being read is dropped.
}

} // namespace

ValueName::ValueName(const StrUni& text) { parse(text); }

ValueName::ValueName(const char* utf8_text) { parse(StrUni(utf8_text, true)); }

void ValueName::parse(const StrUni& text)
{
    full_name = text;
    station_name = StrUni();
    table_name = StrUni();
    subscripted_name = StrUni();
    column_name = StrUni();
    subscripts.clear();

    // Dots inside the subscript list never separate names.
    uint4 paren = text.find(u"(");
    std::vector<uint4> dots;
    for (uint4 i = 0; i < paren; ++i)
        if (text[i] == u'.')
            dots.push_back(i);
    StrUni column_text;
    if (dots.empty()) {
        column_text = text;
    } else if (dots.size() == 1) {
        table_name = text.sub(0, dots[0]);
        column_text = text.sub(dots[0] + 1);
    } else {
        // The parts between the dots; the last one runs to the end of the text.
        uint4 filled = 0, from = 0;
        for (uint4 dot : dots) {
            filled += dot > from ? 1 : 0;
            from = dot + 1;
        }
        filled += text.length() > from ? 1 : 0;
        if (dots.size() <= 3 && filled >= 3) {
            station_name = text.sub(0, dots[0]);
            table_name = text.sub(dots[0] + 1, dots[1] - dots[0] - 1);
            column_text = text.sub(dots[1] + 1);
        } else {
            uint4 last = dots.back(), before = dots[dots.size() - 2];
            station_name = text.sub(0, before);
            table_name = text.sub(before + 1, last - before - 1);
            column_text = text.sub(last + 1);
        }
    }
    station_name = trimmed(station_name, true, true);
    table_name = trimmed(table_name, true, true);
    column_text = trimmed(column_text, true, false);

    uint4 open = column_text.find(u"(");
    if (open < column_text.length())
        read_subscripts(column_text, open, subscripts);
    column_name = trimmed(column_text.sub(0, open), false, true);
    if (column_name.length() == 0 || (station_name.length() != 0 && table_name.length() == 0))
        throw exc_invalid_syntax();

    subscripted_name = column_name;
    if (!subscripts.empty()) {
        subscripted_name.append(u'(');
        for (std::size_t i = 0; i < subscripts.size(); ++i) {
            if (i)
                subscripted_name.append(u',');
            for (char c : std::to_string(subscripts[i]))
                subscripted_name.append(char16_t(c));
        }
        subscripted_name.append(u')');
    }
}

} // namespace Veyra::Broker
