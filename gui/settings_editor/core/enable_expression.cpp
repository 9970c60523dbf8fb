/*
 * Decides whether a settings row takes input by compiling its enable expression once and
 * evaluating it at every later request. On the first request EnableExpression builds a token
 * factory and a handler; the factory turns three extra names into function tokens and leaves other
 * words to the base factory. The tokens carry the same raw EnableSource pointer, which they ask
 * during evaluation and not during compilation, so the source must outlive the expression.
 */
#include "gui/settings_editor/core/enable_expression.h"

#include "expression/operand.h"
#include "foundation/zir_date.h"
#include "tunevo/settings/manager/validate_factory.h"

#include <exception>

namespace PanelSettingsEditor2 {

using Tev::CountedPtr;
using Tev::ZirDate;
using Tev::Expression::FailKind;
using Tev::Expression::FunctionInfo;
using Tev::Expression::Operand;
using Tev::Expression::OperandStack;
using Tev::Expression::Token;

// The argument names are those of the settings manager's own CompValue.
const FunctionInfo FuncCompValue::info{.name = "CompValue", .category = 0, .argument_count = 2,
                                       .argument_names = {u"setting_id", u"comp_index"},
                                       .stack_text = "CompValue(setting_id, comp_no) requires two operands",
                                       .fail_kind = FailKind::invalid_argument};
const FunctionInfo FuncSettingVal::info{.name = "SettingVal", .category = 0, .argument_count = 1,
                                        .argument_names = {u"id"},
                                        .stack_text = "expected the setting id",
                                        .fail_kind = FailKind::invalid_argument};
const FunctionInfo FuncComponentPos::info{.name = "CompPos", .category = 0, .argument_count = 0};

template <typename Derived>
Tev::Tunevo::SettingsManager& EnableFunctionOf<Derived>::manager() const
{
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> held = source->enable_manager();
    // Throwing here lets the functions below use the reference without a test of their own.
    if (held == nullptr)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    // The editor panel holds the manager for as long as its rows live.
    return *held;
}

void FuncCompValue::evaluate(OperandStack& stack, Tev::Expression::ExpressionHandler&)
{
    auto args = arguments(stack);
    args.run([&] {
        const auto& component = Tev::Tunevo::component_named_by(manager(), args.at(0), args.at(1));
        // The test below is a range over the enumerators, so a kind placed between type_uint1 and
        // type_enumi2 is pushed as a number and anything outside as text.
        const auto type = component->get_component_type();
        // Unlike validation rules, every numeric kind (bool included) is a
        // double here, so "CompValue(12, 0) = 1" holds for a bool that is on.
        if (type >= Tev::Tunevo::SettingComp::type_uint1 && type <= Tev::Tunevo::SettingComp::type_enumi2)
            args.push_double(component->get_double(), ZirDate(0));
        else
            args.push_string(component->get_formatted(), ZirDate(0));
    });
}

void FuncSettingVal::evaluate(OperandStack& stack, Tev::Expression::ExpressionHandler&)
{
    auto args = arguments(stack);
    args.run([&] {
        args.push_string(Tev::Tunevo::plain_setting_text(*Tev::Tunevo::setting_named_by(manager(), args.at(0))),
                         ZirDate(0));
    });
}

void FuncComponentPos::evaluate(OperandStack& stack, Tev::Expression::ExpressionHandler&)
{
    auto args = arguments(stack);
    // The position is asked for at each evaluation, so it is not frozen into the compiled
    // expression.
    args.run([&] { args.push_int(source->enable_position(), ZirDate(0)); });
}

CountedPtr<Token> EnableExpressionTokenFactory::make_token(const CountedPtr<Token>& previous, const StrUni& word,
                                                           int4 position)
{
    // Two words are equal when neither sorts before the other, ignoring case.
    auto is = [&word](const char16_t* name) {
        StrUni other(name);
        return !StrUni::less_no_case(word, other) && !StrUni::less_no_case(other, word);
    };
    if (is(u"CompPos"))
        return CountedPtr<Token>(new FuncComponentPos(source));
    if (is(u"SettingVal"))
        return CountedPtr<Token>(new FuncSettingVal(source));
    if (is(u"CompValue"))
        return CountedPtr<Token>(new FuncCompValue(source));
    // The base factory comes last, so the three names above take precedence over its own reading
    // of them.
    return TokenFactory::make_token(previous, word, position);
}

bool EnableExpression::is_enabled(const StrAsc& text)
{
    // Set before anything can throw, so a text that failed is not compiled again. Later calls
    // ignore their text argument and use the first one.
    if (!asked) {
        asked = true;
        if (text.length() == 0)
            return true;
        // The handler is constructed from the factory's pointer, so the factory is bound first.
        // Being declared before the handler, it is also released after it.
        factory.bind(new EnableExpressionTokenFactory(source));
        handler.bind(new Tev::Expression::ExpressionHandler(factory.get_rep()));
        try {
            handler->compile(StrUni(text.c_str(), true));
            compiled = true;
        } catch (const std::exception&) {
            // Kept as it is: the row stays enabled for good.
        }
    }
    // Covers both an empty text and a failed compilation on later calls.
    if (!compiled)
        return true;
    try {
        CountedPtr<Operand> result = handler->evaluate();
        if (result == nullptr)
            throw Tev::SharedPtrException<Operand>();
        // Any nonzero integer enables the row: 1 and -1 do, 0 does not.
        return result->get_val_int() != 0;
    } catch (const std::exception&) {
        return true;
    }
}

} // namespace PanelSettingsEditor2
