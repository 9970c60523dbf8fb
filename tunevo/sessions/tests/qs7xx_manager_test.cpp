// A settings manager over the satellite-transmitter session, as a program
// runs it: the transmitter's description found in the stand-in device
// library by the reported device type, the settings loaded, and commit,
// cancel and restore of defaults sending exactly their command sequences
// (read back from the transmitter stand-in's log).
#include "tunevo/settings/manager/settings_manager.h"

#include "tunevo/sessions/qs7xx_session.h"
#include "tunevo/sessions/tests/support/transmitter_standin.h"
#include "tunevo/settings/manager/tests/support/manager_events.h"
#include "tunevo/settings/tests/support/setting_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev;
using namespace Tev::Tunevo;
using Tev::Testing::TransmitterFixture;
using TxManagerLines = std::vector<std::string>;

class Qs7xxManagerTest : public TransmitterFixture {
protected:
    void SetUp() override
    {
        start_transmitter("7.03", "GOES");
        make_session();
        library.bind(new LibraryManager(StrAsc(Tev::Testing::standin_library_folder().c_str())));
        manager.bind(new SettingsManager(library, false));
    }

    // Runs the manager's step until its client hears of it; the event.
    std::string step(const std::function<void()>& start)
    {
        events.events.clear();
        // A ready manager keeps its clients until the exchange ends.
        if (manager->get_state() == SettingsManager::state_idle)
            manager->add_client(&events);
        start();
        if (!run_until([&] { return !events.events.empty(); }))
            return "(nothing)";
        return events.events.front();
    }

    // The plain text without the line end that closes it.
    std::string text_of(uint2 id)
    {
        std::string text = Tev::Tunevo::Testing::text_of(*manager->get_setting(id), false);
        return text.substr(0, text.find_last_not_of("\r\n") + 1);
    }

    void change(uint2 id, const char* text) { manager->get_setting(id)->read_formatted_str(text, false); }

    SharedPtr<LibraryManager> library;
    SharedPtr<SettingsManager> manager;
    Tev::Tunevo::Testing::ManagerEvents events;
};

TEST_F(Qs7xxManagerTest, LoadsTheTransmittersSettingsFromItsDescription)
{
    ASSERT_EQ(step([&] { manager->start(session, 0); }), "started");
    EXPECT_EQ(manager->get_device_type(), Qs7xxSession::device_type);
    EXPECT_EQ(manager->get_model_no(false).to_string(), "QS743/QS740/QS718");
    EXPECT_EQ(text_of(1), "CE1234A6");
    EXPECT_EQ(text_of(56), "95");
    EXPECT_EQ(text_of(60), "GOES");
    EXPECT_EQ(text_of(42), "Enabled");
    EXPECT_TRUE(manager->get_setting(22)->get_read_only());
    // Catalogue settings the firmware does not have are not offered.
    EXPECT_EQ(manager->find_setting(2), manager->end());
    EXPECT_EQ(lines(), (TxManagerLines{"VER", "SAT", "SAT", "RCFG", "VER", "TIME", "POS", "GPS", "RST", "RTEMP",
                                        "TML", "MTML", "RML", "MRML", "LTXS"}));
}

TEST_F(Qs7xxManagerTest, CommitWritesTheChangesThenSaves)
{
    ASSERT_EQ(step([&] { manager->start(session, 0); }), "started");
    std::size_t loaded = lines().size();
    change(1, "CE777777");
    change(56, "101");
    ASSERT_EQ(step([&] { manager->start_commit(); }), "committed");
    EXPECT_EQ(lines_after(loaded), (TxManagerLines{"NESID=CE777777", "TCH=101", "SAVE", "ETX"}));
    EXPECT_EQ(show("saved:NESID"), "CE777777");
    EXPECT_EQ(show("saved:TCH"), "101");
    EXPECT_TRUE(events.messages.empty());
}

TEST_F(Qs7xxManagerTest, ACommitTheTransmitterRefusesInPartReportsWhatItSaid)
{
    ASSERT_EQ(step([&] { manager->start(session, 0); }), "started");
    std::size_t loaded = lines().size();
    ASSERT_TRUE(command("fault refuse match=TCH="));
    change(56, "101");
    change(42, "Disabled");
    change(22, "1");   // read only: not sent
    ASSERT_EQ(step([&] { manager->start_commit(); }), "committed");
    EXPECT_EQ(lines_after(loaded), (TxManagerLines{"TCH=101", "SAVE", "ETX"}));
    EXPECT_EQ(events.messages, std::vector<std::string>{"TCH=101: ERROR: refused"});
}

TEST_F(Qs7xxManagerTest, CancelRestoresWhatWasWrittenAndSendsNothingOtherwise)
{
    ASSERT_EQ(step([&] { manager->start(session, 0); }), "started");
    std::size_t loaded = lines().size();
    change(6, "40");
    ASSERT_EQ(step([&] { manager->start_cancel(); }), "cancelled");
    // The manager writes nothing before a cancel, so there is nothing to restore.
    EXPECT_EQ(lines_after(loaded), TxManagerLines{});
    EXPECT_EQ(show("TWL"), "15");
}

TEST_F(Qs7xxManagerTest, RestoringDefaultsReadsTheSettingsAgainAndTheNextCommitSaves)
{
    ASSERT_EQ(step([&] { manager->start(session, 0); }), "started");
    std::size_t loaded = lines().size();
    ASSERT_EQ(step([&] { manager->start_revert(); }), "reverted");
    TxManagerLines sent = lines_after(loaded);
    ASSERT_GE(sent.size(), 17u);
    EXPECT_EQ(TxManagerLines(sent.begin(), sent.begin() + 17),
              (TxManagerLines{"DEFAULT", "NESID=00000000", "TBR=300", "TIN=00:01:00:00", "TWL=10", "CMSG=Y",
                              "TDF=A", "EBM=N", "TPR=S", "RCH=0", "RBR=300", "RIN=20", "RPC=50", "GIN=00:00:00",
                              "RRC=2", "SAT=GOES", "SAT"}));
    EXPECT_EQ(text_of(1), "00000000");
    std::size_t reverted = lines().size();
    ASSERT_EQ(step([&] { manager->start_commit(); }), "committed");
    EXPECT_EQ(lines_after(reverted), (TxManagerLines{"SAVE", "ETX"}));
    EXPECT_EQ(show("saved:NESID"), "00000000");
}

TEST_F(Qs7xxManagerTest, ASilentTransmitterEndsTheLoadAsACommunicationFailure)
{
    ASSERT_TRUE(command("mute on"));
    events.events.clear();
    manager->add_client(&events);
    manager->start(session, 0);
    ASSERT_TRUE(pump_until([&] { return wake_count(false) >= 1; }));
    ASSERT_TRUE(advance_until([&] { return !events.events.empty(); }, Qs7xxHelpers::Command::wake_interval, 30));
    EXPECT_EQ(events.events, std::vector<std::string>{"failure 3"});
    EXPECT_EQ(manager->get_state(), SettingsManager::state_idle);
}

} // namespace
