// Journeys under Xvfb through the YV580's Wi-Fi page in the properties
// dialog: the WEP check speaking and quietening, the fields' limits, one
// undoable change, a stored code the choice lacks, and the browse seam
// filling the SSID. Each state checked is saved as a screenshot.
#include "apps/plotwise/pages/browse_ssid.h"
#include "apps/plotwise/pages/netlink/netlink_pages.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "foundation/tests/support/test_secret_key.h"
#include "gui/controls.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/model/station.h"
#include "rezevud/models/netlink/dev_yv580.h"
#include "rezevud/models/netlink/netlink_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Tev::Rezevud;
using Plotwise::DlgProperties;
using Plotwise::Testing::contains;
using Tev::StrAsc;
namespace Gui = Tev::Gui;
namespace Ids = Plotwise::Yv580PageIds;

// Drives the YV580's Wi-Fi page through a real properties dialog and compares what the dialog
// shows with what the device then holds. The fixture puts one device in a plan, and store sets its
// Wi-Fi state directly, past the command processor. A journey stores first and opens the dialog
// next, then acts inside the lambda of run_modal, which has to end the dialog by Apply or Cancel.
// Device and undo stack are checked after that. The browse seam lives outside the fixture, so
// TearDown empties it.
const char* const wep_text = "A valid WEP password consists of 5 ASCII characters";

struct Yv580PageJourney : Plotwise::Testing::PropertiesJourney {
    void SetUp() override
    {
        PropertiesJourney::SetUp();
        register_device_types();
        register_netlink_models();
        Plotwise::register_netlink_pages();
        auto station = Tev::Rezevud::Testing::add_test_station(model, {yv580_type_code});
        station->set_name("Hill");
        // A device of another type makes this reference cast throw std::bad_cast, so a wrong setup
        // stops here and not in a later check.
        link = &dynamic_cast<DevYv580&>(*station->get_devices().at(0));
        link->set_name("Link");
    }
    void TearDown() override
    {
        // The browse journey installs a lambda that refers to its own locals. They are gone by
        // now, so the seam must not keep it.
        Plotwise::set_browse_ssid({});
        PropertiesJourney::TearDown();
    }
    // Stores the Wi-Fi settings as the dialog's snapshot would.
    void store(int4 config, const char* ssid, const char* password)
    {
        // The device writes its whole state first, so that reading it back changes the three Wi-Fi
        // attributes and leaves the rest as it was. No code is refused on the way, which lets a
        // journey store 7.
        auto element = Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"device"));
        link->write_properties(*element);
        Tev::Xml::Element& wifi = required_child(*element, u"wifi");
        wifi.set_attr_int4(config, u"wifi-config");
        wifi.set_attr_str(StrAsc(ssid), u"wifi-ssid");
        wifi.set_attr_str(StrAsc(password), u"wifi-password");
        link->read_properties(*element);
    }
    // The three lookups can give null when the page lacks the control, so the journeys assert them
    // before the first use.
    Gui::MyChoice* configuration(DlgProperties& d) { return control<Gui::MyChoice>(d, 0, Ids::configuration); }
    Gui::MyTextCtrl* ssid(DlgProperties& d) { return control<Gui::MyTextCtrl>(d, 0, Ids::ssid); }
    Gui::MyTextCtrl* password(DlgProperties& d) { return control<Gui::MyTextCtrl>(d, 0, Ids::password); }

    // Points into the station's device list and is not owned here.
    DevYv580* link = nullptr;
};

