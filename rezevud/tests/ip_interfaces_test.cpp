/*
 * Checks the Wi-Fi, cellular and PPP interfaces of a logger host, along with the choice lists and
 * rules of the Wi-Fi and cellular pages. The usual path sets values on one host, writes them to an
 * XML element, reads that into a fresh host and compares. Two stored forms are told apart
 * throughout: the plan form from write_xml hides passwords, while the snapshot form from
 * write_properties holds them in clear. The kinds also differ in what a missing child or attribute
 * does when read, which may keep old values, clear them or fail, and the tests pin this down for
 * each.
 */
#include "foundation/protected_text.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/layer_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace Xml = Tev::Xml;

// Gives a missing attribute a text of its own, so that a check against "" passes only when the
// attribute is there and empty.
std::string attr(const Xml::Element& element, const char16_t* name)
{
    return element.has_attr(name) ? text_of(attribute_text(element, name)) : "(absent)";
}

// The host belongs to no model. Callers have to keep the returned pointer for as long as they use
// a reference to one of its interfaces.
SharedPtr<TestHost> logger()
{
    return SharedPtr<TestHost>(new TestHost(host_logger_type, 1));
}

// ---- Wi-Fi ----

TEST(WifiInterface, ANewInterfaceWritesItsDefaultsAndReadsThemBack)
{
    auto host = logger();
    WifiInterface& wifi = *host->wifi();
    Xml::Element element(u"interface");
    wifi.write_xml(element);
    const Xml::Element& child = *element.find_elem(StrUni(u"wifi"));
    EXPECT_EQ(attr(child, u"configuration"), "0");
    EXPECT_EQ(attr(child, u"ssid"), "");
    EXPECT_EQ(attr(child, u"password"), "") << "the protected form of empty text";
    EXPECT_EQ(attr(child, u"eap-user"), "");
    EXPECT_EQ(attr(child, u"eap-password"), "");
    EXPECT_EQ(attr(child, u"eap-method"), "0");
    EXPECT_EQ(attr(element, u"name"), "Wifi");

    auto other = logger();
    // Values other than the defaults are set first, so the read has to overwrite them to pass. An
    // eap-user that is present but empty counts as stored and clears "someone".
    other->wifi()->set_configuration(2);
    other->wifi()->set_eap_user("someone");
    other->wifi()->read_xml(element);
    EXPECT_EQ(other->wifi()->get_configuration(), 0);
    EXPECT_EQ(text_of(other->wifi()->get_eap_user()), "");
}

TEST(WifiInterface, ValuesSurviveAWriteAndARead)
{
    struct Case {
        const char* ssid;
        const char* password;
        int4 configuration;
        int4 method;
    } cases[] = {
        {"Caf\xc3\xa9", "p\xc3\xa4ss phrase", 2, 1},
        // Nothing chosen on the page: -1, stored as 4294967295.
        {"Field", "", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ssid);
        auto host = logger();
        WifiInterface& wifi = *host->wifi();
        wifi.set_ssid(c.ssid);
        wifi.set_password(c.password);
        wifi.set_configuration(c.configuration);
        wifi.set_eap_method(c.method);
        wifi.set_eap_password("eap secret");
        Xml::Element element(u"interface");
        wifi.write_xml(element);
        std::string written = element_text(element);
        // The attribute is unsigned, so -1 is written as 2 to the power 32 less 1, and reading has
        // to bring it back to -1 and not to a large number.
        if (c.configuration == -1) {
            EXPECT_NE(written.find("configuration=\"4294967295\""), std::string::npos) << written;
            EXPECT_NE(written.find("eap-method=\"4294967295\""), std::string::npos) << written;
        }
        EXPECT_EQ(written.find("eap secret"), std::string::npos) << "never in clear";
        auto read = logger();
        // Reads from the text and not from the element in memory, so the letters beyond ASCII and
        // the protected passwords also go through the parser.
        read->wifi()->read_xml(*element_from_text(written));
        EXPECT_EQ(text_of(read->wifi()->get_ssid()), c.ssid);
        EXPECT_EQ(text_of(read->wifi()->get_password()), c.password);
        EXPECT_EQ(read->wifi()->get_configuration(), c.configuration);
        EXPECT_EQ(read->wifi()->get_eap_method(), c.method);
        EXPECT_EQ(text_of(read->wifi()->get_eap_password()), "eap secret");
    }
}

