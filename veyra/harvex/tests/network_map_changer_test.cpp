// The network-map changer against the stand-in server, over TCP and in
// process: lists applied change by change inside a lock, each sub-operation's
// outcomes mapped to the changer's, the run's start and end, lists it cannot
// read, the outcome texts and the HTML description of a list.
#include "veyra/harvex/network_map_changer.h"

#include "veyra/harvex/network_locker.h"
#include "veyra/harvex/network_map_xml.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Veyra::Harvex;
using Veyra::ClientBase;
using Veyra::Testing::Heard;
using Element = Tev::Xml::Element;
using ElementHandle = Tev::SharedPtr<Tev::Xml::Element>;

namespace {

// Runs XmlNetworkMapChanger against a scripted server and compares three views of one run: what
// its client heard, what the change list looks like afterwards, and what the server reports. A
// test builds its list from XML text, and apply() hands it to a changer started on `owner`, waits
// for the closing line and returns the recorded events. The changer marks finished changes on the
// very elements it was given, so a test keeps its handle and reads the marks from it after the
// run. The server keeps its state between runs within a test, which is why some loops rebuild it
// and others pick new device names.
ElementHandle changer_document(const std::string& text)
{
    std::istringstream in(text);
    return MapXml::read_document(in);
}

// Wraps the changes in the root element, so a test writes just the entries. Empty content gives a
// list without children, which is a valid list to run.
ElementHandle change_list(const std::string& content)
{
    return changer_document("<network-map-changes>" + content + "</network-map-changes>");
}

// Writes the element on one line, so that a whole element can be compared as a string. Text taken
// after a run includes the marks the changer has set by then.
std::string changer_text(Element& element)
{
    std::ostringstream out;
    element.output(out, false);
    return out.str();
}

// Records both callbacks as text in one sequence, so their order can be checked as well as their
// content. The prefixes "change " and "complete " tell them apart, and apply() relies on the
// second to find the end of a run.
class ChangerClient : public XmlNetworkMapChangerClient, public Heard {
public:
    void on_complete(XmlNetworkMapChanger* changer, uint4 outcome, const ElementHandle& element) override
    {
        // On success the element is the whole list, on a failed change it is that change. A null
        // element is written as "-" because changer_text() needs an object to dereference.
        add("complete " + std::to_string(outcome) + " " + (element == nullptr ? "-" : changer_text(*element)));
        // Read inside the callback, because the rule under test is that the changer is already
        // idle when its client hears of the end. Reading it later could not tell the two cases
        // apart.
        state_in_callback = changer->get_transaction_state();
        last = element;
    }
    void on_change_complete(XmlNetworkMapChanger*, const ElementHandle& change) override
    {
        // The name is kept as the document spells it, so a change written ADD-DEVICE is heard in
        // capitals.
        add("change " + std::string(change->get_name().to_utf8().c_str()));
    }
    // Starts at a value other than the 0 that apply() expects, so a callback that never ran cannot
    // pass for an idle changer.
    uint4 state_in_callback = 99;
    ElementHandle last;
};

// The formatter is static and needs just an outcome and an element, so texts can be checked
// without a run, even for outcomes that no test provokes.
std::string changer_outcome_text(uint4 outcome, const ElementHandle& element)
{
    std::ostringstream out;
    XmlNetworkMapChanger::format_outcome(out, outcome, element);
    return out.str();
}

// The fixture for all tests here. Its parameter names the front, so a test body must hold for both
// ways of reaching the server.
class Changer : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        start_owner();
        // The state the expected maps start from: north and south at the top and radio below
        // north, one custom modem type and one built in, and server setting 10 holding 0000000a.
        // Changing a line here changes the literals in several tests.
        script({"map add north 1", "map add radio 3 north", "map add south 2", "modem add Dialer AT ATZ",
                "modem add Basic AT AT builtin", "server-setting 10 0000000a"});
    }

    // Applies the list from the owner; what the client heard, the
    // complete line last.
    std::vector<std::string> apply(const ElementHandle& list)
    {
        // Declared before the changer so that it is destroyed after it: the changer never outlives
        // the client it was started with.
        ChangerClient client;
        XmlNetworkMapChanger changer;
        // The changer works on this same list, not on a copy, so the caller sees the marks through
        // its own handle.
        changer.set_changes(list);
        changer.start(&client, &owner);
        // The run goes on after start() returns, so the end has to be polled for. The test for an
        // empty vector comes first because back() needs an element, and rfind with position 0
        // matches a prefix alone.
        EXPECT_TRUE(poll_until(
            [&] {
                return !client.events.empty() && client.events.back().rfind("complete", 0) == 0;
            },
            30000));
        nothing_more();
        EXPECT_EQ(client.state_in_callback, 0u) << "finished before its client hears";
        return client.events;
    }

    // The server's own view of the map, each device as name/type/depth: "radio/3/1" is radio, of
    // type 3, one level below the top.
    std::string map() { return front->command("map show"); }
};