TEST_F(Yv580PageJourney, TheWepCheckLimitsAndOneUndoableApply)
{
    store(Yv580Wifi::join, "Office", "");
    auto d = dialog({link});
    ASSERT_GE(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "Wi-Fi");
    ASSERT_TRUE(configuration(*d) && ssid(*d) && password(*d));
    EXPECT_TRUE(password(*d)->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(configuration(*d)->GetSelection(), 0);
    EXPECT_EQ(ssid(*d)->GetValue(), "Office");
    EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();
    // Nothing is on the undo stack yet, since store bypasses it. The single command counted at the
    // end is therefore the dialog's own.
    EXPECT_EQ(processor.GetCommands().size(), 0u);

    int result = Tev::Testing::run_modal(d.get(), [&] {
        // Item 2 is stored as wep_adhoc, which brings the WEP check in. Six characters are neither
        // five ASCII characters nor ten hex digits, so Apply goes grey; the ten digits typed next
        // are accepted.
        choose(configuration(*d), 2);
        retype(password(*d), "abcdef");
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        EXPECT_TRUE(contains(d->get_pane_text(), wep_text)) << d->get_pane_text().c_str();
        screenshot(*d, "wep-key-refused");
        retype(password(*d), "0123456789");
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();

        // Typing stops at the limit and keeps the start: 33 letters leave 32 in the SSID, and 63
        // leave 62 in the password.
        retype(ssid(*d), std::string(33, 's'));
        EXPECT_EQ(ssid(*d)->GetValue().length(), 32u) << "the 33rd character is not taken";
        retype(password(*d), std::string(63, 'p'));
        EXPECT_EQ(password(*d)->GetValue().length(), 62u) << "the 63rd character is not taken";
        EXPECT_FALSE(d->get_apply()->IsEnabled()) << "62 letters are no WEP key";
        // Both fields get valid values again, as these are the ones Apply stores and the checks
        // below expect.
        retype(password(*d), "abcde");
        retype(ssid(*d), "Lab");
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();

        // The pane names the focused field only once the focus event has been handled, hence the
        // pumping.
        EXPECT_TRUE(Tev::Testing::focus(password(*d)));
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "Wi-Fi Password"); }));
        EXPECT_TRUE(Tev::Testing::focus(ssid(*d)));
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "Wi-Fi SSID"); }));
        screenshot(*d, "wep-key-accepted");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(link->get_wifi_config(), Yv580Wifi::wep_adhoc);
    EXPECT_EQ(link->get_ssid(), "Lab");
    EXPECT_EQ(link->get_wifi_password(), "abcde");
    EXPECT_EQ(processor.GetCommands().size(), 1u);
    // One undo has to bring back configuration, SSID and password together, which shows that the
    // single command carries all three.
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(link->get_wifi_config(), Yv580Wifi::join);
    EXPECT_EQ(link->get_ssid(), "Office");
    EXPECT_EQ(link->get_wifi_password(), "");
}

TEST_F(Yv580PageJourney, WhatThePlanHoldsIsShownWholeAndKeptUntouched)
{
    // Forty letters are eight more than the field lets anyone type. Loading must still show them
    // all, and the check must refuse them without any edit.
    const std::string long_ssid(40, 'n');
    store(7, long_ssid.c_str(), "secret");
    auto d = dialog({link});
    ASSERT_TRUE(configuration(*d) && ssid(*d));
    EXPECT_EQ(configuration(*d)->GetSelection(), wxNOT_FOUND) << "a code the choice lacks selects nothing";
    EXPECT_EQ(ssid(*d)->GetValue().utf8_string(), long_ssid) << "nothing is cut unseen";
    EXPECT_FALSE(d->get_apply()->IsEnabled());
    EXPECT_TRUE(contains(d->get_pane_text(), "longer than 32 characters")) << d->get_pane_text().c_str();
    int result = Tev::Testing::run_modal(d.get(), [&] {
        screenshot(*d, "overlong-ssid");
        EXPECT_TRUE(click_to_end(*d, d->get_cancel()));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // Cancel leaves even the values the page cannot offer or accept as they were: the code 7 and
    // the 40 letters.
    EXPECT_EQ(link->get_wifi_config(), 7);
    EXPECT_EQ(link->get_ssid().c_str(), long_ssid);
}

TEST_F(Yv580PageJourney, TheBrowseFillsTheSsidOrSaysWhyItCannot)
{
    store(Yv580Wifi::join, "Office", "");
    int calls = 0;
    // The lambda reads this at each call, so the journey can change the answer between two clicks.
    int code = Plotwise::browse_ssid_ok;
    uint2 asked_type = 0;
    uint2 asked_setting = 0;
    Plotwise::set_browse_ssid([&](wxWindow*, const StrAsc& current, uint2 type, uint2 setting) {
        ++calls;
        asked_type = type;
        asked_setting = setting;
        // Holds for both calls, because the first one is cancelled and leaves "Office" in the
        // field.
        EXPECT_EQ(current, "Office");
        // The name comes back whatever the code is. The unchanged field after the first click thus
        // shows that the code decides and not the name.
        return Plotwise::BrowseSsidResult{code, "Lab"};
    });
    auto d = dialog({link});
    auto* browse = control<Gui::MyButton>(*d, 0, Ids::browse);
    ASSERT_TRUE(browse && ssid(*d));
    int result = Tev::Testing::run_modal(d.get(), [&] {
        code = 5101;
        input.click(browse, wxPoint(browse->GetSize().x / 2, browse->GetSize().y / 2));
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return calls == 1; }));
        EXPECT_EQ(ssid(*d)->GetValue(), "Office") << "a cancelled browse keeps the SSID";
        code = Plotwise::browse_ssid_ok;
        input.click(browse, wxPoint(browse->GetSize().x / 2, browse->GetSize().y / 2));
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return ssid(*d)->GetValue() == "Lab"; }));
        screenshot(*d, "browsed-ssid");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(asked_type, 51);
    EXPECT_EQ(asked_setting, 81);
    EXPECT_EQ(link->get_ssid(), "Lab");
}

} // namespace
