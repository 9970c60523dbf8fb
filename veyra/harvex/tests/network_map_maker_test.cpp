// The network-map maker against the stand-in server, over TCP and in process:
// whole documents compared as trees with golden ones, the nesting rule
// checked against a reference on random depth sequences (notices pushed by
// hand), collect areas with and without the option, settings that cannot be
// read, changes made on the server while it reads, and every failure.
#include "veyra/harvex/network_map_maker.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Veyra::Harvex;
using Veyra::ClientBase;
using Veyra::Testing::Heard;
using Veyra::Testing::outcome_text;
using Veyra::Testing::u4_hex;
using Veyra::Testing::wide_hex;
using Element = Tev::Xml::Element;
using ElementHandle = Tev::SharedPtr<Tev::Xml::Element>;

namespace {

using Lines = std::vector<std::string>;

class MakerClient : public XmlNetworkMapMakerClient, public Heard {
public:
    void on_complete(XmlNetworkMapMaker* maker, uint4 outcome, const ElementHandle& network_map) override
    {
        add("complete " + std::to_string(outcome));
        document = network_map;
        state_in_callback = maker->get_transaction_state();
    }
    ElementHandle document;
    uint4 state_in_callback = 99;
};

std::string document_text(Element& root)
{
    std::ostringstream out;
    MapXml::write_document(out, root);
    return out.str();
}

ElementHandle parsed(const std::string& text)
{
    std::istringstream in(text);
    return MapXml::read_document(in);
}

// The server's own setting the stand-in always has (its clock).
const std::string clock_setting = "<settings><setting id=\"9\">local-not-corrected</setting></settings>";

class Maker : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_owner(); }

    // Reads the server; the client has heard once when it returns.
    void read(MakerClient& client, bool collect_areas = false)
    {
        XmlNetworkMapMaker maker;
        maker.set_read_collect_areas(collect_areas);
        maker.start(&client, &owner);
        ASSERT_TRUE(await_only_events(client.events, 1));
        ASSERT_EQ(client.events.size(), 1u);
        EXPECT_EQ(client.state_in_callback, 0u) << "finished before the client hears";
    }

    void expect_document(const ElementHandle& document, const std::string& golden)
    {
        ASSERT_FALSE(document.is_null());
        ElementHandle expected = parsed(golden);
        EXPECT_TRUE(document->equals_exact(*expected)) << "got:\n"
                                                       << document_text(*document) << "\nexpected:\n"
                                                       << document_text(*expected);
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, Maker, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

// What the document says of its devices: "name<parent" in document order
// (the root's devices under "-"), each followed by its settings' ids.
void walk_devices(Element& element, const std::string& parent, Lines& out)
{
    for (const ElementHandle& child : element) {
        if (child->get_name().compare(MapXml::device) != 0)
            continue;
        std::string const name = child->get_attr_str(MapXml::name).to_utf8().c_str();
        out.push_back(name + "<" + parent);
        walk_devices(*child, name, out);
    }
}

} // namespace

TEST_P(Maker, AServerWithoutDevicesGivesTheModemTypesAndItsOwnSettings)
{
    script({"modem add Field%20Modem ATZ AT&F", "modem add Hayes ATZ0 ATE0 builtin"});
    MakerClient client;
    read(client);
    EXPECT_EQ(client.events, Lines{"complete 1"});
    expect_document(client.document, "<network-map><custom-modem-types>"
                                     "<custom-modem name=\"Field Modem\" reset=\"ATZ\" init=\"AT&amp;F\"/>"
                                     "</custom-modem-types>" +
                                         clock_setting + "</network-map>");
}

TEST_P(Maker, DevicesNestWithTheirSettingsAfterTheirChildren)
{
    script({"map add north 1", "map add radio 3 north", "map add logger 6 radio", "map add south 77",
            "setting north 2 0000000c", "setting north 10 01", "setting logger 6 00000004613c6226",
            "modem reject-list"});
    MakerClient client;
    read(client);
    EXPECT_EQ(client.events, Lines{"complete 1"});
    expect_document(client.document,
                    "<network-map><custom-modem-types/>" + clock_setting +
                        "<device name=\"north\" type=\"1\" indent=\"0\" id=\"1\">"
                        "<device name=\"radio\" type=\"3\" indent=\"1\" id=\"2\">"
                        "<device name=\"logger\" type=\"6\" indent=\"2\" id=\"3\">"
                        "<settings><setting id=\"6\">a&lt;b&amp;</setting></settings></device>"
                        "<settings/></device>"
                        "<settings><setting id=\"2\">12</setting><setting id=\"10\">1</setting></settings></device>"
                        "<device name=\"south\" type=\"77\" indent=\"0\" id=\"4\"><settings/></device>"
                        "</network-map>");
    // The text with "<" and "&" comes back unchanged from the written document.
    ElementHandle again = parsed(document_text(*client.document));
    ElementHandle setting = again->find_elem_if(
        [](const ElementHandle& e) {
            return e->get_name().compare(MapXml::setting) == 0 && e->get_attr_uint4(u"id") == 6;
        },
        true);
    ASSERT_FALSE(setting.is_null());
    EXPECT_EQ(std::string(setting->get_cdata().to_utf8().c_str()), "a<b&");
}

