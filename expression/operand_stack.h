// The operand stack on which a compiled expression is evaluated: tokens pop
// their operands from the top (the last operand first) and push one result.
//
// Results are pushed through push_double, push_int, push_date, push_string
// and push_value, which drop the operands in the same step. A result is a
// fresh Constant that nothing else holds; the stack keeps the results it
// made and fills one again only once nothing but the stack holds it, so an
// evaluation in a steady loop allocates nothing. Compute the value before
// pushing it: the popped operands may be the object that receives it.
#pragma once

#include "expression/operand.h"
#include "expression/token.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"

#include <cstddef>
#include <vector>

namespace Tev::Expression {

class OperandStack {
public:
    OperandStack();

    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }

    // The entry `depth` places below the top (0 is the top). Throws
    // std::out_of_range when the stack holds no such entry.
    const CountedPtr<Token>& peek(std::size_t depth = 0) const;
    // The operand of that entry, or null when the entry is no operand.
    // Throws SharedPtrException<Token> for an empty entry.
    Operand* peek_operand(std::size_t depth = 0) const;

    // Takes the top entry off and returns it. Throws std::out_of_range on an
    // empty stack.
    CountedPtr<Token> pop();
    void push(const CountedPtr<Token>& token);

    // Drop the top `popped` entries and push a result holding the value and
    // the stamp (std::out_of_range when fewer entries are held).
    void push_double(std::size_t popped, double value, const ZirDate& stamp);
    void push_int(std::size_t popped, int8 value, const ZirDate& stamp);
    void push_date(std::size_t popped, int8 nanoseconds, const ZirDate& stamp);
    void push_string(std::size_t popped, StrAsc value, const ZirDate& stamp);
    void push_value(std::size_t popped, const OperandValue& value, const ZirDate& stamp);

    // Empties the stack; the results it made are kept for later use.
    void clear();

private:
    // Drops the top `popped` entries and returns an operand for the result,
    // its value record emptied, in the top entry.
    Operand& make_result(std::size_t popped);
    // Keeps a dropped entry for later results when it is a result of ours.
    void keep_if_spare(CountedPtr<Token>& entry);

    std::vector<CountedPtr<Token>> entries;
    std::vector<CountedPtr<Token>> spares;
};

} // namespace Tev::Expression
