// The compiled form of an expression over numbers: the handler's postfix
// list of operands, the language's own operators and the one-number
// functions, turned for the types its operands hold into a program of typed
// instructions over one flat array of numbers. Constants, and what the list
// computes from constants alone, are placed in the array when the program is
// made; a pass checks that no constant changed since, reads the variables
// straight from their tokens into the array (integers that meet doubles are
// converted there once) and runs instructions that read and write places of
// the array, so it neither looks at a type nor touches an operand object
// otherwise. The result's stamp is the latest stamp of the operands, as the
// stack's pass gives it.
//
// The instructions call the operators' own rules (expression/arithmetic.h),
// also when a constant part is computed ahead. Types whose result type would
// depend on the values (an integer or date remainder, a division involving a
// date) and strings are not compiled: run then answers false and the handler
// takes its other ways. A program is kept for the last two sets of operand
// types met, so variables whose types take turns do not make it at every
// pass.
#pragma once

#include "expression/arithmetic.h"
#include "expression/operand.h"
#include "expression/token.h"
#include "foundation/int_types.h"
#include "foundation/zir_date.h"

#include <vector>

namespace Tev::Expression {

// What a pass asks of one token of the compiled list.
enum class StepCode : uint1 {
    operand, add, subtract, multiply, divide, modulo, power, negate,
    logic_and, logic_or, logic_xor, logic_eqv, logic_imp, logic_not,
    equal, not_equal, less, less_equal, greater, greater_equal,
    double_rule,   // a one-number function's computation
    other,         // anything else: never compiled
};

class NumberProgram {
public:
    struct Step {
        StepCode code;
        const Operand* operand;              // for StepCode::operand
        Function::DoubleRule rule = nullptr;  // for StepCode::double_rule
    };

    // Takes a postfix list. A list with a step of code `other`, one that is
    // no single expression (operators short of operands, operands left
    // over) or a lone operand is never compiled. The operands must outlive
    // the program or the next assign.
    void assign(const std::vector<Step>& steps);
    void clear();

    // Evaluates with the values the operands hold now: true with the result
    // (type, and the double or the integer with the other member 0; the
    // string is left alone) and the latest stamp of the operands, or false
    // when these values need another way (an unset operand, a string, types
    // not compiled).
    bool run(OperandValue& result, ZirDate& stamp)
    {
        return run_as_made(result, stamp) || run_other(result, stamp);
    }
    // The same with the program made last alone: false, having computed
    // nothing, also when the program must be made again first.
    bool run_as_made(OperandValue& result, ZirDate& stamp)
    {
        return current.compiled && run_with(current, result, stamp);
    }

private:
    enum class Op : uint1 {
        add_d, sub_d, mul_d, div_d, mod_d, pow_d, neg_d, not_d, rule_d,
        truth_d,    // a double comparison with an integer truth
        order_d,    // a double comparison with a double truth
        quotient_d, // division by a constant other than zero
        square_d,   // power of a constant 2
        add_i, sub_i, mul_i, div_i, neg_i, not_i, compare_i,
        and_i, or_i, xor_i, eqv_i, imp_i,
        to_double, to_int,
        // The same, reading the left (l) or right (r) operand straight from
        // the instruction before, which wrote it.
        add_dl, add_dr, sub_dl, sub_dr, mul_dl, mul_dr, div_dl, div_dr,
        quotient_dl, square_dl, rule_dl, neg_dl,
        end,
    };

    union Cell {
        double d;
        int8 i;
    };

    // An instruction as a pass runs it: where it writes in the array, and
    // what it reads, in the array or straight from a variable's value (a
    // double or an integer, as the instruction's kind says).
    struct Instruction {
        Op op;
        Arithmetic::Relation relation = Arithmetic::Relation::equal;   // comparisons
        Cell* out = nullptr;
        const void* left = nullptr;
        const void* right = nullptr;
        Function::DoubleRule rule = nullptr;
    };

    // A variable checked at every pass, and converted into the array where
    // the program needs that (a double for an integer or date, an integer
    // for a double).
    struct Load {
        const Operand* operand;
        uint4 type;
        Cell* converted;
    };

    // A constant taken when the program was made, at that revision.
    struct Fixed {
        const Operand* operand;
        uint4 revision;
    };

    // The program for one set of operand types.
    // Moved and swapped only: the instructions point into its array.
    struct Typed {
        Typed() = default;
        Typed(Typed&&) = default;
        Typed& operator=(Typed&&) = default;
        Typed(const Typed&) = delete;
        Typed& operator=(const Typed&) = delete;

        std::vector<uint1> types;   // per operand
        bool compiled = false;
        std::vector<Fixed> fixed;
        uint4 constant_changes = 0;   // Operand::constant_changes when last checked
        std::vector<Load> doubles;  // double variables read as they are
        std::vector<Load> loads;    // the variables converted too
        std::vector<Instruction> code;   // ends with Op::end
        std::vector<Cell> cells;    // the array, constants in place
        int8 fixed_latest = 0;      // the latest stamp of the constants
        const Cell* result = nullptr;
        uint4 result_type = value_double;
    };

    // Runs instructions from `in` to the end.
    static void execute(const Instruction* in);
    // execute (pass false), or a pass of run_with (pass true).
    template <bool pass>
    static bool interpret(Typed* typed, const Instruction* in, OperandValue* result, ZirDate* stamp);
    // False, having computed nothing, when the operands hold other types or
    // a constant changed.
    static bool run_with(Typed& typed, OperandValue& result, ZirDate& stamp)
    {
        return interpret<true>(&typed, nullptr, &result, &stamp);
    }
    bool run_other(OperandValue& result, ZirDate& stamp);
    bool matches(const Typed& typed) const;
    // Makes `typed` for the types the operands hold now; false when an
    // operand is unset.
    bool make_typed(Typed& typed) const;

    std::vector<Step> steps;
    std::vector<uint4> operand_of_step;    // index into operands, per operand step
    std::vector<const Operand*> operands;  // each distinct operand once
    Typed current;
    Typed previous;
};

} // namespace Tev::Expression
