#include "tunevo/settings/manager/validate_factory.h"

#include "expression/operand.h"
#include "foundation/zir_date.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <locale>
#include <sstream>

namespace Tev::Tunevo {

using Expression::FailKind;
using Expression::FunctionInfo;
using Expression::Operand;

// Validation functions are not offered in listings of the language, so they
// have no category of their own.
const FunctionInfo CompValFunction::info{.name = "CompValue", .category = 0, .argument_count = 2,
                                         .argument_names = {u"setting_id", u"comp_index"},
                                         .stack_text = "CompValue(settingId, compNo) requires two operands",
                                         .fail_kind = FailKind::invalid_argument};
const FunctionInfo SettingValFunction::info{.name = "SettingVal", .category = 0, .argument_count = 1,
                                            .argument_names = {u"settingId"},
                                            .name_rule = FunctionInfo::same_for_any,
                                            .stack_text = "expected the setting ID",
                                            .fail_kind = FailKind::invalid_argument};
const FunctionInfo ValidWepFunction::info{.name = "ValidWepPassword", .category = 0, .argument_count = 1,
                                          .argument_names = {u"password"},
                                          .name_rule = FunctionInfo::same_for_any,
                                          .stack_text = "ValidWepPassword(password) requires one operand",
                                          .fail_kind = FailKind::invalid_argument};

SharedPtr<Setting> setting_named_by(SettingsManager& manager, const Operand& identifier)
{
    // A setting identifier is the low 16 bits of the operand's integer.
    return manager.get_setting(uint2(identifier.get_val_int() & 0xFFFF));
}

const SharedPtr<SettingComp::CompBase>& component_named_by(SettingsManager& manager, const Operand& identifier,
                                                           const Operand& index)
{
    SharedPtr<Setting> setting = setting_named_by(manager, identifier);
    // A negative index wraps past every count and is refused the same way.
    return setting->get_components().at(uint4(index.get_val_int()));
}

StrAsc plain_setting_text(const Setting& setting)
{
    OStrAscStream text;   // the classic locale
    setting.format(text, false);
    return text.str();
}

void CompValFunction::evaluate(Expression::OperandStack& stack, Expression::ExpressionHandler&)
{
    auto args = arguments(stack);
    args.run([&] {
        const SharedPtr<SettingComp::CompBase>& component = component_named_by(*manager, args.at(0), args.at(1));
        Operand result;
        SettingComp::CompBase::to_operand(result, *component);
        args.push_value(result.get_value(), result.get_time_stamp());
    });
}

void SettingValFunction::evaluate(Expression::OperandStack& stack, Expression::ExpressionHandler&)
{
    auto args = arguments(stack);
    args.run([&] {
        args.push_string(plain_setting_text(*setting_named_by(*manager, args.at(0))), ZirDate::now());
    });
}

bool ValidWepFunction::is_valid_key(const StrAsc& key)
{
    uint4 length = key.length();
    bool all_hex = true;
    for (uint4 i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (c < 0x20 || c > 0x7E)
            return false;
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        all_hex = all_hex && hex;
    }
    return length == 5 || length == 13 || (all_hex && (length == 10 || length == 26));
}

void ValidWepFunction::evaluate(Expression::OperandStack& stack, Expression::ExpressionHandler&)
{
    auto args = arguments(stack);
    args.run([&] {
        const Operand& password = args.at(0);
        double valid = is_valid_key(password.get_val_str()) ? -1.0 : 0.0;
        args.push_double(valid, password.get_time_stamp());
    });
}

CountedPtr<Expression::Token> ValidateFactory::make_token(const CountedPtr<Expression::Token>& previous,
                                                          const StrUni& word, int4 position)
{
    auto is = [&word](const char16_t* name) {
        StrUni other(name);
        return !StrUni::less_no_case(word, other) && !StrUni::less_no_case(other, word);
    };
    if (is(u"SettingVal") || is(u"SettingValue"))
        return CountedPtr<Expression::Token>(new SettingValFunction(manager));
    if (is(u"CompValue") || is(u"CompVal"))
        return CountedPtr<Expression::Token>(new CompValFunction(manager));
    if (is(u"ValidWepPassword"))
        return CountedPtr<Expression::Token>(new ValidWepFunction);
    return TokenFactory::make_token(previous, word, position);
}

} // namespace Tev::Tunevo
