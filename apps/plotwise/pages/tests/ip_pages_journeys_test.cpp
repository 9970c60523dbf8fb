// Journeys through the IP pages under Xvfb, over a plan of the test hosts: a
// logger North:Logger whose servers (Ethernet, Wi-Fi, PPP, cellular) the
// logger South:Remote reaches as a client, and a server computer it calls
// back, each page driven as a user would.
#include "apps/plotwise/pages/browse_ssid.h"
#include "apps/plotwise/pages/check_list_box.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "rezevud/framework/ip_strings.h"
#include "rezevud/model/station.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/harvex/tests/support/harvex_plan.h"
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/gui/box_answerer.h"
#include "testsupport/gui/modal_run.h"

#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/stattext.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace ip_pages_journeys {

using Plotwise::DlgProperties;
using Plotwise::Testing::contains;
using Tev::StrAsc;
using Tev::Rezevud::PropertyOwnerBase;
using Tev::Rezevud::Testing::TestHost;
namespace Gui = Tev::Gui;
namespace Ids = Plotwise::PageIds;
namespace Rz = Tev::Rezevud;
namespace RzTest = Tev::Rezevud::Testing;
using namespace std::chrono_literals;

// Looks up a message by section and id in the program's own strings, so the tests follow a change
// of wording and check only which message is shown.
std::string section_text(const char* section, uint4 id) { return RzTest::text_of(Rz::text(section, id)); }

// The owner's values as its snapshot holds them.
std::string snapshot_of(PropertyOwnerBase& owner)
{
    // Two snapshots are compared as text, so they cover whatever the owner writes among its
    // properties, not just the fields a test names.
    Tev::Xml::Element element(Tev::StrUni(u"properties"));
    owner.write_properties(element);
    return RzTest::element_text(element);
}

// What the fake browse answers next.
enum class BrowseAnswer { net1, cancel, unknown_type, long_name };
// The answer and the call log live outside the fixture because fake_browse is a plain function and
// has no fixture to reach. SetUp resets both, so no test sees what another left.
BrowseAnswer browse_answer = BrowseAnswer::net1;
std::vector<std::string> browse_calls;

// Stands in for the browse dialog. It logs each call as "ssid/device type/setting id", for example
// "Office/55/268", before choosing an answer, so that a call which ends in an exception is logged
// too.
Plotwise::BrowseSsidResult fake_browse(wxWindow*, const StrAsc& ssid, uint2 device_type, uint2 ssid_setting_id)
{
    browse_calls.push_back(RzTest::text_of(ssid) + "/" + std::to_string(device_type) + "/" +
                           std::to_string(ssid_setting_id));
    switch (browse_answer) {
    case BrowseAnswer::net1:
        return {Plotwise::browse_ssid_ok, "Net1"};
    case BrowseAnswer::cancel:
        // The code differs from browse_ssid_ok, yet a name comes with it. A page that looked at
        // the name without the code would put "Other" in the field.
        return {5101, "Other"};
    // The last letters are a literal of their own because a hex escape takes every hex digit that
    // follows: in "\xa9bcdef" the letters b to f would be read as part of the number. In bytes the
    // name is 1 + 32 + 7 = 40.
    case BrowseAnswer::long_name:
        // 40 bytes: a letter, 16 two-byte letters and 7 more.
        return {Plotwise::browse_ssid_ok, "a\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3"
                                          "\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" "bcdefgh"};
    // Leaves the switch for the throw below, which is how this browse reports a device type it
    // does not know. The page has to catch it and show its text.
    case BrowseAnswer::unknown_type:
        break;
    }
    throw std::invalid_argument("unrecognised device type");
}

// Gives each test two loggers, North:Logger and South:Remote, with no link between them. The
// interface under test comes into use only when the test links a client to it.
struct IpPagesJourney : Plotwise::Testing::PropertiesJourney {
    void SetUp() override
    {
        PropertiesJourney::SetUp();
        // The host types must be known before add_host_station makes loggers from their type code.
        RzTest::register_host_test_types();
        browse_answer = BrowseAnswer::net1;
        browse_calls.clear();
        Plotwise::set_browse_ssid(fake_browse);
        logger = &RzTest::add_host_station(model, RzTest::host_logger_type, "North");
        logger->set_name("Logger");
        remote = &RzTest::add_host_station(model, RzTest::host_logger_type, "South");
        remote->set_name("Remote");
    }
    void TearDown() override
    {
        // The hook is a program-wide setting that points at fake_browse. It is taken out again so
        // that later tests do not browse through it.
        Plotwise::set_browse_ssid(nullptr);
        PropertiesJourney::TearDown();
    }

    // The remote reaches the logger's server on that interface.
    void link_remote(std::size_t at) { ASSERT_TRUE(RzTest::link_tcp(model, *remote, at, *logger, at)); }
    Rz::IpInterface& logger_interface(std::size_t at) { return *logger->get_interfaces()[at]; }

    // A logger of a station of its own whose client reaches the logger's
    // server on that interface.
    TestHost& add_client(const char* station_name, const char* name, std::size_t at)
    {
        TestHost& made = RzTest::add_host_station(model, RzTest::host_logger_type, station_name);
        made.set_name(name);
        // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT
        // macros, whose plain `return` needs void.
        EXPECT_TRUE(RzTest::link_tcp(model, made, at, *logger, at));
        return made;
    }

    // Waits until the dialog has put the focus on its page as it opens, so
    // that a field completing its text as it is left is not left by that.
    static void settle(DlgProperties& d)
    {
        // The focus may be on a control nested inside the page, so the check climbs from the
        // focused window through its parents until it meets the page.
        wxWindow* page = d.get_notebook()->GetCurrentPage();
        Tev::Testing::pump_until([page] {
            for (wxWindow* at = wxWindow::FindFocus(); at != nullptr; at = at->GetParent())
                if (at == page)
                    return true;
            return false;
        });
        // The toolkit tells the field of the window's focus a little later.
        Tev::Testing::pump_until([] {
            // FindFocus can name a window before that window has had its focus event. Typing in
            // that gap could have the field react to the focus in the middle of the text, so the
            // wait is for the event itself.
            wxWindow* focused = wxWindow::FindFocus();
            return focused != nullptr && Tev::Testing::events_seen(focused, wxEVT_SET_FOCUS) > 0;
        });
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    }

