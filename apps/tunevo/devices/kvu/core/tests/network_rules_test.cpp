// The Network Services page's rules: the clients' text, the client rows'
// enabling, the clients kept beyond the rows and the FTP messages.
#include "apps/tunevo/devices/kvu/core/network_rules.h"

#include "tunevo/settingcomp/tests/support/comp_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace DevKvu;
using namespace DevKvu::NetworkSubPanelHelpers;

TEST(KvuNetwork, ClientsComposeUpToTheFirstEmptyAddress)
{
    struct Case {
        std::vector<client_row> rows;
        std::vector<client_row> kept;
        const char* text;
    } cases[] = {
        {{{"192.168.1.5", 6785}, {"10.0.0.2", 80}, {"", 6785}, {"", 6785}}, {}, "(192.168.1.5, 6785) (10.0.0.2, 80)"},
        {{{"", 6785}, {"10.0.0.2", 80}}, {}, ""},
        // Row 2 empty: row 3 is not reached.
        {{{"192.168.1.5", 1}, {"", 6785}, {"10.0.0.3", 3}}, {}, "(192.168.1.5, 1)"},
        {{}, {}, ""},
        // Pairs kept beyond the rows follow the rows, whatever the rows hold.
        {{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}, {{"e", 5}, {"f", 6}}, "(a, 1) (b, 2) (c, 3) (d, 4) (e, 5) (f, 6)"},
        {{{"", 6785}}, {{"e", 5}}, "(e, 5)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clients_text(c.rows, c.kept).to_string(), c.text);
}

TEST(KvuNetwork, LaterRowsFollowTheRowBeforeThem)
{
    struct Case {
        std::array<bool, 4> filled;
        std::size_t changed;
        std::array<bool, 4> before;
        std::array<bool, 4> after;
    } cases[] = {
        // Typing the first address enables row 2 only.
        {{true, false, false, false}, 0, {true, false, false, false}, {true, true, false, false}},
        // Emptying row 1 disables row 2; row 3 follows row 2's own address.
        {{false, true, true, false}, 0, {true, true, true, true}, {true, false, true, true}},
        {{false, false, false, false}, 0, {true, true, true, true}, {true, false, false, false}},
        // Rows up to the edited one are left as they were.
        {{false, false, true, false}, 2, {true, false, true, false}, {true, false, true, true}},
        {{true, true, true, true}, 3, {false, false, false, false}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        std::array<bool, 4> enabled = c.before;
        update_row_enables(c.filled, c.changed, enabled);
        EXPECT_EQ(enabled, c.after) << "changed row " << c.changed;
    }
}

TEST(KvuNetwork, ClientsBeyondTheRowsAreKeptAndNoted)
{
    std::vector<client_row> pairs;
    for (int i = 1; i <= 6; ++i)
        pairs.push_back({StrAsc(("10.0.0." + std::to_string(i)).c_str()), i});
    client_split split = split_clients(pairs);
    ASSERT_EQ(split.rows.size(), client_rows);
    EXPECT_EQ(split.rows[3].address.to_string(), "10.0.0.4");
    ASSERT_EQ(split.kept.size(), 2u);
    EXPECT_EQ(split.kept[1].port, 6);
    EXPECT_EQ(more_clients_note(split.kept.size()).to_string(), "2 more clients are kept");
    // Editing row 1 writes the four rows and then the kept pairs.
    split.rows[0].address = "192.168.1.5";
    EXPECT_EQ(clients_text(split.rows, split.kept).to_string(),
              "(192.168.1.5, 1) (10.0.0.2, 2) (10.0.0.3, 3) (10.0.0.4, 4) (10.0.0.5, 5) (10.0.0.6, 6)");

    client_split one = split_clients({{"10.0.0.1", 80}});
    EXPECT_TRUE(one.kept.empty());
    EXPECT_EQ(more_clients_note(0).to_string(), "");
    EXPECT_EQ(one.rows[1].address.to_string(), "");
    EXPECT_EQ(one.rows[1].port, default_client_port);
}

TEST(KvuNetwork, FtpMessagesNameTheEntry)
{
    EXPECT_EQ(ftp_password_mismatch_message().to_string(),
              "FTP Password: The FTP password does not match its confirmation value.");

    // A user name the component refuses: its own complaint, escaped for the block.
    using namespace Tev::Tunevo::SettingComp::Testing;
    Tev::SharedPtr<Tev::Tunevo::SettingComp::CompBase> user = comp_of("<string name='User' length='4'/>");
    try {
        user->set_formatted("much too long", true);
        ADD_FAILURE() << "the name was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(ftp_user_message(e.what()).to_string(), "FTP User Name: too long");
    }
    EXPECT_EQ(ftp_user_message("<b>").to_string(), "FTP User Name: &lt;b&gt;");
}
