// The expression handler: compiles infix text into a postfix list of tokens
// (scanning, one token per word from the factory, precedence), keeps one
// Variable per distinct name for the caller to bind, and evaluates the list
// on an operand stack as often as the caller likes without compiling again.
//
// Use: construct with a factory (or let the handler make its own), compile,
// set every variable's value through its setters, evaluate, read the
// result. A handler and its tokens are used by one thread at a time.
#pragma once

#include "expression/arithmetic.h"
#include "expression/constant.h"
#include "expression/number_program.h"
#include "expression/operand.h"
#include "expression/operand_stack.h"
#include "expression/scanner.h"
#include "expression/token.h"
#include "expression/token_factory.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"

#include <functional>
#include <list>
#include <ostream>
#include <map>
#include <memory>
#include <vector>

namespace Veyra::Broker {
class Record;
}
namespace Veyra::DataSources {
class Request;
}

namespace Tev::Expression {

// Where a request for records that a compiled expression stands for should
// start and in which order the records should come; written by the
// record-selection functions, read by the caller that builds the request.
struct DataRequestSettings {
    bool start_option_set = false;
    // 1 at a record (file_mark, record_no), 2 at a time (start_time), 3 at
    // the newest record, 4 after it, 5 an interval before it (interval,
    // nanoseconds), 6 a number of records before it (count).
    int4 start_option = 3;
    // 1 collected, 2 logged with holes, 3 logged without holes, 4 real time.
    int4 order_option = 4;
    uint4 file_mark = 0;
    uint4 record_no = 0;
    ZirDate start_time;
    ZirDate end_time;   // no statement of the language sets it
    int8 interval = 0;
    int4 count = 0;
    int8 report_offset = 0;
};

class ExpressionHandler {
public:
    using TokenList = std::list<CountedPtr<Token>>;
    // Keyed by the first spelling met; found without regard to letter case.
    using VariableMap = std::map<StrUni, CountedPtr<Variable>, LessNoCase>;

    // Without a factory the handler makes a default one (dollar strings on)
    // and owns it; a given factory must outlive the handler.
    explicit ExpressionHandler(TokenFactory* factory = nullptr);
    ~ExpressionHandler();
    ExpressionHandler(const ExpressionHandler&) = delete;
    ExpressionHandler& operator=(const ExpressionHandler&) = delete;

    // Replaces the compiled list and the variables. Throws ExcParseError
    // (position and text) for a fault in the text; the handler must then be
    // compiled again before it is evaluated.
    void compile(const StrUni& text);

    // One pass over the compiled list: the operand left on the stack (the
    // list's own operand token for a single-operand expression), or empty
    // when a statement that runs once ended the pass. Throws ExcInvalidState
    // when nothing is compiled or the pass does not leave exactly one
    // operand, and passes on what the tokens throw.
    CountedPtr<Operand> evaluate();
    // The same pass, giving the result's value and stamp instead of an
    // operand (a string result's text too); false when a statement that runs
    // once ended the pass. A pass the compiled form takes builds no operand.
    bool evaluate(OperandValue& value, ZirDate& stamp);

    // The ways a pass can take, fastest first. Each gives the same result
    // for every list and value; a pass takes the fastest that can evaluate
    // the list with the values bound, and the next when one cannot.
    enum class Way : uint1 {
        compiled,   // the compiled form over numbers (NumberProgram)
        numbers,    // the list on a stack of plain numbers
        general,    // every token's own evaluate on the operand stack
    };
    // Where passes start (compiled unless set); for comparing the ways.
    void set_fastest_way(Way way)
    {
        fastest_way = way;
        compiled_first = fast && way == Way::compiled;
        shortest_first = compiled_first && live_variables.empty();
    }
    // The way the last pass took.
    Way get_last_way() const { return last_way; }

    const TokenList& get_tokens() const { return tokens; }
    const VariableMap& get_variables() const { return variables; }
    // The variable of that name (any letter case), or empty.
    CountedPtr<Variable> find_variable(const StrUni& name) const;

    const DataRequestSettings& get_data_request() const { return data_request; }
    DataRequestSettings& get_data_request() { return data_request; }
    // Takes 1 to 4 and sets start_option_set; any other value throws
    // std::invalid_argument "Invalid order option specified".
    void set_order_option(int4 option);

