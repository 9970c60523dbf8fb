// The operand stack on which a compiled expression is evaluated: tokens pop
// their operands from the top (the last operand first) and push one result.
//
// Results are pushed through push_double, push_int, push_date, push_string
// and push_value, which drop the operands in the same step. A result is a
// fresh Constant that nothing else holds; the stack keeps the results it
// made and fills one again only once nothing outside holds it, so an
// evaluation in a steady loop allocates nothing. Compute the value before
// pushing it: the dropped operands may be the object that receives it.
//
// Entries refer to their tokens without counting: the handler's compiled
// list, the stack's own results and the tokens pushed from outside (kept
// until the stack is cleared) outlive every entry that refers to them.
#pragma once

#include "expression/operand.h"
#include "expression/token.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"

#include <cstddef>
#include <deque>
#include <list>
#include <vector>

namespace Tev::Expression {

class OperandStack {
public:
    OperandStack();
    ~OperandStack();
    OperandStack(const OperandStack&) = delete;
    OperandStack& operator=(const OperandStack&) = delete;

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

    // The entry `depth` places below the top (0 is the top). Throws
    // std::out_of_range when the stack holds no such entry.
    const CountedPtr<Token>& peek(std::size_t depth = 0) const { return *slot(depth).owner; }
    // The operand of that entry, or null when the entry is no operand.
    // Throws SharedPtrException<Token> for an empty entry.
    Operand* peek_operand(std::size_t depth = 0) const
    {
        const Slot& s = slot(depth);
        if (s.operand == nullptr && s.owner->is_null())
            throw_empty_entry();
        return s.operand;
    }

    // Takes the top entry off and returns it. Throws std::out_of_range on an
    // empty stack.
    CountedPtr<Token> pop();
    // Pushes a token; the stack keeps a reference to it until it is cleared.
    void push(const CountedPtr<Token>& token);

    // Drop the top `popped` entries and push a result holding the value and
    // the stamp (std::out_of_range when fewer entries are held).
    void push_double(std::size_t popped, double value, const ZirDate& stamp)
    {
        ZirDate at = stamp;
        make_result(popped).set_val_double(value, at);
    }
    void push_int(std::size_t popped, int8 value, const ZirDate& stamp)
    {
        ZirDate at = stamp;
        make_result(popped).set_val_int(value, at);
    }
    void push_date(std::size_t popped, int8 nanoseconds, const ZirDate& stamp)
    {
        ZirDate at = stamp;
        make_result(popped).set_val_date(nanoseconds, at);
    }
    void push_string(std::size_t popped, StrAsc value, const ZirDate& stamp);
    void push_value(std::size_t popped, const OperandValue& value, const ZirDate& stamp);
    // Drops the top `popped` entries but the one `depth` below the top,
    // which becomes the top: a result that is one of the operands itself.
    void keep_entry(std::size_t popped, std::size_t depth);

    // Takes the top `popped` entries off (fewer when the stack holds fewer).
    void drop(std::size_t popped);

    // Empties the stack.
    void clear();

private:
    friend class ExpressionHandler;

    struct Slot {
        const CountedPtr<Token>* owner;   // what keeps the token alive
        Operand* operand;                 // the token as an operand, or null
        Operand* result;                  // set when the token is a result of ours
    };

    const Slot& slot(std::size_t depth) const
    {
        if (depth >= count)
            throw_short_stack();
        return slots[count - 1 - depth];
    }
    [[noreturn]] static void throw_short_stack();
    [[noreturn]] static void throw_empty_entry();

    // For the handler: a token of its compiled list, which outlives the pass.
    void push_listed(const CountedPtr<Token>& owner, Operand* operand)
    {
        if (count == slots.size())
            grow();
        slots[count++] = Slot{&owner, operand, nullptr};
    }
    // For the handler: entries that refer to `owner` refer to a copy kept
    // by the stack from now on, so that `owner` may change.
    void detach(const CountedPtr<Token>* owner);
    void grow();

    // Drops the top `popped` entries and returns an operand for the result,
    // its value record emptied, in a new top entry.
    Operand& make_result(std::size_t popped);
    // A result of ours that is neither on the stack nor held outside, its
    // value record emptied (for the handler's fast evaluation too). The one
    // handed out last is looked at first, inline: a caller that lets each
    // result go before the next pass gets the same one every time.
    const CountedPtr<Token>& spare_result()
    {
        if (last_spare != nullptr && last_spare->use_count() == 1) {
            Operand& operand = *static_cast<Operand*>(last_spare->get());
            if (!operand.on_stack) {
                empty_record(operand);
                return *last_spare;
            }
        }
        return find_spare_result();
    }
    // The compiled pass's own result when nothing but the stack holds it,
    // else null and the pool serves. Its record is ready for a number (the
    // pass writes type, both numbers and the stamp) once a string a caller
    // gave it is gone; it is never on the stack, so the handler's shortest
    // pass checks no more.
    const CountedPtr<Token>* free_compiled_result()
    {
        if (compiled_result.use_count() != 1)
            return nullptr;
        StrAsc& text = static_cast<Operand*>(compiled_result.get())->value.string_value;
        if (!text.empty())
            text.clear();
        return &compiled_result;
    }
    const CountedPtr<Token>& find_spare_result();
    // A new result: a double 0.0, never counting changes.
    static Operand* new_result();
    static void empty_record(Operand& result)
    {
        OperandValue& value = result.value;
        value.double_value = 0.0;
        value.int_value = 0;
        if (!value.string_value.empty())
            value.string_value.clear();
    }
    // For the handler's compiled pass, which writes its number and stamp
    // straight into a spare result.
    static OperandValue& record_of(Operand& result) { return result.value; }
    static ZirDate& stamp_of(Operand& result) { return result.stamp; }

    std::vector<Slot> slots;   // the first `count` are the stack
    std::size_t count = 0;
    std::list<CountedPtr<Token>> results;
    const CountedPtr<Token>* last_spare = nullptr;   // one of results, or null
    CountedPtr<Token> compiled_result;
    std::deque<CountedPtr<Token>> held;
};

} // namespace Tev::Expression
