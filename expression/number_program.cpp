#include "expression/number_program.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace Tev::Expression {

namespace {

constexpr uint2 no_place = 0xFFFF;

bool is_number_type(uint4 type) { return type == value_double || type == value_int || type == value_date; }

} // namespace

void NumberProgram::clear()
{
    steps.clear();
    operand_of_step.clear();
    operands.clear();
    current = Typed();
    previous = Typed();
}

void NumberProgram::assign(const std::vector<Step>& list)
{
    clear();
    // Only a list that leaves one value from at least one operator: a lone
    // operand is the result itself, which only the general way gives.
    std::size_t depth = 0;
    bool has_operator = false;
    for (const Step& step : list) {
        switch (step.code) {
        case StepCode::operand: ++depth; break;
        case StepCode::negate:
        case StepCode::logic_not:
        case StepCode::double_rule:
            if (depth < 1)
                return;
            has_operator = true;
            break;
        case StepCode::other: return;
        default:
            if (depth < 2)
                return;
            --depth;
            has_operator = true;
            break;
        }
    }
    if (depth != 1 || !has_operator)
        return;
    steps = list;
    operand_of_step.assign(steps.size(), 0);
    std::unordered_map<const Operand*, uint4> index;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].code != StepCode::operand)
            continue;
        auto [at, added] = index.try_emplace(steps[i].operand, uint4(operands.size()));
        if (added)
            operands.push_back(steps[i].operand);
        operand_of_step[i] = at->second;
    }
}