// Each test above the list of fronts runs twice, once per value, with front_name supplying the
// suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Fronts, Changer, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

// One list with all the kinds of change, where later entries depend on earlier ones: logger is
// anchored to mast, which the entry before it adds, and its settings can be set only once it
// exists. Applied in another order, the list would fail.
TEST_P(Changer, EveryKindOfChangeAppliedInOrderAndMarked)
{
    // The spelling varies on purpose for the checks below: ADD-DEVICE is accepted in capitals, and
    // 'dialer' finds the modem type Dialer. An empty anchor with anchor-type 2 puts mast at the
    // top level.
    ElementHandle list = change_list(
        "<set-harvex-settings><setting id='10'>12</setting></set-harvex-settings>"
        "<add-modem-type name='Fresh' reset='ATZ' init=''/>"
        "<change-modem-type name='dialer' reset='AT&amp;F' init='ATX'/>"
        "<ADD-DEVICE device-name='mast' device-type='5' anchor='' anchor-type='2'/>"
        "<add-device device-name='logger' device-type='6' anchor='mast' anchor-type='1'/>"
        "<set-device-settings device-name='logger'/>"
        "<set-device-settings device-name='logger'><setting id='11'>7</setting></set-device-settings>"
        "<move-branch device-name='south' anchor='north' anchor-type='1'/>");
    // Marks the log's length before the run, so that the counts at the end cover this list's
    // commands and not those of the setup.
    std::size_t before = log().size();
    std::vector<std::string> heard = apply(list);
    // The range below stops at end() - 1, which is not valid for an empty vector, so the test must
    // stop here in that case.
    ASSERT_FALSE(heard.empty());
    // A change-complete for each but the server settings and the empty one.
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.end() - 1),
              (std::vector<std::string>{"change add-modem-type", "change change-modem-type", "change ADD-DEVICE",
                                        "change add-device", "change set-device-settings", "change move-branch"}));
    // "complete 1 " is 11 characters long: the word, the outcome and two spaces. The list's text
    // after it is left out, since the marks are checked one by one next.
    EXPECT_EQ(heard.back().substr(0, 11), "complete 1 ");
    for (const ElementHandle& change : *list)
        EXPECT_EQ(change->get_attr_str(MapXml::complete), u"1") << changer_text(*change);
    // South was at depth 0 and is now at 1 below north, after radio. Mast is new at the top, with
    // logger one level below it.
    EXPECT_EQ(map(), "ok 7 north/1/0 radio/3/1 south/2/1 mast/5/0 logger/6/1");
    // Dialer keeps the server's spelling although the change said 'dialer'. Fresh has an empty
    // init string, hence the two slashes in a row.
    EXPECT_EQ(front->command("modem show"), "ok Dialer/AT&F/ATX/custom Basic/AT/AT/builtin Fresh/ATZ//custom");
    // Settings are written in decimal in the list and shown as eight hexadecimal digits here: 12
    // becomes 0000000c.
    EXPECT_EQ(front->command("get-server-setting 10"), "ok 0000000c");
    EXPECT_EQ(front->command("get-setting logger 11"), "ok 00000007");
    // One command for the server's settings.
    EXPECT_EQ(bodies("in", 103, before).size(), 1u);
    EXPECT_TRUE(bodies("in", 112, before).empty());
}

