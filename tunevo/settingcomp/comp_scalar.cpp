#include "tunevo/settingcomp/comp_scalar.h"

#include "foundation/number_format.h"
#include "platform/text.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settingcomp/conversions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <typeinfo>

namespace Tev::Tunevo::SettingComp {

namespace {

template <typename T>
constexpr bool is_floating = std::is_floating_point_v<T>;

template <typename T>
constexpr uint4 code_of()
{
    if constexpr (std::is_same_v<T, int1>)
        return type_int1;
    else if constexpr (std::is_same_v<T, uint1>)
        return type_uint1;
    else if constexpr (std::is_same_v<T, int2>)
        return type_int2;
    else if constexpr (std::is_same_v<T, uint2>)
        return type_uint2;
    else if constexpr (std::is_same_v<T, int4>)
        return type_int4;
    else if constexpr (std::is_same_v<T, uint4>)
        return type_uint4;
    else if constexpr (std::is_same_v<T, float>)
        return type_float;
    else if constexpr (std::is_same_v<T, double>)
        return type_double;
    else
        return type_bool;
}

// The smallest positive normal number for the floating kinds: a catalogue
// that gives no "min" expects it.
template <typename T>
constexpr T default_min()
{
    if constexpr (is_floating<T>)
        return std::numeric_limits<T>::min();
    else
        return std::numeric_limits<T>::lowest();
}

template <typename T>
constexpr int4 default_digits()
{
    if constexpr (std::is_same_v<T, float>)
        return 7;
    else if constexpr (std::is_same_v<T, double>)
        return 15;
    else
        return 0;
}

template <typename T>
T attribute_of(Xml::Element& element, const char16_t* name)
{
    // The 8-bit kinds read a 16-bit number and keep its low 8 bits.
    if constexpr (std::is_same_v<T, int1>)
        return int1(element.get_attr_int2(name));
    else if constexpr (std::is_same_v<T, uint1>)
        return uint1(element.get_attr_uint2(name));
    else if constexpr (std::is_same_v<T, int2>)
        return element.get_attr_int2(name);
    else if constexpr (std::is_same_v<T, uint2>)
        return element.get_attr_uint2(name);
    else if constexpr (std::is_same_v<T, int4>)
        return element.get_attr_int4(name);
    else if constexpr (std::is_same_v<T, uint4>)
        return element.get_attr_uint4(name);
    else if constexpr (std::is_same_v<T, float>)
        return element.get_attr_float(name);
    else
        return element.get_attr_double(name);
}

// Significant digits as the float writer takes them; a catalogue's negative
// or absurd "digits" cannot ask for a huge buffer.
unsigned precision_of(int4 digits) { return unsigned(std::clamp<int4>(digits, 0, 40)); }

// The value's text on a byte or wide stream.
template <typename T, typename Stream>
void write_text(Stream& out, T value, int4 digits)
{
    if constexpr (std::is_same_v<T, bool>)
        out << (value ? 1 : 0);
    else if constexpr (is_floating<T>)
        // At the ends of the range the description's digits could round past
        // the largest number, a text that would not read back.
        float_to_stream(out, double(value), readable_precision(value, precision_of(digits)));
    else if constexpr (std::is_signed_v<T>)
        out << int4(value);   // an 8-bit value as a number, not a character
    else
        out << uint4(value);
}

// What reading one value of the text form came to. A number the type cannot
// hold is no value of it: refused as unreadable text is (std::invalid_argument),
// while std::out_of_range stays for the description's limits.
enum class TextRead { value, unreadable, beyond_type };

// An integer kind's text is extracted as a 64-bit number and then held to
// T's range, so that a number T cannot hold is refused rather than cut to
// T's width ("300" is no "uint1" 44, "-1" no "uint4" 4294967295).
template <typename T>
TextRead extract_integer(std::istream& in, T& value)
{
    int8 wide = 0;
    if (!(in >> wide))
        // The extraction leaves 0 when it found no number and its limit when
        // the number passed it.
        return wide == 0 ? TextRead::unreadable : TextRead::beyond_type;
    if (wide < int8(std::numeric_limits<T>::lowest()) || wide > int8(std::numeric_limits<T>::max()))
        return TextRead::beyond_type;
    value = T(wide);
    return TextRead::value;
}

// Whether a word begins with a decimal number (sign, digits or a point and a
// digit): str_to_double then answers NaN only for a number too large for a
// double.
bool starts_with_number(const StrAsc& word)
{
    const char* p = word.c_str();
    if (*p == '+' || *p == '-')
        ++p;
    if (*p == '.')
        ++p;
    return *p >= '0' && *p <= '9';
}

template <typename T>
TextRead extract(std::istream& in, T& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        // The words the summary pages and the editor show ("True", "False")
        // read as the digits do: a summary edited by hand holds them.
        in >> std::ws;
        if (Platform::is_alpha(std::istream::traits_type::to_char_type(in.peek()) & 0xFF)) {
            StrAsc word;
            read_word(in, word);
            if (word.compare("true", false) == 0 || word.compare("false", false) == 0) {
                value = word.compare("true", false) == 0;
                return TextRead::value;
            }
            return TextRead::unreadable;
        }
        std::ios_base::fmtflags flags = in.flags();
        in.unsetf(std::ios_base::boolalpha);   // "0" and "1" only
        in >> value;
        in.flags(flags);
        return in.fail() ? TextRead::unreadable : TextRead::value;
    } else if constexpr (is_floating<T>) {
        StrAsc word;
        if (!read_word(in, word))
            return TextRead::unreadable;
        // A word that is no number gives NaN, or an infinity when it says
        // "inf" or "-inf"; a number beyond the type's finite range is refused
        // rather than taken as an infinity or NaN.
        double wide = str_to_double(word.c_str(), std::locale::classic(), false);
        if (std::isnan(wide) && starts_with_number(word))
            return TextRead::beyond_type;
        if constexpr (std::is_same_v<T, float>) {
            value = narrow_to_float(wide);
            if (std::isinf(value) && std::isfinite(wide))
                return TextRead::beyond_type;
        } else {
            value = wide;
        }
        return TextRead::value;
    } else {
        return extract_integer(in, value);
    }
}

template <typename T>
T read_binary(Message& message)
{
    if constexpr (std::is_same_v<T, bool>)
        return message.read_byte() != 0;
    else if constexpr (std::is_same_v<T, int1>)
        return int1(message.read_byte());
    else if constexpr (std::is_same_v<T, uint1>)
        return message.read_byte();
    else if constexpr (std::is_same_v<T, int2>)
        return message.read_int2();
    else if constexpr (std::is_same_v<T, uint2>)
        return message.read_uint2();
    else if constexpr (std::is_same_v<T, int4>)
        return message.read_int4();
    else if constexpr (std::is_same_v<T, uint4>)
        return message.read_uint4();
    else if constexpr (std::is_same_v<T, float>)
        return message.read_float();
    else
        return message.read_double();
}

template <typename T>
void write_binary(Message& message, T value)
{
    if constexpr (std::is_same_v<T, bool>)
        message.add_byte(value ? 1 : 0);
    else if constexpr (sizeof(T) == 1)
        message.add_byte(uint1(value));
    else if constexpr (std::is_same_v<T, int2>)
        message.add_int2(value);
    else if constexpr (std::is_same_v<T, uint2>)
        message.add_uint2(value);
    else if constexpr (std::is_same_v<T, int4>)
        message.add_int4(value);
    else if constexpr (std::is_same_v<T, uint4>)
        message.add_uint4(value);
    else if constexpr (std::is_same_v<T, float>)
        message.add_float(value);
    else
        message.add_double(value);
}

// A double cut to T as the JSON form and the floating setters do it:
// toward zero, the narrow kinds keeping the low bits of the 32-bit result.
template <typename T>
T from_double(double value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value != 0;
    else if constexpr (std::is_same_v<T, float>)
        return narrow_to_float(value);
    else if constexpr (is_floating<T>)
        return value;
    else if constexpr (std::is_same_v<T, uint4>)
        return truncate_to_uint4(value);
    else
        return T(truncate_to_int4(value));
}

// The value as another numeric type: integers widened with or without their
// sign and cut to the width asked for; floating values cut toward zero.
template <typename To, typename T>
To convert(T value)
{
    if constexpr (!is_floating<T> || is_floating<To>)
        return static_cast<To>(value);
    else if constexpr (std::is_same_v<To, uint4>)
        return truncate_to_uint4(value);
    else
        return static_cast<To>(truncate_to_int4(value));
}

double json_number(const Json::ValueBase& element, bool floating)
{
    if (auto number = dynamic_cast<const Json::Number*>(&element))
        return number->get_value();
    // The JSON writer puts NaN and the infinities into strings; a floating
    // component reads back what it wrote.
    if (auto text = dynamic_cast<const Json::String*>(&element); text && floating) {
        const StrAsc& value = text->get_value();
        if (value.compare("NAN", false) == 0)
            return std::numeric_limits<double>::quiet_NaN();
        if (value.compare("INF", false) == 0)
            return std::numeric_limits<double>::infinity();
        if (value.compare("-INF", false) == 0)
            return -std::numeric_limits<double>::infinity();
    }
    throw std::bad_cast();
}

} // namespace