    // An address typed as a user would. The field completes its text each
    // time it is left ("" becomes "0.0.0.0"), and the harness's focus raises
    // the dialog, which the toolkit tells the field as a loss and a gain of
    // the focus: so the keys go to the field focused once.
    void retype(Gui::MyIpAddressCtrl* field, const std::string& value)
    {
        // An ASSERT in this helper ends the helper only. A test that passes a null field records
        // the failure and carries on with its next line.
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(Tev::Testing::focus(field));
        // The loss and gain the raise brings are told.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        // With everything selected the first key replaces the old text. An empty `value` types no
        // key at all and leaves the old address in place, so emptying a field is the job of
        // clear().
        field->SelectAll();
        for (char c : value)
            ASSERT_TRUE(input.key(field, static_cast<unsigned char>(c)));
    }
    using PropertiesJourney::retype;

    // Empties the field as a user would.
    void clear(wxTextCtrl* field)
    {
        // Delete on a full selection empties the field, which retype cannot do for an address. The
        // focus must have settled first, or the field could complete its text after the deletion.
        ASSERT_TRUE(Tev::Testing::focus(field));
        // The loss and gain the raise brings are told.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        field->SelectAll();
        ASSERT_TRUE(input.key(field, WXK_DELETE));
    }

    // Finds the page that shows an owner. Without one it returns the largest std::size_t, so a
    // caller must compare the result with the number of pages before using it as an index.
    static std::size_t page_of(DlgProperties& d, const PropertyOwnerBase* owner)
    {
        for (std::size_t i = 0; i < d.get_pages().size(); ++i)
            if (d.get_pages()[i]->get_owner() == owner)
                return i;
        return std::size_t(-1);
    }

    // Opens the owner's page and applies it untouched: no step.
    void expect_untouched_apply_records_nothing(PropertyOwnerBase& owner)
    {
        // The steps are counted relative to the start, so the helper also works in a test that has
        // recorded commands of its own. The snapshot catches a value that changed without a
        // command.
        const std::size_t steps = processor.GetCommands().size();
        const std::string before = snapshot_of(owner);
        auto d = dialog({&owner});
        int result = Tev::Testing::run_modal(d.get(), [&] {
            settle(*d);
            EXPECT_TRUE(click_to_end(*d, d->get_apply())) << d->get_pane_text().c_str();
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(processor.GetCommands().size(), steps) << "nothing changed, nothing recorded";
        EXPECT_EQ(snapshot_of(owner), before);
    }

    // Both hosts belong to the model and are made anew in SetUp for each test.
    TestHost* logger = nullptr;
    TestHost* remote = nullptr;
};

TEST_F(IpPagesJourney, IpPageChecksMaskGatewayAndClashesAndSavesAnEmptyAddressAsNone)
{
    link_remote(RzTest::ethernet_at);
    Rz::IpInterface& ethernet = logger_interface(RzTest::ethernet_at);
    Rz::IpInterface& remote_ethernet = *remote->get_interfaces()[RzTest::ethernet_at];
    // The remote gets an address so that the same one typed for the logger later clashes with it.
    remote_ethernet.set_address("192.168.1.20");
    // The interface has no address, so it needs a host name for its clients to reach it by.
    // Without one the untouched page would be refused and the helper's click could not end the
    // dialog.
    ethernet.set_host_name("logger0");
    expect_untouched_apply_records_nothing(ethernet);
    const std::string opened = snapshot_of(ethernet);

    auto d = dialog({&ethernet});
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "Ethernet North:Logger");
    auto* host_name = control<Gui::MyTextCtrl>(*d, 0, Ids::ip_host_name);
    auto* address = control<Gui::MyIpAddressCtrl>(*d, 0, Ids::ip_address);
    auto* mask = control<Gui::MyIpAddressCtrl>(*d, 0, Ids::ip_net_mask);
    auto* gateway = control<Gui::MyIpAddressCtrl>(*d, 0, Ids::ip_gateway);
    ASSERT_TRUE(host_name && address && mask && gateway);
    // No address on a host that can use DHCP: mask and gateway come from it.
    EXPECT_FALSE(mask->IsEnabled());
    EXPECT_FALSE(gateway->IsEnabled());

    // Taken before the dialog runs, so that the later check sees a rise over this count and does
    // not depend on beeps from earlier tests.
    const long beeps = Gui::beeps_so_far();
    int result = Tev::Testing::run_modal(d.get(), [&] {
        settle(*d);
        ASSERT_TRUE(Tev::Testing::focus(host_name));
        EXPECT_TRUE(contains(d->get_pane_text(), section_text(Rz::section_ip_interface, 3))) << "the DHCP wording";
        retype(address, "192.168.1.10");
        EXPECT_TRUE(mask->IsEnabled()) << "typing an address enables the rows";
        EXPECT_TRUE(gateway->IsEnabled());
        // Message 19 shows while an address is given and the mask has not been typed. Message 18,
        // about the gateway, must wait, since without a mask there is nothing to measure a gateway
        // against.
        EXPECT_TRUE(contains(d->get_pane_text(), section_text(Rz::section_ip_interface, 19)))
            << d->get_pane_text().c_str() << "|" << address->GetValue();
        EXPECT_FALSE(contains(d->get_pane_text(), section_text(Rz::section_ip_interface, 18)));
        retype(mask, "255.255.255.0");
        // No gateway yet: said to be missing, not out of reach.
        EXPECT_TRUE(contains(d->get_pane_text(), "The gateway address is missing")) << d->get_pane_text().c_str();
        EXPECT_FALSE(contains(d->get_pane_text(), section_text(Rz::section_ip_interface, 18)));
        screenshot(*d, "ip-no-gateway");
        retype(gateway, "192.168.2.1");
        EXPECT_TRUE(contains(d->get_pane_text(), section_text(Rz::section_ip_interface, 18)));
        EXPECT_FALSE(contains(d->get_pane_text(), section_text(Rz::section_ip_interface, 19)));
        retype(gateway, "192.168.1.1");
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();

        // The address set for South:Remote at the start of the test. The page compares what is
        // typed with the other hosts in the plan and names the one that has it.
        retype(address, "192.168.1.20");
        EXPECT_TRUE(contains(d->get_pane_text(), "The IP address is the same as that for South:Remote"));
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        screenshot(*d, "ip-clash");

        // Text that is no address: the field beeps as it is left, and the
        // page refuses it rather than storing 255.255.255.255.
        retype(address, "300.1.1.1");
        // Moving the focus away is what makes the field judge its text. While it still has the
        // focus the half-typed address would not beep.
        ASSERT_TRUE(Tev::Testing::focus(host_name));
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return Gui::beeps_so_far() > beeps; }));
        EXPECT_TRUE(contains(d->get_pane_text(), "IP Address: invalid IP address format."));
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        EXPECT_TRUE(Tev::Testing::focus(address));
        // Proving that nothing happens needs an end to the waiting: once the event loop is quiet,
        // an Apply set off by Enter would already have closed the dialog.
        input.key(address, WXK_RETURN);
        // An Apply would come with the key's handling or an event it left.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_TRUE(d->IsModal()) << "Enter applies nothing while Apply is off";

