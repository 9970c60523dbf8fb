/*
 * Compiles and evaluates the enable expression and the validation rules of a described constant.
 * ConstantExpressions::read() compiles them once. Later enabled() and validate() go through
 * evaluate(), which asks the ConstantBinder for a value for every variable name and then takes the
 * result as an integer. The binder turns a constant's value text into a typed variable through
 * bind_constant_value(). Faults travel as exceptions from there up to enabled() or validate(),
 * which turn them into a verdict.
 */
#include "apps/tunevo/logger/constants_core/constant_expressions.h"

#include "apps/tunevo/logger/constants_core/constant_values.h"
#include "foundation/number_format.h"
#include "foundation/zir_date.h"

#include <stdexcept>

namespace PanelProgramConstantsHelpers {

using Tev::Expression::ExpressionHandler;

Tev::Expression::TokenFactory& constants_token_factory()
{
    // Allocated once and never deleted, so handlers that were given its address can still use it
    // while the program shuts down.
    static auto* factory = new Tev::Expression::TokenFactory(true);
    return *factory;
}

void bind_constant_value(Tev::Expression::Variable& variable, const StrAsc& type, const StrAsc& value)
{
    const Tev::ZirDate now = Tev::ZirDate::now();
    if (type == StrAsc("choice")) {
        variable.set_val_str(choice_text(value), now);
    } else if (type == StrAsc("string") || type == StrAsc("ipaddr")) {
        variable.set_val_str(unquoted(value), now);
    } else if (type == StrAsc("bool")) {
        int8 number;
        if (value == StrAsc("true"))
            number = -1;
        else if (value == StrAsc("false"))
            number = 0;
        else
            number = Tev::text_to_long(value.c_str());
        variable.set_val_int(number, now);
    } else {
        variable.set_val_double(Tev::str_to_double(value.c_str(), std::locale::classic(), true), now);
    }
}

void ConstantBinder::add(const Tev::SharedPtr<Tev::Tavscript::Constant>& constant, const StrAsc& type)
{
    entries.push_back({constant, type});
}

bool ConstantBinder::bind_variable(Tev::Expression::Variable& variable, const StrAsc& name) const
{
    // The scan stops at the first match, so of two entries with the same name the later one is
    // never used.
    for (const Bound& bound : entries) {
        if (bound.constant && bound.constant->name == name) {
            bind_constant_value(variable, bound.type, bound.constant->value);
            return true;
        }
    }
    return false;
}

void ConstantExpressions::read(Tev::Xml::Element& constant_element)
{
    try {
        auto found = constant_element.find_child(u"enable-expr");
        if (found != constant_element.end()) {
            // Stored before compile() runs: if that throws, the handler exists but enable_compiled
            // stays false, and enabled() answers true without evaluating it.
            enable = std::make_unique<ExpressionHandler>(&constants_token_factory());
            enable->compile((*found)->get_cdata());
            enable_compiled = true;
        }
        auto validate = constant_element.find_child(u"validate");
        if (validate != constant_element.end()) {
            for (const auto& child : **validate) {
                Rule rule;
                const StrUni predicate = child->find_elem(u"predicate")->get_cdata();
                rule.message = child->find_elem(u"message")->get_cdata().to_utf8();
                rule.predicate = std::make_unique<ExpressionHandler>(&constants_token_factory());
                rule.predicate->compile(predicate);
                // Reached only after the predicate compiled, so evaluate() never meets a
                // half-built rule. The try surrounds the whole loop: if the second of three rules
                // throws, only the first is kept.
                rules.push_back(std::move(rule));
            }
        }
    } catch (const std::exception&) {
        // What was read until the fault stays.
    }
}

int8 ConstantExpressions::evaluate(ExpressionHandler& handler, const ConstantBinder& binder)
{
    // Binding is repeated for each evaluation, so the result follows the current values. A name no
    // constant has is passed over here, and its variable stays as it was.
    for (const auto& [name, variable] : handler.get_variables())
        binder.bind_variable(*variable, name.to_utf8());
    auto result = handler.evaluate();
    // An empty result becomes an exception, so the callers handle it like any other failed
    // evaluation.
    if (!result)
        throw std::invalid_argument("no value");
    return result->get_val_int();
}

bool ConstantExpressions::enabled(const ConstantBinder& binder) const
{
    if (!enable || !enable_compiled)
        return true;
    try {
        return evaluate(*enable, binder) != 0;
    } catch (const std::exception&) {
        return true;
    }
}

bool ConstantExpressions::validate(const ConstantBinder& binder, std::vector<StrAsc>& messages) const
{
    bool result = true;
    // The try encloses the loop, not the single rule. If rule one fails and rule two throws, rule
    // three never runs and the result is false with one message.
    try {
        for (const Rule& rule : rules) {
            if (evaluate(*rule.predicate, binder) != 0) {
                result = false;
                messages.push_back(rule.message);
            }
        }
    } catch (const std::exception&) {
        // The verdict so far stands.
    }
    return result;
}

} // namespace PanelProgramConstantsHelpers
