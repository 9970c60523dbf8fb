// The validation factory's own vocabulary as the compiler sees it: names in
// any letter case, what the tokens write back and name, the WEP key rule;
// everything else is the language's. The functions that read settings are
// tested with a loaded manager beside the device stand-in.
#include "tunevo/settings/manager/validate_factory.h"

#include "expression/expression_handler.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using namespace Tev;
using Tev::Expression::ExpressionHandler;
using Tev::Tunevo::ValidateFactory;
using Tev::Tunevo::ValidWepFunction;

// The postfix list written back, one token after another.
std::string written_back(ExpressionHandler& handler)
{
    std::ostringstream out;
    for (const auto& token : handler.get_tokens()) {
        token->format(out);
        out << ' ';
    }
    return out.str();
}

TEST(ValidateFactory, KnowsItsNamesInAnyCaseAndPassesOthersOn)
{
    ValidateFactory factory(nullptr);
    struct NameCase {
        const char* text;
        const char* written;
    };
    const NameCase cases[] = {
        {"compvalue(1, 2)", "1 2 CompValue "},
        {"COMPVAL(1, 2)", "1 2 CompValue "},
        {"settingval(3)", "3 SettingVal "},
        {"SettingValue(3)", "3 SettingVal "},
        {"validweppassword(5)", "5 ValidWepPassword "},
        {"Abs(2)", "2 ABS "},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.text);
        ExpressionHandler handler(&factory);
        handler.compile(StrUni(c.text, true));
        EXPECT_EQ(written_back(handler), c.written);
    }

    // A new token for every use, each holding the manager.
    CountedPtr<Expression::Token> none;
    auto first = factory.make_token(none, u"CompValue", 0);
    auto second = factory.make_token(none, u"CompValue", 20);
    EXPECT_NE(first.get_rep(), second.get_rep());
    EXPECT_NE(dynamic_cast<Tev::Tunevo::CompValFunction*>(first->clone().get_rep()), nullptr);
}

TEST(ValidateFactory, ArgumentsOfTheFunctions)
{
    ValidateFactory factory(nullptr);
    CountedPtr<Expression::Token> none;
    auto comp = factory.make_token(none, u"CompValue", 0);
    auto* comp_value = dynamic_cast<Expression::Function*>(comp.get_rep());
    ASSERT_NE(comp_value, nullptr);
    EXPECT_EQ(comp_value->get_argument_count(), 2);
    EXPECT_EQ(comp_value->get_argument_name(0).to_utf8().to_string(), "setting_id");
    EXPECT_EQ(comp_value->get_argument_name(1).to_utf8().to_string(), "comp_index");
    EXPECT_THROW(comp_value->get_argument_name(2), std::invalid_argument);

    struct SingleCase {
        const char16_t* name;
        const char* argument;
    };
    for (const SingleCase& c : {SingleCase{u"SettingVal", "settingId"}, SingleCase{u"ValidWepPassword", "password"}}) {
        auto token = factory.make_token(none, c.name, 0);
        auto* single = dynamic_cast<Expression::Function*>(token.get_rep());
        ASSERT_NE(single, nullptr);
        EXPECT_EQ(single->get_argument_count(), 1);
        EXPECT_EQ(single->get_argument_name(0).to_utf8().to_string(), c.argument);
        EXPECT_EQ(single->get_argument_name(4).to_utf8().to_string(), c.argument);
    }
}

TEST(ValidateFactory, WepKeys)
{
    struct KeyCase {
        std::string key;
        bool valid;
    };
    const KeyCase cases[] = {
        {"abcde", true},
        {"a b!~", true},                     // five printable characters
        {"thirteen char", true},
        {"0123456789", true},
        {"0123456789abcdefABCDEF0123", true},
        {"0123456789ab", false},             // twelve hexadecimal digits
        {"abcdefghij", false},               // ten, not all hexadecimal
        {"", false},
        {std::string("ab\x80" "de"), false}, // a byte beyond ASCII
        {"ab\tde", false},
        {"0123456789abcdefABCDEF012", false},
    };
    ValidateFactory factory(nullptr);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ValidWepFunction::is_valid_key(StrAsc(c.key.c_str(), uint4(c.key.size()))), c.valid);
        // The same through an expression, the key bound to a variable.
        ExpressionHandler handler(&factory);
        handler.compile(u"ValidWepPassword(key)");
        handler.find_variable(u"key")->set_val_str(StrAsc(c.key.c_str(), uint4(c.key.size())), ZirDate());
        auto result = handler.evaluate();
        ASSERT_FALSE(result.is_null());
        EXPECT_EQ(result->get_val_int(), c.valid ? -1 : 0);
    }

    ExpressionHandler bare(&factory);
    bare.compile(u"ValidWepPassword()");
    try {
        bare.evaluate();
        ADD_FAILURE() << "an empty call was evaluated";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ValidWepPassword(password) requires one operand");
    } catch (const std::exception&) {
        // The compiler may refuse the empty call first; either way no value.
    }
}

} // namespace