        // Empty again, with a host name the clients can look up.
        clear(address);
        // With the address gone the host name is what the clients use, so the page is complete
        // again. The mask goes back to disabled because DHCP supplies it.
        retype(host_name, "logger1");
        EXPECT_FALSE(mask->IsEnabled());
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();
        screenshot(*d, "ip-page");
        EXPECT_TRUE(Tev::Testing::focus(host_name));
        EXPECT_TRUE(press_to_end(*d, WXK_RETURN));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(RzTest::text_of(ethernet.get_address()), "0.0.0.0");
    EXPECT_EQ(RzTest::text_of(ethernet.get_host_name()), "logger1");
    // One command covers both the address and the host name. It is also the only one, so the
    // untouched apply earlier in the test added nothing.
    EXPECT_EQ(processor.GetCommands().size(), 1u);
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(snapshot_of(ethernet), opened);
    EXPECT_EQ(RzTest::text_of(ethernet.get_address()), "");
    EXPECT_EQ(RzTest::text_of(ethernet.get_host_name()), "logger0");
    ASSERT_TRUE(processor.Redo());
    // The stored "0.0.0.0" and the page's empty field are one value.
    expect_untouched_apply_records_nothing(ethernet);
}

// The server computer's page, which a logger calling it back opens: it
// says whether the loggers are given the computer's host name (filled in
// from this computer's name) or the address typed beside it, and why.
TEST_F(IpPagesJourney, TheServerComputersPageSaysWhichAddressTheLoggersCallingItAreGiven)
{
    // The server computer is not one of the host fixtures' types, so its own types are registered
    // before a station with it can be made.
    RzTest::register_harvex_test_types();
    auto made = RzTest::add_test_station(model, {Rz::harvex_type_code});
    made->set_name("Office");
    auto& server = dynamic_cast<Rz::DevHarvex&>(*made->get_devices().front());
    server.set_name("Server");
    // Here the remote is the client and the server computer the one being reached, through its
    // callback port. The link is what puts a device behind the note's wording.
    ASSERT_TRUE(model.add_link(remote->find_or_make_stack(RzTest::client_port_base + int4(RzTest::ethernet_at), 1),
                               server.make_stack(Rz::DevHarvex::tcp_callback_port)));
    Rz::IpInterface& computer = *server.get_computer_interface();
    computer.set_host_name("vm");

    auto d = dialog({&computer});
    ASSERT_EQ(d->get_pages().size(), 1u);
    auto* host_name = control<Gui::MyTextCtrl>(*d, 0, Ids::ip_host_name);
    auto* address = control<Gui::MyIpAddressCtrl>(*d, 0, Ids::ip_address);
    auto* note = control<wxStaticText>(*d, 0, Ids::ip_connect_note);
    ASSERT_TRUE(host_name && address && note);
    // The label is wrapped to the page: its lines joined again.
    auto note_text = [&] {
        // Wrapping puts line breaks where the width requires, so the text is compared with breaks
        // turned back into spaces. The lambda reads the label afresh at each call and can be used
        // inside the waits.
        std::string text = note->GetLabel().utf8_string();
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    EXPECT_EQ(note_text(), "Devices that connect to this host are given its host name \"vm\".");
    int result = Tev::Testing::run_modal(d.get(), [&] {
        settle(*d);
        screenshot(*d, "computer-host-name");
        // With both given, the host name still wins: the note has to name the address as the one
        // that is not used and say how to get it used.
        retype(address, "192.168.1.5");
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return note_text().find("192.168.1.5") != std::string::npos; }));
        EXPECT_EQ(note_text(), "Devices that connect to this host are given its host name \"vm\", not "
                               "192.168.1.5: a host name is used when there is one. Clear the host name to have "
                               "them use 192.168.1.5.");
        EXPECT_TRUE(note->IsShown());
        screenshot(*d, "computer-both");
        clear(host_name);
        // The last note contains no "host name" at all, so the phrase disappearing marks the
        // change. The exact text is compared after that.
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return note_text().find("host name") == std::string::npos; }));
        EXPECT_EQ(note_text(), "Devices that connect to this host are given the IP address 192.168.1.5.");
        screenshot(*d, "computer-address");
        EXPECT_TRUE(Tev::Testing::focus(host_name));
        EXPECT_TRUE(press_to_end(*d, WXK_RETURN));
    });
    EXPECT_EQ(result, wxID_OK);
    // An empty host name is stored as such and not filled in again on Apply, so devices are then
    // given 192.168.1.5.
    EXPECT_EQ(RzTest::text_of(computer.get_host_name()), "");
    EXPECT_EQ(RzTest::text_of(computer.get_address()), "192.168.1.5");
}

TEST_F(IpPagesJourney, IpPageOfAHostWithoutDhcpKeepsMaskAndGatewayOnAndHelpsWithoutTheDhcpWording)
{
    // host_link_type is the kind of host without DHCP. In the other tests, which use
    // host_logger_type, an empty address disables the mask; here the same state must leave it
    // enabled.
    TestHost& link = RzTest::add_host_station(model, RzTest::host_link_type, "Hill");
    link.set_name("Link");
    ASSERT_TRUE(RzTest::link_tcp(model, *remote, RzTest::ethernet_at, link, RzTest::ethernet_at));
    auto d = dialog({link.get_interfaces()[RzTest::ethernet_at].get()});
    ASSERT_EQ(d->get_pages().size(), 1u);
    auto* host_name = control<Gui::MyTextCtrl>(*d, 0, Ids::ip_host_name);
    auto* mask = control<Gui::MyIpAddressCtrl>(*d, 0, Ids::ip_net_mask);
    ASSERT_TRUE(host_name && mask);
    EXPECT_TRUE(mask->IsEnabled());
    // Its client can look up names, but the link cannot use DHCP: the
    // address is asked for with the host name.
    Tev::Testing::run_modal(d.get(), [&] {
        settle(*d);
        ASSERT_TRUE(Tev::Testing::focus(host_name));
        // Tab moves from the host name to the address, and the pane has to show that field's help,
        // text 7, without DHCP in it. The next Tab brings the mask and text 10.
        input.key(host_name, WXK_TAB);
        EXPECT_TRUE(Tev::Testing::pump_until(
            [&] { return contains(d->get_pane_text(), section_text(Rz::section_ip_interface, 7)); }))
            << d->get_pane_text().c_str();
        // The key goes to whatever has the focus now, so the step checks the real tab order and
        // does not assume which window took it.
        input.key(wxWindow::FindFocus(), WXK_TAB);
        EXPECT_TRUE(Tev::Testing::pump_until(
            [&] { return contains(d->get_pane_text(), section_text(Rz::section_ip_interface, 10)); }));
        screenshot(*d, "ip-without-dhcp");
        // The test is about help texts only, and the page is not complete enough to be applied, so
        // it ends by cancelling.
        d->EndModal(wxID_CANCEL);
    });
}

