#include "expression/constant.h"

#include "foundation/json.h"
#include "foundation/number_format.h"
#include "platform/text.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <type_traits>

namespace Tev::Expression {

namespace {

// C's strtoul and strtol with the 32-bit long of the programs' first
// platform: blanks, a sign, for base 16 an optional "0x", then digits up to
// the first that is no digit of the base.
template <typename Unit>
struct CNumber {
    const Unit* at;
    const Unit* end;

    static int digit_value(Unit u)
    {
        if (u >= '0' && u <= '9')
            return int(u - '0');
        if (u >= 'a' && u <= 'z')
            return int(u - 'a') + 10;
        if (u >= 'A' && u <= 'Z')
            return int(u - 'A') + 10;
        return 99;
    }

    // Digits of the base read into magnitude, which stops growing past
    // `cap`; false when no digit was read.
    bool read(int base, bool& negative, uint8& magnitude, uint8 cap)
    {
        while (at != end && unsigned(*at) < 0x80 && Platform::is_space(int(*at)))
            ++at;
        negative = false;
        if (at != end && (*at == '+' || *at == '-'))
            negative = *at++ == '-';
        if (base == 16 && end - at >= 3 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X') &&
            digit_value(at[2]) < 16)
            at += 2;
        magnitude = 0;
        bool any = false;
        for (; at != end && digit_value(*at) < base; ++at) {
            any = true;
            if (magnitude <= cap)
                magnitude = magnitude * uint8(base) + uint8(digit_value(*at));
        }
        return any;
    }

    uint4 to_uint4(int base)
    {
        bool negative;
        uint8 magnitude;
        if (!read(base, negative, magnitude, 0xFFFFFFFFu))
            return 0;
        if (magnitude > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
        return negative ? uint4(0u - uint4(magnitude)) : uint4(magnitude);
    }

    int4 to_int4()
    {
        bool negative;
        uint8 magnitude;
        if (!read(10, negative, magnitude, 0x80000000u))
            return 0;
        if (negative)
            return magnitude >= 0x80000000u ? int4(-2147483647 - 1) : -int4(magnitude);
        return magnitude > 0x7FFFFFFFu ? int4(2147483647) : int4(magnitude);
    }
};

StrAsc string_between(const StrUni& text, uint4 start, uint4 count) { return text.sub(start, count).to_utf8(); }
StrAsc string_between(const StrAsc& text, uint4 start, uint4 count) { return text.sub(start, count); }

double read_double(const StrUni& text) { return str_to_double(text.c_str(), std::locale::classic(), true); }
double read_double(const StrAsc& text) { return str_to_double(text.c_str(), std::locale::classic(), true); }

template <typename Text>
void read_literal(Operand& target, const Text& text, bool interpret)
{
    const uint4 n = text.length();
    if (n == 0)
        return;   // stays the double -1.0
    using Unit = std::remove_cv_t<std::remove_pointer_t<decltype(text.data())>>;
    const Unit* units = text.data();
    if (units[0] == '&' && n > 2) {
        int base = 0;
        if (units[1] == 'H' || units[1] == 'h')
            base = 16;
        else if (units[1] == 'B' || units[1] == 'b')
            base = 2;
        if (base != 0)
            target.set_val_int(int8(CNumber<Unit>{units + 2, units + n}.to_uint4(base)), ZirDate());
        return;
    }
    const bool dollar_quoted = interpret && n > 2 && units[0] == '$' && units[1] == '"' && units[n - 1] == '"';
    const bool plain_quoted = !interpret && n >= 2 && units[0] == '"' && units[n - 1] == '"';
    if (dollar_quoted || plain_quoted) {
        uint4 start = dollar_quoted ? 2 : 1;
        target.set_val_str(string_between(text, start, n - 1 - start), ZirDate());
        return;
    }
    for (uint4 i = 0; i < n; ++i) {
        if (units[i] == '.' || units[i] == 'E' || units[i] == 'e') {
            target.set_val_double(read_double(text), ZirDate());
            return;
        }
    }
    target.set_val_int(CNumber<Unit>{units, units + n}.to_int4(), ZirDate());
}

} // namespace

Constant::Constant(double number, const StrUni& name, int4 category) : Operand(number), name(name), category(category)
{
}

Constant::Constant(int8 number, const StrUni& name, int4 category) : name(name), category(category)
{
    set_val_int(number, ZirDate());
}

Constant::Constant(const StrUni& text, bool interpret) : category(0) { read_literal(*this, text, interpret); }

Constant::Constant(const StrAsc& text, bool interpret) : category(0) { read_literal(*this, text, interpret); }

void Constant::format(std::ostream& out) const
{
    if (name.empty()) {
        Operand::format(out);
        return;
    }
    StrAsc utf8 = name.to_utf8();
    out.write(utf8.data(), utf8.length());
}

void Constant::format_javascript(std::ostream& out) const
{
    out << "new TevConstant(";
    const OperandValue& value = get_value();
    if (value.type == value_int) {
        write_decimal(out, value.int_value);
    } else if (value.type == value_double) {
        double d = value.double_value;
        if (std::isnan(d)) {
            out << "Number.NaN";
        } else if (std::isinf(d)) {
            out << (d > 0 ? "Number.POSITIVE_INFINITY" : "Number.NEGATIVE_INFINITY");
        } else if (d == std::trunc(d)) {
            char digits[320];
            out.write(digits, std::to_chars(digits, digits + sizeof digits, d, std::chars_format::fixed, 0).ptr -
                                  digits);
        } else {
            out << d;
        }
    } else {
        out.put('"');
        Json::format_string(out, StrUni(value.string_value, true));
        out.put('"');
    }
    out.put(')');
}

Variable::Variable(const StrUni& name) : name(name) { clear_value_set(); }

void Variable::format(std::ostream& out) const
{
    StrAsc utf8 = name.to_utf8();
    out.put('(');
    out.write(utf8.data(), utf8.length());
    out.put('=');
    Operand::format(out);
    out.put(')');
}

void Variable::reset()
{
    Operand::reset();
    clear_value_set();
    index = -1;
}

void Variable::format_javascript(std::ostream& out) const
{
    out << "variables[";
    write_decimal(out, javascript_index);
    out.put(']');
}

} // namespace Tev::Expression