// ---- CompScalarDesc -----------------------------------------------------------------

template <typename T>
CompScalarDesc<T>::CompScalarDesc() : CompScalarDesc(code_of<T>())
{
}

template <typename T>
CompScalarDesc<T>::CompScalarDesc(uint4 component_type)
    : DescBase(component_type), min_value(default_min<T>()), max_value(std::numeric_limits<T>::max()),
      enforced(false), digits(default_digits<T>())
{
}

template <typename T>
SharedPtr<CompBase> CompScalarDesc<T>::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new CompScalar<T>(self));
}

template <typename T>
void CompScalarDesc<T>::read_xml(Xml::Element& element, const StrAsc& library_dir)
{
    DescBase::read_xml(element, library_dir);
    if constexpr (!std::is_same_v<T, bool>) {
        bool has_min = element.has_attr(u"min");
        bool has_max = element.has_attr(u"max");
        if (has_min)
            min_value = attribute_of<T>(element, u"min");
        if (has_max)
            max_value = attribute_of<T>(element, u"max");
        // A maximum alone must not make the smallest positive number the
        // lower limit: 0 and negative values stay allowed.
        if constexpr (is_floating<T>)
            if (has_max && !has_min)
                min_value = std::numeric_limits<T>::lowest();
        enforced = has_min || has_max;
    }
    if constexpr (is_floating<T>)
        digits = element.has_attr(u"digits") ? element.get_attr_int4(u"digits") : default_digits<T>();
}