TEST_F(IpPagesJourney, HostPageEnablesEachCodeByTheOneBeforeAndChecksThePelgramAddress)
{
    // The host page is shown only for a host whose IP side is in use, so the link must exist
    // before the dialog is made. A host without links opens its Pelgram page instead.
    link_remote(RzTest::ethernet_at);
    logger->set_pelgram_address(10);
    remote->set_pelgram_address(20);
    auto d = dialog({logger});
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "TCP/IP Host North:Logger");
    auto* address = control<Gui::MySpinCtrl>(*d, 0, Ids::host_address);
    auto* key = control<Gui::MyPasswordCtrl>(*d, 0, Ids::host_key);
    auto* code1 = control<Gui::MySpinCtrl>(*d, 0, Ids::host_code1);
    auto* code2 = control<Gui::MySpinCtrl>(*d, 0, Ids::host_code2);
    auto* code3 = control<Gui::MySpinCtrl>(*d, 0, Ids::host_code3);
    ASSERT_TRUE(address && key && code1 && code2 && code3);
    EXPECT_FALSE(key->is_unmasked());
    EXPECT_FALSE(code2->IsEnabled());
    EXPECT_FALSE(code3->IsEnabled());

    int result = Tev::Testing::run_modal(d.get(), [&] {
        settle(*d);
        // Each code opens the next one when it is not 0. Code 1 at 5 opens code 2, and code 3
        // waits for code 2 to be set.
        retype(code1, "5");
        EXPECT_TRUE(code2->IsEnabled());
        EXPECT_FALSE(code3->IsEnabled());
        retype(code2, "7");
        EXPECT_TRUE(code3->IsEnabled());
        // Only the code directly before counts: with code 1 back at 0, code 2 is disabled but
        // keeps its 7, and that 7 keeps code 3 open.
        retype(code1, "0");
        EXPECT_FALSE(code2->IsEnabled());
        EXPECT_TRUE(code3->IsEnabled()) << "code 2 still holds 7";
        EXPECT_TRUE(contains(d->get_pane_text(), "Datalogger Security Codes"));

        // 20 belongs to South:Remote, which is linked to this logger, so the page refuses it and
        // names that host. The new value 30 is free.
        retype(address, "20");
        EXPECT_TRUE(contains(d->get_pane_text(), "The Pelgram address is the same as that used by South:Remote"))
            << d->get_pane_text().c_str();
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        screenshot(*d, "host-page");
        retype(address, "30");
        retype(key->get_text_part(), "Open Sesame");
        // Apply works with code 1 at 0 and code 2 at 7, so that combination is no reason to refuse
        // the page. The address clash was the only one.
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(logger->get_pelgram_address(), 30);
    // The address, the codes and the key were all changed, yet there is one command, so a single
    // undo takes them back together.
    ASSERT_EQ(processor.GetCommands().size(), 1u);
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(logger->get_pelgram_address(), 10);
}

TEST_F(IpPagesJourney, TwoHostPagesWithOneAddressBothSayItAndAHostOutOfUseShowsThePelgramPage)
{
    link_remote(RzTest::ethernet_at);
    logger->set_pelgram_address(10);
    remote->set_pelgram_address(20);
    auto d = dialog({logger, remote});
    ASSERT_EQ(d->get_pages().size(), 2u);
    Tev::Testing::run_modal(d.get(), [&] {
        settle(*d);
        // The stored addresses are 10 and 20, so a clash at 30 can come only from what the two
        // open pages hold, not from the plan.
        retype(control<Gui::MySpinCtrl>(*d, 0, Ids::host_address), "30");
        // The second page must be the one on view before its control can take the focus and the
        // keys.
        d->get_notebook()->SetSelection(1);
        retype(control<Gui::MySpinCtrl>(*d, 1, Ids::host_address), "30");
        const std::string twice = section_text(Rz::section_tcpip_host, 16);
        // The pane puts the page's title before each message, so the same text can be checked once
        // for each of the two hosts.
        EXPECT_TRUE(contains(d->get_pane_text(), "TCP/IP Host North:Logger: " + twice)) << d->get_pane_text().c_str();
        EXPECT_TRUE(contains(d->get_pane_text(), "TCP/IP Host South:Remote: " + twice));
        d->EndModal(wxID_CANCEL);
    });

    // Without links the IP side is out of use: the device's Pelgram page.
    TestHost& idle = RzTest::add_host_station(model, RzTest::host_logger_type, "East");
    idle.set_name("Idle");
    auto alone = dialog({&idle});
    ASSERT_EQ(alone->get_pages().size(), 1u);
    EXPECT_EQ(alone->get_notebook()->GetPageText(0), "Idle");
    // The key's confirm field belongs to the Pelgram page and tells it from the host page, which
    // has a key but is looked up under other ids.
    EXPECT_NE(control<Gui::MyPasswordCtrl>(*alone, 0, Ids::pelgram_key_confirm), nullptr);
}

TEST_F(IpPagesJourney, TcpServerPageSetsItsClientsPortsAndKeepFlagsFromTheCheckList)
{
    link_remote(RzTest::ethernet_at);
    // The station's name contains the colon that also separates station from device, giving
    // "A:B:Far". Splitting such a label at its first colon would look for the wrong station, so
    // this client shows whether the page finds its owner properly.
    TestHost& far = RzTest::add_host_station(model, RzTest::host_logger_type, "A:B");
    far.set_name("Far");
    ASSERT_TRUE(RzTest::link_tcp(model, far, RzTest::ethernet_at, *logger, RzTest::ethernet_at));
    Rz::TcpStackMember& server = logger->tcp_of(RzTest::server_port_base + int4(RzTest::ethernet_at));
    // Both clients are held by reference so that their stored port and keep flag can be read after
    // Apply, although no page of theirs is open.
    Rz::TcpStackMember& near_client = remote->tcp_of(RzTest::client_port_base + int4(RzTest::ethernet_at));
    Rz::TcpStackMember& far_client = far.tcp_of(RzTest::client_port_base + int4(RzTest::ethernet_at));
    ASSERT_EQ(server.get_links().size(), 2u);
    logger_interface(RzTest::ethernet_at).set_host_name("logger0");

    // The device lists the server once a link; the dialog shows it once.
    std::vector<PropertyOwnerBase*> owners;
    logger->get_property_owners(owners);
    // With two clients the server is on two links and is listed for each of them. The dialog must
    // fold the repeats into one page, or two pages would edit the same values.
    EXPECT_EQ(std::count(owners.begin(), owners.end(), &server), 2);
    auto d = dialog(owners);
    std::size_t pages_of_server = 0;
    for (const auto* page : d->get_pages())
        pages_of_server += page->get_owner() == &server ? 1 : 0;
    EXPECT_EQ(pages_of_server, 1u);
    const std::size_t at = page_of(*d, &server);
    // Guards against page_of finding nothing, when it returns the largest std::size_t and every
    // use of `at` below would be out of range.
    ASSERT_LT(at, d->get_pages().size());
    EXPECT_EQ(d->get_notebook()->GetPageText(at), "Ethernet TCP Server");
    auto* port = control<Gui::MySpinCtrl>(*d, at, Ids::tcp_port);
    auto* clients = control<Plotwise::MyCheckListBox>(*d, at, Ids::tcp_clients);
    ASSERT_TRUE(port && clients);
    ASSERT_EQ(clients->GetCount(), 2u);
    EXPECT_EQ(clients->GetString(0), "South:Remote");
    EXPECT_EQ(clients->GetString(1), "A:B:Far");
    EXPECT_TRUE(clients->IsChecked(0) && clients->IsChecked(1));

    int result = Tev::Testing::run_modal(d.get(), [&] {
        settle(*d);
        d->get_notebook()->SetSelection(at);
        retype(port, "7000");
        // The list tells the page of its focus: its help shows, and it
        // says when the focus leaves it.
        std::vector<int> left;
        wxWindow* page = d->get_notebook()->GetPage(at);
        // The handler skips the event so that the page's own handling still takes place. It is
        // kept in a variable because Unbind has to be given the same object that was bound.
        auto note_left = [&left](wxCommandEvent& event) {
            event.Skip();
            left.push_back(event.GetId());
        };
        page->Bind(wxEVT_COMMAND_KILL_FOCUS, note_left);
        ASSERT_TRUE(Tev::Testing::focus(clients));
        EXPECT_TRUE(Tev::Testing::pump_until(
            [&] { return contains(d->get_pane_text(), "Specifies whether client TCP connections"); }));
        // The spin control's inner text field takes the focus, so the focus is sent there and not
        // to the control as a whole.
        ASSERT_TRUE(Tev::Testing::focus(port->get_text()));
        EXPECT_TRUE(Tev::Testing::pump_until(
            [&] { return std::find(left.begin(), left.end(), Ids::tcp_clients) != left.end(); }));
        // `left` lives only in this lambda, so the handler must be gone before the lambda ends and
        // the page closes.
        page->Unbind(wxEVT_COMMAND_KILL_FOCUS, note_left);
        ASSERT_TRUE(Tev::Testing::focus(clients));
        // Space acts on the selected row, so the first one is selected here. Setting the selection
        // alone must not change the check mark.
        clients->SetSelection(0);
        input.key(clients, WXK_SPACE);
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return !clients->IsChecked(0); })) << "Space toggles";
        // The second row's check box, at the row's left.
        const int row_height = clients->GetCharHeight() + 8;
        input.click(clients, wxPoint(12, row_height + row_height / 2));
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return !clients->IsChecked(1); })) << "a click toggles";
        screenshot(*d, "tcp-server");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(server.get_port(), 7000);
    // The clients take the server's new port, since a client calling 6785 could no longer reach a
    // server on 7000.
    EXPECT_EQ(near_client.get_port(), 7000);
    EXPECT_EQ(far_client.get_port(), 7000) << "a station named A:B gets its update";
    // An unchecked row in the list becomes a cleared keep flag on that row's client. The port and
    // the flags of three layers are changed in the one command checked below.
    EXPECT_FALSE(near_client.get_should_keep_link());
    EXPECT_FALSE(far_client.get_should_keep_link());
    ASSERT_EQ(processor.GetCommands().size(), 1u);
    ASSERT_TRUE(processor.Undo());
    // Undoing on the server's page must also restore the clients, back to port 6785 and with their
    // links kept.
    EXPECT_EQ(far_client.get_port(), 6785);
    EXPECT_TRUE(far_client.get_should_keep_link());
    expect_untouched_apply_records_nothing(server);
}

