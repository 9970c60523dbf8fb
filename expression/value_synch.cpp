/*
 * Answers from remembered values: the previous one, one from an interval ago, or one from a second
 * that several variables share. The first two keep their history inside the function token and
 * update it with each evaluation. ValueSynch instead rewrites the compiled list once, putting a
 * SynchVariable in place of each matching use of a name. These tokens find each other through the
 * handler's list, collect values for the whole group, agree on a second and clear the used history
 * after the last of them has answered.
 */
#include "expression/value_synch.h"

#include "expression/expression_handler.h"
#include "expression/running_window.h"
#include "expression/token_factory.h"

#include <stdexcept>

namespace Tev::Expression {

const FunctionInfo Last::info{.name = "Last", .category = Category::statistics, .argument_count = 1,
                              .argument_names = {u"value"},
                              .javascript = "Last", .stack_text = "Last requires one parameter"};
const FunctionInfo ValueAtTime::info{
    .name = "ValueAtTime", .category = Category::statistics, .argument_count = 4,
    .argument_names = {u"value", u"valueTimestamp", u"interval", u"defaultValue"}, .javascript = "ValueAtTime",
    .stack_text = "ValueAtTime(value, stamp_nsec, time_range_nsec, default_value) requires four parameters"};
const FunctionInfo ValueSynch::info{.name = "ValueSynch", .category = 5, .argument_count = 2,
                                    .argument_names = {u"name", u"variable"},
                                    .stack_text = "ValueSynch(alias_name, variable) requires two arguments",
                                    .fail_kind = FailKind::invalid_argument};

// ---- Last --------------------------------------------------------------------------------

void Last::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args = arguments(stack);
    args.run([&] {
        const Operand& x = args.at(0);
        // The old value is saved before the new one overwrites it. The inputs 5, 8, 6 give 5, 5,
        // 8, each answer with the time stamp of the value it repeats.
        OperandValue answer = previous;
        ZirDate answer_stamp = previous_stamp;
        previous = x.get_value();
        previous_stamp = x.get_time_stamp();
        if (!seen) {
            answer = previous;
            answer_stamp = previous_stamp;
            seen = true;
        }
        args.push_value(answer, answer_stamp);
    });
}

// Clearing seen is what makes the next evaluation answer with its own value; the NaN stored here
// is overwritten before it could be pushed.
void Last::reset()
{
    previous = OperandValue{value_double, not_a_number, 0, StrAsc()};
    previous_stamp = ZirDate();
    seen = false;
}

// ---- ValueAtTime -------------------------------------------------------------------------

void ValueAtTime::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args = arguments(stack);
    args.run([&] {
        const Operand& value = args.at(0);
        const int8 stamp = args.at(1).get_val_int();
        const int8 interval = args.at(2).get_val_int();
        const Operand& fallback = args.at(3);
        // Keyed by the stamp argument, so a second value with the same stamp replaces the first,
        // and a late arrival is sorted into its place.
        history[stamp] = value.get_value();
        // The newest key is the largest stamp, not necessarily the one just entered. It is copied
        // as a number because the loop may erase its entry too.
        const int8 newest = history.rbegin()->first;
        while (!history.empty()) {
            const int8 oldest = history.begin()->first;
            // An entry that passes this test is dropped and the next oldest is tried. One that
            // passes only the second test below stays and becomes the answer.
            if (spans(newest, oldest, interval, true)) {
                history.erase(history.begin());
                // Once cleared, filling stays false until reset, so later gaps in the series do
                // not bring the default back.
                filling = false;
                continue;
            }
            if (spans(newest, oldest, interval, false))
                filling = false;
            break;
        }
        const ZirDate own = value.get_time_stamp();
        if (filling) {
            // The default carries the value's own time stamp, whereas an answer from the history
            // carries the stamp it was stored under.
            args.push_value(fallback.get_value(), own);
        } else if (history.empty()) {
            args.push_double(not_a_number, own);
        } else {
            // Copied before the push, which may reuse the value's operand.
            const auto oldest = *history.begin();
            args.push_value(oldest.second, ZirDate(oldest.first));
        }
    });
}

void ValueAtTime::reset()
{
    history.clear();
    filling = true;
}

// ---- ValueSynch --------------------------------------------------------------------------