TEST_P(Maker, EachDeviceIsAttachedOverTheMappersSessionWithoutALogOnOfItsOwn)
{
    script({"map add north 1", "map add radio 3 north", "map add south 2", "setting radio 2 0000000c"});
    std::size_t const before = log().size();
    MakerClient client;
    read(client);
    ASSERT_EQ(client.events, Lines{"complete 1"});
    // The session of a log line "in SESSION TYPE ...".
    auto session_of = [](const std::string& line) { return line.substr(3, line.find(' ', 3) - 3); };
    std::vector<std::string> const advise = log_lines("in ", before);
    std::string mapper_session;
    std::size_t shares = 0;
    std::size_t attaches = 0;
    // One device at a time: a device's session is closed before the next
    // device is attached, and its settings are asked for on it.
    std::set<std::string> open_devices;
    for (const std::string& line : advise) {
        std::istringstream words(line);
        std::string direction, session, type, body;
        words >> direction >> session >> type >> body;
        if (type == "104")
            mapper_session = session;
        shares += type == "127";
        if (type == "114") {
            ++attaches;
            EXPECT_EQ(session_of(line), mapper_session) << line;
            EXPECT_TRUE(open_devices.empty()) << line;
            ASSERT_GE(body.size(), 8u) << line;
            open_devices.insert(std::to_string(std::stoul(body.substr(body.size() - 8), nullptr, 16)));
        }
        if (type == "304") {
            EXPECT_EQ(open_devices.count(session), 1u) << line;
        }
        if (type == "2")
            open_devices.erase(session);
    }
    EXPECT_TRUE(open_devices.empty());
    EXPECT_FALSE(mapper_session.empty());
    EXPECT_EQ(attaches, 3u);
    // The maker's, the lister's, the server settings' and the mapper's: none a device.
    EXPECT_EQ(shares, 4u);
    expect_document(client.document,
                    "<network-map><custom-modem-types/>" + clock_setting +
                        "<device name=\"north\" type=\"1\" indent=\"0\" id=\"1\">"
                        "<device name=\"radio\" type=\"3\" indent=\"1\" id=\"2\">"
                        "<settings><setting id=\"2\">12</setting></settings></device><settings/></device>"
                        "<device name=\"south\" type=\"2\" indent=\"0\" id=\"3\"><settings/></device>"
                        "</network-map>");
}

TEST_P(Maker, TheParentIsTheNearestEarlierShallowerDeviceForAnyDepths)
{
    std::mt19937 random(85);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        start_owner();
        std::size_t const count = 1 + random() % 14;
        std::vector<uint4> depths;
        std::vector<std::string> names;
        std::string notice = u4_hex(7) + u4_hex(1) + u4_hex(uint4(count));
        for (std::size_t i = 0; i < count; ++i) {
            // Depths repeat, jump and fall; all bits set must compare unsigned.
            depths.push_back(random() % 9 == 0 ? 0xFFFFFFFFu : uint4(random() % 5));
            names.push_back("d" + std::string(1, char('a' + i)));
            script({"device " + names[i]});
            notice += u4_hex(3) + u4_hex(uint4(i + 1)) + wide_hex(std::u16string(names[i].begin(), names[i].end())) +
                      u4_hex(depths[i]);
        }
        // The reference: the nearest earlier device of a smaller depth, else
        // the root; children in the notice's order; walked depth first.
        std::vector<std::vector<std::size_t>> children(count + 1);   // count: the root
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t parent = count;
            for (std::size_t j = i; j-- > 0;) {
                if (depths[j] < depths[i]) {
                    parent = j;
                    break;
                }
            }
            children[parent].push_back(i);
        }
        Lines expected;
        std::function<void(std::size_t, const std::string&)> walk = [&](std::size_t at, const std::string& name) {
            for (std::size_t child : children[at]) {
                expected.push_back(names[child] + "<" + name);
                walk(child, names[child]);
            }
        };
        walk(count, "-");

        script({"fault 104 drop"});
        MakerClient client;
        XmlNetworkMapMaker maker;
        std::size_t before = log().size();
        maker.start(&client, &owner);
        uint4 session = 0;
        ASSERT_TRUE(poll_until(
            [&] {
                for (const std::string& line : log_lines("in ", before)) {
                    std::istringstream words(line);
                    std::string direction, type;
                    words >> direction >> session >> type;
                    if (type == "104")
                        return true;
                }
                return false;
            },
            30000));
        script({"send " + std::to_string(session) + " 105 " + notice});
        ASSERT_TRUE(await_events(client.events, 1));
        ASSERT_EQ(client.events, Lines{"complete 1"});
        Lines got;
        walk_devices(*client.document, "-", got);
        EXPECT_EQ(got, expected);
    }
}

