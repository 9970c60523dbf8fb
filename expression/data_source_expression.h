// Expressions over data sources: a variable whose value is a source's
// current time, the builder that compiles an expression for a sink and makes
// one request per variable (with the settings of the expression's start and
// order statements), and the binding of a record value to a variable.
//
// Names are rewritten as whole words: "Stn.Tab.T" never matches inside
// "Stn.Tab.T2", a string literal or text already put in place of another
// name.
#pragma once

#include "datafiles/data_request.h"
#include "datafiles/data_sources.h"
#include "datafiles/value.h"
#include "expression/constant.h"
#include "expression/expression_handler.h"
#include "expression/token_factory.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"

#include <map>
#include <ostream>
#include <vector>

namespace Tev::Expression {

// The current time of the data source its name names, read anew at every
// pass of its expression (and at every query): the zero time when the host
// is gone or knows no such source. Never unset.
class SourceTimeVariable : public Variable {
public:
    // The host is not owned; it is tested for life before every use.
    SourceTimeVariable(Veyra::DataSources::SinkBase* host, const StrUni& name);

    // Reads the source's time into the value and gives the value (a date).
    const OperandValue& query_value();
    void refresh_value() override { query_value(); }
    bool reads_live_value() const override { return true; }
    // Back to the zero time, still set.
    void reset() override;
    CountedPtr<Token> clone() const override;
    StrAsc get_javascript_file() const override { return "TevSourceTimeVariable.js"; }
    // "new TevSourceTimeVariable(" the name as a JSON string ")".
    void format_javascript(std::ostream& out) const override;

    Veyra::DataSources::SinkBase* get_host() const { return host; }

private:
    Veyra::DataSources::SinkBase* host;
};

// Compiles text (compile errors pass on) and, for every variable in table
// order: with a default source, puts the default source before its name,
// in the text too (every occurrence, any letter case); a name without ":"
// then becomes a SourceTimeVariable on the sink. The start and order
// statements are evaluated away (evaluation errors pass on, the list left
// as it was then). The list is then emptied and gets one request per
// variable, named with the variable's full name, holding order_option unless
// a statement set the settings (which are then locked); each variable holds
// its request. Returns the handler; a given factory must outlive it.
SharedPtr<ExpressionHandler> build_data_source_expression(Veyra::DataSources::SinkBase* sink, StrUni& text,
                                                          std::vector<Veyra::DataSources::RequestHandle>& requests,
                                                          const StrUni& default_source, TokenFactory* factory,
                                                          uint4 order_option);

// Sets the variable from the value, stamped with stamp, by the value's data
// type: text (11, 16) up to its first zero byte; stamps (12, 13, 14, 23,
// 28, 29) as a date, std::bad_cast unless the value is a VStamp; 64-bit
// integers (32, 33), std::bad_cast unless a VInt8; anything else as its
// double, the variable unchanged when there is none (nor for a value
// without data). Tev::SharedPtrException for an empty value, variable or
// description.
void assign_broker_value(const CountedPtr<Variable>& variable, const Veyra::Broker::ValueHandle& value,
                         const ZirDate& stamp);

// Whole words of a text and what each becomes; found in any letter case.
using NameReplacements = std::map<StrUni, StrUni, LessNoCase>;

// Replaces every whole word of text that one of the names is by its
// replacement, in one pass from the left: what a replacement puts in is not
// looked at again. A word runs from a break to the next break outside
// double quotes; a break is a blank or an operator or punctuation character
// of the language.
void replace_whole_names(StrUni& text, const NameReplacements& replacements);

} // namespace Tev::Expression