template <typename T>
void CompScalarDesc<T>::format_max(std::ostream& out) const
{
    if constexpr (is_floating<T>)
        out << max_value;
    else
        write_text(out, max_value, 0);
}

template <typename T>
void CompScalarDesc<T>::format_min(std::ostream& out) const
{
    if constexpr (is_floating<T>)
        out << min_value;
    else
        write_text(out, min_value, 0);
}

template <typename T>
void CompScalarDesc<T>::write_json(Json::Object& object) const
{
    DescBase::write_json(object);
    object.set_property("min_value", Json::ValueHandle(new Json::Number(double(min_value))));
    object.set_property("max_value", Json::ValueHandle(new Json::Number(double(max_value))));
    object.set_property("has_max_min", Json::ValueHandle(new Json::Boolean(enforced)));
    object.set_property("digits", Json::ValueHandle(new Json::Number(digits)));
}

// ---- CompScalar ---------------------------------------------------------------------

template <typename T, typename D>
CompScalar<T, D>::CompScalar(const SharedPtr<DescBase>& desc) : CompBase(desc), scalar_desc(desc)
{
    value = scalar_desc->get_min_value();
}

template <typename T, typename D>
uint4 CompScalar<T, D>::read_json(const Json::Array& array, uint4 index)
{
    const Json::ValueBase& element = *array[index];
    if constexpr (std::is_same_v<T, bool>)
        value = dynamic_cast<const Json::Boolean&>(element).get_value();
    else
        value = from_double<T>(json_number(element, is_floating<T>));
    return index + 1;
}

template <typename T, typename D>
void CompScalar<T, D>::write_json(Json::Array& array) const
{
    if constexpr (std::is_same_v<T, bool>)
        array.push_back(Json::ValueHandle(new Json::Boolean(value)));
    else
        array.push_back(Json::ValueHandle(new Json::Number(double(value))));
}

template <typename T, typename D>
void CompScalar<T, D>::read_message(const SharedPtr<Message>& message)
{
    value = read_binary<T>(*message);
}

template <typename T, typename D>
void CompScalar<T, D>::write_message(const SharedPtr<Message>& message) const
{
    write_binary<T>(*message, value);
}

template <typename T, typename D>
void CompScalar<T, D>::format_wide(std::wostream& out, bool) const
{
    write_text(out, value, scalar_desc->get_digits());
}

template <typename T, typename D>
void CompScalar<T, D>::format(std::ostream& out, bool) const
{
    write_text(out, value, scalar_desc->get_digits());
}

template <typename T, typename D>
void CompScalar<T, D>::read_formatted(std::istream& in, bool)
{
    T parsed{};
    switch (extract(in, parsed)) {
    case TextRead::unreadable:
    case TextRead::beyond_type:
        throw_invalid_argument();
    case TextRead::value:
        break;
    }
    store(parsed);
}

template <typename T, typename D>
void CompScalar<T, D>::store(T new_value)
{
    if (scalar_desc->has_max_min()) {
        // NaN passes both comparisons; with limits it is out of range too.
        bool outside = new_value < scalar_desc->get_min_value() || new_value > scalar_desc->get_max_value();
        if constexpr (is_floating<T>)
            outside = outside || std::isnan(new_value);
        if (outside)
            throw_out_of_range();
    }
    value = new_value;
    has_changed = true;
}

template <typename T, typename D>
template <typename A>
void CompScalar<T, D>::set_converted(A argument)
{
    if constexpr (is_floating<A>)
        if (scalar_desc->has_max_min() && !std::isfinite(argument))
            throw_out_of_range();
    if constexpr (is_floating<A>)
        store(from_double<T>(argument));
    else if constexpr (std::is_same_v<T, bool>)
        store(argument != 0);
    else
        store(static_cast<T>(argument));
}