TEST_P(Maker, CollectAreasOnlyForLoggersWithTheOptionAndOnlyPersistenceOneAndTwo)
{
    script({"map add site 9", "map add logger 6 site", "area logger Public 1 20", "area logger Hourly 2 20",
            "area logger Scratch 3 20", "area site Ignored 1 20", "area-setting logger Public 2 01",
            "area-setting logger Public 4 00000001", "area-setting logger Hourly 13 0000000a", "modem reject-list"});
    std::string const site_open = "<network-map><custom-modem-types/>" + clock_setting +
                                  "<device name=\"site\" type=\"9\" indent=\"0\" id=\"1\">"
                                  "<device name=\"logger\" type=\"6\" indent=\"1\" id=\"2\"><settings/>";
    std::string const close = "</device><settings/></device></network-map>";
    {
        SCOPED_TRACE("option on");
        MakerClient client;
        read(client, true);
        EXPECT_EQ(client.events, Lines{"complete 1"});
        expect_document(client.document, site_open +
                                             "<collect-areas>"
                                             "<collect-area name=\"Public\" persistence=\"1\"><settings>"
                                             "<setting id=\"2\">1</setting></settings></collect-area>"
                                             "<collect-area name=\"Hourly\" persistence=\"2\"><settings>"
                                             "<setting id=\"13\">10</setting></settings></collect-area>"
                                             "</collect-areas>" +
                                             close);
    }
    {
        SCOPED_TRACE("option off");
        MakerClient client;
        read(client, false);
        expect_document(client.document, site_open + close);
    }
    {
        SCOPED_TRACE("a logger whose areas are all left out");
        script({"drop-area logger Public", "drop-area logger Hourly"});
        MakerClient client;
        read(client, true);
        expect_document(client.document, site_open + "<collect-areas/>" + close);
    }
}

TEST_P(Maker, SettingsThatCannotBeReadAreLeftOut)
{
    // 200 is no device setting; 2 is four bytes, not two; 10 is fine.
    script({"map add box 99", "setting-raw box 200 0102", "setting-raw box 2 0001", "setting box 10 01",
            "modem reject-list"});
    MakerClient client;
    read(client);
    EXPECT_EQ(client.events, Lines{"complete 1"});
    expect_document(client.document, "<network-map><custom-modem-types/>" + clock_setting +
                                         "<device name=\"box\" type=\"99\" indent=\"0\" id=\"1\"><settings>"
                                         "<setting id=\"10\">1</setting></settings></device></network-map>");
}

TEST_P(Maker, ChangesOnTheServerWhileItReadsAreNotTaken)
{
    script({"map add first 1", "map add second 1", "modem reject-list", "fault 304 delay 300"});
    MakerClient client;
    XmlNetworkMapMaker maker;
    std::size_t before = log().size();
    maker.start(&client, &owner);
    ASSERT_FALSE(await_bodies("in", 304, before).empty());
    // A device added, a server setting and a device setting changed, after
    // the steps that read them.
    script({"map add late 1", "server-setting 9 00000002", "setting first 10 01"});
    ASSERT_TRUE(await_events(client.events, 1));
    ElementHandle const document = client.document;
    std::string const text = document_text(*document);
    // The first device's list was asked for before the change, the second's
    // after it; either way the document is as the steps found it.
    EXPECT_EQ(text.find("late"), std::string::npos) << text;
    std::size_t const clock = text.find("<setting id=\"9\">local-not-corrected</setting>");
    EXPECT_NE(clock, std::string::npos) << text;
    EXPECT_EQ(text.find("<setting id=\"9\">", clock + 1), std::string::npos) << text;
    // Nothing changes it after it was handed out.
    script({"server-setting 9 00000003", "setting second 10 00"});
    nothing_more();
    EXPECT_EQ(document_text(*document), text);
}

