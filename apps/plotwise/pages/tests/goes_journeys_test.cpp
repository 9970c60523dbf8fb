// Journeys through a datalogger GOES layer's page under Xvfb: a logger's
// port linked to a QS746 opens with the unassigned platform id refused, only
// hexadecimal digits are typed, and a channel of 0 disables its row; linked
// to a QS749 through a pass-through interface the page is titled after the
// transmitter's system and offers its baud rates only.
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "gui/controls.h"
#include "gui/interval_ctrls.h"
#include "gui/spin_ctrl.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/goes/goes_models.h"
#include "rezevud/models/goes/goes_radio.h"
#include "rezevud/tests/support/test_devices.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Plotwise::Testing::contains;
using Plotwise::Testing::PropertiesJourney;
using Tev::SharedPtr;
namespace Gui = Tev::Gui;
namespace Ids = Plotwise::PageIds;

// Each call makes a new layer, so a device's two ports get a serial layer each, while the GOES
// layer bound in GoesTestDevice is one object for both.
SharedPtr<ProtocolStackMember> serial_layer(DeviceBase* device)
{
    return SharedPtr<ProtocolStackMember>(new Rs232StackMember(device, 0, 1200, 9600, 115200, false));
}

// A logger's GOES port, or an interface's two on one relaying layer.
class GoesTestDevice : public Testing::TestDevice {
public:
    // The base is built first, so `this` can be handed to the layers made in the body. The layer
    // must be bound before the add_port calls, which put that same pointer into the stacks.
    GoesTestDevice(uint4 id, int4 kind) : TestDevice(Testing::peripheral_type, id, Testing::TestTraits())
    {
        layer.bind(new GoesStackMember(this, kind));
        // The first argument is the type id that port() searches for later: 1 is the GOES port
        // each of these devices has, 2 the outgoing port that a pass-through device adds. The
        // serial layer is listed before the GOES layer in both.
        add_port(1, 1, "GOES", {serial_layer(this), layer});
        if (kind == GoesStackMember::pass_through)
            add_port(2, 1, "GOES Out", {serial_layer(this), layer});
    }
    // Kept public so that a test can store settings before the dialog opens and read them back
    // after Apply without going through the stacks.
    SharedPtr<GoesStackMember> layer;
};

// Adds to the common properties fixture the device types these tests need and short ways to build
// a station's devices, link them and open a device's dialog.
struct GoesJourney : PropertiesJourney {
    void SetUp() override
    {
        // The base fixture is set up first, then the types are registered. Registration has to
        // come before any test body runs, since transmitter() makes its radio through
        // DeviceCreator from a type code alone.
        PropertiesJourney::SetUp();
        register_device_types();
        register_goes_models();
    }

    // Names the device, puts it in the station and returns it as its concrete type. The reference
    // is used after the local pointer `made` is gone, so it relies on the station holding the
    // device. A device of another type than `Device` makes the cast throw std::bad_cast, which
    // fails the test at once instead of giving a wrong reference.
    template <typename Device> Device& add(Station& at, SharedPtr<DeviceBase> made, const char* name)
    {
        made->set_name(name);
        at.add_device(made);
        return dynamic_cast<Device&>(*made);
    }

    GoesTestDevice& goes_device(Station& at, int4 kind, const char* name)
    {
        return add<GoesTestDevice>(at, SharedPtr<DeviceBase>(new GoesTestDevice(model.new_id(), kind)), name);
    }

    // The radio comes from the registered creator, as it would in a plan, and not from a
    // constructor. The type code therefore decides which transmitter the logger's page finds at
    // the end of the link.
    GoesRadio& transmitter(Station& at, uint4 type, const char* name)
    {
        return add<GoesRadio>(at, DeviceCreator::make_device(type, model.new_id()), name);
    }

    // Finds a device's stack by type id and returns the first match. Without a match the pointer
    // is empty, so a wrong id shows up where the result is used in add_link and not here.
    static SharedPtr<ProtocolStack> port(const DeviceBase& device, int4 type)
    {
        for (const auto& stack : device.get_stacks())
            if (stack->get_type_id() == type)
                return stack;
        return {};
    }

    // Asks the device itself for its property owners, so the pages that open are those the device
    // lists in its present state. Links and stored settings must be in place before this call. The
    // owners are plain pointers into the device, which has to outlive the dialog.
    std::unique_ptr<Plotwise::DlgProperties> dialog_of(DeviceBase& device)
    {
        std::vector<PropertyOwnerBase*> owners;
        device.get_property_owners(owners);
        return dialog(owners);
    }
};

