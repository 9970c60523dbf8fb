#include "expression/operand_stack.h"

#include "expression/constant.h"

#include <stdexcept>
#include <utility>

namespace Tev::Expression {

namespace {

// Results kept for reuse. Two cover a caller that holds on to the previous
// result while it evaluates again; a few more cover expressions whose
// operands are results themselves.
constexpr std::size_t max_spares = 8;

[[noreturn]] void throw_short_stack() { throw std::out_of_range("the operand stack holds fewer entries"); }

} // namespace

OperandStack::OperandStack()
{
    entries.reserve(16);
    spares.reserve(max_spares);
}

const CountedPtr<Token>& OperandStack::peek(std::size_t depth) const
{
    if (depth >= entries.size())
        throw_short_stack();
    return entries[entries.size() - 1 - depth];
}

Operand* OperandStack::peek_operand(std::size_t depth) const { return peek(depth)->as_operand(); }

CountedPtr<Token> OperandStack::pop()
{
    if (entries.empty())
        throw_short_stack();
    CountedPtr<Token> top = entries.back();
    entries.pop_back();
    return top;
}

void OperandStack::push(const CountedPtr<Token>& token) { entries.push_back(token); }

void OperandStack::keep_if_spare(CountedPtr<Token>& entry)
{
    Token* token = entry.get();
    if (token == nullptr || spares.size() >= max_spares)
        return;
    const Operand* operand = token->as_operand();
    if (operand != nullptr && operand->stack_result)
        spares.push_back(entry);
}

Operand& OperandStack::make_result(std::size_t popped)
{
    if (popped > entries.size())
        throw_short_stack();
    const std::size_t first = entries.size() - popped;
    Operand* result = nullptr;
    // A popped result that nothing else holds takes the new value.
    for (std::size_t k = first; k < entries.size(); ++k) {
        if (entries[k].get() == nullptr || entries[k].use_count() != 1)
            continue;
        Operand* operand = entries[k]->as_operand();
        if (operand != nullptr && operand->stack_result) {
            result = operand;
            if (k != first)
                std::swap(entries[first], entries[k]);
            break;
        }
    }
    if (result != nullptr) {
        for (std::size_t k = first + 1; k < entries.size(); ++k)
            keep_if_spare(entries[k]);
        entries.resize(first + 1);
    } else {
        for (std::size_t k = first; k < entries.size(); ++k)
            keep_if_spare(entries[k]);
        entries.resize(first);
        for (std::size_t i = spares.size(); i-- > 0;) {
            if (spares[i].use_count() == 1) {
                entries.push_back(spares[i]);
                spares[i] = spares.back();
                spares.pop_back();
                result = entries.back()->as_operand();
                break;
            }
        }
        if (result == nullptr) {
            Operand* fresh = new Constant(0.0, StrUni(), 0);
            fresh->stack_result = true;
            entries.push_back(CountedPtr<Token>(fresh));
            result = fresh;
        }
    }
    result->value.double_value = 0.0;
    result->value.int_value = 0;
    result->value.string_value.clear();
    return *result;
}

void OperandStack::push_double(std::size_t popped, double value, const ZirDate& stamp)
{
    ZirDate at = stamp;
    make_result(popped).set_val_double(value, at);
}

void OperandStack::push_int(std::size_t popped, int8 value, const ZirDate& stamp)
{
    ZirDate at = stamp;
    make_result(popped).set_val_int(value, at);
}

void OperandStack::push_date(std::size_t popped, int8 nanoseconds, const ZirDate& stamp)
{
    ZirDate at = stamp;
    make_result(popped).set_val_date(nanoseconds, at);
}

void OperandStack::push_string(std::size_t popped, StrAsc value, const ZirDate& stamp)
{
    ZirDate at = stamp;
    make_result(popped).set_val_str(std::move(value), at);
}

void OperandStack::push_value(std::size_t popped, const OperandValue& value, const ZirDate& stamp)
{
    OperandValue copy = value;
    ZirDate at = stamp;
    make_result(popped).set_value(copy, at);
}

void OperandStack::clear()
{
    for (auto& entry : entries)
        keep_if_spare(entry);
    entries.clear();
}

} // namespace Tev::Expression
