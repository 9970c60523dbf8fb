// The enable expressions and validation rules of described constants: the
// names in them are the program's constants, bound to the values the
// editors hold now. An expression never stops the page: one that cannot be
// evaluated leaves its control enabled, and a rule that cannot be evaluated
// ends its constant's validation with the verdict reached so far.
#pragma once

#include "expression/constant.h"
#include "expression/expression_handler.h"
#include "expression/program_constants.h"
#include "expression/token_factory.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"

#include <memory>
#include <vector>

namespace PanelProgramConstantsHelpers {

// The factory every constant's expressions are compiled with: string
// literals written $"text", every other unknown word a variable.
Tev::Expression::TokenFactory& constants_token_factory();

// Gives the variable the value text as the description's type takes it:
// "string", "ipaddr" and "choice" (any letter case) as text without its
// outer quotes; "bool" as -1 for true, 0 for false (any letter case), else
// the decimal integer it starts with; any other type as a double read in
// the classic locale, whose failure is thrown. Stamped with the time now.
void bind_constant_value(Tev::Expression::Variable& variable, const StrAsc& type, const StrAsc& value);

// The constants the page shows, in the order their editors were made.
class ConstantBinder {
public:
    void add(const Tev::SharedPtr<Tev::Tavscript::Constant>& constant, const StrAsc& type);
    void clear() { entries.clear(); }
    // Binds the first constant of that name (any letter case); false, the
    // variable as it was, when none has it.
    bool bind_variable(Tev::Expression::Variable& variable, const StrAsc& name) const;

private:
    struct Bound {
        Tev::SharedPtr<Tev::Tavscript::Constant> constant;
        StrAsc type;
    };
    std::vector<Bound> entries;
};

class ConstantExpressions {
public:
    // Reads the "enable-expr" and "validate" children of a "constant"
    // element, stopping at the first fault: an enable expression that does
    // not compile is kept (and so always enables) and no rule is read; a
    // rule without its "predicate" or "message", or that does not compile,
    // ends the rules before it.
    void read(Tev::Xml::Element& constant_element);

    bool has_enable() const { return enable != nullptr; }
    std::size_t rule_count() const { return rules.size(); }

    // Whether the control takes input: the expression's integer value is
    // not 0 (a double cut toward zero); true without an expression and when
    // it cannot be evaluated.
    bool enabled(const ConstantBinder& binder) const;
    // Runs the rules in order: each whose predicate is not 0 fails and adds
    // its message. True when none failed.
    bool validate(const ConstantBinder& binder, std::vector<StrAsc>& messages) const;

private:
    struct Rule {
        StrAsc message;
        std::unique_ptr<Tev::Expression::ExpressionHandler> predicate;
    };
    static int8 evaluate(Tev::Expression::ExpressionHandler& handler, const ConstantBinder& binder);

    std::unique_ptr<Tev::Expression::ExpressionHandler> enable;
    bool enable_compiled = false;
    std::vector<Rule> rules;
};

} // namespace PanelProgramConstantsHelpers
