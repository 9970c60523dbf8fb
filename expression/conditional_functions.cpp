#include "expression/conditional_functions.h"

#include "expression/token_factory.h"

#include <stdexcept>
#include <string>

namespace Tev::Expression {

const FunctionInfo IIF::info{.name = "IIF", .category = Category::conditional, .argument_count = 3,
                             .argument_names = {u"predicate", u"trueValue", u"falseValue"}, .javascript = "IIF"};
const FunctionInfo Switch::info{.name = "SelectSwitch", .category = Category::conditional, .argument_count = 3,
                                .unlimited = true, .javascript = "SwitchFunction"};

void IIF::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 3, "IIF");
    args.run([&] {
        const Operand& predicate = args.at(0);
        const Operand& if_true = args.at(1);
        const Operand& if_false = args.at(2);
        const ZirDate latest =
            later_stamp(later_stamp(predicate.get_time_stamp(), if_true.get_time_stamp()), if_false.get_time_stamp());
        const Operand& chosen = predicate.get_val_int() != 0 ? if_true : if_false;
        // A constant's zero stamp gives way to the latest stamp.
        const ZirDate& own = chosen.get_time_stamp();
        args.push_value(chosen.get_value(), own == ZirDate() ? latest : own);
    });
}

void Switch::evaluate(OperandStack& stack, ExpressionHandler&)
{
    const std::size_t count = argument_count;
    if (stack.size() < count)
        throw std::invalid_argument("Switch() requires at least " + std::to_string(count) + " arguments");
    if (count % 2 == 0)
        throw std::invalid_argument("Switch(): missing default value");
    if (count < 3)
        throw std::invalid_argument("Switch() requires at least one predicate, value, and default value");
    Arguments args(stack, count, "SelectSwitch");
    args.run([&] {
        std::size_t chosen = count - 1;
        for (std::size_t predicate = 0; predicate + 1 < count; predicate += 2) {
            if (args.at(predicate).get_val_int() != 0) {
                chosen = predicate + 1;
                break;
            }
        }
        args.at(chosen);
        args.push_argument(chosen);
    });
}

StrUni Switch::get_argument_name(int4 index) const
{
    if (argument_count == 0)
        return StrUni(index == 0 ? u"predicate" : index == 1 ? u"value" : u"defaultValue");
    if (index == int4(argument_count) - 1)
        return StrUni(u"default_value");
    return StrUni(index % 2 != 0 ? u"value_i" : u"predicate_i");
}

void register_conditional_functions(TokenFactory& factory)
{
    factory.register_token(u"IIF", make_token_of<IIF>());
    factory.register_token(u"SelectSwitch", make_token_of<Switch>());
}

} // namespace Tev::Expression
