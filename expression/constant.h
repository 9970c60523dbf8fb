// Constants and variables: the operands an expression starts from. A
// Constant is a literal of the text (number, hexadecimal or binary integer,
// string), a named constant of the vocabulary or an operator's result; a
// Variable is a name whose value the caller sets before each evaluation.
#pragma once

#include "datafiles/data_request.h"
#include "datafiles/data_sources.h"
#include "expression/operand.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <ostream>

namespace Tev::Expression {

class Constant : public Operand {
public:
    // A named constant (or, with an empty name, a plain value); zero stamp.
    Constant(double value, const StrUni& name, int4 category);
    Constant(int8 value, const StrUni& name, int4 category);
    // A literal from its text, no name, category 0, zero stamp:
    //  - "&H..." or "&B..." (and more than two characters): an unsigned
    //    32-bit hexadecimal or binary number read as C's strtoul does, up to
    //    the first character that is no digit, 4294967295 when it is larger;
    //    another letter after "&" gives the double -1.0;
    //  - with interpret, a dollar sign and a text in double quotes, without
    //    interpret a text in double quotes: the string between the quotes
    //    (UTF-8 of the wide text; the bytes of the byte text);
    //  - text holding ".", "E" or "e": a double read in the classic locale,
    //    std::invalid_argument "invalid floating point conversion" when none
    //    can be read;
    //  - otherwise a signed 32-bit decimal number read as C's strtol does,
    //    2147483647 or -2147483648 beyond the range, as a 64-bit integer;
    //  - the empty text: the double -1.0.
    Constant(const StrUni& text, bool interpret);
    Constant(const StrAsc& text, bool interpret);

    // The name when it has one, else the value's text.
    void format(std::ostream& out) const override;
    StrAsc get_javascript_file() const override { return "TevConstant.js"; }
    // "new TevConstant(" value ")": an integer in decimal; a double as
    // Number.NaN, Number.POSITIVE_INFINITY, Number.NEGATIVE_INFINITY, in
    // decimal digits when whole, else by the stream; any other type as the
    // string member in JSON string form.
    void format_javascript(std::ostream& out) const override;
    int4 get_category() const override { return category; }
    bool is_constant() const override { return true; }

    const StrUni& get_name() const { return name; }

private:
    StrUni name;
    int4 category;
};

class Variable : public Operand {
public:
    // Unset, holding the double -1.0.
    explicit Variable(const StrUni& name);

    bool is_variable() const override { return true; }
    // "(" name "=" the value's text ")".
    void format(std::ostream& out) const override;
    // The operand's reset, and unset again.
    void reset() override;
    StrAsc get_javascript_file() const override { return "TevVariable.js"; }
    // "variables[" javascript index "]".
    void format_javascript(std::ostream& out) const override;
    // The JavaScript form of the data source the variable stands for:
    // "null" without a request or when the manager finds no parts in its
    // name, else "new TevVariable(\"" the last part's name (JSON string
    // content) "\", true)" for a column (kind 6), ", false)" for anything
    // else. An empty manager throws SharedPtrException.
    virtual void format_javascript_source(const CountedPtr<Veyra::DataSources::Manager>& manager,
                                          std::ostream& out) const;

    // A variable whose value comes from elsewhere at every pass: its handler
    // calls refresh_value before each evaluation.
    virtual bool reads_live_value() const { return false; }
    virtual void refresh_value() {}

    // The request for values the variable stands for; empty unless a
    // caller binds one.
    SharedPtr<Veyra::DataSources::Request> get_request() const { return request; }
    void set_request(const SharedPtr<Veyra::DataSources::Request>& value) { request = value; }

    // The name as written in the text, double-quoted parts included.
    const StrUni& get_name() const { return name; }
    // Not read by the engine; kept for the caller.
    int4 get_index() const { return index; }
    void set_index(int4 value) { index = value; }
    // Position in the JavaScript rendering's variables array.
    int4 get_javascript_index() const { return javascript_index; }
    void set_javascript_index(int4 value) { javascript_index = value; }

private:
    int4 index = -1;
    StrUni name;
    int4 javascript_index = 0;
    SharedPtr<Veyra::DataSources::Request> request;
};

} // namespace Tev::Expression
