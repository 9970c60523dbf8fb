// The wireless sensor network's pages under Xvfb: an HKS970's page with its
// field rows, excitation enabling and every refusal, and the HKB300's page
// with its filtered address; each step checked while it shows, with a
// screenshot.
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "apps/plotwise/pages/wsn/wsn_pages.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/wsn/dev_hkb300.h"
#include "rezevud/models/wsn/dev_hks.h"
#include "rezevud/models/wsn/tests/support/wsn_plan.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Tev::SharedPtr;
using Tev::StrAsc;
using Plotwise::Testing::contains;
namespace Ids = Plotwise::WsnPageIds;
using Tev::Gui::MyChoice;
using Tev::Gui::MyTextCtrl;

struct WsnPagesJourney : Plotwise::Testing::PropertiesJourney {
    void SetUp() override
    {
        PropertiesJourney::SetUp();
        Tev::Rezevud::Testing::register_wsn_model_types();
        Plotwise::register_wsn_pages();
        set_summary_library(library);
        base = &dynamic_cast<DevHkb300&>(add_named(hkb300_type_code, "Base", "Base"));
        sensor = &dynamic_cast<DevHks970&>(add_named(hks970_type_code, "S1", "Sensor"));
        other = &dynamic_cast<DevHks410&>(add_named(hks410_type_code, "S2", "Sensor"));
        sensor->set_radio_id("0123456789AB");
        other->set_radio_id("BA9876543210");
        for (HksBase* each : std::vector<HksBase*>{sensor, other})
            model.add_link(base->find_or_make_stack(DevHkb300::sensor_port, DevHkb300::sensor_port),
                           each->get_sensor_stack());
    }
    void TearDown() override
    {
        set_summary_library({});
        PropertiesJourney::TearDown();
    }
    DeviceBase& add_named(uint4 type, const char* station_name, const char* device_name)
    {
        auto made = Tev::Rezevud::Testing::add_test_station(model, {type});
        made->set_name(station_name);
        made->get_devices().front()->set_name(device_name);
        return *made->get_devices().front();
    }
    static std::string value(wxTextCtrl* text) { return text->GetValue().utf8_string(); }
    // The choice's item carrying the value.
    static int item_of(MyChoice* choice, int data)
    {
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            if (choice->get_data(i) == data)
                return int(i);
        return -1;
    }

    SharedPtr<Tev::Tunevo::LibraryManager> library{
        new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")};
    DevHkb300* base = nullptr;
    DevHks970* sensor = nullptr;
    DevHks410* other = nullptr;
};

TEST_F(WsnPagesJourney, TheSensorPageShowsItsRowsAndRefusesWhatMakesNoIdentifier)
{
    // Unedited, the page stores the defaults as the custom names.
    auto first = dialog({sensor});
    ASSERT_EQ(first->get_pages().size(), 1u);
    EXPECT_EQ(first->get_notebook()->GetPageText(0), "S1");
    EXPECT_EQ(value(control<MyTextCtrl>(*first, 0, Ids::first_field)), "Volt");
    EXPECT_EQ(value(control<MyTextCtrl>(*first, 0, Ids::first_field + 1)), "Battery");
    EXPECT_EQ(control<MyTextCtrl>(*first, 0, Ids::first_field + 2), nullptr);
    int result = Tev::Testing::run_modal(first.get(), [&] {
        screenshot(*first, "sensor-defaults");
        EXPECT_TRUE(click_to_end(*first, first->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(sensor->get_custom_fields().size(), 2u);
    EXPECT_EQ(std::string(sensor->get_custom_fields()[0].c_str()), "Volt");
    EXPECT_EQ(std::string(sensor->get_custom_fields()[1].c_str()), "Battery");

    base->get_send_config_item().set_done(true);
    auto d = dialog({sensor});
    auto* measure = control<MyChoice>(*d, 0, Ids::measure_config);
    auto* voltage = control<MyChoice>(*d, 0, Ids::exc_voltage);
    auto* delay = control<Tev::Gui::MySpinCtrl>(*d, 0, Ids::exc_delay);
    auto* address = control<MyTextCtrl>(*d, 0, Ids::radio_address);
    ASSERT_NE(measure, nullptr);
    ASSERT_NE(voltage, nullptr);
    ASSERT_NE(delay, nullptr);
    ASSERT_NE(address, nullptr);
    result = Tev::Testing::run_modal(d.get(), [&] {
        auto row = [&](int i) { return control<MyTextCtrl>(*d, 0, Ids::first_field + i); };
        auto refused_with = [&](const std::string& text) {
            return Tev::Testing::pump_until(
                [&] { return !d->get_apply()->IsEnabled() && contains(d->get_pane_text(), text); });
        };
        auto accepted = [&] { return Tev::Testing::pump_until([&] { return d->get_apply()->IsEnabled(); }); };
        ASSERT_TRUE(accepted());

        choose(measure, item_of(measure, 4));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return !voltage->IsEnabled() && !delay->IsEnabled(); }));
        ASSERT_NE(row(2), nullptr);
        EXPECT_EQ(value(row(0)), "Counts");
        EXPECT_EQ(value(row(2)), "Battery");
        EXPECT_TRUE(contains(d->get_pane_text(), "Pulse fields"));
        screenshot(*d, "sensor-pulse-count");
        choose(measure, item_of(measure, 3));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return voltage->IsEnabled() && delay->IsEnabled(); }));
        EXPECT_EQ(value(row(0)), "HalfBridgeRatio_Avg");
        EXPECT_EQ(row(2), nullptr);
        choose(voltage, item_of(voltage, 2));
        retype(delay, "750");
        choose(measure, item_of(measure, 4));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return !voltage->IsEnabled(); }));

        ASSERT_TRUE(Tev::Testing::focus(row(1)));
        ASSERT_TRUE(Tev::Testing::pump_until([&] {
            return contains(d->get_pane_text(), "view the default field names") &&
                   contains(d->get_pane_text(), "Pulse fields");
        }));
        ASSERT_TRUE(Tev::Testing::focus(address));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "radio address for this"); }));
        retype(row(0), "Cou-nts");
        ASSERT_TRUE(refused_with("Invalid syntax for"));
        screenshot(*d, "sensor-hyphen");
        retype(row(0), "Counts");
        ASSERT_TRUE(accepted());

        retype(address, "0123456789A");
        ASSERT_TRUE(refused_with("must have 12 characters"));
        screenshot(*d, "sensor-short-address");
        for (const char* taken : {"ba9876543210", "00A1B2C3D4E5"}) {
            if (std::string(taken) == "00A1B2C3D4E5")
                base->set_radio_address("00a1b2c3d4e5");
            retype(address, taken);
            ASSERT_TRUE(refused_with("used by another wireless sensor node")) << taken;
        }
        screenshot(*d, "sensor-address-taken");
        retype(address, "0123456789ab");
        ASSERT_TRUE(accepted());
        screenshot(*d, "sensor-ready");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(std::string(sensor->get_radio_id().c_str()), "0123456789AB");
    EXPECT_EQ(sensor->get_measure_config(), 4);
    EXPECT_EQ(sensor->get_exc_voltage(), 2) << "kept while disabled";
    EXPECT_EQ(sensor->get_exc_delay(), 750);
    EXPECT_FALSE(base->get_send_config_item().is_done());

    // A station of 30 characters leaves room for fields of 7.
    sensor->get_station()->set_name(std::string(30, 's').c_str());
    Tev::Xml::Element properties(u"properties");
    sensor->write_properties(properties);
    properties.set_attr_int4(0, u"measure-config");
    properties.find_elem(u"user-fields")->clear_children();
    sensor->read_properties(properties);
    auto narrow = dialog({sensor});
    Tev::Testing::run_modal(narrow.get(), [&] {
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return narrow->get_apply()->IsEnabled(); }));
        retype(control<MyTextCtrl>(*narrow, 0, Ids::first_field), "Abcdefgh");
        ASSERT_TRUE(Tev::Testing::pump_until([&] {
            return !narrow->get_apply()->IsEnabled() &&
                   contains(narrow->get_pane_text(), std::string(30, 's') + "_Abcdefgh");
        })) << narrow->get_pane_text().c_str();
        EXPECT_TRUE(contains(narrow->get_pane_text(), "exceeds the allowed identifier length"));
        screenshot(*narrow, "sensor-too-long");
        EXPECT_TRUE(press_to_end(*narrow, WXK_ESCAPE));
    });
}