// Direct threading: each instruction jumps to the next one's code. A pass
// (typed given) checks and loads the variables first and writes the result
// at the end, in the same function, so that it makes no call of its own.
template <bool pass>
bool NumberProgram::interpret([[maybe_unused]] Typed* typed, const Instruction* in,
                              [[maybe_unused]] OperandValue* result, [[maybe_unused]] ZirDate* stamp)
{
    using namespace Arithmetic;
    static const void* const code_of[] = {
        &&add_d, &&sub_d, &&mul_d, &&div_d, &&mod_d, &&pow_d, &&neg_d, &&not_d, &&rule_d,
        &&truth_d, &&order_d, &&quotient_d, &&square_d,
        &&add_i, &&sub_i, &&mul_i, &&div_i, &&neg_i, &&not_i, &&compare_i,
        &&and_i, &&or_i, &&xor_i, &&eqv_i, &&imp_i, &&to_double, &&to_int,
        &&add_dl, &&add_dr, &&sub_dl, &&sub_dr, &&mul_dl, &&mul_dr, &&div_dl, &&div_dr,
        &&quotient_dl, &&square_dl, &&rule_dl, &&neg_dl, &&end,
    };
    // The double the instruction before wrote, kept in a register.
    double last = 0.0;
#define TEV_OUT (*in->out)
#define TEV_D(value) TEV_OUT.d = last = (value)
#define TEV_LD (*static_cast<const double*>(in->left))
#define TEV_RD (*static_cast<const double*>(in->right))
#define TEV_LI (*static_cast<const int8*>(in->left))
#define TEV_RI (*static_cast<const int8*>(in->right))
#define TEV_NEXT goto *code_of[uint1((++in)->op)]
    [[maybe_unused]] int8 latest = 0;
    if constexpr (pass) {
        if (Operand::constant_changes.load(std::memory_order_relaxed) != typed->constant_changes)
            return false;
        latest = typed->fixed_latest;
        for (const Load& load : typed->doubles) {
            const Operand& operand = *load.operand;
            if (!operand.value_set || operand.value.type != value_double)
                return false;
            latest = std::max(latest, operand.stamp.get_count());
        }
        for (const Load& load : typed->loads) {
            const Operand& operand = *load.operand;
            if (!operand.value_set || operand.value.type != load.type)
                return false;
            if (load.type == value_double)
                load.converted->i = double_to_int(operand.value.double_value);
            else
                load.converted->d = double(operand.value.int_value);
            latest = std::max(latest, operand.stamp.get_count());
        }
        in = typed->code.data();
    }
    goto *code_of[uint1(in->op)];
add_d: TEV_D(TEV_LD + TEV_RD); TEV_NEXT;
sub_d: TEV_D(TEV_LD - TEV_RD); TEV_NEXT;
mul_d: TEV_D(TEV_LD * TEV_RD); TEV_NEXT;
div_d: TEV_D(divide_doubles(TEV_LD, TEV_RD)); TEV_NEXT;
quotient_d: TEV_D(TEV_LD / TEV_RD); TEV_NEXT;
mod_d: TEV_D(std::fmod(TEV_LD, TEV_RD)); TEV_NEXT;
pow_d: TEV_D(power_of_doubles(TEV_LD, TEV_RD)); TEV_NEXT;
square_d: TEV_D(square_by_pow(TEV_LD)); TEV_NEXT;
neg_d: TEV_D(-TEV_LD); TEV_NEXT;
not_d: TEV_D(not_double(TEV_LD)); TEV_NEXT;
rule_d: TEV_D(in->rule(TEV_LD)); TEV_NEXT;
truth_d: TEV_OUT.i = holds_for_doubles(in->relation, TEV_LD, TEV_RD) ? -1 : 0; TEV_NEXT;
order_d: TEV_D(holds_for_doubles(in->relation, TEV_LD, TEV_RD) ? -1.0 : 0.0); TEV_NEXT;
add_i: TEV_OUT.i = wrap_add(TEV_LI, TEV_RI); TEV_NEXT;
sub_i: TEV_OUT.i = wrap_sub(TEV_LI, TEV_RI); TEV_NEXT;
mul_i: TEV_OUT.i = wrap_mul(TEV_LI, TEV_RI); TEV_NEXT;
div_i: TEV_D(divide_ints(TEV_LI, TEV_RI)); TEV_NEXT;
neg_i: TEV_OUT.i = wrap_neg(TEV_LI); TEV_NEXT;
not_i: TEV_OUT.i = ~TEV_LI; TEV_NEXT;
compare_i: TEV_OUT.i = holds_for_ints(in->relation, TEV_LI, TEV_RI) ? -1 : 0; TEV_NEXT;
and_i: TEV_OUT.i = combine_ints(Logic::and_op, TEV_LI, TEV_RI); TEV_NEXT;
or_i: TEV_OUT.i = combine_ints(Logic::or_op, TEV_LI, TEV_RI); TEV_NEXT;
xor_i: TEV_OUT.i = combine_ints(Logic::xor_op, TEV_LI, TEV_RI); TEV_NEXT;
eqv_i: TEV_OUT.i = combine_ints(Logic::eqv_op, TEV_LI, TEV_RI); TEV_NEXT;
imp_i: TEV_OUT.i = combine_ints(Logic::imp_op, TEV_LI, TEV_RI); TEV_NEXT;
to_double: TEV_D(double(TEV_LI)); TEV_NEXT;
to_int: TEV_OUT.i = double_to_int(TEV_LD); TEV_NEXT;
add_dl: TEV_D(last + TEV_RD); TEV_NEXT;
add_dr: TEV_D(TEV_LD + last); TEV_NEXT;
sub_dl: TEV_D(last - TEV_RD); TEV_NEXT;
sub_dr: TEV_D(TEV_LD - last); TEV_NEXT;
mul_dl: TEV_D(last * TEV_RD); TEV_NEXT;
mul_dr: TEV_D(TEV_LD * last); TEV_NEXT;
div_dl: TEV_D(divide_doubles(last, TEV_RD)); TEV_NEXT;
div_dr: TEV_D(divide_doubles(TEV_LD, last)); TEV_NEXT;
quotient_dl: TEV_D(last / TEV_RD); TEV_NEXT;
square_dl: TEV_D(square_by_pow(last)); TEV_NEXT;
rule_dl: TEV_D(in->rule(last)); TEV_NEXT;
neg_dl: TEV_D(-last); TEV_NEXT;
end:
    if constexpr (pass) {
        const Cell& answer = *typed->result;
        result->type = typed->result_type;
        if (typed->result_type == value_double) {
            result->double_value = answer.d;
            result->int_value = 0;
        } else {
            result->double_value = 0.0;
            result->int_value = answer.i;
        }
        *stamp = ZirDate(latest);
    }
    return true;
#undef TEV_D
#undef TEV_OUT
#undef TEV_LD
#undef TEV_RD
#undef TEV_LI
#undef TEV_RI
#undef TEV_NEXT
}

