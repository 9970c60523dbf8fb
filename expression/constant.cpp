#include "expression/constant.h"

#include "expression/c_number.h"
#include "foundation/json.h"
#include "foundation/number_format.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <type_traits>

namespace Tev::Expression {

namespace {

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

// Changes are counted once the constant is made.
Constant::Constant(double number, const StrUni& name, int4 category) : Operand(number), name(name), category(category)
{
    count_changes();
}

Constant::Constant(int8 number, const StrUni& name, int4 category) : name(name), category(category)
{
    set_val_int(number, ZirDate());
    count_changes();
}

Constant::Constant(const StrUni& text, bool interpret) : category(0)
{
    read_literal(*this, text, interpret);
    count_changes();
}

Constant::Constant(const StrAsc& text, bool interpret) : category(0)
{
    read_literal(*this, text, interpret);
    count_changes();
}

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

void Variable::format_javascript_source(const CountedPtr<Veyra::DataSources::Manager>& manager,
                                        std::ostream& out) const
{
    if (manager.is_null())
        throw SharedPtrException<Veyra::DataSources::Manager>();
    // A copy, so that a caller that binds another request meanwhile cannot
    // take this one away while it is read.
    const SharedPtr<Veyra::DataSources::Request> held = request;
    if (held.is_null()) {
        out << "null";
        return;
    }
    Veyra::DataSources::UriParts parts;
    manager->breakdown_uri(parts, held->get_name(), false);
    if (parts.empty()) {
        out << "null";
        return;
    }
    out << "new TevVariable(\"";
    Json::format_string(out, parts.back().name);
    out << (parts.back().kind == 6 ? "\", true)" : "\", false)");
}

} // namespace Tev::Expression
