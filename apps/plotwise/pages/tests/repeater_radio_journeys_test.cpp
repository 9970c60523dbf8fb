// Journeys through the repeater radio network page under Xvfb: a JX293
// master and a JX294 repeater at one station opened together, the network
// fields on the first page only, a new master key reaching every radio in
// one undoable step.
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "gui/spin_ctrl.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/station.h"
#include "rezevud/models/repeaterradio/dev_jx293.h"
#include "rezevud/models/repeaterradio/repeaterradio_models.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"

#include <gtest/gtest.h>

#include <wx/notebook.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Plotwise::Testing::contains;
using Plotwise::Testing::PropertiesJourney;
using Tev::SharedPtr;
namespace Gui = Tev::Gui;
namespace Ids = Plotwise::PageIds;
namespace J = Jx293Stack;

struct RepeaterRadioJourney : PropertiesJourney {
    void SetUp() override
    {
        PropertiesJourney::SetUp();
        register_device_types();
        register_repeater_radio_models();
    }

    DevJx293& radio(Station& at, uint4 type, const char* name)
    {
        SharedPtr<DeviceBase> made = DeviceCreator::make_device(type, model.new_id());
        made->set_name(name);
        at.add_device(made);
        return dynamic_cast<DevJx293&>(*made);
    }

    static SharedPtr<ProtocolStack> port(DevJx293& radio, int4 type)
    {
        for (const auto& stack : radio.get_stacks())
            if (stack->get_type_id() == type)
                return stack;
        return {};
    }

    static std::vector<PropertyOwnerBase*> owners_of(std::initializer_list<DeviceBase*> devices)
    {
        std::vector<PropertyOwnerBase*> owners;
        for (DeviceBase* device : devices)
            device->get_property_owners(owners);
        return owners;
    }
};

TEST_F(RepeaterRadioJourney, OnlyTheFirstPageShowsTheNetworkAndANewMasterKeyReachesEveryRadioInOneStep)
{
    SharedPtr<Station> base = station("Base", {}, {});
    SharedPtr<Station> far_station = station("Far", {}, {});
    DevJx293& master = radio(*base, jx293_type_code, "Master <1>");
    DevJx293& relay = radio(*base, jx294_type_code, "Relay");
    DevJx293& far = radio(*far_station, jx293_type_code, "Far");
    master.master_layer().set_frequency_key(3);
    master.master_layer().set_network_id(120);
    base->add_link(port(master, J::master), port(relay, J::slave));
    model.add_link(port(relay, J::slave), port(far, J::slave));
    ASSERT_TRUE(relay.slave_layer().is_repeater());
    ASSERT_EQ(relay.slave_layer().get_frequency_key(), 3);
    ASSERT_EQ(far.slave_layer().get_frequency_key(), 3);

    auto d = dialog(owners_of({&master, &relay}));
    ASSERT_EQ(d->get_pages().size(), 2u);
    EXPECT_EQ(d->get_pages()[0]->get_owner(), &master.master_layer());
    EXPECT_EQ(std::string(d->get_pages()[0]->get_title().c_str()), "Master <1> RF Network Properties");
    EXPECT_EQ(std::string(d->get_pages()[1]->get_title().c_str()), "Relay RF Network Properties");
    auto* network = control<Gui::MySpinCtrl>(*d, 0, Ids::repeater_network_id);
    auto* key = control<Gui::MySpinCtrl>(*d, 0, Ids::repeater_master_key);
    ASSERT_NE(network, nullptr);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(network->get_value(), 120);
    EXPECT_EQ(key->get_value(), 3);
    EXPECT_EQ(control<Gui::MySpinCtrl>(*d, 0, Ids::repeater_power)->get_value(), 10);
    EXPECT_EQ(control<Gui::MySpinCtrl>(*d, 1, Ids::repeater_network_id), nullptr);
    EXPECT_EQ(control<Gui::MySpinCtrl>(*d, 1, Ids::repeater_master_key), nullptr);
    ASSERT_NE(control<Gui::MySpinCtrl>(*d, 1, Ids::repeater_power), nullptr);

    const int result = Tev::Testing::run_modal(d.get(), [&] {
        ASSERT_TRUE(Tev::Testing::focus(key->get_text()));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "frequency\nhopping sequence"); }));
        retype(key, "8");
        screenshot(*d, "repeater_radio_master_page");
        d->get_notebook()->SetSelection(1);
        // The page's only field may take the focus as the page comes up,
        // before the dialog clears the help of the page it left.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        ASSERT_TRUE(Tev::Testing::focus(d->get_notebook()));
        auto* power = control<Gui::MySpinCtrl>(*d, 1, Ids::repeater_power);
        ASSERT_TRUE(Tev::Testing::focus(power->get_text()));
        ASSERT_TRUE(
            Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "RF Transmit Power Setting"); }))
            << d->get_pane_text().c_str();
        retype(power, "6");
        screenshot(*d, "repeater_radio_relay_page");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(master.master_layer().get_frequency_key(), 8);
    EXPECT_EQ(master.master_layer().get_network_id(), 120);
    EXPECT_EQ(relay.slave_layer().get_frequency_key(), 8);
    EXPECT_EQ(far.slave_layer().get_frequency_key(), 8);
    EXPECT_EQ(relay.slave_layer().get_transmit_power(), 6);
    EXPECT_EQ(applied(), 1);

    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(master.master_layer().get_frequency_key(), 3);
    EXPECT_EQ(relay.slave_layer().get_frequency_key(), 3);
    EXPECT_EQ(far.slave_layer().get_frequency_key(), 3);
    EXPECT_EQ(relay.slave_layer().get_transmit_power(), 10);
    ASSERT_TRUE(processor.Redo());
    EXPECT_EQ(far.slave_layer().get_frequency_key(), 8);
}

TEST_F(RepeaterRadioJourney, ARadioWithoutAMasterHasNoPageAndAKeyOutOfRangeLeavesTheControl)
{
    SharedPtr<Station> base = station("Base", {}, {});
    SharedPtr<Station> other = station("Other", {}, {});
    DevJx293& a = radio(*base, jx293_type_code, "A");
    DevJx293& b = radio(*other, jx293_type_code, "B");
    model.add_link(port(a, J::slave), port(b, J::slave));
    auto none = dialog(owners_of({&a, &b}));
    EXPECT_TRUE(none->get_pages().empty());

    DevJx293& m = radio(*base, jx293_type_code, "M");
    m.master_layer().set_frequency_key(20);
    base->add_link(port(m, J::master), port(a, J::slave));
    auto d = dialog(owners_of({&m}));
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(control<Gui::MySpinCtrl>(*d, 0, Ids::repeater_master_key)->get_value(), 0);
}

} // namespace
