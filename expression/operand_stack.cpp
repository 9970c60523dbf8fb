#include "expression/operand_stack.h"

#include "expression/constant.h"

#include <stdexcept>
#include <utility>

namespace Tev::Expression {

namespace {

// Results kept beyond those the stack uses. Callers that keep every result
// would otherwise make the pool grow without end; past this size, results
// held outside leave the pool.
constexpr std::size_t pool_limit = 16;

} // namespace

OperandStack::OperandStack() : slots(16), compiled_result(new_result()) {}

Operand* OperandStack::new_result()
{
    Operand* fresh = new Constant(0.0, StrUni(), 0);
    fresh->stack_result = true;
    fresh->counts_changes = false;   // no compiled form reads a result
    return fresh;
}

OperandStack::~OperandStack() = default;

void OperandStack::throw_short_stack() { throw std::out_of_range("the operand stack holds fewer entries"); }

void OperandStack::throw_empty_entry() { throw SharedPtrException<Token>(); }

void OperandStack::grow() { slots.resize(slots.size() * 2); }

CountedPtr<Token> OperandStack::pop()
{
    if (count == 0)
        throw_short_stack();
    const Slot& top = slots[--count];
    if (top.result != nullptr)
        top.result->on_stack = false;
    return *top.owner;
}

void OperandStack::push(const CountedPtr<Token>& token)
{
    held.push_back(token);
    Token* object = token.get();
    if (count == slots.size())
        grow();
    slots[count++] = Slot{&held.back(), object != nullptr ? object->as_operand() : nullptr, nullptr};
}

void OperandStack::detach(const CountedPtr<Token>* owner)
{
    bool copied = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (slots[i].owner != owner)
            continue;
        if (!copied) {
            held.push_back(*owner);
            copied = true;
        }
        slots[i].owner = &held.back();
    }
}

const CountedPtr<Token>& OperandStack::find_spare_result()
{
    for (const auto& result : results) {
        Operand* operand = static_cast<Operand*>(result.get());
        if (!operand->on_stack && result.use_count() == 1) {
            empty_record(*operand);
            last_spare = &result;
            return result;
        }
    }
    if (results.size() >= pool_limit) {
        // Those held outside stay with their holders.
        results.remove_if([](const CountedPtr<Token>& result) {
            return !static_cast<Operand*>(result.get())->on_stack && result.use_count() > 1;
        });
    }
    results.emplace_back(new_result());
    last_spare = &results.back();
    return results.back();
}

Operand& OperandStack::make_result(std::size_t popped)
{
    if (popped > count)
        throw_short_stack();
    const std::size_t first = count - popped;
    const Slot* reuse = nullptr;
    // A dropped result that nothing outside holds takes the new value.
    for (std::size_t k = first; k < count; ++k) {
        const Slot& dropped = slots[k];
        if (dropped.result == nullptr)
            continue;
        if (reuse == nullptr && dropped.owner->use_count() == 1)
            reuse = &dropped;
        else
            dropped.result->on_stack = false;
    }
    Slot next;
    if (reuse != nullptr) {
        next = *reuse;
    } else {
        const CountedPtr<Token>& owner = spare_result();
        Operand* operand = static_cast<Operand*>(owner.get());
        operand->on_stack = true;
        next = Slot{&owner, operand, operand};
    }
    count = first;
    if (count == slots.size())
        grow();
    slots[count++] = next;
    if (reuse != nullptr)
        empty_record(*next.result);
    return *next.result;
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

void OperandStack::keep_entry(std::size_t popped, std::size_t depth)
{
    if (depth >= popped || popped > count)
        throw_short_stack();
    const Slot kept = slots[count - 1 - depth];
    for (std::size_t k = count - popped; k < count; ++k) {
        if (slots[k].result != nullptr && slots[k].result != kept.result)
            slots[k].result->on_stack = false;
    }
    count -= popped;
    slots[count++] = kept;
}

void OperandStack::drop(std::size_t popped)
{
    for (; popped > 0 && count > 0; --popped) {
        const Slot& top = slots[--count];
        if (top.result != nullptr)
            top.result->on_stack = false;
    }
}

void OperandStack::clear()
{
    for (std::size_t i = 0; i < count; ++i) {
        if (slots[i].result != nullptr)
            slots[i].result->on_stack = false;
    }
    count = 0;
    if (!held.empty())
        held.clear();
}

} // namespace Tev::Expression
