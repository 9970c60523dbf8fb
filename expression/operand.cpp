#include "expression/operand.h"

#include "expression/arithmetic.h"

#include "foundation/number_format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <stdexcept>

namespace Tev::Expression {

namespace {

const char* const date_format = "%Y-%m-%d %H:%M:%S%x";

// An integer in decimal, never through a stream's locale: expression text
// does not group digits.
struct Decimal {
    explicit Decimal(int8 number) : length(uint4(std::to_chars(text, text + sizeof text, number).ptr - text)) {}
    char text[24];
    uint4 length;
};

} // namespace

void write_decimal(std::ostream& out, int8 number)
{
    Decimal digits(number);
    out.write(digits.text, digits.length);
}

Operand::Operand(double number, const ZirDate& stamp) : stamp(stamp)
{
    value.double_value = number;
}

void Operand::throw_value_not_set() { throw std::invalid_argument("variable value not set"); }

void Operand::format(std::ostream& out) const
{
    switch (value.type) {
    case value_double:
        float_to_stream(out, value.double_value, 7);
        break;
    case value_int:
        write_decimal(out, value.int_value);
        break;
    case value_string:
        out.put('"');
        out.write(value.string_value.data(), value.string_value.length());
        out.put('"');
        break;
    case value_date:
        ZirDate(value.int_value).format(out, "\"%Y-%m-%d %H:%M:%S%x\"");
        break;
    default:
        break;
    }
}

void Operand::reset()
{
    value.type = value_double;
    value.double_value = -1.0;
    stamp = ZirDate();
    changed();
}

CountedPtr<Token> Operand::clone() const
{
    auto* copy = new Operand;
    copy->value = value;
    return CountedPtr<Token>(copy);
}

// Other types than strings follow the rules the operators' fast evaluation
// shares.
double Operand::converted_double() const
{
    if (value.type == value_string)
        return str_to_double(value.string_value.c_str(), std::locale::classic(), false);
    return Arithmetic::Number{value.type, value.double_value, value.int_value}.as_double();
}

int8 Operand::converted_int() const
{
    if (value.type == value_string)
        return truncate_to_int8(get_val_double());
    return Arithmetic::Number{value.type, value.double_value, value.int_value}.as_int();
}

StrAsc& Operand::get_val_str(StrAsc& out) const
{
    check_value_set();
    switch (value.type) {
    case value_double:
        float_to_string(out, value.double_value, 7);
        break;
    case value_int: {
        Decimal digits(value.int_value);
        out = StrAsc(digits.text, digits.length);
        break;
    }
    case value_string:
        if (&out != &value.string_value)
            out = value.string_value;
        break;
    case value_date:
        out.clear();
        ZirDate(value.int_value).format(out, date_format);
        break;
    default:
        out.clear();
        break;
    }
    return out;
}

const StrAsc& Operand::view_val_str(StrAsc& spare) const
{
    check_value_set();
    return value.type == value_string ? value.string_value : get_val_str(spare);
}

StrAsc Operand::get_val_str() const
{
    StrAsc text;
    get_val_str(text);
    return text;
}

int8 Operand::get_val_date() const
{
    check_value_set();
    if (value.type == value_string)
        return ZirDate::from_str(value.string_value.c_str()).get_count();
    return Arithmetic::Number{value.type, value.double_value, value.int_value}.as_date();
}

void Operand::set_value(const OperandValue& new_value, const ZirDate& new_stamp)
{
    value = new_value;
    stamp = new_stamp;
    value_set = true;
    changed();
}

void Operand::set_val_str(StrAsc text, const ZirDate& new_stamp)
{
    value.type = value_string;
    value.string_value = std::move(text);
    stamp = new_stamp;
    value_set = true;
    changed();
}

} // namespace Tev::Expression