TEST_F(IpPagesJourney, WifiPageEnablesEapByModeBrowsesForTheSsidAndKeepsAStoredModeItLacks)
{
    link_remote(RzTest::wifi_at);
    Rz::WifiInterface& wifi = *logger->wifi();
    // The name is the starting value that the browse calls should be given and that a cancelled or
    // failed browse should leave alone.
    wifi.set_ssid("Office");
    wifi.set_host_name("logger0");
    expect_untouched_apply_records_nothing(wifi);
    const std::string opened = snapshot_of(wifi);

    auto d = dialog({&wifi});
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "Wifi North:Logger");
    auto* mode = control<Gui::MyChoice>(*d, 0, Ids::wifi_configuration);
    auto* ssid = control<Gui::MyTextCtrl>(*d, 0, Ids::wifi_ssid);
    auto* browse = control<Gui::MyButton>(*d, 0, Ids::wifi_browse);
    auto* password = control<Gui::MyPasswordCtrl>(*d, 0, Ids::wifi_password);
    auto* eap_user = control<Gui::MyTextCtrl>(*d, 0, Ids::wifi_eap_user);
    auto* eap_password = control<Gui::MyPasswordCtrl>(*d, 0, Ids::wifi_eap_password);
    auto* eap_method = control<Gui::MyChoice>(*d, 0, Ids::wifi_eap_method);
    auto* mask = control<Gui::MyIpAddressCtrl>(*d, 0, Ids::wifi_net_mask);
    ASSERT_TRUE(mode && ssid && browse && password && eap_user && eap_password && eap_method && mask);
    ASSERT_EQ(mode->GetCount(), 2u) << "no ad-hoc network on this device";
    EXPECT_FALSE(password->is_unmasked());
    EXPECT_FALSE(mask->IsEnabled()) << "DHCP without an address";

    // Must exist before the dialog runs: the failed browse opens a message box, which would
    // otherwise wait for someone to answer it.
    Tev::Testing::BoxRecorder boxes;
    int result = Tev::Testing::run_modal(d.get(), [&] {
        settle(*d);
        retype(eap_user, "field");
        // Item 1 creates a network, for which the EAP fields have no use, so they are disabled.
        // Going back to item 0 must find their contents as they were typed.
        choose(mode, 1);
        EXPECT_EQ(mode->GetStringSelection(), "Create a Network");
        EXPECT_FALSE(eap_user->IsEnabled());
        EXPECT_FALSE(eap_password->IsEnabled());
        EXPECT_FALSE(eap_method->IsEnabled());
        screenshot(*d, "wifi-create");
        choose(mode, 0);
        EXPECT_TRUE(eap_user->IsEnabled() && eap_password->IsEnabled() && eap_method->IsEnabled());
        EXPECT_EQ(eap_user->GetValue(), "field") << "contents kept";

        browse_answer = BrowseAnswer::cancel;
        input.click(browse, wxPoint(browse->GetSize().x / 2, browse->GetSize().y / 2));
        // Waits for the call and not for a change in the field, since after a cancelled browse
        // there is no change to wait for.
        Tev::Testing::pump_until([&] { return !browse_calls.empty(); });
        EXPECT_EQ(ssid->GetValue(), "Office") << "Cancel leaves it";
        browse_answer = BrowseAnswer::unknown_type;
        input.click(browse, wxPoint(browse->GetSize().x / 2, browse->GetSize().y / 2));
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return !boxes.shown.empty(); }));
        // The recorder writes a box as "title|text". The title is the page's and the text is what
        // the browse threw, so the exception was caught and shown by the page.
        EXPECT_EQ(boxes.shown, std::vector<std::string>{"Wifi North:Logger|unrecognised device type"});
        EXPECT_EQ(ssid->GetValue(), "Office");
        browse_answer = BrowseAnswer::net1;
        input.click(browse, wxPoint(browse->GetSize().x / 2, browse->GetSize().y / 2));
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return ssid->GetValue() == "Net1"; }));
        screenshot(*d, "wifi-page");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    // All three calls carry "Office". The page passes what the field holds, and the cancelled and
    // the failed browse had left that unchanged.
    EXPECT_EQ(browse_calls, (std::vector<std::string>{"Office/55/268", "Office/55/268", "Office/55/268"}));
    EXPECT_EQ(RzTest::text_of(wifi.get_ssid()), "Net1");
    EXPECT_EQ(RzTest::text_of(wifi.get_eap_user()), "field");
    EXPECT_EQ(wifi.get_configuration(), Rz::WifiInterface::join_network);
    // The browsed name and the typed EAP user are saved as one command, and one undo brings back
    // the snapshot taken at the start.
    ASSERT_EQ(processor.GetCommands().size(), 1u);
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(snapshot_of(wifi), opened);
}

