#include "datafiles/value_types.h"

#include "foundation/exceptions.h"
#include "foundation/number_format.h"
#include "foundation/text_helpers.h"
#include "platform/text.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <stdexcept>

namespace Veyra::Broker::ValueTypes {

static_assert(std::endian::native == std::endian::little, "values are converted for a little-endian host");

namespace {

constexpr const char* json_time_format = "%Y-%m-%dT%H:%M:%S%x";
constexpr const char* default_time_format = "%Y-%m-%d %H:%M:%S%x";

// Inline, so that reading a value in either byte order needs no call: every
// value of every record of a data file is read through here.
template <typename T>
T load(const unsigned char* bytes, bool big)
{
    unsigned char ordered[sizeof(T)];
    if (big)
        for (std::size_t i = 0; i < sizeof(T); ++i)
            ordered[i] = bytes[sizeof(T) - 1 - i];
    else
        std::memcpy(ordered, bytes, sizeof(T));
    T value;
    std::memcpy(&value, ordered, sizeof value);
    return value;
}

template <typename T>
void store(unsigned char* bytes, T value, bool big)
{
    if (big)
        Tev::reverse_byte_order(&value, sizeof value);
    std::memcpy(bytes, &value, sizeof value);
}

// A double as an integer type: truncated toward zero, limited to the type's
// range, NaN as 0 (a plain conversion of such doubles is undefined).
template <typename T>
T saturated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (value >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(value);
}

bool is_blank_text(const char* text)
{
    if (text == nullptr)
        return true;
    for (; *text; ++text)
        if (!Tev::Platform::is_space(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

// Floating text: an empty field is a missing reading (NaN); unreadable text NaN.
double read_floating_text(const char* text)
{
    if (is_blank_text(text))
        return std::numeric_limits<double>::quiet_NaN();
    return Tev::str_to_double(text, std::locale::classic(), false);
}

// The text of a JSON string or date; false for any other kind.
bool json_text(const Tev::Json::ValueBase& json, StrAsc& text)
{
    if (auto* string = dynamic_cast<const Tev::Json::String*>(&json)) {
        text = string->get_value();
        return true;
    }
    if (auto* date = dynamic_cast<const Tev::Json::Date*>(&json)) {
        text.clear();
        date->get_value().format(text, json_time_format);
        return true;
    }
    return false;
}

// The number a numeric class takes from JSON: a number, or a string read
// strictly as a number; any other kind is refused.
double json_number(const Tev::Json::ValueBase& json)
{
    if (auto* number = dynamic_cast<const Tev::Json::Number*>(&json))
        return number->get_value();
    StrAsc text;
    if (json_text(json, text))
        return Tev::str_to_double(text.c_str(), std::locale::classic(), true);
    throw std::invalid_argument("cannot convert json value to numeric");
}

Tev::Json::ValueHandle json_number_of(const Value& value)
{
    double number;
    value.to_double(number);
    return Tev::Json::ValueHandle(new Tev::Json::Number(number));
}

} // namespace

// ---- integers ----------------------------------------------------------------------------------

#define INTEGER_VALUE template <typename T, uint4 big_code, uint4 native_code, IntegerText text_form>
#define INTEGER_CLASS IntegerValue<T, big_code, native_code, text_form>

INTEGER_VALUE
bool INTEGER_CLASS::is_big() const
{
    return sizeof(T) > 1 && get_data_type() == big_code;
}

INTEGER_VALUE
T INTEGER_CLASS::get_value() const
{
    return load<T>(bytes(), is_big());
}

INTEGER_VALUE
void INTEGER_CLASS::set_value(T value)
{
    store<T>(bytes(), value, is_big());
}

INTEGER_VALUE
void INTEGER_CLASS::set_text(const char* text)
{
    // What a 32-bit C library's parser returns, cut to the stored width.
    switch (text_form) {
    case IntegerText::unsigned_long: set_value(T(Tev::text_to_ulong(text))); break;
    case IntegerText::signed_long: set_value(T(Tev::text_to_long(text))); break;
    case IntegerText::long_long: set_value(T(Tev::text_to_int8(text))); break;
    }
}

INTEGER_VALUE
void INTEGER_CLASS::format(std::ostream& out, bool, const char*, const uint4*, bool, bool, bool) const
{
    out << +get_value();
}

INTEGER_VALUE
void INTEGER_CLASS::read_json(const Tev::Json::ValueBase& json)
{
    set_value(saturated<T>(json_number(json)));
}

INTEGER_VALUE
Tev::Json::ValueHandle INTEGER_CLASS::to_json() const
{
    return json_number_of(*this);
}

INTEGER_VALUE
void INTEGER_CLASS::format_sql_type(std::ostream& out) const
{
    out << (sizeof(T) == 1 ? "VARCHAR(1)" : sizeof(T) == 2 ? "DECIMAL(5,0)" : sizeof(T) == 4 ? "DECIMAL(10,0)"
                                                                                             : "DECIMAL(20,0)");
}

INTEGER_VALUE
ValueHandle INTEGER_CLASS::clone() const
{
    return ValueHandle(new IntegerValue(desc));
}

INTEGER_VALUE
bool INTEGER_CLASS::read_number(double& value) const
{
    value = double(get_value());
    return true;
}

INTEGER_VALUE
void INTEGER_CLASS::write_binary(StrBin& out) const
{
    T value = get_value();
    out.append(&value, sizeof value);
}

INTEGER_VALUE
bool INTEGER_CLASS::is_binary_native() const
{
    return native_code != 0 && get_data_type() == native_code;
}

INTEGER_VALUE
void INTEGER_CLASS::clear()
{
    std::memset(bytes(), 0, sizeof(T));
}

#undef INTEGER_CLASS
#undef INTEGER_VALUE

template class IntegerValue<uint1, 0, 0, IntegerText::unsigned_long>;
template class IntegerValue<int1, 0, 0, IntegerText::signed_long>;
template class IntegerValue<uint2, Tev::TevUInt2, Tev::TevUInt2Lsf, IntegerText::unsigned_long>;
template class IntegerValue<int2, Tev::TevInt2, Tev::TevInt2Lsf, IntegerText::unsigned_long>;
template class IntegerValue<uint4, Tev::TevUInt4, Tev::TevUInt4Lsf, IntegerText::unsigned_long>;
template class IntegerValue<int4, Tev::TevInt4, Tev::TevInt4Lsf, IntegerText::signed_long>;
template class IntegerValue<int8, Tev::TevInt8, 0, IntegerText::long_long>;

ValueHandle VInt8::clone() const { return ValueHandle(new VInt8(desc)); }

void VInt8::read_json(const Tev::Json::ValueBase& json)
{
    // Integer text is taken exactly; a double would lose digits beyond 2^53.
    StrAsc text;
    if (json_text(json, text)) {
        const char* p = text.c_str();
        while (Tev::Platform::is_space(static_cast<unsigned char>(*p)))
            ++p;
        const char* digits = (*p == '-' || *p == '+') ? p + 1 : p;
        const char* end = digits;
        while (Tev::Platform::is_digit(static_cast<unsigned char>(*end)))
            ++end;
        if (end != digits && is_blank_text(end)) {
            set_value(Tev::text_to_int8(p));
            return;
        }
    }
    VInt8Base::read_json(json);
}

void VInt8::write_binary(StrBin& out) const
{
    int8 value = get_value();
    int4 limited = value > 2147483647 ? 2147483647 : value < -2147483647 ? -2147483647 : int4(value);
    out.append(&limited, sizeof limited);
}

// ---- floating values --------------------------------------------------------------------------

FloatingValue::FloatingValue(const ValueDescHandle& desc, unsigned precision, bool plain_numbers)
    : Value(desc), precision(precision), plain_numbers(plain_numbers)
{
}

void FloatingValue::set_text(const char* text) { store(read_floating_text(text)); }

void FloatingValue::format(std::ostream& out, bool plain_number, const char*, const uint4*, bool specials_as_7999,
                           bool printf_form, bool) const
{
    if (plain_number && plain_numbers)
        out << get_value();
    else
        Tev::float_to_stream(out, get_value(), precision, true, 0, false, specials_as_7999, printf_form);
}

void FloatingValue::read_json(const Tev::Json::ValueBase& json) { store(json_number(json)); }

Tev::Json::ValueHandle FloatingValue::to_json() const { return json_number_of(*this); }

void FloatingValue::format_sql_type(std::ostream& out) const { out << "FLOAT"; }

bool FloatingValue::read_number(double& value) const
{
    value = get_value();
    return true;
}

double VFloat::get_value() const
{
    return widened_single(load<uint4>(bytes(), get_data_type() == Tev::TevIeee4));
}

bool VFloat::read_number(double& value) const
{
    value = VFloat::get_value();
    return true;
}

void VFloat::store(double value)
{
    ValueTypes::store<float>(bytes(), Tev::narrow_to_float(value), get_data_type() == Tev::TevIeee4);
}

ValueHandle VFloat::clone() const { return ValueHandle(new VFloat(desc)); }

void VFloat::write_binary(StrBin& out) const
{
    float value = float(get_value());
    out.append(&value, sizeof value);
}

bool VFloat::is_binary_native() const { return get_data_type() == Tev::TevIeee4Lsf; }

void VFloat::clear() { ValueTypes::store<uint4>(bytes(), 0x7FC00000u, get_data_type() == Tev::TevIeee4); }

double VDouble::get_value() const
{
    return quiet_double(load<double>(bytes(), get_data_type() == Tev::TevIeee8));
}

bool VDouble::read_number(double& value) const
{
    value = VDouble::get_value();
    return true;
}

void VDouble::store(double value) { ValueTypes::store<double>(bytes(), value, get_data_type() == Tev::TevIeee8); }

ValueHandle VDouble::clone() const { return ValueHandle(new VDouble(desc)); }

void VDouble::write_binary(StrBin& out) const
{
    double value = get_value();
    out.append(&value, sizeof value);
}

void VDouble::clear()
{
    ValueTypes::store<uint8>(bytes(), 0x7FF8000000000000ull, get_data_type() == Tev::TevIeee8);
}

double VFs2::get_value() const { return Tev::fp2_to_double(bytes()); }

void VFs2::store(double value) { Tev::double_to_fp2(bytes(), value); }

void VFs2::read_json(const Tev::Json::ValueBase& json) { Value::read_json(json); }

ValueHandle VFs2::clone() const { return ValueHandle(new VFs2(desc)); }

void VFs2::clear()
{
    bytes()[0] = 0x9F;
    bytes()[1] = 0xFE;
}

// ---- booleans ---------------------------------------------------------------------------------

BoolValue::BoolValue(const ValueDescHandle& desc, uint4 size) : Value(desc), size(size) {}

bool BoolValue::get_value() const
{
    const unsigned char* stored = bytes();
    for (uint4 i = 0; i < size; ++i)
        if (stored[i] != 0)
            return true;
    return false;
}

void BoolValue::set_value(bool value) { std::memset(bytes(), value ? 0xFF : 0, size); }

void BoolValue::set_text(const char* text)
{
    char first = text ? *text : 0;
    if (first == 'T' || first == 't')
        set_value(true);
    else if (first == 'F' || first == 'f')
        set_value(false);
    else
        set_value(Tev::text_to_long(text) != 0);
}

void BoolValue::format(std::ostream& out, bool, const char*, const uint4*, bool, bool, bool) const
{
    if (size == 2)
        out << get_value();
    else
        out << (get_value() ? -1 : 0);
}

void BoolValue::format_json(std::ostream& out) const { out << (get_value() ? "true" : "false"); }

void BoolValue::read_json(const Tev::Json::ValueBase& json)
{
    if (auto* boolean = dynamic_cast<const Tev::Json::Boolean*>(&json))
        set_value(boolean->get_value());
}

Tev::Json::ValueHandle BoolValue::to_json() const { return Tev::Json::ValueHandle(new Tev::Json::Boolean(get_value())); }

void BoolValue::format_sql_type(std::ostream& out) const
{
    out << (size == 1 ? "VARCHAR(1)" : size == 2 ? "DECIMAL(5,0)" : "DECIMAL(9,0)");
}

bool BoolValue::read_number(double& value) const
{
    value = get_value() ? -1 : 0;
    return true;
}

void BoolValue::write_binary(StrBin& out) const
{
    if (size == 1)
        out.append(bytes()[0]);
    else
        out.append(static_cast<unsigned char>(get_value() ? 0xFF : 0));
}

void BoolValue::clear() { std::memset(bytes(), 0, size); }

ValueHandle VBool::clone() const { return ValueHandle(new VBool(desc)); }
ValueHandle VBool2::clone() const { return ValueHandle(new VBool2(desc)); }
ValueHandle VBool4::clone() const { return ValueHandle(new VBool4(desc)); }

// ---- eight flags ------------------------------------------------------------------------------

VBool8::VBool8(const ValueDescHandle& desc) : Value(desc) {}

void VBool8::set_text(const char* text)
{
    unsigned char flags = 0;
    for (int bit = 0; text && bit < 8 && (text[bit] == '0' || text[bit] == '1'); ++bit)
        if (text[bit] == '1')
            flags |= static_cast<unsigned char>(1u << bit);
    bytes()[0] = flags;
}

void VBool8::format(std::ostream& out, bool, const char*, const uint4*, bool, bool, bool) const
{
    for (int bit = 0; bit < 8; ++bit)
        out << ((bytes()[0] >> bit) & 1 ? '1' : '0');
}

void VBool8::format_json(std::ostream& out) const
{
    out << '"';
    format(out);
    out << '"';
}

void VBool8::read_json(const Tev::Json::ValueBase& json)
{
    StrAsc text;
    if (!json_text(json, text))
        return;
    unsigned char flags = 0;
    for (uint4 bit = 0; bit < 8 && bit < text.length(); ++bit)
        if (text[bit] == '1')
            flags |= static_cast<unsigned char>(1u << bit);
    bytes()[0] = flags;
}

void VBool8::format_sql_type(std::ostream& out) const { out << "Char(8)"; }

ValueHandle VBool8::clone() const { return ValueHandle(new VBool8(desc)); }

bool VBool8::read_number(double& value) const
{
    value = bytes()[0];
    return true;
}

void VBool8::clear() { bytes()[0] = 0; }

// ---- time stamps ------------------------------------------------------------------------------

VStamp::VStamp(const ValueDescHandle& desc) : Value(desc) {}

Tev::ZirDate VStamp::get_stamp() const
{
    const unsigned char* stored = bytes();
    switch (get_data_type()) {
    case Tev::TevSec:
        return int8(load<uint4>(stored, true)) * Tev::ZirDate::nsec_per_sec;
    case Tev::TevUSec: {
        int8 count = 0;
        for (int i = 0; i < 6; ++i)
            count = (count << 8) | stored[i];
        return count * 10000;
    }
    case Tev::TevNSec:
    case Tev::TevNSecLsf: {
        bool big = get_data_type() == Tev::TevNSec;
        return int8(load<uint4>(stored, big)) * Tev::ZirDate::nsec_per_sec + load<uint4>(stored + 4, big);
    }
    case Tev::TevZirDateLsf:
        return load<int8>(stored, false);
    case Tev::TevZirDate:
        return load<int8>(stored, true);
    default:
        return Tev::ZirDate();
    }
}

void VStamp::set_stamp(const Tev::ZirDate& stamp)
{
    int8 count = stamp.get_count();
    unsigned char* stored = bytes();
    switch (get_data_type()) {
    case Tev::TevSec:
        store<uint4>(stored, uint4(count / Tev::ZirDate::nsec_per_sec), true);
        break;
    case Tev::TevUSec: {
        uint8 units = uint8(count / 10000);
        for (int i = 5; i >= 0; --i, units >>= 8)
            stored[i] = static_cast<unsigned char>(units & 0xFF);
        break;
    }
    case Tev::TevNSec:
    case Tev::TevNSecLsf: {
        bool big = get_data_type() == Tev::TevNSec;
        store<uint4>(stored, uint4(count / Tev::ZirDate::nsec_per_sec), big);
        store<uint4>(stored + 4, uint4(stamp.nsec()), big);
        break;
    }
    case Tev::TevZirDateLsf:
        store<int8>(stored, count, false);
        break;
    case Tev::TevZirDate:
        store<int8>(stored, count, true);
        break;
    default:
        break;
    }
}

void VStamp::set_text(const char* text)
{
    Tev::ZirDate stamp;
    try {
        stamp = Tev::ZirDate::from_str(text ? text : "");
    } catch (const std::exception&) {
        stamp = Tev::ZirDate();
    }
    set_stamp(stamp);
}

void VStamp::format(std::wostream& out, bool, const char16_t* time_format, const uint4*, bool, bool, bool) const
{
    StrUni format_text = time_format ? StrUni(time_format) : StrUni(default_time_format, false);
    get_stamp().format(out, format_text);
}

void VStamp::format(std::ostream& out, bool, const char* time_format, const uint4* time_options, bool, bool,
                    bool) const
{
    if (time_options && (*time_options & 0x20) == 0) {
        uint4 fields = 0;
        if (*time_options & 0x80)
            fields |= Tev::ZirDate::field_hour_minute;
        if (*time_options & 0x40)
            fields |= Tev::ZirDate::field_seconds;
        if (*time_options & 0x10)
            fields |= Tev::ZirDate::field_midnight_as_2400;
        get_stamp().format_fields(out, fields);
        return;
    }
    get_stamp().format(out, StrAsc(time_format ? time_format : default_time_format));
}

void VStamp::format_json(std::ostream& out) const
{
    out << '"';
    get_stamp().format(out, StrAsc(json_time_format));
    out << '"';
}

void VStamp::read_json(const Tev::Json::ValueBase& json)
{
    if (auto* date = dynamic_cast<const Tev::Json::Date*>(&json)) {
        set_stamp(date->get_value());
        return;
    }
    StrAsc text;
    if (!json_text(json, text))
        throw std::invalid_argument("invalid value data type");
    set_text(text.c_str());
}

Tev::Json::ValueHandle VStamp::to_json() const { return Tev::Json::ValueHandle(new Tev::Json::Date(get_stamp())); }

void VStamp::format_sql_type(std::ostream& out) const { out << "TIMESTAMP"; }

uint4 VStamp::get_size() const { return get_data_type() == Tev::TevUSec ? 6 : 8; }

ValueHandle VStamp::clone() const { return ValueHandle(new VStamp(desc)); }

void VStamp::write_binary(StrBin& out) const
{
    Tev::ZirDate stamp = get_stamp();
    uint4 seconds = uint4(stamp.get_count() / Tev::ZirDate::nsec_per_sec);
    uint4 nanoseconds = uint4(stamp.nsec());
    out.append(&seconds, sizeof seconds);
    out.append(&nanoseconds, sizeof nanoseconds);
}

bool VStamp::needs_quotes(const uint4* time_options) const
{
    return time_options == nullptr || (*time_options & 0x20) != 0;
}

bool VStamp::is_binary_native() const { return get_data_type() == Tev::TevNSecLsf; }

void VStamp::clear()
{
    uint4 count = 0;
    switch (get_data_type()) {
    case Tev::TevSec: count = 4; break;
    case Tev::TevUSec: count = 6; break;
    case Tev::TevNSec:
    case Tev::TevNSecLsf:
    case Tev::TevZirDate:
    case Tev::TevZirDateLsf: count = 8; break;
    default: break;
    }
    std::memset(bytes(), 0, count);
}

// ---- strings ----------------------------------------------------------------------------------

VAscii::VAscii(const ValueDescHandle& desc) : Value(desc) {}

StrAsc VAscii::get_text() const
{
    const unsigned char* stored = bytes();
    uint4 length = 0;
    while (length < uint4(buffer_size) && stored[length] != 0)
        ++length;
    return StrAsc(reinterpret_cast<const char*>(stored), length);
}

void VAscii::set_text(const char* text)
{
    unsigned char* stored = bytes();
    std::memset(stored, 0, std::size_t(buffer_size));
    if (text == nullptr)
        return;
    std::size_t length = ::strnlen(text, std::size_t(buffer_size - 1));
    std::memcpy(stored, text, length);
}

namespace {

// The text as a comma-separated line can hold it in double quotes: line
// ends as blanks, quotes as apostrophes, and a backslash with a backslash
// before it, since readers of these lines take a backslash as making the
// next character literal (a text ending in one would swallow its closing
// quote and break the line).
StrAsc cleaned(const StrAsc& text, bool clean_text)
{
    if (!clean_text)
        return text;
    StrAsc out;
    for (uint4 i = 0; i < text.length(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n')
            out.append(' ');
        else if (c == '"')
            out.append('\'');
        else if (c == '\\')
            out.append("\\\\", 2);
        else
            out.append(c);
    }
    return out;
}

} // namespace

void VAscii::format(std::ostream& out, bool, const char*, const uint4*, bool, bool, bool clean_text) const
{
    out << cleaned(get_text(), clean_text);
}

void VAscii::format_json(std::ostream& out) const
{
    out << '"';
    Tev::Json::format_string(out, StrUni(get_text(), true));
    out << '"';
}

void VAscii::read_json(const Tev::Json::ValueBase& json)
{
    StrAsc text;
    if (json_text(json, text))
        set_text(text.c_str());
}

void VAscii::format_sql_type(std::ostream& out) const { out << "CHAR(" << buffer_size << ")"; }

ValueHandle VAscii::clone() const
{
    auto* copy = new VAscii(desc);
    copy->buffer_size = buffer_size;
    copy->merged_string = merged_string;
    return ValueHandle(copy);
}

bool VAscii::absorb_desc(const ValueDescHandle& next)
{
    if (next.is_null())
        throw Tev::SharedPtrException<ValueDesc>();
    if (next->subscripts.empty() || next->subscripts.back() == 1)
        return false;
    ++buffer_size;
    merged_string = true;
    return true;
}

void VAscii::clear() { bytes()[0] = 0; }

} // namespace Veyra::Broker::ValueTypes