template <typename T, typename D>
uint1 CompScalar<T, D>::get_uint1() const { return convert<uint1>(value); }
template <typename T, typename D>
void CompScalar<T, D>::set_uint1(uint1 v) { set_converted(v); }
template <typename T, typename D>
int2 CompScalar<T, D>::get_int2() const { return convert<int2>(value); }
template <typename T, typename D>
void CompScalar<T, D>::set_int2(int2 v) { set_converted(v); }
template <typename T, typename D>
uint2 CompScalar<T, D>::get_uint2() const { return convert<uint2>(value); }
template <typename T, typename D>
void CompScalar<T, D>::set_uint2(uint2 v) { set_converted(v); }
template <typename T, typename D>
int4 CompScalar<T, D>::get_int4() const { return convert<int4>(value); }
template <typename T, typename D>
void CompScalar<T, D>::set_int4(int4 v) { set_converted(v); }
template <typename T, typename D>
uint4 CompScalar<T, D>::get_uint4() const { return convert<uint4>(value); }
template <typename T, typename D>
void CompScalar<T, D>::set_uint4(uint4 v) { set_converted(v); }
template <typename T, typename D>
float CompScalar<T, D>::get_float() const { return convert<float>(value); }
template <typename T, typename D>
void CompScalar<T, D>::set_float(float v) { set_converted(v); }
template <typename T, typename D>
double CompScalar<T, D>::get_double() const { return convert<double>(value); }
template <typename T, typename D>
void CompScalar<T, D>::set_double(double v) { set_converted(v); }

template <typename T, typename D>
void CompScalar<T, D>::copy_from(const CompBase& other)
{
    value = dynamic_cast<const CompScalar&>(other).value;
}

// ---- the serial number ----------------------------------------------------------------

CompSerialNoDesc::CompSerialNoDesc() : CompScalarDesc<uint4>(type_serial_no) {}

SharedPtr<CompBase> CompSerialNoDesc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new CompSerialNo(self));
}

CompSerialNo::CompSerialNo(const SharedPtr<DescBase>& desc) : CompScalar(desc) {}

namespace {

template <typename Stream, typename Char>
void write_serial(Stream& out, uint4 value, bool readable)
{
    uint4 letter = value >> 24;
    if (readable && letter != 0)
        out << Char(letter) << (value & 0xFFFFFF);
    else
        out << value;
}

} // namespace

void CompSerialNo::format_wide(std::wostream& out, bool readable) const
{
    write_serial<std::wostream, wchar_t>(out, value, readable);
}

void CompSerialNo::format(std::ostream& out, bool readable) const
{
    write_serial<std::ostream, char>(out, value, readable);
}

void CompSerialNo::read_formatted(std::istream& in, bool readable)
{
    if (!readable)
        return CompScalar::read_formatted(in, false);
    using Traits = std::istream::traits_type;
    Traits::int_type c = in.peek();
    while (!Traits::eq_int_type(c, Traits::eof()) && Platform::is_space(Traits::to_char_type(c) & 0xFF)) {
        in.get();
        c = in.peek();
    }
    // Nothing but white space: no number to read.
    if (Traits::eq_int_type(c, Traits::eof()))
        throw_invalid_argument();
    char first = Traits::to_char_type(c);
    if (first >= '0' && first <= '9')
        return CompScalar::read_formatted(in, false);
    in.get();
    // The number has the low 24 bits: a larger one would change the letter.
    uint4 number = 0;
    switch (extract_integer(in, number)) {
    case TextRead::unreadable:
        number = 0;
        in.clear(in.rdstate() & ~std::ios_base::failbit);
        break;
    case TextRead::beyond_type:
        throw_invalid_argument();
    case TextRead::value:
        if (number > 0xFFFFFF)
            throw_invalid_argument();
        break;
    }
    set_uint4((uint4(uint1(first)) << 24) | number);
}

template class CompScalarDesc<int1>;
template class CompScalarDesc<uint1>;
template class CompScalarDesc<int2>;
template class CompScalarDesc<uint2>;
template class CompScalarDesc<int4>;
template class CompScalarDesc<uint4>;
template class CompScalarDesc<float>;
template class CompScalarDesc<double>;
template class CompScalarDesc<bool>;
template class CompScalar<int1>;
template class CompScalar<uint1>;
template class CompScalar<int2>;
template class CompScalar<uint2>;
template class CompScalar<int4>;
template class CompScalar<uint4>;
template class CompScalar<float>;
template class CompScalar<double>;
template class CompScalar<bool>;
template class CompScalar<uint4, CompSerialNoDesc>;

} // namespace Tev::Tunevo::SettingComp