TEST_F(GoesJourney, TheUnassignedIdIsRefusedAndOnlyHexDigitsAreTyped)
{
    SharedPtr<Station> site = station("Site", {}, {});
    GoesTestDevice& logger = goes_device(*site, GoesStackMember::logger_port, "Logger");
    GoesRadio& radio = transmitter(*site, qs746_type_code, "Sat");
    // The link is made before the dialog, because the page takes its title and its rates from the
    // transmitter it finds there: "GOES" here, "Meteosat" in the test that links a QS749.
    site->add_link(port(logger, 1), port(radio, 1));

    auto d = dialog_of(logger);
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(std::string(d->get_pages()[0]->get_title().c_str()), "GOES");
    auto* platform = control<Gui::MyTextCtrl>(*d, 0, Ids::goes_platform_id);
    auto* channel = control<Gui::MySpinCtrl>(*d, 0, Ids::goes_self_timed_channel);
    auto* rate = control<Gui::MyChoice>(*d, 0, Ids::goes_self_timed_rate);
    auto* interval = control<Gui::GoesInterval>(*d, 0, Ids::goes_self_timed_interval);
    auto* offset = control<Gui::GoesInterval>(*d, 0, Ids::goes_self_timed_offset);
    // control() gives null for a missing control or one of another class. These asserts stop the
    // test before the pointers are used, both below and inside the modal run.
    ASSERT_NE(platform, nullptr);
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(rate, nullptr);
    ASSERT_NE(interval, nullptr);
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(std::string(platform->GetValue().utf8_str()), "00000000");
    ASSERT_EQ(rate->GetCount(), 2u);
    EXPECT_EQ(std::string(rate->GetString(0).utf8_str()), "300 BPS");
    // The choice is checked by the data behind the selected item, since that number is what the
    // settings store. The label "300 BPS" is only the text shown for it.
    EXPECT_EQ(rate->get_selected_data(), 300);
    EXPECT_EQ(interval->get_text(), Tev::StrAsc("00:00:01:00"));

    // The lambda runs while the dialog is modal. A failed ASSERT in it leaves the lambda only, so
    // the checks after run_modal still run and report on whatever state the dialog ended in.
    const int result = Tev::Testing::run_modal(d.get(), [&] {
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "even number"); }));
        // The refused id of eight zeros is as long as the accepted A1B2C3D4, so the pane must give
        // the "even number" text without the one about a shorter id.
        EXPECT_FALSE(contains(d->get_pane_text(), "shorter"));
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        // A channel of 0 keeps the row's other controls disabled.
        EXPECT_FALSE(rate->IsEnabled());
        EXPECT_FALSE(interval->IsEnabled());
        EXPECT_FALSE(offset->IsEnabled());
        screenshot(*d, "goes_invalid_id");
        ASSERT_TRUE(Tev::Testing::focus(platform));
        // The caret goes to the end so that the key acts on the text as it stands and not on a
        // selection that focusing may have made.
        platform->SetInsertionPointEnd();
        ASSERT_TRUE(input.key(platform, 'G', wxMOD_NONE));
        // A refused key leaves nothing once its handling and what it left are done.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_EQ(std::string(platform->GetValue().utf8_str()), "00000000");
        retype(platform, "A1B2C3D4");
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return d->get_apply()->IsEnabled(); })) << d->get_pane_text();
        // Any channel other than 0 would do to open the row. The wait is on the rate alone, and
        // the interval and offset are then checked at once, so the three must change together.
        retype(channel, "195");
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return rate->IsEnabled(); }));
        EXPECT_TRUE(interval->IsEnabled());
        EXPECT_TRUE(offset->IsEnabled());
        screenshot(*d, "goes_valid");
        // The channel goes back to 0 before Apply, so the dialog is accepted with the row
        // disabled. The stored values checked after the run therefore come from disabled controls.
        retype(channel, "0");
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return !rate->IsEnabled(); }));
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(logger.layer->get_settings().platform_id, Tev::StrAsc("A1B2C3D4"));
    // The rate and interval are saved although their controls were disabled at the click: they
    // keep the 300 and "00:00:01:00" the page opened with instead of being emptied.
    EXPECT_EQ(logger.layer->get_settings().self_timed_baud_rate, 300);
    EXPECT_EQ(logger.layer->get_settings().self_timed_interval, Tev::StrAsc("00:00:01:00"));
    EXPECT_EQ(applied(), 1);
}

