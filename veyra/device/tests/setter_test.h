// What the tests of the settings setters of a device session and of the
// server's own session share: a client that hears a setter's completion,
// the text a start refuses with, and the rows of a setter of one setting run
// against the stand-in.
#pragma once

#include "veyra/settings/setting.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Veyra::Testing {

// Hears a setter's completion as "complete N".
template <typename Setter, typename Client>
class SetterHeard : public Client, public Heard {
public:
    void on_complete(Setter*, uint4 outcome) override { add("complete " + std::to_string(outcome)); }
};

// The std::invalid_argument text the call throws; "no exception" without one.
inline std::string refusal_of(const std::function<void()>& start)
{
    try {
        start();
    } catch (const std::invalid_argument& e) {
        return std::string(e.what());
    }
    return std::string("no exception");
}

// The set outcomes of a list setter's settings, in the list's order.
template <typename Setter>
std::vector<uint4> set_outcomes_of(const Setter& setter)
{
    std::vector<uint4> outcomes;
    for (const SettingHandle& setting : setter.get_settings())
        outcomes.push_back(setting->get_set_outcome());
    return outcomes;
}

// One run of a setter of one setting.
struct SingleSetterRow {
    const char* what;
    std::vector<std::string> script;   // for the server, before the start
    SettingHandle setting;
    uint4 outcome;
    uint4 set_outcome;
    std::string held;   // the server's value afterwards; empty: not looked at
};

class SetterTest : public TransactionTest {
protected:
    // Starts the server afresh, its settings as the fixture has them.
    virtual void start_fresh() = 0;
    // The stand-in's answer for the value it holds of that setting.
    virtual std::string held(uint4 id) = 0;

    // For each row, on a server started afresh and scripted: the setter
    // (made ready by `prepare`) sends a command of that type, its client
    // hears the row's outcome, the setting's set outcome replaces `stale`,
    // the setter is back in standby and the server holds the row's value.
    template <typename Setter, typename Client>
    void expect_single_setter_rows(std::vector<SingleSetterRow>& rows, uint4 command_type, uint4 stale,
                                   const std::function<void(Setter&)>& prepare)
    {
        for (SingleSetterRow& row : rows) {
            SCOPED_TRACE(row.what);
            start_fresh();
            script(row.script);
            row.setting->set_set_outcome(stale);
            SetterHeard<Setter, Client> client;
            Setter setter;
            prepare(setter);
            setter.set_setting(row.setting);
            std::size_t before = log().size();
            setter.start(&client, &owner);
            ASSERT_TRUE(await_events(client.events, 1));
            EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
            EXPECT_EQ(row.setting->get_set_outcome(), row.set_outcome);
            EXPECT_EQ(setter.get_transaction_state(), Setter::tran_standby);
            ASSERT_FALSE(await_bodies("in", command_type, before).empty());
            if (!row.held.empty()) {
                EXPECT_EQ(held(row.setting->get_identifier()), row.held);
            }
        }
    }
};

} // namespace Veyra::Testing