TEST_F(IpPagesJourney, WifiPageKeepsAStoredModeTheDeviceLacksAndCutsALongSsid)
{
    link_remote(RzTest::wifi_at);
    Rz::WifiInterface& wifi = *logger->wifi();
    // This device's page lists two modes and ad-hoc is not among them, so the stored value has no
    // item to select.
    wifi.set_configuration(Rz::WifiInterface::create_adhoc_network);
    wifi.set_host_name("logger0");
    expect_untouched_apply_records_nothing(wifi);

    auto d = dialog({&wifi});
    auto* mode = control<Gui::MyChoice>(*d, 0, Ids::wifi_configuration);
    auto* ssid = control<Gui::MyTextCtrl>(*d, 0, Ids::wifi_ssid);
    auto* browse = control<Gui::MyButton>(*d, 0, Ids::wifi_browse);
    ASSERT_TRUE(mode && ssid && browse);
    // No item is selected, where picking the first would silently turn the stored mode into
    // another. The last check of the test shows that Apply writes the stored mode back.
    EXPECT_EQ(mode->GetSelection(), wxNOT_FOUND);
    int result = Tev::Testing::run_modal(d.get(), [&] {
        settle(*d);
        // A pasted name longer than the device's 32 bytes is cut.
        ASSERT_TRUE(Tev::Testing::set_clipboard_text("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdef"));
        ASSERT_TRUE(Tev::Testing::focus(ssid));
        ssid->SelectAll();
        input.key(ssid, 'V', wxMOD_CONTROL);
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return ssid->GetValue().length() == 32; }));
        EXPECT_EQ(ssid->GetValue(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
        // Twenty two-byte letters fit the field's 32 characters but not the
        // device's 32 bytes: sixteen stay, with a beep.
        wxString letters;
        // Twenty letters at two bytes each are 40 bytes, though only 20 characters. 32 / 2 = 16 of
        // them fit, so a limit counted in characters alone would let too much through.
        for (int i = 0; i < 20; ++i)
            letters += wxString::FromUTF8("\xc3\xa9");
        ASSERT_TRUE(Tev::Testing::set_clipboard_text(letters));
        // The beep is what the test waits for here, so the count is taken just before the paste to
        // leave out any earlier ones.
        const long before_paste = Gui::beeps_so_far();
        ssid->SelectAll();
        input.key(ssid, 'V', wxMOD_CONTROL);
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return Gui::beeps_so_far() > before_paste; }));
        EXPECT_EQ(ssid->GetValue(), letters.Left(16));
        // A program without the device-setup browse says so and goes on.
        Plotwise::set_browse_ssid(nullptr);
        // The recorder is in place before the click, because without a browse function the page
        // answers with a message box.
        Tev::Testing::BoxRecorder boxes;
        input.click(browse, wxPoint(browse->GetSize().x / 2, browse->GetSize().y / 2));
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return !boxes.shown.empty(); }));
        EXPECT_EQ(boxes.shown, std::vector<std::string>{"Wifi North:Logger|Browsing for Wi-Fi networks is not "
                                                        "available in this program."});
        EXPECT_EQ(ssid->GetValue(), letters.Left(16));
        // Put back for the long name that follows, which only fake_browse can give.
        Plotwise::set_browse_ssid(fake_browse);
        // A browsed name of two-byte letters is cut before a letter that
        // would not fit whole, with a beep.
        browse_answer = BrowseAnswer::long_name;
        const long before_browse = Gui::beeps_so_far();
        input.click(browse, wxPoint(browse->GetSize().x / 2, browse->GetSize().y / 2));
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return Gui::beeps_so_far() > before_browse; }));
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    // One byte for the "a" and 15 letters of two bytes make 31. A 16th would end at byte 33, past
    // the limit of 32, and half a letter would be no valid UTF-8.
    std::string fitted = "a";
    for (int i = 0; i < 15; ++i)
        fitted += "\xc3\xa9";
    EXPECT_EQ(RzTest::text_of(wifi.get_ssid()), fitted) << "31 bytes: the 16th letter would not fit whole";
    EXPECT_LE(wifi.get_ssid().length(), Rz::wifi_ssid_max_bytes);
    EXPECT_EQ(wifi.get_configuration(), Rz::WifiInterface::create_adhoc_network) << "the stored mode is kept";
}