// A change with nothing in it is finished on the spot: it is marked complete, but no command is
// sent and no change-complete is heard. The expected text therefore shows the marks while the log
// stays empty of commands.
TEST_P(Changer, EmptyListsAndEmptyChangesNeedNoServer)
{
    struct Row {
        const char* what;
        std::string content;
        std::vector<std::string> heard;
    } rows[] = {
        {"an empty list", "", {"complete 1 <network-map-changes />"}},
        {"empty settings changes",
         "<set-device-settings device-name='north'/><set-harvex-settings/>",
         {"complete 1 <network-map-changes><set-device-settings complete=\"1\" device-name=\"north\" />"
          "<set-harvex-settings complete=\"1\" /></network-map-changes>"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Taken anew in each round, so that a command counts against the row that caused it.
        std::size_t before = log_mark();
        EXPECT_EQ(apply(change_list(row.content)), row.heard);
        // Covers the commands that the fault lines of the next test tie to changes, such as 103
        // for server settings, 106 for adding a device, 119 for moving and 203 for device
        // settings. None may arrive.
        for (uint4 type : {103u, 106u, 119u, 132u, 135u, 203u, 114u})
            EXPECT_TRUE(bodies("in", type, before).empty()) << type;
    }
    // One server settings change: one command, no change-complete.
    std::size_t before = log_mark();
    // Two settings in one change, to show that they travel together: one command, not one per
    // setting.
    std::vector<std::string> heard =
        apply(change_list("<set-harvex-settings><setting id='10'>1</setting><setting id='12'>1</setting>"
                      "</set-harvex-settings>"));
    // The complete line stands alone, because a server settings change is not announced by a
    // change-complete even when it did send something.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].substr(0, 11), "complete 1 ");
    EXPECT_EQ(settled_bodies("in", 103, before).size(), 1u);
}

// Checks how results of different sub-operations fold into one set of outcomes. An unknown device
// gives 8 whether it is moved or given settings, and a locked map gives 11 for all of them. A
// result the changer does not know, such as 77, becomes 0.
TEST_P(Changer, EachOperationsOutcomeBecomesTheChangers)
{
    // An empty fault means the server refuses by its own rules, as when north is to be moved below
    // its own child radio. Otherwise the fault line forces the answer. The same input can map
    // differently by operation: a reset string of character 127 gives 0 when adding a modem type
    // and 15 when changing one.
    struct Row {
        const char* what;
        std::string change;
        std::string fault;
        uint4 outcome;
    } rows[] = {
        {"adder: invalid name", "<add-device device-name='north' device-type='5' anchor='' anchor-type='2'/>", "", 8},
        {"adder: cannot be placed", "<add-device device-name='x' device-type='5' anchor='nowhere' anchor-type='1'/>",
         "", 9},
        {"adder: type unsupported", "<add-device device-name='x' device-type='0' anchor='' anchor-type='2'/>", "", 10},
        {"adder: locked", "<add-device device-name='x' device-type='5' anchor='' anchor-type='2'/>",
         "fault 106 outcome 110", 11},
        {"adder: an unknown result", "<add-device device-name='x' device-type='5' anchor='' anchor-type='2'/>",
         "fault 106 outcome 77", 0},
        {"adder: no access", "<add-device device-name='x' device-type='5' anchor='' anchor-type='2'/>",
         "fault 106 reject 4", 5},
        {"mover: invalid device", "<move-branch device-name='nowhere' anchor='north' anchor-type='1'/>", "", 8},
        {"mover: invalid anchor", "<move-branch device-name='south' anchor='nowhere' anchor-type='1'/>", "", 9},
        {"mover: cannot attach", "<move-branch device-name='north' anchor='radio' anchor-type='1'/>", "", 9},
        {"mover: busy", "<move-branch device-name='south' anchor='north' anchor-type='1'/>", "fault 119 outcome 104",
         0},
        {"mover: locked", "<move-branch device-name='south' anchor='north' anchor-type='1'/>", "map lock on", 11},
        {"mover: unsupported", "<move-branch device-name='south' anchor='north' anchor-type='1'/>",
         "fault 119 reject 1", 4},
        {"server settings: locked", "<set-harvex-settings><setting id='10'>1</setting></set-harvex-settings>",
         "map lock on", 11},
        {"server settings: session lost", "<set-harvex-settings><setting id='10'>1</setting></set-harvex-settings>",
         "fault 103 close 2", 3},
        {"server settings: an answer that does not fit", "<set-harvex-settings><setting id='10'>1</setting>"
                                                         "</set-harvex-settings>",
         "fault 103 truncate 6", 0},
        {"device settings: no such device", "<set-device-settings device-name='nowhere'><setting id='11'>1</setting>"
                                            "</set-device-settings>",
         "", 8},
        {"device settings: locked", "<set-device-settings device-name='north'><setting id='11'>1</setting>"
                                    "</set-device-settings>",
         "map lock on", 11},
        {"device settings: no access", "<set-device-settings device-name='north'><setting id='11'>1</setting>"
                                       "</set-device-settings>",
         "fault 203 reject 4", 5},
        {"modem adder: invalid name", "<add-modem-type name='dialer' reset='' init=''/>", "", 13},
        {"modem adder: result 3", "<add-modem-type name='x' reset='&#127;' init=''/>", "", 0},
        {"modem adder: locked", "<add-modem-type name='x' reset='' init=''/>", "map lock on", 11},
        {"modem adder: an unknown result", "<add-modem-type name='x' reset='' init=''/>", "fault 135 outcome 77", 0},
        {"modem changer: invalid name", "<change-modem-type name='nowhere' reset='' init=''/>", "", 13},
        {"modem changer: built in", "<change-modem-type name='Basic' reset='' init=''/>", "", 14},
        {"modem changer: characters", "<change-modem-type name='Dialer' reset='&#127;' init=''/>", "", 15},
        {"modem changer: locked", "<change-modem-type name='Dialer' reset='' init=''/>", "map lock on", 11},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Builds the starting state again for each row. Without it, the lock, the fault and the
        // 'first' device of one row would reach into the next.
        SetUp();
        if (!row.fault.empty())
            script({row.fault});
        // A change applied first stays applied; the one after is not tried.
        // Before an add the server refuses, the first is of another kind.
        bool const adds_refused = row.fault.rfind("fault 106", 0) == 0;
        std::string const first = adds_refused ? "<add-modem-type name='First' reset='' init=''/>"
                                                : "<add-device device-name='first' device-type='4' anchor='' anchor-type='2'/>";
        // Three changes: one that succeeds, the row's own and one that must not be tried. The
        // third is what shows that the run stops at the failure.
        ElementHandle list = change_list(first + row.change +
                                         "<add-device device-name='never' device-type='4' anchor='' anchor-type='2'/>");
        bool const locked = row.fault == "map lock on";
        // With the map locked no change could come first, so the script opens the lock, adds
        // 'first' itself and locks again. The first entry then leaves the list, and the row's
        // change moves from index 1 to index 0.
        if (locked) {
            // The lock refuses the first change too: it was made before.
            script({"map lock off", "map add first 4", "map lock on"});
            list->erase_child(list->begin());
        }
        std::vector<std::string> heard = apply(list);
        ASSERT_FALSE(heard.empty());
        // The position differs by one for the locked rows, whose first entry was erased above.
        auto failed = std::next(list->begin(), locked ? 0 : 1);
        // The client receives the failed change itself, not the list. Its text is taken after the
        // run and must still equal what was heard.
        EXPECT_EQ(heard.back(), "complete " + std::to_string(row.outcome) + " " + changer_text(**failed));
        EXPECT_FALSE((*failed)->has_attr(MapXml::complete));
        // The count is tested first because std::prev(end()) is not valid on an empty list. What
        // is checked is that the last change has no mark.
        EXPECT_FALSE(list->child_count() == 0 || (*std::prev(list->end()))->has_attr(MapXml::complete));
        // What came before the failure must still be on the server: nothing is rolled back. Which
        // command shows it depends on the kind of the first change.
        if (adds_refused) {
            EXPECT_NE(front->command("modem show").find("First"), std::string::npos);
        } else {
            EXPECT_NE(map().find("first/4/0"), std::string::npos) << map();
        }
        EXPECT_EQ(map().find("never"), std::string::npos) << map();
        // In a locked row the list begins with the failed change, which has no mark, so this holds
        // for the other rows alone.
        if (!locked) {
            EXPECT_TRUE((*list->begin())->has_attr(MapXml::complete));
        }
    }
}

// An entry that cannot be read ends the run when its turn comes, and does not keep the entries
// before it from being applied. An unknown element gives 6, an entry of a known kind with bad
// content gives 7.
TEST_P(Changer, ListsItCannotReadEndCleanly)
{
    struct Row {
        const char* what;
        std::string change;
        uint4 outcome;
        std::string text;
    } rows[] = {
        {"an unknown element", "<delete-device device-name='north'/>", 6,
         "An invalid change element, 'delete-device', was specified."},
        {"a device without a name", "<add-device device-type='4' anchor='' anchor-type='2'/>", 7,
         "Failed to parse a change entry"},
        {"a type that is no number", "<add-device device-name='x' device-type='four' anchor='' anchor-type='2'/>", 7,
         "Failed to parse a change entry"},
        {"an unknown setting", "<set-device-settings device-name='north'><setting id='7'>1</setting>"
                               "</set-device-settings>",
         7, "Failed to parse a change entry"},
        {"a value that does not read", "<set-device-settings device-name='north'><setting id='10'>maybe</setting>"
                                       "</set-device-settings>",
         7, "Failed to parse a change entry"},
        {"a server setting without an id", "<set-harvex-settings><setting>1</setting></set-harvex-settings>", 7,
         "Failed to parse a change entry"},
    };
    // The server is not set up again between rows, so the names run from added1 upwards. A
    // repeated name would be refused as a duplicate, and the run would end before the entry under
    // test.
    int added = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ElementHandle list = change_list("<add-device device-name='added" + std::to_string(++added) +
                                     "' device-type='4' anchor='' anchor-type='2'/>" + row.change);
        std::vector<std::string> heard = apply(list);
        // The second entry is the unreadable one, and it is also the element the client must be
        // given.
        ElementHandle bad = *std::next(list->begin());
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), "complete " + std::to_string(row.outcome) + " " + changer_text(*bad));
        EXPECT_EQ((*list->begin())->get_attr_str(MapXml::complete), u"1");
        // The text for 6 names the element found, while 7 has one fixed text whatever was wrong in
        // the entry.
        EXPECT_EQ(changer_outcome_text(row.outcome, bad), row.text);
    }
}