void ValueSynch::evaluate(OperandStack& stack, ExpressionHandler& handler)
{
    const FunctionInfo& facts = get_info();
    if (stack.size() < 2)
        throw std::invalid_argument(facts.stack_text);
    // Arguments come off the stack last first. The local handles keep both tokens alive while the
    // list that holds them is edited.
    CountedPtr<Token> variable_token = stack.pop();
    CountedPtr<Token> name_token = stack.pop();
    if (variable_token.is_null() || name_token.is_null())
        throw SharedPtrException<Token>();
    // Both are the variable tokens the expression names; the language
    // leaves anything else open, and a value there has nothing to follow.
    if (!variable_token->is_variable() || !name_token->is_variable())
        throw std::invalid_argument(facts.stack_text);
    const CountedPtr<Variable> variable(variable_token);
    const StrUni name = static_cast<const Variable&>(*name_token).get_name();
    // An empty pointer leaves a token as it is. The bound variable's own token is recognised by
    // identity and skipped, since the new tokens draw their values from it.
    handler.replace_tokens([&](const CountedPtr<Token>& token) {
        if (!token->is_variable() || token.get() == variable_token.get())
            return CountedPtr<Token>();
        const auto& candidate = static_cast<const Variable&>(*token);
        if (candidate.get_name().length() != name.length() || candidate.get_name().compare(name, false) != 0)
            return CountedPtr<Token>();
        handler.erase_variable(name);
        // Each use gets a token with a separate history, though all of them follow the same
        // variable.
        return CountedPtr<Token>(new SynchVariable(variable));
    });
}

// ---- SynchVariable -----------------------------------------------------------------------

const Variable& SynchVariable::bound() const
{
    if (variable.is_null())
        throw SharedPtrException<Variable>();
    return *variable;
}

CountedPtr<Token> SynchVariable::clone() const
{
    throw std::invalid_argument("cloning of SynchVariable not allowed");
}

void SynchVariable::format(std::ostream& out) const
{
    out << "SynchVariable(" << bound().get_name().to_utf8().c_str() << ')';
}

void SynchVariable::format_javascript(std::ostream& out) const
{
    out << "new TevSynchVariable(variables[";
    write_decimal(out, bound().get_javascript_index());
    out << "])";
}

void SynchVariable::collect()
{
    const Variable& source = bound();
    if (!source.is_value_set())
        return;
    const ZirDate& stamp = source.get_time_stamp();
    // Subtracting the nanosecond part leaves the whole second: a count of 5300000000 is filed
    // under 5000000000. A later value in the same second overwrites the earlier one.
    history[stamp.get_count() - stamp.nsec()] = source.get_value();
    while (history.size() > max_history)
        history.erase(history.begin());
}

void SynchVariable::trim(int8 second)
{
    while (!history.empty() && history.begin()->first <= second)
        history.erase(history.begin());
}

void SynchVariable::evaluate(OperandStack& stack, ExpressionHandler& handler)
{
    // Called for its null check alone, before the variable is used directly further down.
    bound();
    std::vector<SynchVariable*> peers;
    for (const auto& token : handler.get_tokens()) {
        if (auto* peer = dynamic_cast<SynchVariable*>(token.get()))
            peers.push_back(peer);
    }
    int8 common = 0;
    bool first = true;
    bool any_empty = false;
    for (SynchVariable* peer : peers) {
        // Every token collects for all peers, because peers may share a variable that the first of
        // them to be evaluated resets. Collecting the same value again just rewrites the same
        // entry.
        peer->collect();
        const int8* newest = peer->newest();
        if (newest == nullptr) {
            any_empty = true;
        } else if (first || *newest < common) {
            // The smallest of the newest seconds is the latest that all peers can have reached:
            // with newest seconds 12 and 10, both look up 10.
            common = *newest;
        }
        first = false;
    }
    // While a peer has no value yet, the lookup uses second 0, which normally matches nothing, and
    // the trim below leaves later seconds in place.
    if (any_empty)
        common = 0;
    // List order is evaluation order, so the final peer knows that the others have already read
    // the common second. Trimming earlier would take it from them.
    const bool last = !peers.empty() && peers.back() == this;
    variable->reset();
    auto found = history.find(common);
    // Kept as a flag because the trim can erase the entry that found points to; for the same
    // reason the push comes before the trim.
    const bool matched = found != history.end();
    if (matched) {
        Arguments none(stack, 0, FailKind::message, "", "SynchVariable");
        none.push_value(found->second, ZirDate(found->first));
    }
    if (last) {
        for (SynchVariable* peer : peers)
            peer->trim(common);
    }
    if (!matched)
        throw ExcSynchValues();
}

// SynchVariable has no entry here, as it is created only by ValueSynch.
void register_value_synch_functions(TokenFactory& factory)
{
    factory.register_token(u"Last", make_token_of<Last>());
    factory.register_token(u"ValueAtTime", make_token_of<ValueAtTime>());
    factory.register_token(u"ValueSynch", make_token_of<ValueSynch>());
}

} // namespace Tev::Expression