TEST_F(WsnPagesJourney, TheBasePageTakesTwelveHexDigits)
{
    auto d = dialog({base});
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "Base:Base");
    auto* address = control<MyTextCtrl>(*d, 0, Ids::base_address);
    ASSERT_NE(address, nullptr);
    int result = Tev::Testing::run_modal(d.get(), [&] {
        auto refused_with = [&](const std::string& text) {
            return Tev::Testing::pump_until(
                [&] { return !d->get_apply()->IsEnabled() && contains(d->get_pane_text(), text); });
        };
        ASSERT_TRUE(Tev::Testing::focus(address));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "sticker on the HKB300"); }));
        screenshot(*d, "base-help");

        retype(address, "00a1g2c3d4e");
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return value(address) == "00a12c3d4e"; })) << value(address);
        retype(address, "00a1b2c3d4e");
        ASSERT_TRUE(refused_with("must have 12 characters"));
        screenshot(*d, "base-short");
        retype(address, "0123456789ab");
        ASSERT_TRUE(refused_with("same as that of one of the sensors"));
        EXPECT_FALSE(contains(d->get_pane_text(), "&lt;p&gt;")) << "the message is HTML";
        screenshot(*d, "base-taken");

        address->Clear();
        ASSERT_TRUE(Tev::Testing::set_clipboard_text("00a1b2c3d4e5f6g7"));
        ASSERT_TRUE(Tev::Testing::focus(address));
        // Pasted as the control's context menu does.
        address->SetInsertionPoint(0);
        wxClipboardTextEvent paste(wxEVT_TEXT_PASTE, address->GetId());
        paste.SetEventObject(address);
        address->GetEventHandler()->ProcessEvent(paste);
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return value(address) == "00a1b2c3d4e5"; }))
            << value(address) << " from " << Tev::Testing::clipboard_text();
        address->SetInsertionPointEnd();
        ASSERT_TRUE(input.key(address, '7'));
        // A 13th character would come with the key's handling or an event it left.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_EQ(value(address), "00a1b2c3d4e5") << "no 13th character";
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return d->get_apply()->IsEnabled(); }));
        screenshot(*d, "base-ready");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(std::string(base->get_radio_address().c_str()), "00A1B2C3D4E5");
    EXPECT_EQ(std::string(sensor->get_sensor_member().get_base_address().c_str()), "00A1B2C3D4E5");

    // Its own address is no conflict.
    auto again = dialog({base});
    Tev::Testing::run_modal(again.get(), [&] {
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return again->get_apply()->IsEnabled(); }));
        EXPECT_TRUE(press_to_end(*again, WXK_ESCAPE));
    });
}

} // namespace