// A setting refused by the server does not fail its change: the run goes on and ends with 1. The
// refusal is kept on the setting's element, where the outcome text finds it.
TEST_P(Changer, SettingsTheServerRefusesCountAsAppliedAndAreNamed)
{
    // Makes setting 11 of north read-only on the server, so that one of the two settings is
    // refused and the other taken.
    script({"setting north 11 00000001 ro"});
    ElementHandle list =
        change_list("<set-device-settings device-name='north'><setting id='11'>5</setting><setting id='2'>1</setting>"
                "</set-device-settings><add-device device-name='x' device-type='4' anchor='' anchor-type='2'/>");
    std::vector<std::string> heard = apply(list);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().substr(0, 11), "complete 1 ");
    // The device added by the following change is there, so the refusal did not stop the run.
    EXPECT_NE(map().find("x/4/0"), std::string::npos);
    ElementHandle settings = *list->begin();
    // The mark goes on the refused setting alone; setting 2 beside it stays unmarked.
    EXPECT_TRUE((*settings->begin())->has_attr(u"failed"));
    EXPECT_FALSE((*std::next(settings->begin()))->has_attr(u"failed"));
    // Outcome 1 yields a text here because the list holds failed settings, named as device and
    // identifier: "north: 11".
    EXPECT_EQ(changer_outcome_text(1, list), "Some settings were not applied: north: 11");
}