TEST_F(GoesJourney, ThroughAnInterfaceTheMeteosatPageOffersItsRatesOnly)
{
    SharedPtr<Station> site = station("Site", {}, {});
    GoesTestDevice& logger = goes_device(*site, GoesStackMember::logger_port, "Logger");
    GoesTestDevice& box = goes_device(*site, GoesStackMember::pass_through, "Box");
    GoesRadio& radio = transmitter(*site, qs749_type_code, "Sat");
    // The chain is logger to box port 1, then box port 2 to radio. Both box ports hold the same
    // GOES layer, which is how the logger's page can look past the box and find the QS749 behind
    // it.
    site->add_link(port(logger, 1), port(box, 1));
    site->add_link(port(box, 2), port(radio, 1));
    // The settings are written straight to the layer before the dialog opens, so the page has to
    // cope with values it would not have produced itself: a rate it does not list and a repeat
    // count of 4.
    GoesStackMember::Settings stored;
    stored.platform_id = "0000BEE0";
    stored.self_timed_baud_rate = 300;   // a GOES code the Meteosat page does not offer
    stored.random_baud_rate = 1201;
    stored.random_repeat_count = 4;
    stored.self_timed_interval = "0:1:00:00";
    logger.layer->set_settings(stored);

    auto d = dialog_of(logger);
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(std::string(d->get_pages()[0]->get_title().c_str()), "Meteosat");
    auto* rate = control<Gui::MyChoice>(*d, 0, Ids::goes_self_timed_rate);
    auto* random = control<Gui::MyChoice>(*d, 0, Ids::goes_random_rate);
    auto* repeat = control<Gui::MySpinCtrl>(*d, 0, Ids::goes_repeat_count);
    auto* interval = control<Gui::GoesInterval>(*d, 0, Ids::goes_self_timed_interval);
    ASSERT_NE(rate, nullptr);
    ASSERT_NE(random, nullptr);
    ASSERT_NE(repeat, nullptr);
    ASSERT_EQ(rate->GetCount(), 2u);
    EXPECT_EQ(std::string(rate->GetString(0).utf8_str()), "100 BPS");
    EXPECT_EQ(std::string(rate->GetString(1).utf8_str()), "1200 BPS");
    // The stored 300 matches neither item, so the page falls back to the code 101. The stored
    // random rate 1201 is one the page has, so it stays. The codes are not the numbers in the
    // labels, which read 100 and 1200.
    EXPECT_EQ(rate->get_selected_data(), 101);
    EXPECT_EQ(random->get_selected_data(), 1201);
    // The stored count was 4, but this page shows 1, and the check after Apply expects that 1 to
    // be saved in its place.
    EXPECT_EQ(repeat->get_value(), 1);
    // "0:1:00:00" reads as days, hours, minutes and seconds: 0 days and 1 hour give 3600 seconds,
    // even though the text lacks the leading zeros the fields would write.
    EXPECT_EQ(interval->get_seconds(), 3600);

    const int result = Tev::Testing::run_modal(d.get(), [&] {
        // Apply is open without any typing, so the values the page replaced on opening are
        // acceptable as they stand and one click stores them.
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return d->get_apply()->IsEnabled(); })) << d->get_pane_text();
        screenshot(*d, "goes_meteosat_page");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(logger.layer->get_settings().self_timed_baud_rate, 101);
    EXPECT_EQ(logger.layer->get_settings().random_repeat_count, 1);
    EXPECT_EQ(logger.layer->get_settings().self_timed_interval, Tev::StrAsc("0:1:00:00")) << "kept as written";
}

