/*
 * Implements the functions by which an expression sets the start and order of a data request. They
 * work by side effect: evaluate takes the arguments off the stack, writes them to the handler's
 * request settings and pushes no result. One evaluate serves the whole family, led by the
 * function's info for the argument count and stack error text, by operand_text for a bad argument,
 * and by `start` for the settings to write. The registration at the end makes the functions known
 * to a token factory by name.
 */
#include "expression/record_selection.h"

#include "expression/expression_handler.h"
#include "expression/token_factory.h"
#include "foundation/shared_ptr.h"

#include <stdexcept>

namespace Tev::Expression {

namespace {

// Fills in what the family has in common. Unused argument names are passed as null, and `count`
// must agree with the names given, since evaluate pops that many entries.
FunctionInfo selection(const char* name, int4 count, const char16_t* first, const char16_t* second,
                       const char16_t* third, int4 kind, const char* stack_text)
{
    return {.name = name, .category = Category::record_selection, .argument_count = count,
            .argument_names = {first, second, third}, .argument_kind = kind, .stack_text = stack_text,
            .fail_kind = FailKind::invalid_argument};
}

} // namespace

// The argument kinds of listings: 1 a time, 2 a number, 3 an order option.
const FunctionInfo StartAtRecordFunction::info =
    selection("StartAtRecord", 3, u"fileMark", u"recordNo", u"orderOption", 2,
              "StartAtRecord() requires at least three operands");
// A function has one argument kind, and it fits the first argument: here 1 for the time, although
// the order option follows it.
const FunctionInfo StartAtTimeFunction::info = selection("StartAtTime", 2, u"time", u"orderOption", nullptr, 1,
                                                         "StartAtTime() requires at least two operands");
const FunctionInfo StartAtNewestFunction::info = selection("StartAtNewest", 1, u"orderOption", nullptr, nullptr, 3,
                                                           "StartAtNewest() requires at least one operand");
const FunctionInfo StartAfterNewestFunction::info =
    selection("StartAfterNewest", 1, u"orderOption", nullptr, nullptr, 3,
              "StartAfterNewest() requires at least one operand");
const FunctionInfo StartRelativeToNewestFunction::info =
    selection("StartRelativeToNewest", 2, u"interval", u"orderOption", nullptr, 2,
              "StartRelativeToNewest() requires at least two operands");
const FunctionInfo StartAtOffsetFromNewestFunction::info =
    selection("StartAtOffsetFromNewest", 2, u"count", u"orderOption", nullptr, 2,
              "StartAtOffsetFromNewest() requires at least two operands");
const FunctionInfo ReportOffsetFunction::info = selection("ReportOffset", 1, u"interval", nullptr, nullptr, 2,
                                                          "ReportOffset() requires one operand");

// Thrown when a popped entry is not an operand; too few entries give the stack_text above instead.
const char* const StartAtRecordFunction::operand_text = "invalid operands for StartAtRecord";
const char* const StartAtTimeFunction::operand_text = "invalid operands for StartAtTime";
const char* const StartAtNewestFunction::operand_text = "invalid operands for StartAtNewest";
const char* const StartAfterNewestFunction::operand_text = "invalid operands for StartAfterNewest";
const char* const StartRelativeToNewestFunction::operand_text = "invalid operands for StartRelativeToNewest";
const char* const StartAtOffsetFromNewestFunction::operand_text = "invalid operands for StartAtOffsetFromNewest()";
const char* const ReportOffsetFunction::operand_text = "invalid operand type for ReportOffset()";

void RecordSelection::evaluate(OperandStack& stack, ExpressionHandler& handler)
{
    const FunctionInfo& facts = get_info();
    const std::size_t count = std::size_t(facts.argument_count);
    // Checked before the first pop, so a call with too few arguments leaves the stack untouched.
    if (stack.size() < count)
        throw std::invalid_argument(facts.stack_text);
    // Removed the last argument first; each removed entry stays removed.
    std::vector<CountedPtr<Token>> entries(count);
    // The last argument is on top, so filling from the back restores the written order. For
    // StartAtRecord(5, 100, 2) the 2 goes to entries[2], the 100 to entries[1] and the 5 to
    // entries[0].
    for (std::size_t i = count; i-- > 0;) {
        entries[i] = stack.pop();
        // Must precede the is_operand call, which goes through the pointer.
        if (entries[i].is_null())
            throw SharedPtrException<Token>();
        if (!entries[i]->is_operand())
            throw std::invalid_argument(operand_text);
    }
    // Relies on the loop above having accepted each entry as an operand; `entries` holds the
    // tokens while the references are in use.
    auto operand = [&](std::size_t i) -> const Operand& { return *entries[i]->as_operand(); };
    DataRequestSettings& settings = handler.get_data_request();
    switch (start) {
    case at_record:
        // The conversion keeps the low 32 bits, so -1 is stored as 4294967295.
        settings.file_mark = uint4(operand(0).get_val_int());
        settings.record_no = uint4(operand(1).get_val_int());
        break;
    case at_time:
        settings.start_time = ZirDate(operand(0).get_val_date());
        break;
    case relative_to_newest:
        settings.interval = operand(0).get_val_int();
        break;
    case offset_from_newest:
        // Goes through uint4 to keep the low 32 bits and then restores the sign, so -3 stays -3.
        settings.count = int4(uint4(operand(0).get_val_int()));
        break;
    case none:
        // This case has no order option among its arguments. It returns early so that its only
        // operand is not taken for one below, and start_option keeps its earlier value.
        settings.report_offset = operand(0).get_val_int();
        settings.start_option_set = true;
        return;
    // Starts with no value of their own write nothing here; just the option and the order are set
    // below.
    default:
        break;
    }
    settings.start_option = start;
    settings.start_option_set = true;
    // The order option is the last argument: operand 2 of StartAtRecord's three, and operand 0
    // where it is the only one.
    handler.set_order_option(int4(operand(count - 1).get_val_int()));
}

// A function added to this family needs a line here as well as its info and operand_text, and the
// name given should match the one in its info.
void register_record_selection_functions(TokenFactory& factory)
{
    factory.register_token(u"StartAtRecord", make_token_of<StartAtRecordFunction>());
    factory.register_token(u"StartAtTime", make_token_of<StartAtTimeFunction>());
    factory.register_token(u"StartAtNewest", make_token_of<StartAtNewestFunction>());
    factory.register_token(u"StartAfterNewest", make_token_of<StartAfterNewestFunction>());
    factory.register_token(u"StartRelativeToNewest", make_token_of<StartRelativeToNewestFunction>());
    factory.register_token(u"StartAtOffsetFromNewest", make_token_of<StartAtOffsetFromNewestFunction>());
    factory.register_token(u"ReportOffset", make_token_of<ReportOffsetFunction>());
}

} // namespace Tev::Expression