    // For statements that rewrite the compiled list while it is evaluated:
    // each token of the list is offered to `replacement_for`, and where it
    // gives a token, that token takes the place of the old one. The token
    // being evaluated keeps its place, so the pass goes on from it.
    void replace_tokens(const std::function<CountedPtr<Token>(const CountedPtr<Token>&)>& replacement_for);
    // Forgets a variable name (any letter case).
    void erase_variable(const StrUni& name);
    // Puts replacement in the place of the variable of that name (any letter
    // case), in the table under the same key and everywhere in the list;
    // nothing when there is none.
    void replace_variable(const StrUni& name, const CountedPtr<Variable>& replacement);

    // ---- data-source requests ----

    // Copies the settings that start and order statements stored into the
    // request and locks them there; nothing when no statement stored any or
    // the request is locked already. The request's setters throw "request
    // already started" for a request that is neither new nor being removed.
    void apply_request_options(Veyra::DataSources::Request& request) const;
    // Gives the request's variable (the one of its name, any letter case, or
    // else the one that holds it) the first value the request selects from
    // the record, stamped with the record's stamp; nothing when the indices
    // do not lie within the record or no variable is found. Throws as
    // assign_broker_value.
    void set_request_value(const Veyra::Broker::Record& record, const Veyra::DataSources::Request& request);
    // Replaces every whole word of the text that names a variable (any
    // letter case) by the variable's formatted form, "(name=value)".
    void substitute_values(StrUni& text);
    // Every token of the list formatted, each followed by a blank.
    void format_postfix(std::ostream& out) const;
    // Whether the list holds a statement that runs once (start, order,
    // alias, value synchronisation).
    bool has_configuration_tokens() const;

private:
    struct Entry {
        CountedPtr<Token> token;
        int4 position;
        int4 length;
    };

    // One step of the compiled list, with what a pass asks of its token
    // taken once instead of at every evaluation.
    struct Step {
        const CountedPtr<Token>* owner;   // the list's entry
        Token* token;
        Operand* operand;
        bool is_operator;
        bool runs_once;
        // What the fast evaluation knows of it: operands, the operators of
        // the language's own classes and the one-number functions.
        StepCode code;
        Function::DoubleRule rule = nullptr;
    };

    // A value on the fast evaluation's stack.
    struct FastValue {
        Arithmetic::Number number;
        int8 stamp;
    };

    std::vector<Entry> tokenise(const std::vector<Lexeme>& lexemes);
    void to_postfix(std::vector<Entry>& entries);
    static Step step_for(const CountedPtr<Token>& owner);
    void make_program();
    // The numbers' way and the compiled form, after the program changed.
    void make_fast_forms();
    void refresh_live_values()
    {
        for (Variable* variable : live_variables)
            variable->refresh_value();
    }
    // Evaluates a program of numbers and the language's own operators
    // without operand objects: the result (one of the stack's), or null when
    // the pass needs the general way (a string, an unset variable, a fault),
    // which then runs it from the start.
    const CountedPtr<Token>* evaluate_fast();
    // evaluate() when its shortest pass cannot be taken.
    [[gnu::noinline]] CountedPtr<Operand> evaluate_other();
    // The numbers' way, then the general one, for a pass the compiled form
    // did not take.
    CountedPtr<Operand> evaluate_slower();
    // Apart from the compiled pass, which then keeps few registers.
    [[gnu::noinline]] bool evaluate_slower(OperandValue& value, ZirDate& stamp);

    TokenList tokens;
    std::vector<Step> program;   // one step per entry of tokens, in order
    // The variables of the list whose values are read anew at every pass.
    std::vector<Variable*> live_variables;
    bool fast = false;           // every step is known to evaluate_fast
    std::vector<FastValue> fast_values;
    NumberProgram compiled;
    Way fastest_way = Way::compiled;
    bool compiled_first = false;   // fast, and fastest_way is compiled
    bool shortest_first = false;   // compiled_first, and no live values
    Way last_way = Way::general;
    TokenFactory* factory;
    // Set when the handler made its factory itself; it goes with the handler.
    std::unique_ptr<TokenFactory> owns_factory;
    VariableMap variables;
    DataRequestSettings data_request;
    OperandStack stack;
    // The token being evaluated, while a pass runs.
    const Token* running = nullptr;
    bool evaluating = false;
};

} // namespace Tev::Expression
