// The token factory: the language's vocabulary (a table of names, matched
// without regard to ASCII letter case, each with a prototype token) and the
// rules that turn every other word the scanner isolates into a token: a
// number, an "&H"/"&B" integer or a dollar string becomes a Constant, any
// other word a Variable. It also applies the two rules that depend on the
// token before: a sign in prefix position ("+" gives no token, "-" the
// negation) and an operand directly after an operand.
//
// Prototypes that keep no state are shared by every expression built with
// the factory; one that keeps state is cloned for every use. Derived
// factories answer their own names first and pass every other word to
// make_token here; the vocabulary grows by explicit register_token calls.
#pragma once

#include "expression/token.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <map>

namespace Tev::Expression {

class TokenFactory {
public:
    using NameMap = std::map<StrUni, CountedPtr<Token>, LessNoCase>;

    // With dollar_strings a string literal is written $"text" and a word in
    // plain double quotes is a variable name (quotes included); without it a
    // word in double quotes is the string literal. Every factory of the
    // programs is made with dollar_strings set.
    explicit TokenFactory(bool dollar_strings = true);
    virtual ~TokenFactory();
    TokenFactory(const TokenFactory&) = delete;
    TokenFactory& operator=(const TokenFactory&) = delete;

    // The token for `word`, the word at `position` of the text, made after
    // `previous` (empty for the first word); empty when the word names
    // nothing (a prefix "+", an incomplete dollar string). Throws
    // ExcParseError "Syntax Error: operand followed by an operand", and
    // std::invalid_argument "invalid floating point conversion" for a number
    // that cannot be read.
    virtual CountedPtr<Token> make_token(const CountedPtr<Token>& previous, const StrUni& word, int4 position);

    // The lexical number test: a digit or a point first, then digits, one
    // point before any exponent letter, one E or e, one sign right after it.
    // An empty word throws std::out_of_range "Invalid charAt subscript".
    static bool is_number(const StrUni& word);

    // Enters a name of the vocabulary; a later entry of the same name
    // replaces the earlier.
    void register_token(const StrUni& name, const CountedPtr<Token>& prototype);
    // The same, for names added after the vocabulary: a name that differs
    // from an entered one only in letter case replaces its prototype.
    void add_token(const StrUni& name, const CountedPtr<Token>& prototype) { register_token(name, prototype); }
    const NameMap& get_names() const { return names; }
    bool get_dollar_strings() const { return dollar_strings; }

private:
    NameMap names;
    bool dollar_strings;
};

// The vocabulary's groups, registered by the factory's constructor.
void register_punctuation_and_operators(TokenFactory& factory);
void register_named_constants(TokenFactory& factory);
// The built-in functions: mathematical, string, time and conversion, number
// formatting and conditional, the statistics, value synchronisation and
// record selection.
void register_functions(TokenFactory& factory);

} // namespace Tev::Expression
