// What validation rules may call besides the expression language: the
// functions that look at the settings of the manager that validates, and the
// WEP key rule. ValidateFactory makes them known to the compiler; every other
// word goes to the language's own factory.
//
//   CompValue(setting_id, comp_index)   (also CompVal)       the component's value,
//                                       counted across all repeat levels
//   SettingVal(settingId)               (also SettingValue)  the setting's plain text
//   ValidWepPassword(password)          -1 when the text is a usable WEP key, else 0
//
// The tokens hold a plain pointer to the manager, which outlives every rule
// compiled with its factory: only the manager evaluates them.
#pragma once

#include "expression/function_base.h"
#include "expression/token_factory.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/settingcomp/comp_base.h"

namespace Tev::Tunevo {

class SettingsManager;
class Setting;

// The lookups the functions above make, shared with other vocabularies that
// read the same settings (the settings editor's enable expressions).
// The setting whose identifier is the operand's integer (its low 16 bits);
// std::invalid_argument "Invalid setting identifier" when there is none.
SharedPtr<Setting> setting_named_by(SettingsManager& manager, const Expression::Operand& identifier);
// The component at the index, counted over all repeat levels, of that
// setting; std::out_of_range at or past the component count.
const SharedPtr<SettingComp::CompBase>& component_named_by(SettingsManager& manager,
                                                           const Expression::Operand& identifier,
                                                           const Expression::Operand& index);
// The setting's whole plain text, written in the classic locale.
StrAsc plain_setting_text(const Setting& setting);

// A function that reads the settings of the manager it holds.
template <typename Derived>
class ManagerFunctionOf : public Expression::BuiltinFunction {
public:
    explicit ManagerFunctionOf(SettingsManager* manager) : BuiltinFunction(Derived::info), manager(manager) {}
    CountedPtr<Expression::Token> clone() const override
    {
        return CountedPtr<Expression::Token>(new Derived(manager));
    }

protected:
    SettingsManager* manager;
};

class CompValFunction : public ManagerFunctionOf<CompValFunction> {
public:
    static const Expression::FunctionInfo info;
    using ManagerFunctionOf::ManagerFunctionOf;
    void evaluate(Expression::OperandStack& stack, Expression::ExpressionHandler& handler) override;
};

class SettingValFunction : public ManagerFunctionOf<SettingValFunction> {
public:
    static const Expression::FunctionInfo info;
    using ManagerFunctionOf::ManagerFunctionOf;
    void evaluate(Expression::OperandStack& stack, Expression::ExpressionHandler& handler) override;
};

class ValidWepFunction : public Expression::BuiltinFunctionOf<ValidWepFunction> {
public:
    static const Expression::FunctionInfo info;
    void evaluate(Expression::OperandStack& stack, Expression::ExpressionHandler& handler) override;

    // Printable ASCII only, and 5 or 13 characters, or 10 or 26 hexadecimal
    // digits.
    static bool is_valid_key(const StrAsc& key);
};

class ValidateFactory : public Expression::TokenFactory {
public:
    explicit ValidateFactory(SettingsManager* manager) : TokenFactory(true), manager(manager) {}

    // A new token for the names above (any letter case); the base's answer
    // for every other word.
    CountedPtr<Expression::Token> make_token(const CountedPtr<Expression::Token>& previous, const StrUni& word,
                                             int4 position) override;

private:
    SettingsManager* manager;
};

} // namespace Tev::Tunevo
