// Journeys through the third-party radio's page under Xvfb: the page comes
// with the RS-232 link and is titled with the radio's name; a new packet
// size reaches every radio of the network in one undoable step.
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/genericradio/generic_radio.h"
#include "rezevud/models/genericradio/genericradio_models.h"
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
namespace G = GenericRadioStack;

// Builds a small radio network in a model, edits it through the real properties dialog and checks
// the radios before, after, on undo and on redo. The fixture registers the device types, creates
// radios and finds their ports; the test links them, drives the dialog inside a modal run and then
// reads the results from the devices. Registration has to come before any radio is made, since
// radios are created by type code.
struct GenericRadioJourney : PropertiesJourney {
    void SetUp() override
    {
        PropertiesJourney::SetUp();
        register_device_types();
        register_generic_radio_models();
    }

    DevGenericRadio& radio(Station& at, const char* name)
    {
        SharedPtr<DeviceBase> made = DeviceCreator::make_device(generic_radio_type_code, model.new_id());
        made->set_name(name);
        // The station is given the shared pointer, which keeps the radio alive after this function
        // returns a plain reference to it.
        at.add_device(made);
        // A cast to a reference throws std::bad_cast if the creator made another type, so a wrong
        // device cannot go unnoticed.
        return dynamic_cast<DevGenericRadio&>(*made);
    }

    // Gives the first stack of the type, or an empty pointer if the device has none.
    static SharedPtr<ProtocolStack> port(const DeviceBase& device, int4 type)
    {
        for (const auto& stack : device.get_stacks())
            if (stack->get_type_id() == type)
                return stack;
        return {};
    }

    static std::vector<PropertyOwnerBase*> owners_of(DeviceBase& device)
    {
        std::vector<PropertyOwnerBase*> owners;
        device.get_property_owners(owners);
        return owners;
    }
};

TEST_F(GenericRadioJourney, ANewSizeReachesTheNetworkInOneUndoableStep)
{
    SharedPtr<Station> base = station("Base", {Testing::serial_logger_type}, {"Logger"});
    SharedPtr<Station> far_station = station("Far", {}, {});
    SharedPtr<Station> pair_station = station("Pair", {}, {});
    DevGenericRadio& master = radio(*base, "Base Radio");
    DevGenericRadio& slave = radio(*far_station, "Far Radio");
    DevGenericRadio& repeated = radio(*far_station, "Far Repeated");
    DevGenericRadio& lone = radio(*pair_station, "Lone");
    EXPECT_FALSE(master.has_properties());
    // The serial link to the logger is what the test expects to give the master its page:
    // has_properties is false before the links and true after.
    base->add_link(port(master, G::rs232), port(*base->get_devices().front(), Testing::serial_rs232_port));
    model.add_link(port(master, G::master), port(slave, G::slave));
    // This radio is two links away from the master, so it shows whether the new size travels
    // beyond the direct neighbour. The radio called Lone stays unlinked as the counterexample.
    far_station->add_link(port(slave, G::slave), port(repeated, G::slave));
    ASSERT_TRUE(master.has_properties());
    ASSERT_FALSE(lone.has_properties());

    auto d = dialog(owners_of(master));
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(std::string(d->get_pages()[0]->get_title().c_str()), "Base Radio");
    auto* rate = control<Gui::MyChoice>(*d, 0, Ids::generic_radio_baud_rate);
    auto* size = control<Gui::MySpinCtrl>(*d, 0, Ids::generic_radio_packet_size);
    ASSERT_NE(rate, nullptr);
    ASSERT_NE(size, nullptr);
    ASSERT_EQ(rate->GetCount(), 6u);
    EXPECT_EQ(std::string(rate->GetString(0).utf8_str()), "1200 baud");
    EXPECT_EQ(rate->get_selected_data(), 115200);
    EXPECT_EQ(size->get_value(), 250);

    // The steps run while the dialog is modal. An ASSERT that fails in the lambda leaves only the
    // lambda, and the test goes on after run_modal.
    const int result = Tev::Testing::run_modal(d.get(), [&] {
        ASSERT_TRUE(Tev::Testing::focus(rate));
        // The help appears only once the focus event is handled, so events are pumped until the
        // text arrives.
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "Baud Rate"); }));
        // Index 3 is the fourth of the six rates; the checks below expect it to be 38400.
        choose(rate, 3);
        retype(size, "100");
        screenshot(*d, "generic_radio_page");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    for (DevGenericRadio* each : {&master, &slave, &repeated}) {
        EXPECT_EQ(each->get_max_packet_size(), 100) << each->get_name().c_str();
        EXPECT_TRUE(each->get_changed_by_user());
    }
    EXPECT_EQ(master.get_baud_rate(), 38400);
    EXPECT_EQ(master.rs232_layer().get_baud_rate(), 38400u);
    EXPECT_EQ(lone.get_max_packet_size(), 250);
    // The rate and the size were both changed, yet one step is counted, which is why a single Undo
    // must restore both.
    EXPECT_EQ(applied(), 1);

    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(master.get_max_packet_size(), 250);
    EXPECT_EQ(slave.get_max_packet_size(), 250);
    EXPECT_EQ(repeated.get_max_packet_size(), 250);
    EXPECT_EQ(master.get_baud_rate(), 115200);
    ASSERT_TRUE(processor.Redo());
    // The farthest radio is checked after Redo, as the one most easily missed.
    EXPECT_EQ(repeated.get_max_packet_size(), 100);
}

} // namespace