TEST_F(IpPagesJourney, CellularPageSchedulesTheModuleAndNeedsAnApn)
{
    link_remote(RzTest::cell_at);
    Rz::Gx800Interface& cell = *logger->cell();
    auto d = dialog({&cell});
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "CELL Interface");
    auto* apn = control<Gui::MyTextCtrl>(*d, 0, Ids::cell_apn);
    auto* start = control<Gui::MyChoice>(*d, 0, Ids::cell_start);
    auto* duration = control<Gui::MyChoice>(*d, 0, Ids::cell_duration);
    auto* repeat = control<Gui::MyChoice>(*d, 0, Ids::cell_repeat);
    auto* password = control<Gui::MyPasswordCtrl>(*d, 0, Ids::cell_password);
    ASSERT_TRUE(apn && start && duration && repeat && password);
    // A module that is always on has no schedule, so the duration and repeat have nothing to apply
    // to and are disabled until a start time is chosen.
    EXPECT_EQ(start->GetStringSelection(), "Always On");
    EXPECT_EQ(duration->GetStringSelection(), "1 Hours");
    EXPECT_EQ(repeat->GetSelection(), 0);
    EXPECT_FALSE(duration->IsEnabled());
    EXPECT_FALSE(repeat->IsEnabled());
    EXPECT_FALSE(password->is_unmasked());
    const std::string needed = section_text(Rz::section_gx800, 23);
    // The missing APN is reported as soon as the dialog is made, before anything is typed.
    EXPECT_TRUE(contains(d->get_pane_text(), needed));

    int result = Tev::Testing::run_modal(d.get(), [&] {
        settle(*d);
        // The item is looked up by its text, so the test does not depend on how many times the
        // list holds before it.
        const int quarter_past_six = start->FindString("06:15");
        ASSERT_NE(quarter_past_six, wxNOT_FOUND);
        choose(start, quarter_past_six);
        EXPECT_TRUE(duration->IsEnabled());
        EXPECT_TRUE(repeat->IsEnabled());
        // The schedule alone is no reason to open Apply: the APN is still empty. Enter must
        // respect that too and leave the dialog modal.
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        ASSERT_TRUE(Tev::Testing::focus(apn));
        input.key(apn, WXK_RETURN);
        // An Apply would come with the key's handling or an event it left.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_TRUE(d->IsModal()) << "an empty APN keeps the dialog open";
        screenshot(*d, "cell-no-apn");
        retype(apn, "internet.example");
        EXPECT_FALSE(contains(d->get_pane_text(), needed));
        screenshot(*d, "cell-page");
        EXPECT_TRUE(press_to_end(*d, WXK_RETURN));
    });
    EXPECT_EQ(result, wxID_OK);
    // The start time is stored in minutes after midnight: 06:15 is 6 * 60 + 15 = 375.
    EXPECT_EQ(cell.get_power_on_time(), 375);
    EXPECT_EQ(RzTest::text_of(cell.get_apn()), "internet.example");
    ASSERT_EQ(processor.GetCommands().size(), 1u);
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(cell.get_power_on_time(), Rz::Gx800Interface::always_on);

    // A stored duration no item carries shows none and is saved back.
    cell.set_apn("internet.example");
    cell.set_power_on_time(375);
    // 50 matches no item in the duration list. The start time of 375 is set as well, so that the
    // duration is in use while the page shows none.
    cell.set_on_duration(50);
    auto again = dialog({&cell});
    EXPECT_EQ(control<Gui::MyChoice>(*again, 0, Ids::cell_duration)->GetSelection(), wxNOT_FOUND);
    Tev::Testing::run_modal(again.get(), [&] {
        settle(*again);
        // Another field is changed so that Apply really writes the page. The duration must come
        // through that write as 50 and not as the value of some default item.
        retype(control<Gui::MyTextCtrl>(*again, 0, Ids::cell_user), "user");
        EXPECT_TRUE(click_to_end(*again, again->get_apply()));
    });
    EXPECT_EQ(cell.get_on_duration(), 50);
    EXPECT_EQ(RzTest::text_of(cell.get_ppp_user_name()), "user");
    expect_untouched_apply_records_nothing(cell);
}

