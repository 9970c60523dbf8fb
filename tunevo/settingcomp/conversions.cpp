#include "tunevo/settingcomp/conversions.h"

#include "platform/text.h"
#include "tunevo/protocol/message.h"

#include <cmath>
#include <limits>

namespace Tev::Tunevo::SettingComp {

int4 truncate_to_int4(double value)
{
    if (std::isnan(value))
        return 0;
    double t = std::trunc(value);
    if (t >= 2147483647.0)
        return std::numeric_limits<int4>::max();
    if (t <= -2147483648.0)
        return std::numeric_limits<int4>::min();
    return int4(t);
}

uint4 truncate_to_uint4(double value)
{
    if (std::isnan(value))
        return 0;
    double t = std::trunc(value);
    if (t >= 4294967295.0)
        return std::numeric_limits<uint4>::max();
    if (t >= 0)
        return uint4(t);
    return uint4(truncate_to_int4(t));
}

uint4 truncate_to_low_uint4(double value)
{
    if (std::isnan(value))
        return 0;
    double t = std::trunc(value);
    if (t >= 9223372036854775807.0)
        return uint4(std::numeric_limits<int8>::max());
    if (t <= -9223372036854775808.0)
        return 0;
    return uint4(int8(t));
}

bool read_word(std::istream& in, StrAsc& word)
{
    using Traits = std::istream::traits_type;
    word.clear();
    std::istream::sentry sentry(in, true);   // skips nothing itself
    if (!sentry)
        return false;
    std::streambuf& buffer = *in.rdbuf();
    Traits::int_type c = buffer.sgetc();
    while (!Traits::eq_int_type(c, Traits::eof()) && Platform::is_space(Traits::to_char_type(c) & 0xFF))
        c = buffer.snextc();
    while (!Traits::eq_int_type(c, Traits::eof()) && !Platform::is_space(Traits::to_char_type(c) & 0xFF)) {
        word.append(Traits::to_char_type(c));
        c = buffer.snextc();
    }
    std::ios_base::iostate state = std::ios_base::goodbit;
    if (Traits::eq_int_type(c, Traits::eof()))
        state |= std::ios_base::eofbit;
    if (word.length() == 0)
        state |= std::ios_base::failbit;
    if (state != std::ios_base::goodbit)
        in.setstate(state);
    return word.length() != 0;
}

const StrAsc& json_string_at(const Json::Array& array, uint4 index)
{
    return dynamic_cast<const Json::String&>(*array[index]).get_value();
}

void push_json_string(Json::Array& array, const StrAsc& text)
{
    array.push_back(Json::ValueHandle(new Json::String(text)));
}

StrAsc read_nul_text(Message& message)
{
    StrAsc text;
    message.read_asciiz(text);
    return text;
}

void add_nul_text(Message& message, const StrAsc& text, uint4 keep)
{
    message.add_bytes(text.c_str(), text.length() < keep ? text.length() : keep);
    message.add_byte(0);
}

} // namespace Tev::Tunevo::SettingComp
