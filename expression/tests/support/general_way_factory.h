// A token factory whose operators are classes of their own, derived from
// the language's: the handler takes its fast pass only for its own classes,
// so every expression compiled with this factory is evaluated the general
// way. Tests and the fuzzing entry point compare the two ways with it.
#pragma once

#include "expression/operators.h"
#include "expression/token_factory.h"

namespace Tev::Expression::Testing {

template <typename Op>
class Plain : public Op {
public:
    using Op::Op;
};

class GeneralWayFactory : public TokenFactory {
public:
    GeneralWayFactory()
    {
        add<Plain<Exponentiation>>(u"^");
        add<Plain<Multiplication>>(u"*");
        add<Plain<Division>>(u"/");
        add<Plain<Addition>>(u"+");
        add<Plain<Subtraction>>(u"-");
        register_token(u"(-)", CountedPtr<Token>(new Plain<Negation>("(-)")));
        add<Plain<IsEqual>>(u"=");
        add<Plain<NotEqual>>(u"<>");
        add<Plain<Greater>>(u">");
        add<Plain<Less>>(u"<");
        add<Plain<GreaterEqual>>(u">=");
        add<Plain<LessEqual>>(u"<=");
        add<Plain<Modulo>>(u"MOD");
        add<Plain<AndOperator>>(u"AND");
        add<Plain<NotOperator>>(u"NOT");
        add<Plain<OrOperator>>(u"OR");
        add<Plain<XOrOperator>>(u"XOR");
        add<Plain<Implication>>(u"IMP");
        add<Plain<Equivalence>>(u"EQV");
    }

private:
    template <typename T>
    void add(const char16_t* name)
    {
        register_token(name, CountedPtr<Token>(new T));
    }
};

} // namespace Tev::Expression::Testing