template bool NumberProgram::interpret<true>(Typed*, const Instruction*, OperandValue*, ZirDate*);

void NumberProgram::execute(const Instruction* in) { interpret<false>(nullptr, in, nullptr, nullptr); }

bool NumberProgram::run_other(OperandValue& result, ZirDate& stamp)
{
    if (operands.empty())
        return false;
    // Some constant of the process changed, other types than at the last
    // pass, or one of ours changed: the program is this one, the previous
    // one or one made now.
    const uint4 changes = Operand::constant_changes.load(std::memory_order_relaxed);
    if (matches(current)) {
        current.constant_changes = changes;
        return current.compiled && run_with(current, result, stamp);
    }
    std::swap(current, previous);
    if (matches(current))
        current.constant_changes = changes;
    else if (!make_typed(current))
        return false;
    return current.compiled && run_with(current, result, stamp);
}

bool NumberProgram::matches(const Typed& typed) const
{
    if (typed.types.size() != operands.size())
        return false;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        if (!operands[i]->value_set || operands[i]->value.type != typed.types[i])
            return false;
    }
    for (const Fixed& fixed : typed.fixed) {
        if (fixed.operand->revision != fixed.revision)
            return false;
    }
    return true;
}

bool NumberProgram::make_typed(Typed& typed) const
{
    using Arithmetic::Relation;
    typed = Typed();
    // Read before the constants, so that a change while they are read is
    // seen at the next pass.
    typed.constant_changes = Operand::constant_changes.load(std::memory_order_relaxed);
    for (const Operand* operand : operands) {
        if (!operand->value_set) {
            typed.types.clear();
            return false;
        }
        typed.types.push_back(uint1(operand->value.type));
    }
    for (uint1 type : typed.types) {
        if (!is_number_type(type))
            return true;   // kept as a set of types that is not compiled
    }

    // One place per operand first. Constants take their values now and are
    // "known", as is every place computed from known places alone.
    const std::size_t count = operands.size();
    std::vector<Cell>& cells = typed.cells;
    std::vector<bool> known(count, false);
    // Per operand, its place converted to the other kind, once.
    std::vector<uint2> converted(count, no_place);
    bool too_large = count >= no_place;
    cells.resize(count);
    typed.fixed_latest = std::numeric_limits<int8>::min();
    for (std::size_t i = 0; i < count && !too_large; ++i) {
        const Operand& operand = *operands[i];
        if (operand.counts_changes) {
            typed.fixed.push_back(Fixed{&operand, operand.revision});
            if (operand.value.type == value_double)
                cells[i].d = operand.value.double_value;
            else
                cells[i].i = operand.value.int_value;
            known[i] = true;
            typed.fixed_latest = std::max(typed.fixed_latest, operand.stamp.get_count());
        }
    }

    auto new_place = [&]() {
        if (cells.size() >= no_place) {
            too_large = true;
            return uint2(0);
        }
        cells.push_back(Cell{});
        known.push_back(false);
        return uint2(cells.size() - 1);
    };
    // The instructions on places, linked to addresses once the array has
    // its size.
    struct Made {
        Op op;
        Relation relation;
        uint2 out, left, right;
        Function::DoubleRule rule;
    };
    std::vector<Made> made;
    // An instruction on known places is carried out now, by the same code a
    // pass runs.
    auto emit = [&](Op op, uint2 left, uint2 right, bool binary, Relation relation = Relation::equal,
                    Function::DoubleRule rule = nullptr) {
        const Made in{op, relation, new_place(), left, right, rule};
        if (too_large)
            return uint2(0);
        if (known[left] && (!binary || known[right])) {
            const Instruction once[] = {
                Instruction{op, relation, &cells[in.out], &cells[left], &cells[binary ? right : left], rule},
                Instruction{Op::end},
            };
            execute(once);
            known[in.out] = true;
        } else {
            made.push_back(in);
        }
        return in.out;
    };
    // A value on the stack of the making: its place and type.
    struct Value {
        uint2 place;
        uint4 type;
    };
    // An operand is converted once, a variable while it is loaded.
    auto convert = [&](const Value& value, Op op) {
        if (value.place >= count)
            return emit(op, value.place, 0, false);
        uint2& place = converted[value.place];
        if (place == no_place)
            place = known[value.place] ? emit(op, value.place, 0, false) : new_place();
        return place;
    };
    auto as_double = [&](const Value& value) {
        return value.type == value_double ? value.place : convert(value, Op::to_double);
    };
    // Integers and dates are read alike; a double as its integer.
    auto as_int = [&](const Value& value) {
        return value.type != value_double ? value.place : convert(value, Op::to_int);
    };

    std::vector<Value> stack;
    for (std::size_t i = 0; i < steps.size() && !too_large; ++i) {
        const Step& step = steps[i];
        if (step.code == StepCode::operand) {
            const uint4 operand = operand_of_step[i];
            stack.push_back(Value{uint2(operand), typed.types[operand]});
            continue;
        }
        if (step.code == StepCode::negate || step.code == StepCode::logic_not ||
            step.code == StepCode::double_rule) {
            const Value v = stack.back();
            stack.pop_back();
            Value out{0, value_double};
            if (step.code == StepCode::double_rule) {
                out.place = emit(Op::rule_d, as_double(v), 0, false, Relation::equal, step.rule);
            } else if (step.code == StepCode::negate) {
                out.type = v.type;
                out.place = emit(v.type == value_double ? Op::neg_d : Op::neg_i, v.place, 0, false);
            } else if (v.type == value_double) {
                out.place = emit(Op::not_d, v.place, 0, false);
            } else {
                out.type = value_int;
                out.place = emit(Op::not_i, v.place, 0, false);
            }
            stack.push_back(out);
            continue;
        }
        const Value r = stack.back();
        stack.pop_back();
        const Value l = stack.back();
        stack.pop_back();
        const bool any_double = l.type == value_double || r.type == value_double;
        const bool any_date = l.type == value_date || r.type == value_date;
        Value out{0, value_double};
        auto doubles = [&](Op op, Relation relation = Relation::equal) {
            const uint2 left = as_double(l);
            const uint2 right = as_double(r);
            // A constant divisor other than zero, or exponent 2, spares the
            // pass the rule's test of it.
            if (op == Op::div_d && known[right] && cells[right].d != 0.0)
                op = Op::quotient_d;
            else if (op == Op::pow_d && known[right] && cells[right].d == 2.0)
                op = Op::square_d;
            out.place = emit(op, left, right, true, relation);
        };
        auto ints = [&](Op op, uint4 type, Relation relation = Relation::equal) {
            const uint2 left = as_int(l);
            out.place = emit(op, left, as_int(r), true, relation);
            out.type = type;
        };
        // Without a double, the integer arithmetic gives a date when either
        // operand is one.
        auto wrapping = [&](Op on_doubles, Op on_ints) {
            if (any_double)
                doubles(on_doubles);
            else
                ints(on_ints, any_date ? value_date : value_int);
        };
        auto comparison = [&](Relation relation) {
            if (!any_double) {
                ints(Op::compare_i, value_int, relation);
            } else if (Arithmetic::gives_double(relation)) {
                doubles(Op::order_d, relation);
            } else {
                doubles(Op::truth_d, relation);
                out.type = value_int;
            }
        };
        switch (step.code) {
        case StepCode::add: wrapping(Op::add_d, Op::add_i); break;
        case StepCode::subtract: wrapping(Op::sub_d, Op::sub_i); break;
        case StepCode::multiply: wrapping(Op::mul_d, Op::mul_i); break;
        case StepCode::divide:
            if (any_double)
                doubles(Op::div_d);
            else if (any_date)
                return true;   // a date quotient or a double, by the divisor
            else
                ints(Op::div_i, value_double);
            break;
        case StepCode::modulo:
            // A double remainder; an integer one is NaN for a zero divisor,
            // and a date divisor has no remainder at all.
            if (r.type == value_double || (r.type == value_int && l.type == value_double))
                doubles(Op::mod_d);
            else
                return true;
            break;
        case StepCode::power: doubles(Op::pow_d); break;
        case StepCode::logic_and: ints(Op::and_i, value_int); break;
        case StepCode::logic_or: ints(Op::or_i, value_int); break;
        case StepCode::logic_xor: ints(Op::xor_i, value_int); break;
        case StepCode::logic_eqv: ints(Op::eqv_i, value_int); break;
        case StepCode::logic_imp: ints(Op::imp_i, value_int); break;
        case StepCode::equal: comparison(Relation::equal); break;
        case StepCode::not_equal: comparison(Relation::not_equal); break;
        case StepCode::less: comparison(Relation::less); break;
        case StepCode::less_equal: comparison(Relation::less_equal); break;
        case StepCode::greater: comparison(Relation::greater); break;
        case StepCode::greater_equal: comparison(Relation::greater_equal); break;
        default: return true;
        }
        stack.push_back(out);
    }
    if (too_large)
        return true;
    // A variable of another kind than double always writes its conversion,
    // to a spare place where nothing reads it.
    uint2 spare = no_place;
    for (std::size_t i = 0; i < count && !too_large; ++i) {
        if (!known[i] && typed.types[i] != value_double && converted[i] == no_place) {
            if (spare == no_place)
                spare = new_place();
            converted[i] = spare;
        }
    }
    if (too_large)
        return true;
    // The array has its size: places become addresses, a variable's own
    // place the value in its token.
    auto address = [&](uint2 place) -> const void* {
        if (place >= count || known[place])
            return &cells[place];
        const OperandValue& value = operands[place]->value;
        if (typed.types[place] == value_double)
            return &value.double_value;
        return &value.int_value;
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (known[i])
            continue;
        if (typed.types[i] == value_double && converted[i] == no_place)
            typed.doubles.push_back(Load{operands[i], typed.types[i], nullptr});
        else
            typed.loads.push_back(Load{operands[i], typed.types[i], &cells[converted[i]]});
    }
    // An operand the instruction before just wrote is read from where that
    // keeps it, sparing the pass a round trip through the array.
    struct Chained {
        Op op, left_chained, right_chained;
    };
    static const Chained chained[] = {
        {Op::add_d, Op::add_dl, Op::add_dr},       {Op::sub_d, Op::sub_dl, Op::sub_dr},
        {Op::mul_d, Op::mul_dl, Op::mul_dr},       {Op::div_d, Op::div_dl, Op::div_dr},
        {Op::quotient_d, Op::quotient_dl, Op::end}, {Op::square_d, Op::square_dl, Op::end},
        {Op::rule_d, Op::rule_dl, Op::end},         {Op::neg_d, Op::neg_dl, Op::end},
    };
    // The instructions whose code keeps the double it writes.
    auto writes_double = [](Op op) {
        switch (op) {
        case Op::add_d: case Op::sub_d: case Op::mul_d: case Op::div_d: case Op::quotient_d:
        case Op::mod_d: case Op::pow_d: case Op::square_d: case Op::neg_d: case Op::not_d:
        case Op::rule_d: case Op::order_d: case Op::div_i: case Op::to_double:
            return true;
        default:
            return false;
        }
    };
    for (std::size_t k = 0; k < made.size(); ++k) {
        const Made& in = made[k];
        Op op = in.op;
        if (k > 0 && writes_double(made[k - 1].op)) {
            const uint2 before = made[k - 1].out;
            for (const Chained& c : chained) {
                if (c.op != op)
                    continue;
                if (in.left == before)
                    op = c.left_chained;
                else if (in.right == before && c.right_chained != Op::end)
                    op = c.right_chained;
            }
        }
        typed.code.push_back(Instruction{op, in.relation, &cells[in.out], address(in.left), address(in.right), in.rule});
    }
    typed.code.push_back(Instruction{Op::end});
    typed.result = &cells[stack.back().place];
    typed.result_type = stack.back().type;
    typed.compiled = true;
    return true;
}

} // namespace Tev::Expression
