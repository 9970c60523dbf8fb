// The statements that say where a request for the records of a data table
// should start and in which order the records come; each runs once, at the
// head of an expression, stores its arguments in the handler's data-request
// settings and pushes nothing. The engine itself never acts on them.
//
//   StartAtRecord(fileMark, recordNo, orderOption)   start option 1
//   StartAtTime(time, orderOption)                   2
//   StartAtNewest(orderOption)                       3
//   StartAfterNewest(orderOption)                    4
//   StartRelativeToNewest(interval, orderOption)     5
//   StartAtOffsetFromNewest(count, orderOption)      6
//   ReportOffset(interval)                           the report offset only
#pragma once

#include "expression/function_base.h"

namespace Tev::Expression {

class TokenFactory;

class RecordSelection : public BuiltinFunction {
public:
    enum Start : uint1 { at_record = 1, at_time, at_newest, after_newest, relative_to_newest, offset_from_newest, none };

    RecordSelection(const FunctionInfo& info, Start start, const char* operand_text)
        : BuiltinFunction(info), start(start), operand_text(operand_text)
    {
    }
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    bool runs_once() const override { return true; }
    bool is_record_selector() const override { return true; }
    // 3 (an order option) for the last argument of a start statement.
    int4 get_argument_type(int4 index) const override
    {
        return start != none && index == get_info().argument_count - 1 ? 3 : get_info().argument_kind;
    }

private:
    Start start;
    const char* operand_text;
};

template <typename Derived, RecordSelection::Start option>
class RecordSelectionOf : public RecordSelection {
public:
    RecordSelectionOf() : RecordSelection(Derived::info, option, Derived::operand_text) {}
    CountedPtr<Token> clone() const override { return make_token_of<Derived>(); }
};

#define TEV_RECORD_SELECTION(Class, start)                                                                  \
    class Class : public RecordSelectionOf<Class, RecordSelection::start> {                                \
    public:                                                                                                 \
        static const FunctionInfo info;                                                                     \
        static const char* const operand_text;                                                              \
    }

TEV_RECORD_SELECTION(StartAtRecordFunction, at_record);
TEV_RECORD_SELECTION(StartAtTimeFunction, at_time);
TEV_RECORD_SELECTION(StartAtNewestFunction, at_newest);
TEV_RECORD_SELECTION(StartAfterNewestFunction, after_newest);
TEV_RECORD_SELECTION(StartRelativeToNewestFunction, relative_to_newest);
TEV_RECORD_SELECTION(StartAtOffsetFromNewestFunction, offset_from_newest);
TEV_RECORD_SELECTION(ReportOffsetFunction, none);

#undef TEV_RECORD_SELECTION

void register_record_selection_functions(TokenFactory& factory);

} // namespace Tev::Expression