// Follows one changer through refused starts, a run under way, its end and a second start, then a
// client and a changer that go away during a run.
TEST_P(Changer, StartsAndTheRunsState)
{
    // Turns the exception into its message for comparison. Other exception types are not caught
    // and so fail the test.
    auto message_of = [](const std::function<void()>& start) {
        try {
            start();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    ChangerClient client;
    XmlNetworkMapChanger changer;
    // No changes are set yet either, so this also fixes the order of the checks: the client comes
    // before the list.
    EXPECT_EQ(message_of([&] { changer.start(nullptr, &owner); }), "Invalid client pointer");
    EXPECT_EQ(message_of([&] { changer.start(&client, &owner); }), "no changes specified");
    // Delays the answer to the add, so that the run is still under way when the second start and
    // the new list are tried. Both must be refused without disturbing it.
    script({"fault 106 delay 200"});
    changer.set_changes(change_list("<add-device device-name='x' device-type='4' anchor='' anchor-type='2'/>"));
    changer.start(&client, &owner);
    EXPECT_THROW(changer.start(&client, &owner), ClientBase::exc_invalid_state);
    EXPECT_THROW(changer.set_changes(change_list("")), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events.at(0), "change add-device");
    // The two refused calls left no trace: the first run ends as if they had not been made.
    EXPECT_EQ(client.events.at(1).substr(0, 11), "complete 1 ");
    // After its end the changer holds nothing and starts again.
    EXPECT_EQ(changer.get_changes(), nullptr);
    changer.set_changes(change_list(""));
    changer.start(&client, &owner);
    // The third event is the end of the empty list, which brings no change-complete.
    ASSERT_TRUE(await_events(client.events, 3));

    // A client gone before the end hears nothing; the changer finishes.
    auto gone = std::make_unique<ChangerClient>();
    // The client is destroyed while the changer still holds its run, so the end can be seen only
    // in the changer's state, which must come back to 0.
    changer.set_changes(change_list("<add-device device-name='y' device-type='4' anchor='' anchor-type='2'/>"));
    changer.start(gone.get(), &owner);
    gone.reset();
    ASSERT_TRUE(poll_until([&] { return changer.get_transaction_state() == 0; }, 30000));
    // Destroyed in the middle of a run, it closes what it opened.
    {
        // The block ends right after start(), so the destructor meets a run in progress. It uses
        // the living client, which would record a callback if one came.
        XmlNetworkMapChanger short_lived;
        short_lived.set_changes(change_list("<add-device device-name='z' device-type='4' anchor='' anchor-type='2'/>"));
        short_lived.start(&client, &owner);
    }
    nothing_more();
    // Two events from the first run and one from the empty list. Neither the run of the vanished
    // client nor the destroyed changer adds to them.
    EXPECT_EQ(client.events.size(), 3u);
    // The event numbers are the CRC-32 of their qualified names, so renaming an event changes its
    // number.
    Veyra::Testing::expect_zlib_crc32({
        {XmlNetworkMapChanger::event_change_complete, "Veyra::Harvex::XmlNetworkMapChanger::event_change_complete"},
        {XmlNetworkMapChanger::event_complete, "Veyra::Harvex::XmlNetworkMapChanger::event_complete"},
    });
}

// Goes through the outcomes, including 12 and 16, which have no text of their own and fall back to
// the one for 0.
TEST_P(Changer, OutcomeTexts)
{
    // The texts draw on these attributes: the name is quoted, device-type 6 becomes KV36T and
    // anchor-type 1 becomes as-child. With a null element the same places stay empty, as the last
    // row shows.
    ElementHandle add = changer_document("<add-device device-name='Logger1' device-type='6' anchor='x' anchor-type='1'/>");
    ElementHandle move = changer_document("<move-branch device-name='Logger1' anchor='x' anchor-type='1'/>");
    struct Row {
        uint4 outcome;
        ElementHandle element;
        const char* text;
    } const rows[] = {
        {0, add, "An unrecognized failure has occurred"},
        {1, change_list(""), "An unrecognized failure has occurred"},
        {2, add, "Invalid logon information supplied to the server"},
        {3, add, "Communication with the server has been lost"},
        {4, add, "Attempted to use an unsupported transaction"},
        {5, add, "The Harvex account does not have enough access"},
        {8, add, "An invalid device name, 'Logger1', (duplicate or containing invalid characters) was specified"},
        {9, move, "The device, 'Logger1', cannot be attached as-child."},
        {10, add, "The device type specified for 'Logger1', KV36T is not supported by the server."},
        {11, add, "The network map has been locked by another client"},
        {12, add, "An unrecognized failure has occurred"},
        {13, add, "A modem type name was invalid."},
        {14, add, "Attempted to change the modem strings for a default modem."},
        {15, add, "The reset or init strings for a modem contained invalid characters."},
        {16, add, "An unrecognized failure has occurred"},
        {9, ElementHandle(), "The device, '', cannot be attached ."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(changer_outcome_text(row.outcome, row.element), row.text) << row.outcome;
}

// Checks the HTML made from a list before it is applied, with escaping and masking; no server
// takes part in the description.
TEST_P(Changer, TheDescriptionOfAList)
{
    // Formats the children without the body tag around them, so an empty list gives an empty
    // string.
    auto describe = [](const std::string& content) {
        Tev::Html::Tag document("body");
        XmlNetworkMapChanger::describe_changes(document, change_list(content));
        std::ostringstream out;
        document.format_children(out);
        return out.str();
    };
    EXPECT_EQ(describe(""), "");
    // Covers the gaps as well: type 999 has no name and leaves two spaces in a row, and an empty
    // anchor leaves the end of its line blank. The unknown element closes the list to show that it
    // does not make the description throw.
    std::string const page = describe(
        "<add-device device-name='Log&lt;1&gt;' device-type='6' anchor='' anchor-type='2'/>"
        "<add-device device-name='b' device-type='999' anchor='a&amp;b' anchor-type='1'/>"
        "<move-branch device-name='c' anchor='d' anchor-type='0'/>"
        "<set-device-settings device-name='e'><setting id='6'>pass</setting><setting id='43'>&lt;b&gt;</setting>"
        "<setting id='6'></setting><setting id='9999'>v</setting></set-device-settings>"
        "<set-harvex-settings><setting id='68'>Secret</setting></set-harvex-settings>"
        "<add-modem-type name='M&amp;' reset='AT&lt;' init='\"x\"'/>"
        "<change-modem-type name='N' reset='' init=''/>"
        "<something-else/>");
    // Fragments are searched for instead of comparing the page whole. The line breaks inside them
    // are the writer's and must match, since nothing strips them here. Masked values show one star
    // a character, so 'pass' gives four, but an empty one still gives one.
    for (const char* expected : {
             "<font color=\"green\">Add device, Log&lt;1&gt;, of type KV36T  </font>",
             "<font color=\"green\">Add device, b, of type  as-child a&amp;b</font>",
             "<font color=\"red\">Move device, c, before d</font>",
             "<font color=\"blue\">Change settings for device e</font>\n<blockquote><table border=\"1\">\n"
             "<tr><th><b>Identifier</b></th><th><b>Value</b></th></tr>\n",
             "<td><tt>****</tt>",
             "<td><tt>&lt;b&gt;</tt>",
             "<td><tt>*</tt>",
             "<tr><td></td><td><tt>v</tt></td></tr>",
             "<font color=\"blue\">Change server settings</font>",
             "<td><tt>******</tt>",
             "<font color=\"green\">Add custom modem, \"M&amp;\", with reset, \"AT&lt;\", and init, "
             "\"&quot;x&quot;\".</font>",
             "<font color=\"blue\">Change custom modem, \"N\", with reset, \"\", and init, \"\".</font>",
         })
        EXPECT_NE(page.find(expected), std::string::npos) << expected << "\n" << page;
    // The stars above do not prove that the value is absent elsewhere, so the plain values are
    // searched for too.
    EXPECT_EQ(page.find(">pass<"), std::string::npos) << page;
    EXPECT_EQ(page.find("Secret"), std::string::npos);
    EXPECT_NE(page.find("<ol>"), std::string::npos) << page;
}
