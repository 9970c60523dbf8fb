/*
 * Checks the rules of the log-on form without a window: each rule changes a LoginForm in place,
 * and the whole form is compared afterwards. Remembered logins fill in the user name and password
 * when an address is typed or chosen, and the automatic box governs the remember box. The other
 * tests cover the form built from a login store and the texts for connection state, failed log-on
 * and followed server.
 */
#include "apps/strandview/core/login_form.h"
#include "apps/strandview/core/strandview_strings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Strandview::LoginForm;
using Strandview::RememberedLogins;
using Login = Tev::LoginManager::login_type;

// Index 0 has a user name and password and index 1 has neither, so the rules meet both kinds;
// index 2 is the first past the end.
const RememberedLogins remembered = {
    {"Alpha:6790", u"op", u"pw", true},
    {"beta", u"", u"", false},
};

// In the forms below remember_enabled is the opposite of automatic, and remember is checked
// whenever automatic is. New cases should keep to that.
LoginForm form_of(const char* server, const char16_t* user, const char16_t* password, bool remember, bool automatic,
                  bool remember_enabled)
{
    return {server, user, password, remember, automatic, remember_enabled};
}

TEST(LoginFormRules, FieldsFollowTheUser)
{
    struct FormCase {
        const char* what;
        LoginForm before;
        std::function<void(LoginForm&)> action;
        LoginForm after;
    };
    // A typed address must match as a whole but in either case, and its spelling stays; without a
    // match the user name, password and both checks go. Choosing from the list writes the
    // remembered spelling instead. An entry without user name clears remember only while automatic
    // is off. Unchecking automatic enables the remember box again but leaves it checked.
    const FormCase cases[] = {
        {"typed address of a remembered login in another case",
         form_of("ALPHA:6790", u"", u"", false, false, true),
         [](LoginForm& f) { Strandview::server_typed(f, remembered); },
         form_of("ALPHA:6790", u"op", u"pw", true, false, true)},
        {"typed address that is a prefix of a remembered one",
         form_of("alpha:679", u"op", u"pw", true, false, true),
         [](LoginForm& f) { Strandview::server_typed(f, remembered); },
         form_of("alpha:679", u"", u"", false, false, true)},
        {"typed address while automatic",
         form_of("beta", u"x", u"y", true, true, false),
         [](LoginForm& f) { Strandview::server_typed(f, remembered); },
         form_of("beta", u"", u"", false, false, true)},
        {"typing in the user name unchecks both",
         form_of("a", u"u", u"p", true, true, false),
         [](LoginForm& f) { Strandview::field_typed(f); },
         form_of("a", u"u", u"p", false, false, true)},
        {"choosing a remembered login",
         form_of("beta", u"", u"", false, false, true),
         [](LoginForm& f) { Strandview::login_chosen(f, remembered, 0); },
         form_of("Alpha:6790", u"op", u"pw", true, false, true)},
        {"choosing one without user name empties the fields",
         form_of("Alpha:6790", u"op", u"pw", true, false, true),
         [](LoginForm& f) { Strandview::login_chosen(f, remembered, 1); },
         form_of("beta", u"", u"", false, false, true)},
        {"choosing one without user name keeps remember while automatic",
         form_of("Alpha:6790", u"op", u"pw", true, true, false),
         [](LoginForm& f) { Strandview::login_chosen(f, remembered, 1); },
         form_of("beta", u"", u"", true, true, false)},
        {"an index past the end",
         form_of("x", u"u", u"p", false, false, true),
         [](LoginForm& f) { Strandview::login_chosen(f, remembered, 2); },
         form_of("x", u"u", u"p", false, false, true)},
        {"automatic checked",
         form_of("x", u"", u"", false, false, true),
         [](LoginForm& f) { Strandview::automatic_clicked(f, true); },
         form_of("x", u"", u"", true, true, false)},
        {"automatic unchecked",
         form_of("x", u"", u"", true, true, false),
         [](LoginForm& f) { Strandview::automatic_clicked(f, false); },
         form_of("x", u"", u"", true, false, true)},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoginForm form = c.before;
        c.action(form);
        // Comparing the whole form also catches a change to a field the rule should leave alone.
        EXPECT_EQ(form, c.after);
    }
}

TEST(LoginFormRules, OpensOnTheCurrentLogin)
{
    Tev::LoginManager store("Harvex", "4.7");
    // The form opens on the first entry; delta shows that a later one has no say.
    store.logins = {{"gamma", u"user", u"pass", true}, {"delta", u"", u"", false}};
    store.automatic = false;
    EXPECT_EQ(Strandview::initial_login_form(store), form_of("gamma", u"user", u"pass", true, false, true));
    store.automatic = true;
    EXPECT_EQ(Strandview::initial_login_form(store), form_of("gamma", u"user", u"pass", true, true, false));
    // With remember off the user name and password are still filled in.
    store.logins.front().remember = false;
    store.automatic = false;
    EXPECT_EQ(Strandview::initial_login_form(store), form_of("gamma", u"user", u"pass", false, false, true));
}

TEST(StatusTexts, LabelsByState)
{
    struct StateCase {
        int4 state;
        const char* text;
    };
    const StateCase cases[] = {
        {0, "Connecting: host"}, {1, "Connected: host"}, {2, "Disconnected: host"}, {5, "Unknown: host"}, {-1, "Unknown: host"},
    };
    for (const StateCase& c : cases)
        EXPECT_STREQ(Strandview::connection_text(c.state, "host").c_str(), c.text);
}

TEST(LoginTexts, AFailedLogOnNamesTheAddressTriedAndWhy)
{
    struct Case {
        const char* address;
        const char* reason;
        const char* text;
    };
    // Port 6789 is left out of the address shown and other ports stay, also after a bracketed
    // address full of colons. The reason arrives without a full stop and gets one; an empty reason
    // drops the second paragraph and its blank line.
    const Case cases[] = {
        {"127.0.0.1:1", "Communication with the server has been lost",
         "Could not log on to 127.0.0.1:1.\n\nCommunication with the server has been lost."},
        {"harvex:6789", "The server did not answer the log-on in time",
         "Could not log on to harvex.\n\nThe server did not answer the log-on in time."},
        {"[::1]:7000", "", "Could not log on to [::1]:7000."},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Strandview::logon_failure_text(c.address, c.reason).c_str(), c.text) << c.address;
    // The port is dropped here by the same rule as in the failure text.
    EXPECT_STREQ(Strandview::following_server_text("localhost:6789").c_str(), "Following localhost");
    EXPECT_STREQ(Strandview::following_server_text("10.0.0.2:6790").c_str(), "Following 10.0.0.2:6790");
}

} // namespace
