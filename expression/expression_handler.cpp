#include "expression/expression_handler.h"

#include "datafiles/data_request.h"
#include "datafiles/record.h"
#include "expression/data_source_expression.h"
#include "expression/exceptions.h"
#include "expression/arithmetic.h"
#include "expression/operators.h"
#include "expression/scanner.h"

#include <iterator>
#include <stdexcept>
#include <typeinfo>

namespace Tev::Expression {

namespace {

// A number into a result of the stack, whose other members are empty.
void fill_result(Operand& result, uint4 type, double d, int8 i, const ZirDate& stamp)
{
    switch (type) {
    case value_double: result.set_val_double(d, stamp); break;
    case value_int: result.set_val_int(i, stamp); break;
    default: result.set_val_date(i, stamp); break;
    }
}

// Marks a pass as running for its length, so that a token cannot start a
// second pass or compile the handler again from inside the first.
class PassGuard {
public:
    explicit PassGuard(bool& flag) : flag(flag)
    {
        if (flag)
            throw ExcInvalidState();
        flag = true;
    }
    ~PassGuard() { flag = false; }
    PassGuard(const PassGuard&) = delete;
    PassGuard& operator=(const PassGuard&) = delete;

private:
    bool& flag;
};

} // namespace

ExpressionHandler::ExpressionHandler(TokenFactory* factory) : factory(factory)
{
    if (factory == nullptr) {
        owns_factory = std::make_unique<TokenFactory>(true);
        this->factory = owns_factory.get();
    }
}

ExpressionHandler::~ExpressionHandler()
{
    // Tokens and variables may come from the factory; they go first.
    stack.clear();
    tokens.clear();
    variables.clear();
}

void ExpressionHandler::compile(const StrUni& text)
{
    PassGuard guard(evaluating);
    std::vector<Lexeme> lexemes = scan(text);
    try {
        std::vector<Entry> entries = tokenise(lexemes);
        to_postfix(entries);
    } catch (...) {
        // Never evaluate the expression of before against a half-made table
        // of variables: until the next compile, evaluating is refused.
        tokens.clear();
        program.clear();
        make_fast_forms();
        throw;
    }
    make_program();
}

ExpressionHandler::Step ExpressionHandler::step_for(const CountedPtr<Token>& owner)
{
    Token* token = owner.get();
    if (token == nullptr)
        return Step{&owner, nullptr, nullptr, false, false, StepCode::other};
    const bool is_operator = token->is_operator();
    Step step{&owner, token, token->as_operand(), is_operator, is_operator && token->runs_once(), StepCode::other};
    if (step.operand != nullptr) {
        step.code = StepCode::operand;
        return step;
    }
    // Only the classes themselves: a class derived from one may evaluate
    // otherwise.
    static const struct {
        const std::type_info& type;
        StepCode code;
    } known[] = {
        {typeid(Addition), StepCode::add},        {typeid(Subtraction), StepCode::subtract},
        {typeid(Multiplication), StepCode::multiply}, {typeid(Division), StepCode::divide},
        {typeid(Modulo), StepCode::modulo},       {typeid(Exponentiation), StepCode::power},
        {typeid(Negation), StepCode::negate},     {typeid(AndOperator), StepCode::logic_and},
        {typeid(OrOperator), StepCode::logic_or}, {typeid(XOrOperator), StepCode::logic_xor},
        {typeid(Equivalence), StepCode::logic_eqv}, {typeid(Implication), StepCode::logic_imp},
        {typeid(NotOperator), StepCode::logic_not}, {typeid(IsEqual), StepCode::equal},
        {typeid(NotEqual), StepCode::not_equal},  {typeid(Less), StepCode::less},
        {typeid(LessEqual), StepCode::less_equal}, {typeid(Greater), StepCode::greater},
        {typeid(GreaterEqual), StepCode::greater_equal},
    };
    if (token->is_function()) {
        step.rule = static_cast<const Function&>(*token).get_double_rule();
        if (step.rule != nullptr) {
            step.code = StepCode::double_rule;
            return step;
        }
    }
    const std::type_info& type = typeid(*token);
    for (const auto& entry : known) {
        if (entry.type == type) {
            step.code = entry.code;
            break;
        }
    }
    return step;
}

void ExpressionHandler::make_program()
{
    program.clear();
    program.reserve(tokens.size());
    for (const auto& token : tokens)
        program.push_back(step_for(token));
    make_fast_forms();
}

void ExpressionHandler::make_fast_forms()
{
    live_variables.clear();
    for (const Step& step : program)
        if (step.token != nullptr && step.token->is_variable())
            if (auto* variable = dynamic_cast<Variable*>(step.token); variable && variable->reads_live_value())
                live_variables.push_back(variable);
    // A single operand is the result itself, which only the general way gives.
    fast = !program.empty() && program.back().is_operator;
    for (const Step& step : program)
        fast = fast && step.code != StepCode::other;
    fast_values.resize(fast ? program.size() : 0);
    compiled.clear();
    compiled_first = fast && fastest_way == Way::compiled;
    shortest_first = compiled_first && live_variables.empty();
    if (!fast)
        return;
    std::vector<NumberProgram::Step> steps;
    steps.reserve(program.size());
    for (const Step& step : program)
        steps.push_back(NumberProgram::Step{step.code, step.operand, step.rule});
    compiled.assign(steps);
}

const CountedPtr<Token>* ExpressionHandler::evaluate_fast()
{
    using namespace Arithmetic;
    FastValue* const base = fast_values.data();
    FastValue* top = base;
    auto binary = [&top, base](auto rule) {
        if (top - base < 2)
            return false;
        FastValue& left = top[-2];
        const FastValue& right = top[-1];
        Number out;
        if (!rule(left.number, right.number, out))
            return false;
        left.number = out;
        if (left.stamp < right.stamp)
            left.stamp = right.stamp;
        --top;
        return true;
    };
    auto unary = [&top, base](auto rule) {
        if (top == base)
            return false;
        Number out;
        if (!rule(top[-1].number, out))
            return false;
        top[-1].number = out;
        return true;
    };
    auto logic = [](Logic kind) {
        return [kind](const Number& l, const Number& r, Number& out) {
            out = combine(kind, l, r);
            return true;
        };
    };
    auto relation = [](Relation kind) {
        return [kind](const Number& l, const Number& r, Number& out) { return compare(kind, l, r, out); };
    };
    for (const Step& step : program) {
        bool done = true;
        switch (step.code) {
        case StepCode::operand: {
            const Operand& operand = *step.operand;
            if (!operand.is_value_set())
                return nullptr;
            const OperandValue& value = operand.get_value();
            if (value.type == value_string)
                return nullptr;
            *top++ = FastValue{{value.type, value.double_value, value.int_value}, operand.get_time_stamp().get_count()};
            break;
        }
        case StepCode::add: done = binary(add<Number>); break;
        case StepCode::subtract: done = binary(subtract<Number>); break;
        case StepCode::multiply: done = binary(multiply<Number>); break;
        case StepCode::divide: done = binary(divide<Number>); break;
        case StepCode::modulo: done = binary(modulo<Number>); break;
        case StepCode::power:
            done = binary([](const Number& l, const Number& r, Number& out) {
                out = power(l, r);
                return true;
            });
            break;
        case StepCode::negate: done = unary(negate<Number>); break;
        case StepCode::logic_not: done = unary(logical_not<Number>); break;
        case StepCode::logic_and: done = binary(logic(Logic::and_op)); break;
        case StepCode::logic_or: done = binary(logic(Logic::or_op)); break;
        case StepCode::logic_xor: done = binary(logic(Logic::xor_op)); break;
        case StepCode::logic_eqv: done = binary(logic(Logic::eqv_op)); break;
        case StepCode::logic_imp: done = binary(logic(Logic::imp_op)); break;
        case StepCode::equal: done = binary(relation(Relation::equal)); break;
        case StepCode::not_equal: done = binary(relation(Relation::not_equal)); break;
        case StepCode::less: done = binary(relation(Relation::less)); break;
        case StepCode::less_equal: done = binary(relation(Relation::less_equal)); break;
        case StepCode::greater: done = binary(relation(Relation::greater)); break;
        case StepCode::greater_equal: done = binary(relation(Relation::greater_equal)); break;
        case StepCode::double_rule:
            if (top == base)
                return nullptr;
            top[-1].number = Number{value_double, step.rule(top[-1].number.as_double()), 0};
            break;
        case StepCode::other: return nullptr;
        }
        if (!done)
            return nullptr;
    }
    if (top - base != 1)
        return nullptr;
    const CountedPtr<Token>& owner = stack.spare_result();
    const Number& number = base->number;
    fill_result(*static_cast<Operand*>(owner.get()), number.type, number.d, number.i, ZirDate(base->stamp));
    return &owner;
}

std::vector<ExpressionHandler::Entry> ExpressionHandler::tokenise(const std::vector<Lexeme>& lexemes)
{
    variables.clear();
    std::vector<Entry> entries;
    entries.reserve(lexemes.size());
    const CountedPtr<Token> none;
    for (const Lexeme& lexeme : lexemes) {
        const int4 length = int4(lexeme.text.length());
        auto known = variables.find(lexeme.text);
        if (known != variables.end()) {
            entries.push_back({CountedPtr<Token>(known->second), lexeme.position, length});
            continue;
        }
        CountedPtr<Token> token;
        try {
            token = factory->make_token(entries.empty() ? none : entries.back().token, lexeme.text, lexeme.position);
        } catch (const std::invalid_argument& e) {
            // A number that cannot be read is a fault of the text like any other.
            throw ExcParseError(lexeme.position, e.what());
        }
        if (token.is_null())
            throw ExcParseError(lexeme.position, "unrecognised token name");
        entries.push_back({token, lexeme.position, length});
        if (token->is_variable() && dynamic_cast<Variable*>(token.get()) != nullptr)
            variables.try_emplace(lexeme.text, token);
    }
    return entries;
}

void ExpressionHandler::to_postfix(std::vector<Entry>& entries)
{
    tokens.clear();
    std::vector<Entry*> pending;   // the operator stack; its back is the top
    auto move_top = [&]() {
        tokens.push_back(pending.back()->token);
        Entry* moved = pending.back();
        pending.pop_back();
        return moved;
    };
    for (Entry& entry : entries) {
        Token& token = *entry.token;
        if (token.is_comma()) {
            if (pending.empty())
                continue;
            const Entry* last_moved = nullptr;
            while (!pending.empty() && !pending.back()->token->is_left_paren() &&
                   pending.back()->token->get_precedence() < token.get_precedence())
                last_moved = move_top();
            if (pending.empty() || !pending.back()->token->is_left_paren())
                throw ExcParseError(last_moved != nullptr ? last_moved->position : entry.position,
                                    "Commas must appear within parentheses");
            if (pending.size() >= 2)
                pending[pending.size() - 2]->token->on_comma();
        } else if (token.is_right_paren()) {
            if (pending.empty())
                continue;
            const Entry* last_moved = nullptr;
            while (!pending.empty() && !pending.back()->token->is_left_paren())
                last_moved = move_top();
            if (pending.empty())
                throw ExcParseError(last_moved->position, "Mismatched parenthesis");
            pending.pop_back();
        } else if (token.is_left_paren()) {
            if (!pending.empty())
                pending.back()->token->on_left_paren();
            pending.push_back(&entry);
        } else if (token.is_operator()) {
            const uint2 precedence = token.get_precedence();
            while (!pending.empty() && !pending.back()->token->is_left_paren()) {
                const uint2 top = pending.back()->token->get_precedence();
                if (!(top > precedence || (top == precedence && precedence < 8)))
                    break;
                move_top();
            }
            pending.push_back(&entry);
        } else if (token.is_semicolon()) {
            while (!pending.empty()) {
                if (pending.back()->token->is_left_paren())
                    pending.pop_back();
                else
                    move_top();
            }
        } else {
            tokens.push_back(entry.token);
        }
    }
    while (!pending.empty()) {
        const Entry* top = pending.back();
        if (top->token->is_left_paren() || top->token->is_right_paren())
            throw ExcParseError(top->position, "Mismatched parenthesis");
        move_top();
    }
}

// The compiled form evaluates no token and throws nothing, so its pass
// needs no guard beyond the test that no other pass is running.
CountedPtr<Operand> ExpressionHandler::evaluate()
{
    // The usual pass, short so that it keeps few registers: no live values,
    // the program made last fits the values, and the compiled pass's own
    // result came back. Anything else starts again in evaluate_other.
    if (shortest_first && !evaluating) {
        if (const CountedPtr<Token>* spare = stack.free_compiled_result()) {
            Operand& result = *static_cast<Operand*>(spare->get());
            if (compiled.run_as_made(OperandStack::record_of(result), OperandStack::stamp_of(result))) {
                last_way = Way::compiled;
                return CountedPtr<Operand>::static_from(stack.compiled_result);
            }
        }
    }
    return evaluate_other();
}

CountedPtr<Operand> ExpressionHandler::evaluate_other()
{
    if (!live_variables.empty())
        refresh_live_values();
    if (compiled_first && !evaluating) {
        // The number goes straight into the result: a spare one has its
        // record emptied and is held by nothing else, so a pass the compiled
        // form cannot take leaves nothing behind.
        const CountedPtr<Token>& owner = stack.spare_result();
        Operand& result = *static_cast<Operand*>(owner.get());
        if (compiled.run(OperandStack::record_of(result), OperandStack::stamp_of(result))) {
            last_way = Way::compiled;
            return CountedPtr<Operand>::static_from(owner);
        }
    }
    return evaluate_slower();
}

bool ExpressionHandler::evaluate(OperandValue& value, ZirDate& stamp)
{
    if (!live_variables.empty())
        refresh_live_values();
    if (compiled_first && !evaluating && compiled.run(value, stamp)) {
        last_way = Way::compiled;
        return true;
    }
    return evaluate_slower(value, stamp);
}

bool ExpressionHandler::evaluate_slower(OperandValue& value, ZirDate& stamp)
{
    CountedPtr<Operand> answer = evaluate_slower();
    if (answer.is_null())
        return false;
    value = answer->get_value();
    stamp = answer->get_time_stamp();
    return true;
}

CountedPtr<Operand> ExpressionHandler::evaluate_slower()
{
    if (program.empty())
        throw ExcInvalidState();
    PassGuard guard(evaluating);
    if (fast && fastest_way != Way::general) {
        if (const CountedPtr<Token>* answer = evaluate_fast()) {
            last_way = Way::numbers;
            return CountedPtr<Operand>::static_from(*answer);
        }
    }
    last_way = Way::general;
    stack.clear();
    try {
        // Statements edit the list only in place (replace_tokens), so the
        // program keeps its length and order while the pass runs.
        const std::size_t steps = program.size();
        for (std::size_t i = 0; i < steps; ++i) {
            const Step& step = program[i];
            if (!step.is_operator) {
                if (step.token == nullptr)
                    throw SharedPtrException<Token>();
                stack.push_listed(*step.owner, step.operand);
                continue;
            }
            running = step.token;
            step.token->evaluate(stack, *this);
            running = nullptr;
            if (step.runs_once) {
                if (!stack.empty())
                    throw ExcInvalidState();
                auto end = tokens.begin();
                std::advance(end, i + 1);
                stack.clear();
                tokens.erase(tokens.begin(), end);
                make_program();
                return CountedPtr<Operand>();
            }
        }
        if (stack.size() != 1 || stack.peek_operand() == nullptr)
            throw ExcInvalidState();
        CountedPtr<Operand> answer = CountedPtr<Operand>::static_from(stack.peek());
        stack.clear();
        return answer;
    } catch (...) {
        running = nullptr;
        stack.clear();
        throw;
    }
}

CountedPtr<Variable> ExpressionHandler::find_variable(const StrUni& name) const
{
    auto found = variables.find(name);
    return found != variables.end() ? found->second : CountedPtr<Variable>();
}

void ExpressionHandler::set_order_option(int4 option)
{
    if (option < 1 || option > 4)
        throw std::invalid_argument("Invalid order option specified");
    data_request.order_option = option;
    data_request.start_option_set = true;
}

void ExpressionHandler::replace_tokens(
    const std::function<CountedPtr<Token>(const CountedPtr<Token>&)>& replacement_for)
{
    std::size_t i = 0;
    bool changed = false;
    for (auto& token : tokens) {
        const std::size_t at = i++;
        if (token.get() == running)
            continue;
        CountedPtr<Token> replacement = replacement_for(token);
        if (replacement.is_null())
            continue;
        // Entries already on the stack keep the token they were given.
        stack.detach(&token);
        token = replacement;
        program[at] = step_for(token);
        changed = true;
    }
    // The compiled form reads operands it was given; they may be gone.
    if (changed)
        make_fast_forms();
}

void ExpressionHandler::erase_variable(const StrUni& name) { variables.erase(name); }

void ExpressionHandler::replace_variable(const StrUni& name, const CountedPtr<Variable>& replacement)
{
    auto found = variables.find(name);
    if (found == variables.end())
        return;
    const CountedPtr<Variable> old = found->second;
    found->second = replacement;
    const CountedPtr<Token> as_token(replacement);
    replace_tokens([&](const CountedPtr<Token>& token) {
        return token.get() == old.get() ? as_token : CountedPtr<Token>();
    });
}

void ExpressionHandler::apply_request_options(Veyra::DataSources::Request& request) const
{
    using Veyra::DataSources::Request;
    if (!data_request.start_option_set || request.get_options_locked())
        return;
    switch (data_request.start_option) {
    case Request::start_at_record:
        request.set_start_at_record(data_request.file_mark, data_request.record_no, ZirDate());
        break;
    case Request::start_at_time: request.set_start_at_time(data_request.start_time); break;
    case Request::start_at_newest: request.set_start_at_newest(); break;
    case Request::start_after_newest: request.set_start_after_newest(); break;
    case Request::start_relative_to_newest:
        // Stored as the statement's interval back from the newest record;
        // negated without overflow.
        request.set_start_relative_to_newest(int8(0 - uint8(data_request.interval)));
        break;
    case Request::start_at_offset_from_newest:
        request.set_start_at_offset_from_newest(uint4(data_request.count));
        break;
    default: break;
    }
    request.set_report_offset(data_request.report_offset);
    request.set_order_option(uint4(data_request.order_option));
    request.set_options_locked(true);
}

void ExpressionHandler::set_request_value(const Veyra::Broker::Record& record,
                                          const Veyra::DataSources::Request& request)
{
    const auto& values = record.get_values();
    const uint4 count = uint4(values.size());
    const uint4 begin = request.get_begin_index();
    const uint4 end = request.get_end_index();
    if (begin >= end || begin >= count || end - 1 >= count)
        return;
    CountedPtr<Variable> variable = find_variable(request.get_name());
    // A request built with a default source carries the full name, the
    // table the name as written.
    if (variable.is_null()) {
        for (const auto& entry : variables) {
            if (!entry.second.is_null() && entry.second->get_request().get() == &request) {
                variable = entry.second;
                break;
            }
        }
    }
    if (variable.is_null())
        return;
    assign_broker_value(variable, values[begin], record.get_stamp());
}

void ExpressionHandler::substitute_values(StrUni& text)
{
    refresh_live_values();
    NameReplacements replacements;
    for (const auto& [name, variable] : variables) {
        if (variable.is_null())
            throw SharedPtrException<Variable>();
        OStrAscStream formatted;
        variable->format(formatted);
        replacements.emplace(name, StrUni(formatted.str(), true));
    }
    replace_whole_names(text, replacements);
}

void ExpressionHandler::format_postfix(std::ostream& out) const
{
    for (const CountedPtr<Token>& token : tokens) {
        if (token.is_null())
            throw SharedPtrException<Token>();
        token->format(out);
        out.put(' ');
    }
}

bool ExpressionHandler::has_configuration_tokens() const
{
    for (const CountedPtr<Token>& token : tokens) {
        if (token.is_null())
            throw SharedPtrException<Token>();
        if (token->runs_once())
            return true;
    }
    return false;
}

} // namespace Tev::Expression