TEST(WifiInterface, MissingPartsKeepTheirValuesAndRequiredOnesFail)
{
    // Builds a new host for each row with values unlike the defaults, so a kept value can be told
    // from a reset one and no row sees what an earlier one read.
    auto prepared = [] {
        auto host = logger();
        WifiInterface& wifi = *host->wifi();
        wifi.set_configuration(2);
        wifi.set_ssid("kept");
        wifi.set_eap_user("user");
        wifi.set_eap_method(1);
        return host;
    };
    // The expected values hold after a failed read as well. The fourth row has a readable
    // configuration of 0, yet the host still has 2 afterwards, so nothing may be stored before all
    // that is required has been read. In the second row the password is absent too, and that is no
    // failure.
    struct Case {
        const char* element;
        bool fails;
        int4 configuration;
        const char* ssid;
        const char* eap_user;
        int4 method;
    } cases[] = {
        {"<interface/>", false, 2, "kept", "user", 1},
        // Without "eap-user" the EAP values stay, whatever else is there.
        {"<interface><wifi configuration=\"0\" ssid=\"new\" eap-password=\"x\" eap-method=\"0\"/></interface>", false,
         0, "new", "user", 1},
        {"<interface><wifi ssid=\"new\"/></interface>", true, 2, "kept", "user", 1},
        {"<interface><wifi configuration=\"0\" eap-user=\"u2\"/></interface>", true, 2, "kept", "user", 1},
        {"<interface><wifi configuration=\"x\"/></interface>", true, 2, "kept", "user", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        auto host = prepared();
        auto element = element_from_text(c.element);
        if (c.fails)
            EXPECT_THROW(host->wifi()->read_xml(*element), std::exception);
        else
            host->wifi()->read_xml(*element);
        EXPECT_EQ(host->wifi()->get_configuration(), c.configuration);
        EXPECT_EQ(text_of(host->wifi()->get_ssid()), c.ssid);
        EXPECT_EQ(text_of(host->wifi()->get_eap_user()), c.eap_user);
        EXPECT_EQ(host->wifi()->get_eap_method(), c.method);
    }
}

TEST(WifiInterface, TheUndoSnapshotIsReadFromItsFirstWifiChild)
{
    Model model;
    TestHost& host = add_host_station(model, host_logger_type, "Station1");
    WifiInterface& wifi = *host.wifi();
    wifi.set_ssid("Field");
    wifi.set_password("pw");
    Xml::Element snapshot(u"properties");
    // Writes two children that are both called wifi, so their order is what tells them apart.
    wifi.write_properties(snapshot);
    std::vector<std::string> children;
    for (const auto& child : snapshot)
        children.push_back(text_of(child->get_name().to_utf8()));
    EXPECT_EQ(children, (std::vector<std::string>{"wifi", "wifi"}));
    // The iterator points to a shared pointer, so the first star yields the pointer and the second
    // the element.
    EXPECT_EQ(attr(**snapshot.begin(), u"password"), "pw") << "the snapshot's own values are in clear";
    // An edit of the first child is what reading takes.
    (*snapshot.begin())->set_attr_str("Office", u"ssid");
    (*snapshot.begin())->set_attr_uint4(2, u"configuration");
    wifi.read_properties(snapshot);
    EXPECT_EQ(text_of(wifi.get_ssid()), "Office");
    EXPECT_EQ(wifi.get_configuration(), 2);
    EXPECT_EQ(text_of(wifi.get_password()), "pw");
    Xml::Element without(u"properties");
    // A snapshot has to hold the wifi child, whereas read_xml accepts an element without one and
    // leaves the values alone.
    EXPECT_THROW(wifi.read_properties(without), std::exception);
}

TEST(WifiPageRules, ChoicesEnablingAndChecks)
{
    auto values = [](const ChoiceItems& items) {
        std::vector<std::string> out;
        for (const auto& item : items)
            out.push_back(text_of(item.text) + "=" + std::to_string(item.value));
        return out;
    };
    // Positions and values differ: with no ad-hoc mode in the list, "Create a Network" is at
    // position 1 but has the value 2. Code must save the item's value, never its position.
    EXPECT_EQ(values(wifi_configuration_choices(false)),
              (std::vector<std::string>{"Join an Existing Network=0", "Create a Network=2"}));
    EXPECT_EQ(values(wifi_configuration_choices(true)).size(), 3u);
    EXPECT_EQ(values(wifi_eap_method_choices()), (std::vector<std::string>{"PEAP=0", "TTLS=1"}));
    // A stored ad-hoc mode on a device without it shows no selection.
    EXPECT_EQ(find_choice(wifi_configuration_choices(false), 1), -1);
    EXPECT_TRUE(wifi_eap_enabled(0));
    EXPECT_FALSE(wifi_eap_enabled(2));
    // With nothing selected the EAP fields stay enabled, the same as for joining a network.
    EXPECT_TRUE(wifi_eap_enabled(-1));
    auto host = logger();
    IpEntries entries{0xC0A8010A, 0, 0, ""};
    EXPECT_TRUE(wifi_page_messages(*host->wifi(), entries).empty()) << "a mask of 0 gives no message here";
}

TEST(WifiPageRules, AnSsidLongerThanTheDeviceTakesIsCutBeforeAWholeCharacter)
{
    const std::string two_byte = "\xc3\xa9";
    std::string fifteen_letters;
    // Fifteen letters of two bytes make 30 bytes, which puts the next letters right at the limit
    // of 32.
    for (int i = 0; i < 15; ++i)
        fifteen_letters += two_byte;
    // The limit counts bytes, not letters. One "a" and 30 bytes make 31, and the next two-byte
    // letter would end at 33, so it is dropped whole and 31 bytes remain. With "ab" in front the
    // text is exactly 32 bytes long and the three-byte letter after it goes.
    struct SsidFitCase {
        std::string given;
        std::string kept;
    } cases[] = {
        {"", ""},
        {std::string(32, 'n'), std::string(32, 'n')},
        {std::string(33, 'n'), std::string(32, 'n')},
        {"a" + fifteen_letters + two_byte, "a" + fifteen_letters},   // 33 bytes: the last letter would split
        {fifteen_letters + two_byte + "x", fifteen_letters + two_byte},   // 33 bytes, 32 whole
        {"ab" + fifteen_letters + "\xe2\x82\xac", "ab" + fifteen_letters},   // a 3-byte letter at 32
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(text_of(wifi_ssid_fitted(Tev::StrAsc(c.given.c_str(), uint4(c.given.size())))), c.kept);
    }
}

// ---- the cellular module ----

TEST(Gx800Interface, ANewInterfaceWritesItsScheduleAndReadsItBack)
{
    auto host = logger();
    Gx800Interface& cell = *host->cell();
    Xml::Element element(u"interface");
    cell.write_xml(element);
    EXPECT_EQ(element_text(*element.find_elem(StrUni(u"cell"))),
              "<cell apn=\"\" on-duration=\"60\" power-on-time=\"1440\" ppp-password=\"\" ppp-user-name=\"\" "
              "repeat-cycle=\"1441\" />");
    cell.set_apn("internet");
    cell.set_power_on_time(375);
    cell.set_ppp_password("cell secret");
    // A new element is used so that the search for the password and the read below see only what
    // the second write produced.
    Xml::Element changed(u"interface");
    cell.write_xml(changed);
    EXPECT_EQ(element_text(changed).find("cell secret"), std::string::npos);
    auto read = logger();
    read->cell()->read_xml(changed);
    EXPECT_EQ(text_of(read->cell()->get_apn()), "internet");
    EXPECT_EQ(read->cell()->get_power_on_time(), 375);
    EXPECT_EQ(text_of(read->cell()->get_ppp_password()), "cell secret");
}

TEST(Gx800Interface, AnElementWithoutItsScheduleFailsAndChangesNothing)
{
    // The first text has no cell child, which fails here although the Wi-Fi and PPP interfaces
    // accept the same gap. The second lacks power-on-time, and the third has all three schedule
    // values but a power-on-time of 70000.
    for (const char* text : {"<interface address=\"10.0.0.1\"/>",
                             "<interface address=\"10.0.0.1\"><cell apn=\"a\" on-duration=\"60\" "
                             "repeat-cycle=\"0\"/></interface>",
                             "<interface address=\"10.0.0.1\"><cell power-on-time=\"70000\" on-duration=\"60\" "
                             "repeat-cycle=\"0\"/></interface>"}) {
        SCOPED_TRACE(text);
        auto host = logger();
        EXPECT_THROW(host->cell()->read_xml(*element_from_text(text)), std::exception);
        // The address stands on the outer element and is readable, so it must not be taken over
        // before the schedule has been read.
        EXPECT_EQ(text_of(host->cell()->get_address()), "");
        EXPECT_EQ(host->cell()->get_repeat_cycle(), 1441);
    }
}

TEST(Gx800PageRules, TheChoiceListsAndWhatTheySave)
{
    ChoiceItems starts = gx800_start_times();
    // "Always On" and four quarter hours for each of 24 hours make 97. The values are minutes
    // after midnight: 23:45 is 23 * 60 + 45 = 1425, and 1440 is free to mean always on because a
    // day's last minute is 1439.
    ASSERT_EQ(starts.size(), 97u);
    EXPECT_EQ(text_of(starts[0].text), "Always On");
    EXPECT_EQ(starts[0].value, 1440);
    EXPECT_EQ(text_of(starts[1].text), "00:00");
    EXPECT_EQ(text_of(starts.back().text), "23:45");
    EXPECT_EQ(starts.back().value, 1425);
    int4 quarter_past_six = find_choice(starts, 375);
    // find_choice returns -1 when it finds nothing, and cast to std::size_t that would index far
    // outside the list.
    ASSERT_GE(quarter_past_six, 0);
    EXPECT_EQ(text_of(starts[std::size_t(quarter_past_six)].text), "06:15");
    EXPECT_TRUE(gx800_enabling(375));
    EXPECT_FALSE(gx800_enabling(1440));

    ChoiceItems durations = gx800_on_durations();
    ASSERT_EQ(durations.size(), 29u);
    EXPECT_EQ(text_of(durations[0].text), "10 Minutes");
    EXPECT_EQ(text_of(durations[8].text), "1 Hours");
    EXPECT_EQ(durations[8].value, 60);
    EXPECT_EQ(text_of(durations.back().text), "23 Hours 59 Minutes");
    EXPECT_EQ(durations.back().value, 1439);

    ChoiceItems cycles = gx800_repeat_cycles();
    // The first and last items are special, 1441 at position 0 and 0 at position 15. Between them
    // the hours run two behind the position, so position 4 is every 2 hours and position 14 every
    // 12.
    ASSERT_EQ(cycles.size(), 16u);
    EXPECT_EQ(text_of(cycles[4].text), "Every 2 Hours");
    EXPECT_EQ(text_of(cycles[14].text), "Every 12 Hours");
    EXPECT_EQ(find_choice(cycles, 1441), 0);
    EXPECT_EQ(find_choice(cycles, 0), 15) << "the last Disabled";
    EXPECT_EQ(text_of(cycles[15].text), "Disabled");

    // A stored value no item carries shows no selection and is saved unchanged.
    EXPECT_EQ(find_choice(durations, 50), -1);
    EXPECT_EQ(gx800_saved_value(-1, 50), 50);
    // Only -1 means that nothing is selected. A chosen 0 is a real value and must replace the
    // stored 1441.
    EXPECT_EQ(gx800_saved_value(0, 1441), 0);
    EXPECT_EQ(gx800_saved_value(375, 1440), 375);

    EXPECT_EQ(gx800_messages("").size(), 1u);
    EXPECT_EQ(gx800_messages("")[0].id, 23u);
    EXPECT_EQ(text_of(gx800_messages("")[0].text), "The APN must be specified");
    EXPECT_TRUE(gx800_messages("internet").empty());
}

TEST(Gx800Interface, TheSnapshotHoldsTheCellularValuesOnly)
{
    Model model;
    TestHost& host = add_host_station(model, host_logger_type, "Station1");
    Gx800Interface& cell = *host.cell();
    cell.set_address("10.0.0.9");
    cell.set_ppp_password("pw");
    Xml::Element snapshot(u"properties");
    // The values go straight onto the snapshot element, with no cell child as in the plan form,
    // and the address set above is left out.
    cell.write_properties(snapshot);
    EXPECT_EQ(element_text(snapshot),
              "<properties apn=\"\" on-duration=\"60\" power-on-time=\"1440\" ppp-password=\"pw\" "
              "ppp-user-name=\"\" repeat-cycle=\"1441\" />");
    snapshot.set_attr_str("internet", u"apn");
    cell.read_properties(snapshot);
    EXPECT_EQ(text_of(cell.get_apn()), "internet");
    EXPECT_EQ(text_of(cell.get_address()), "10.0.0.9") << "the page edits no IP value";
}

// ---- PPP ----

TEST(PPPInterface, DefaultsAndReadingWithAndWithoutItsChild)
{
    // Without a PPP child the default response "CONNECT" stays. With a child, an absent response
    // is read as empty and does not fall back to the default.
    struct Case {
        const char* element;
        const char* user;
        const char* dial;
        const char* response;
    } cases[] = {
        {"<interface/>", "", "", "CONNECT"},
        {"<interface><PPP username=\"u\" dial=\"ATD1\"/></interface>", "u", "ATD1", ""},
        {"<interface><PPP username=\"u\" password=\"older plain\" dial=\"\" response=\"OK\"/></interface>", "u", "",
         "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        auto host = logger();
        PPPInterface& ppp = *host->ppp();
        ppp.read_xml(*element_from_text(c.element));
        EXPECT_EQ(text_of(ppp.get_user_name()), c.user);
        EXPECT_EQ(text_of(ppp.get_dial()), c.dial);
        EXPECT_EQ(text_of(ppp.get_response()), c.response);
        // Neither an absent password nor one stored as plain text counts as unreadable.
        EXPECT_FALSE(ppp.is_password_unreadable());
    }
    auto host = logger();
    host->ppp()->read_xml(*element_from_text(cases[2].element));
    EXPECT_EQ(text_of(host->ppp()->get_password()), "older plain") << "a plain value of an older plan";
}

TEST(PPPInterface, ThePasswordIsNeverWrittenInClearAndReadsBack)
{
    auto host = logger();
    PPPInterface& ppp = *host->ppp();
    // The arguments are user name, password, dial text and response, all strings, so a swapped
    // pair would still compile.
    ppp.set_ppp_values("user", "ppp secret", "ATDT555", "CONNECT");
    Xml::Element element(u"interface");
    ppp.write_xml(element);
    std::string written = element_text(element);
    EXPECT_EQ(written.find("ppp secret"), std::string::npos);
    EXPECT_EQ(text_of((*element.begin())->get_name().to_utf8()), "PPP") << "the child comes first";
    auto read = logger();
    read->ppp()->read_xml(element);
    EXPECT_EQ(text_of(read->ppp()->get_password()), "ppp secret");
    EXPECT_EQ(text_of(read->ppp()->get_dial()), "ATDT555");

    // The snapshot: its own child in clear first, required when read.
    Xml::Element snapshot(u"properties");
    ppp.write_properties(snapshot);
    EXPECT_EQ(attr(**snapshot.begin(), u"password"), "ppp secret");
    Xml::Element without(u"properties");
    // As with Wi-Fi, only the snapshot insists on its child; read_xml takes an interface without
    // one.
    EXPECT_THROW(ppp.read_properties(without), std::exception);
}

} // namespace