TEST_P(Maker, EveryFailureGivesItsOutcomeAndNoDocument)
{
    struct Row {
        const char* what;
        Lines script;
        bool collect_areas;
        uint4 outcome;
        std::string text;
    } rows[] = {
        {"a device's settings refused",
         {"map add a 1", "map add b 1", "fault 304 reject 1"},
         false,
         0,
         "An unrecognized failure has occurred"},
        {"the server's settings refused", {"fault 101 reject 1"}, false, 0, "An unrecognized failure has occurred"},
        {"the map refused", {"fault 104 reject 1"}, false, 4, "Attempted to use an unsupported transaction"},
        {"no access to the map", {"fault 104 reject 4"}, false, 5, "The Harvex account does not have enough access"},
        {"the session lost with the map",
         {"fault 104 close 2"},
         false,
         3,
         "Communication with the server has been lost"},
        {"the collect areas refused",
         {"map add l 6", "fault 314 outcome 2"},
         true,
         0,
         "An unrecognized failure has occurred"},
        {"an area's settings stopped",
         {"map add l 6", "area l Public 1 20", "fault 319 reject 1"},
         true,
         0,
         "An unrecognized failure has occurred"},
        {"a device the server cannot open",
         {"map add ghost 1", "fault 114 outcome 0"},
         false,
         0,
         "An unrecognized failure has occurred"},
        // Refused on the mapper's session, which the device is attached over.
        {"a device's attach refused",
         {"map add a 1", "fault 114 reject 1"},
         false,
         0,
         "An unrecognized failure has occurred"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_owner();
        script(row.script);
        MakerClient client;
        read(client, row.collect_areas);
        EXPECT_EQ(client.events, Lines{"complete " + std::to_string(row.outcome)});
        EXPECT_TRUE(client.document.is_null());
        EXPECT_EQ(outcome_text<XmlNetworkMapMaker>(row.outcome), row.text);
    }
}

TEST_P(Maker, ALogOnRefusedIsOutcomeTwo)
{
    Veyra::Testing::ServerSetup setup;
    setup.accounts = {"Admin:Secret"};
    start_owner(setup);
    MakerClient client;
    XmlNetworkMapMaker maker;
    maker.set_logon_name(u"Admin");
    maker.set_logon_password(u"Wrong");
    maker.start(&client, new_router());
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, Lines{"complete 2"});
    EXPECT_TRUE(client.document.is_null());
}

TEST(MakerOutcomes, TextsOfEveryOutcome)
{
    struct Row {
        uint4 outcome;
        const char* text;
    } rows[] = {
        {0, "An unrecognized failure has occurred"},
        {1, "An unrecognized failure has occurred"},
        {2, "Invalid logon information supplied to the server"},
        {3, "Communication with the server has been lost"},
        {4, "Attempted to use an unsupported transaction"},
        {5, "The Harvex account does not have enough access"},
        {6, "An unrecognized failure has occurred"},
        {0xFFFFFFFF, "An unrecognized failure has occurred"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(outcome_text<XmlNetworkMapMaker>(row.outcome), row.text) << row.outcome;
}

TEST_P(Maker, StartsAndTheOptionAreRefusedOutsideStandby)
{
    MakerClient client;
    XmlNetworkMapMaker maker;
    auto* gone = new MakerClient;
    delete gone;
    try {
        maker.start(gone, &owner);
        FAIL() << "a dead client was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid client pointer");
    }
    maker.start(&client, &owner);
    EXPECT_THROW(maker.start(&client, &owner), ClientBase::exc_invalid_state);
    EXPECT_THROW(maker.set_read_collect_areas(true), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, Lines{"complete 1"});
}

TEST_P(Maker, GoneBeforeTheEndHearsNothingAndLeavesNothingOpen)
{
    script({"map add a 1", "map add b 1", "fault 304 delay 200"});
    {
        SCOPED_TRACE("the client gone");
        MakerClient* client = new MakerClient;
        XmlNetworkMapMaker maker;
        maker.start(client, &owner);
        delete client;
        EXPECT_TRUE(poll_until([&] { return maker.get_transaction_state() == 0u; }, 30000)) << "the maker went on";
        EXPECT_EQ(maker.get_transaction_state(), 0u);
    }
    {
        SCOPED_TRACE("the maker gone");
        MakerClient client;
        std::size_t before = log().size();
        {
            XmlNetworkMapMaker maker;
            maker.start(&client, &owner);
            ASSERT_FALSE(await_bodies("in", 304, before).empty());
        }
        nothing_more();
        EXPECT_TRUE(client.events.empty());
    }
}
