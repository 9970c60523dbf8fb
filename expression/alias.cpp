/*
 * Rewrites the compiled tokens and pushes no result: evaluate pops both operands, then gives the
 * handler a callback that chooses a substitute for each token.
 */
#include "expression/alias.h"

#include "expression/constant.h"
#include "expression/expression_handler.h"
#include "expression/operand_stack.h"
#include "foundation/exceptions.h"

namespace Tev::Expression {

void Alias::evaluate(OperandStack& stack, ExpressionHandler& handler)
{
    const char* const usage = "Alias(alias_name, var_name) requires two variable names";
    if (stack.size() < 2)
        throw MsgExcept(usage);
    // Operands come off in reverse: for Alias(t, x), x is popped first, then t.
    CountedPtr<Token> replacement = stack.pop();
    CountedPtr<Token> alias_token = stack.pop();
    const auto* alias = dynamic_cast<const Variable*>(alias_token.get());
    if (alias == nullptr || !replacement->is_operand())
        throw MsgExcept(usage);
    const StrUni name = alias->get_name();
    handler.replace_tokens([&](const CountedPtr<Token>& token) {
        const auto* variable = token->is_variable() ? dynamic_cast<const Variable*>(token.get()) : nullptr;
        // The identity test passes over the replacement's own token, even when both arguments
        // carry the same name.
        if (variable == nullptr || token.get() == replacement.get() ||
            variable->get_name().length() != name.length() || variable->get_name().compare(name, false) != 0)
            return CountedPtr<Token>();
        handler.erase_variable(name);
        // All matches share this one token object, so a value set on it reaches every replaced
        // use.
        return replacement;
    });
}

StrUni Alias::get_argument_name(int4 index) const
{
    if (index == 0)
        return StrUni(u"name");
    if (index == 1)
        return StrUni(u"variable");
    // Negative indexes end here too.
    throw_invalid_argument_index();
}

} // namespace Tev::Expression