TEST_F(GoesJourney, AnIntervalThatIsNoTimeIsShownAsWrittenAndRefusedUntilRetyped)
{
    SharedPtr<Station> site = station("Site", {}, {});
    GoesTestDevice& logger = goes_device(*site, GoesStackMember::logger_port, "Logger");
    GoesRadio& radio = transmitter(*site, qs746_type_code, "Sat");
    site->add_link(port(logger, 1), port(radio, 1));
    GoesStackMember::Settings stored;
    // The id and both channels are valid here, so the only things left to hold Apply back are the
    // two texts that are no times.
    stored.platform_id = "A1B2C3D4";
    stored.self_timed_channel = 195;
    stored.random_channel = 7;
    stored.self_timed_interval = "0:1:00:00";
    // 75 minutes is out of range and "soon" is no number at all, so these two cannot be split into
    // fields. The interval "0:1:00:00" is merely written short and can be.
    stored.self_timed_offset = "00:75:00";
    stored.random_tx_rate = "soon";
    logger.layer->set_settings(stored);

    auto d = dialog_of(logger);
    auto* interval = control<Gui::GoesInterval>(*d, 0, Ids::goes_self_timed_interval);
    auto* offset = control<Gui::GoesInterval>(*d, 0, Ids::goes_self_timed_offset);
    // The text shown as written has the id just after the row's last field. The offset and the
    // random rate have three fields, with ids +0 to +2, so their text is at +3; the interval has
    // four, so its text is at +4.
    auto* offset_written = control<Gui::MyTextCtrl>(*d, 0, Ids::goes_self_timed_offset + 3);
    auto* rate_written = control<Gui::MyTextCtrl>(*d, 0, Ids::goes_random_tx_rate + 3);
    auto* interval_written = control<Gui::MyTextCtrl>(*d, 0, Ids::goes_self_timed_interval + 4);
    ASSERT_NE(interval, nullptr);
    ASSERT_NE(offset, nullptr);
    ASSERT_NE(offset_written, nullptr);
    ASSERT_NE(rate_written, nullptr);
    ASSERT_NE(interval_written, nullptr);
    EXPECT_FALSE(offset->IsShown());
    EXPECT_TRUE(offset_written->IsShown());
    EXPECT_EQ(std::string(offset_written->GetValue().utf8_str()), "00:75:00");
    EXPECT_EQ(std::string(rate_written->GetValue().utf8_str()), "soon");
    // The interval the fields show keeps its fields.
    EXPECT_FALSE(interval_written->IsShown());

    const int result = Tev::Testing::run_modal(d.get(), [&] {
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "Offset is not a time"); }))
            << d->get_pane_text();
        EXPECT_TRUE(contains(d->get_pane_text(), "Random TX Rate is not a time"));
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        screenshot(*d, "goes_interval_as_written");
        retype(offset_written, "00:00:30");
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return !contains(d->get_pane_text(), "Offset is not a time"); }))
            << d->get_pane_text();
        // Apply stays off after the offset is mended, because the random rate still reads "soon".
        // Each bad text holds the dialog back by itself.
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        // A field the user changes gives the fields' text.
        retype(interval->get_fields()[2], "2");
        retype(rate_written, "0:10:00");
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return d->get_apply()->IsEnabled(); })) << d->get_pane_text();
        screenshot(*d, "goes_interval_retyped");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(logger.layer->get_settings().self_timed_offset, Tev::StrAsc("00:00:30"));
    // A text typed into the as-written field is stored character for character, so "0:10:00" does
    // not become "00:10:00", unlike the interval that was changed through its fields.
    EXPECT_EQ(logger.layer->get_settings().random_tx_rate, Tev::StrAsc("0:10:00")) << "as the user wrote it";
    EXPECT_EQ(logger.layer->get_settings().self_timed_interval, Tev::StrAsc("00:01:02:00"));
    EXPECT_EQ(applied(), 1);
}

TEST_F(GoesJourney, TabRunsThroughTheRowsInOrder)
{
    // One run of the tab test: the offset and random rate texts to store, and the control ids that
    // Tab should then visit, in order.
    struct Case {
        const char* offset;
        const char* rate;
        std::vector<int> order;
    };
    const int interval = Ids::goes_self_timed_interval;
    const int offset = Ids::goes_self_timed_offset;
    const int rate = Ids::goes_random_tx_rate;
    const Case cases[] = {
        {"00:00:00", "00:01:00",
         {Ids::goes_platform_id, Ids::goes_self_timed_channel, Ids::goes_self_timed_rate, interval, interval + 1,
          interval + 2, interval + 3, offset, offset + 1, offset + 2, Ids::goes_random_channel, Ids::goes_random_rate,
          rate, rate + 1, rate + 2, Ids::goes_repeat_count}},
        // Texts shown as written take their rows' places.
        {"soon", "later",
         {Ids::goes_platform_id, Ids::goes_self_timed_channel, Ids::goes_self_timed_rate, interval, interval + 1,
          interval + 2, interval + 3, offset + 3, Ids::goes_random_channel, Ids::goes_random_rate, rate + 3,
          Ids::goes_repeat_count}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        SharedPtr<Station> site = station(c.offset, {}, {});
        GoesTestDevice& logger = goes_device(*site, GoesStackMember::logger_port, "Logger");
        GoesRadio& radio = transmitter(*site, qs746_type_code, "Sat");
        site->add_link(port(logger, 1), port(radio, 1));
        GoesStackMember::Settings stored;
        // Both channels are set to something other than 0 so that their rows are enabled. Tab
        // skips disabled controls, and with a channel of 0 the row's fields would drop out of the
        // order.
        stored.self_timed_channel = 195;
        stored.random_channel = 7;
        stored.self_timed_offset = c.offset;
        stored.random_tx_rate = c.rate;
        logger.layer->set_settings(stored);

        auto d = dialog_of(logger);
        std::vector<int> order;
        Tev::Testing::run_modal(d.get(), [&] {
            wxWindow* page = d->get_notebook()->GetPage(0);
            // The walk starts at the platform id and collects the ids the focus passes through.
            // The result goes to the outer `order`, to be compared once the dialog is closed.
            order = Plotwise::Testing::tab_order(input, page, page->FindWindow(Ids::goes_platform_id));
            // Tabbing does not end the dialog, so the lambda has to. Cancel also avoids the page's
            // checks, which matter here because the platform id was never set and "soon" and
            // "later" would be refused.
            d->EndModal(wxID_CANCEL);
        });
        EXPECT_EQ(order, c.order);
    }
}

} // namespace