TEST_F(IpPagesJourney, PppPageTakesAHostNameForTheAddressAndKeepsItsPasswordProtected)
{
    link_remote(RzTest::ppp_at);
    // This client reaches the logger by Ethernet, not by PPP. The clash below therefore shows that
    // the PPP page compares its address with hosts on the logger's other interface as well.
    TestHost& other = add_client("West", "Other", RzTest::ethernet_at);
    other.get_interfaces()[RzTest::ethernet_at]->set_address("192.168.1.20");
    Rz::PPPInterface& ppp = *logger->ppp();
    // A host name lets the page be accepted without an address, which the untouched apply on the
    // next line needs.
    ppp.set_host_name("ppp0");
    expect_untouched_apply_records_nothing(ppp);

    auto d = dialog({&ppp});
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "PPP North:Logger");
    auto* host_name = control<Gui::MyTextCtrl>(*d, 0, Ids::ppp_host_name);
    auto* address = control<Gui::MyIpAddressCtrl>(*d, 0, Ids::ppp_address);
    auto* password = control<Gui::MyPasswordCtrl>(*d, 0, Ids::ppp_password);
    auto* response = control<Gui::MyTextCtrl>(*d, 0, Ids::ppp_response);
    ASSERT_TRUE(host_name && address && password && response);
    EXPECT_FALSE(password->is_unmasked());
    EXPECT_EQ(response->GetValue(), "CONNECT");

    int result = Tev::Testing::run_modal(d.get(), [&] {
        settle(*d);
        // The pane follows the typing once the page has checked it.
        retype(address, "192.168.1.20");
        EXPECT_TRUE(Tev::Testing::pump_until(
            [&] { return contains(d->get_pane_text(), "The IP address is the same as that for West:Other"); }))
            << "the field holds " << address->GetValue().utf8_string() << "; " << d->get_pane_text().c_str();
        clear(address);
        // No address: the clients look the host up by its name.
        clear(host_name);
        EXPECT_TRUE(Tev::Testing::pump_until(
            [&] { return contains(d->get_pane_text(), section_text(Rz::section_ip_interface, 17)); }))
            << d->get_pane_text().c_str();
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        retype(host_name, "logger.example");
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return d->get_apply()->IsEnabled(); })) << d->get_pane_text().c_str();
        retype(control<Gui::MyTextCtrl>(*d, 0, Ids::ppp_user), "dialer");
        retype(password->get_text_part(), "Secret42");
        screenshot(*d, "ppp-page");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(RzTest::text_of(ppp.get_password()), "Secret42");
    EXPECT_EQ(RzTest::text_of(ppp.get_user_name()), "dialer");
    const std::string plan = RzTest::plan_text(model);
    // The plan's text is searched for the password as typed. The check for "dialer" after it shows
    // that the PPP settings are in that text, so the missing password is not just a missing
    // section.
    EXPECT_EQ(plan.find("Secret42"), std::string::npos) << "the plan holds the password protected only";
    EXPECT_NE(plan.find("dialer"), std::string::npos);
    ASSERT_TRUE(processor.Undo());
    // The undo has to restore the protected value too, here an empty password, along with the user
    // name and host name.
    EXPECT_EQ(RzTest::text_of(ppp.get_password()), "");
}

TEST_F(IpPagesJourney, PppPageShowsAPasswordItCannotReadAndKeepsItWhenOtherFieldsApply)
{
    link_remote(RzTest::ppp_at);
    Rz::PPPInterface& ppp = *logger->ppp();
    ppp.set_host_name("ppp0");
    // A stored password has a kept text beside the readable one. Giving only a kept text that
    // cannot be read here puts the interface in the state this test is about.
    StoredSecret unreadable;
    unreadable.kept = "00112233445566778899AABBCCDDEEFF";
    ppp.set_ppp_values("dialer", unreadable, "ATDT1", "CONNECT");
    // The rest of the test holds only in this state, so it stops here if the text turned out to be
    // readable.
    ASSERT_TRUE(ppp.is_password_unreadable());

    auto d = dialog({&ppp});
    wxWindow* page = d->get_notebook()->GetPage(0);
    bool noted = false;
    // The note is found by its wording among the page's direct children, whatever its id. Children
    // that are not static text give a null cast and are passed over.
    for (wxWindow* child : page->GetChildren())
        if (auto* note = dynamic_cast<wxStaticText*>(child))
            noted = noted || note->GetLabel().Contains("cannot be read here");
    EXPECT_TRUE(noted) << "the page says why the password shows empty";
    int result = Tev::Testing::run_modal(d.get(), [&] {
        settle(*d);
        screenshot(*d, "ppp-unreadable");
        // Other fields are changed and the password is left alone, so Apply writes the page while
        // the password field is empty.
        retype(control<Gui::MyTextCtrl>(*d, 0, Ids::ppp_dial), "ATDT2");
        retype(control<Gui::MyTextCtrl>(*d, 0, Ids::ppp_host_name), "logger.example");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(RzTest::text_of(ppp.get_dial()), "ATDT2");
    EXPECT_TRUE(ppp.is_password_unreadable());
    // The kept text must be the same to the last character. If the empty field were taken as a new
    // password, the stored one would be lost as soon as any other field was edited.
    EXPECT_EQ(RzTest::text_of(ppp.get_stored_password().kept), "00112233445566778899AABBCCDDEEFF");
}

TEST_F(IpPagesJourney, TabVisitsEveryFieldOfTheIpPagesInPageOrder)
{
    link_remote(RzTest::ethernet_at);
    // The PPP page needs a client on that interface to be in use. The Ethernet link serves the
    // address, host and server pages.
    add_client("West", "Other", RzTest::ppp_at);
    // An owner whose page is opened alone, and the control ids Tab should visit on it. The first
    // id in `order` is also where the walk starts.
    struct IpTabCase {
        PropertyOwnerBase* owner;
        std::vector<int> order;
    } cases[] = {
        {&logger_interface(RzTest::ethernet_at), {Ids::ip_host_name, Ids::ip_address, Ids::ip_net_mask, Ids::ip_gateway}},
        {logger, {Ids::host_address, Ids::host_key, Ids::host_code1, Ids::host_code2, Ids::host_code3}},
        {logger->ppp(),
         {Ids::ppp_host_name, Ids::ppp_address, Ids::ppp_user, Ids::ppp_password, Ids::ppp_dial, Ids::ppp_response}},
        {&logger->tcp_of(RzTest::server_port_base + int4(RzTest::ethernet_at)),
         {Ids::tcp_port, Ids::tcp_password, Ids::tcp_clients}},
    };
    // Every field open: the codes after a set code.
    logger->set_security_codes(1, 2, 3);
    // An address opens the mask and the gateway, which would otherwise be disabled under DHCP and
    // missing from the walk.
    logger->get_interfaces()[RzTest::ethernet_at]->set_address("192.168.1.10");
    for (const IpTabCase& c : cases) {
        auto d = dialog({c.owner});
        std::vector<int> order;
        Tev::Testing::run_modal(d.get(), [&] {
        settle(*d);
            wxWindow* page = d->get_notebook()->GetPage(0);
            // A spin control does not hold the focus itself, so for the host and server pages the
            // walk has to begin at its inner text field.
            wxWindow* first = page->FindWindow(c.order.front());
            if (auto* spin = dynamic_cast<Gui::MySpinCtrl*>(first))
                first = spin->get_text();
            order = Plotwise::Testing::tab_order(input, page, first);
            d->EndModal(wxID_CANCEL);
        });
        // The first id of the case is printed with a failure, since the loop gives no other sign
        // of which page went wrong.
        EXPECT_EQ(order, c.order) << c.order.front();
    }
}

} // namespace ip_pages_journeys
