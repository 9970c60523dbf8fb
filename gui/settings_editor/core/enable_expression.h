// Enable expressions of the settings editor's rows: an expression of the
// expression language, given by a component's (or a repeating setting's)
// description, decides whether the row takes input. Besides the language
// it may call three functions over the settings being edited:
//
//   CompValue(setting_id, comp_index)  a component's value, counted across all
//                                      repeat levels: a number for the numeric,
//                                      bool and enumeration kinds, text for the rest
//   SettingVal(id)                     the whole setting's plain text
//   CompPos()                          the row's component position in its setting
//
// The functions see the settings through an EnableSource (the row), so the
// values are those being edited, before they reach the device. Nothing here
// ever disables a row by failing: a text that does not parse, an unknown
// setting, an index past the end or a missing manager leaves the row enabled.
#pragma once

#include "expression/expression_handler.h"
#include "expression/function_base.h"
#include "expression/token_factory.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/settings/manager/settings_manager.h"

namespace PanelSettingsEditor2 {

// What an enable expression asks of its row.
class EnableSource {
public:
    virtual ~EnableSource() = default;
    // The manager whose settings the functions read; empty outside an editor
    // panel (a level dialog has none).
    virtual Tev::SharedPtr<Tev::Tunevo::SettingsManager> enable_manager() = 0;
    // The component's number within its setting, from 0 (0 for a whole setting).
    virtual int4 enable_position() = 0;
};

template <typename Derived>
class EnableFunctionOf : public Tev::Expression::BuiltinFunction {
public:
    explicit EnableFunctionOf(EnableSource* source) : BuiltinFunction(Derived::info), source(source) {}
    Tev::CountedPtr<Tev::Expression::Token> clone() const override
    {
        return Tev::CountedPtr<Tev::Expression::Token>(new Derived(source));
    }

protected:
    // The source's manager; SharedPtrException when it has none.
    Tev::Tunevo::SettingsManager& manager() const;

    EnableSource* source;
};

class FuncCompValue : public EnableFunctionOf<FuncCompValue> {
public:
    static const Tev::Expression::FunctionInfo info;
    using EnableFunctionOf::EnableFunctionOf;
    void evaluate(Tev::Expression::OperandStack& stack, Tev::Expression::ExpressionHandler& handler) override;
};

class FuncSettingVal : public EnableFunctionOf<FuncSettingVal> {
public:
    static const Tev::Expression::FunctionInfo info;
    using EnableFunctionOf::EnableFunctionOf;
    void evaluate(Tev::Expression::OperandStack& stack, Tev::Expression::ExpressionHandler& handler) override;
};

class FuncComponentPos : public EnableFunctionOf<FuncComponentPos> {
public:
    static const Tev::Expression::FunctionInfo info;
    using EnableFunctionOf::EnableFunctionOf;
    void evaluate(Tev::Expression::OperandStack& stack, Tev::Expression::ExpressionHandler& handler) override;
};

class EnableExpressionTokenFactory : public Tev::Expression::TokenFactory {
public:
    explicit EnableExpressionTokenFactory(EnableSource* source) : TokenFactory(true), source(source) {}

    // The three names above in any letter case; the language's answer for
    // every other word.
    Tev::CountedPtr<Tev::Expression::Token> make_token(const Tev::CountedPtr<Tev::Expression::Token>& previous,
                                                       const StrUni& word, int4 position) override;

private:
    EnableSource* source;
};

// One row's expression: compiled the first time it is asked about, kept for
// the row's life and evaluated at every later request.
class EnableExpression {
public:
    explicit EnableExpression(EnableSource* source) : source(source) {}

    // Whether the row takes input under the expression text (UTF-8). The
    // text is read only the first time; an empty one compiles nothing.
    bool is_enabled(const StrAsc& text);
    // Whether a handler was made (for an expression that is not empty, even
    // one that failed to compile).
    bool has_handler() const { return handler != nullptr; }

private:
    EnableSource* source;
    bool asked = false;
    Tev::SharedPtr<EnableExpressionTokenFactory> factory;
    Tev::SharedPtr<Tev::Expression::ExpressionHandler> handler;
    bool compiled = false;
};

} // namespace PanelSettingsEditor2
