#include "expression/expression_handler.h"

#include "expression/exceptions.h"
#include "expression/scanner.h"

#include <stdexcept>

namespace Tev::Expression {

namespace {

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
        own_factory = std::make_unique<TokenFactory>(true);
        this->factory = own_factory.get();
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
        throw;
    }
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

CountedPtr<Operand> ExpressionHandler::evaluate()
{
    if (tokens.empty())
        throw ExcInvalidState();
    PassGuard guard(evaluating);
    stack.clear();
    try {
        for (auto at = tokens.begin(); at != tokens.end(); ++at) {
            Token* token = at->get();
            if (!token->is_operator()) {
                stack.push(*at);
                continue;
            }
            running = token;
            token->evaluate(stack, *this);
            running = nullptr;
            if (token->runs_once()) {
                if (!stack.empty())
                    throw ExcInvalidState();
                // Statements edit the list only in place, so `at` still
                // marks the statement.
                tokens.erase(tokens.begin(), std::next(at));
                return CountedPtr<Operand>();
            }
        }
        if (stack.size() != 1)
            throw ExcInvalidState();
        Operand* result = stack.peek_operand();
        if (result == nullptr)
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
    for (auto& token : tokens) {
        if (token.get() == running)
            continue;
        CountedPtr<Token> replacement = replacement_for(token);
        if (!replacement.is_null())
            token = replacement;
    }
}

void ExpressionHandler::erase_variable(const StrUni& name) { variables.erase(name); }

} // namespace Tev::Expression
