// Journeys through a JX700M modem's page under Xvfb: a master's address
// locked and saved as 255, an analog modem's digital half disabled, a
// digital modem's stored rate the list lacks kept, another modem's address
// refused with the conflict text and the modem's own accepted.
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/model/station.h"
#include "rezevud/models/analogradio/analogradio_models.h"
#include "rezevud/models/analogradio/dev_jx700.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"

#include <gtest/gtest.h>

#include <wx/notebook.h>

#include <sstream>
#include <string>

namespace {

using namespace Tev::Rezevud;
using Plotwise::Testing::contains;
using Plotwise::Testing::PropertiesJourney;
using Tev::SharedPtr;
namespace Gui = Tev::Gui;

// The lookups below go by these window ids, which repeat the page's own. An id that no longer
// matches finds no control of the type asked for, and the ASSERT after the lookups stops the test.
constexpr int address_control = 6100;
constexpr int handshake_control = 6101;
constexpr int baud_control = 6102;
constexpr int analog_control = 6103;

struct Jx700Journey : PropertiesJourney {
    void SetUp() override
    {
        // The shared fixture is set up first. The models are registered before modem() asks
        // DeviceCreator for one by type.
        PropertiesJourney::SetUp();
        register_analogradio_models();
    }

    // Puts one modem on a new station of the given name. The modems all share the name JX700M_1,
    // so the station's name tells them apart in tab titles. The cast is to a reference: a device
    // of another class throws std::bad_cast instead of giving a null to check.
    DevJx700& modem(const char* station_name)
    {
        SharedPtr<Station> made = station(station_name, {}, {});
        SharedPtr<DeviceBase> device = DeviceCreator::make_device(DevJx700::jx700m, model.new_id());
        device->set_name("JX700M_1");
        made->add_device(device);
        return dynamic_cast<DevJx700&>(*device);
    }
    // Picks from each modem the stack whose type id is the wanted port and links the two. The
    // loops don't stop at a match, so the last one counts. With no match the pointer stays unset
    // and goes to add_link like that, which is why the tests assert the result.
    SharedPtr<DeviceLink> link(DevJx700& a, int4 a_port, DevJx700& b, int4 b_port)
    {
        SharedPtr<ProtocolStack> one, two;
        for (const auto& s : a.get_stacks())
            if (s->get_type_id() == a_port)
                one = s;
        for (const auto& s : b.get_stacks())
            if (s->get_type_id() == b_port)
                two = s;
        return model.add_link(one, two);
    }
    // What the page saves for the element the modem writes.
    std::string saved(Plotwise::DlgProperties& d)
    {
        // Starts empty, so the text holds just what the page writes. Comparing it whole catches a
        // surplus attribute as well as a wrong value.
        Tev::Xml::Element element(u"properties");
        d.get_pages().front()->save_properties(element);
        std::ostringstream out;
        element.output(out, false);
        return out.str();
    }
};

TEST_F(Jx700Journey, AMastersAddressIsLockedAndAnAnalogModemShowsItsRadioType)
{
    DevJx700& master = modem("Hill");
    DevJx700& slave = modem("Dale");
    // The port decides the role: the first modem is linked by its RF master port, and that is what
    // the locked address below depends on. The link has to exist before the dialog is made.
    ASSERT_TRUE(link(master, DevJx700::rf_master_port, slave, DevJx700::rf_slave_port));
    master.set_analog_radio(2);
    master.mark_changed(false, false);
    auto d = dialog({&master});
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "Hill:JX700M_1");
    auto* address = control<Gui::MySpinCtrl>(*d, 0, address_control);
    auto* handshake = control<Gui::MyCheckBox>(*d, 0, handshake_control);
    auto* baud = control<Gui::MyChoice>(*d, 0, baud_control);
    auto* analog = control<Gui::MyChoice>(*d, 0, analog_control);
    ASSERT_TRUE(address && handshake && baud && analog);
    EXPECT_EQ(address->get_value(), 255);
    EXPECT_FALSE(address->IsEnabled());
    EXPECT_FALSE(handshake->IsEnabled());
    EXPECT_FALSE(baud->IsEnabled());
    EXPECT_TRUE(analog->IsEnabled());
    EXPECT_EQ(analog->GetStringSelection(), "JX610 Series Radio");
    EXPECT_EQ(analog->GetString(2), "Analog radio type 3");
    // The disabled rate and handshake are left out, while the switch id is written although its
    // field is locked.
    EXPECT_EQ(saved(*d), "<properties analog-radio=\"2\" switch-id=\"255\" />");
    const int result = Tev::Testing::run_modal(d.get(), [&] {
        screenshot(*d, "jx700_page_master");
        // List positions count from 0 and radio types from 1: position 2 is "Analog radio type 3",
        // so the modem must hold 3 after Apply.
        choose(analog, 2);
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return d->get_apply()->IsEnabled(); }));
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(master.get_analog_radio(), 3);
    EXPECT_EQ(master.get_switch_id(), 255u);
    EXPECT_TRUE(processor.CanUndo());
}

TEST_F(Jx700Journey, ADigitalModemKeepsAnUnlistedRateAndAnotherModemsAddressIsRefused)
{
    DevJx700& first = modem("Hill");
    DevJx700& second = modem("Dale");
    ASSERT_TRUE(link(first, DevJx700::digital_master_port, second, DevJx700::digital_slave_port));
    // The rate goes in through a full snapshot with one attribute replaced, so the modem's other
    // settings are read back as they were.
    Tev::Xml::Element props(u"properties");
    second.write_properties(props);
    props.set_attr_uint4(2400, u"rs232-baud-rate");
    second.read_properties(props);
    ASSERT_EQ(second.get_baud_rate(), 2400u);
    second.mark_changed(false, false);
    auto d = dialog({&second});
    auto* address = control<Gui::MySpinCtrl>(*d, 0, address_control);
    auto* baud = control<Gui::MyChoice>(*d, 0, baud_control);
    auto* analog = control<Gui::MyChoice>(*d, 0, analog_control);
    auto* handshake = control<Gui::MyCheckBox>(*d, 0, handshake_control);
    ASSERT_TRUE(address && baud && analog && handshake);
    EXPECT_EQ(address->get_value(), 2);
    EXPECT_TRUE(handshake->IsEnabled());
    EXPECT_TRUE(baud->IsEnabled());
    EXPECT_FALSE(analog->IsEnabled());
    // 2400 is not in the list, so nothing is selected. The save that follows must still write
    // 2400, not an empty or first entry.
    EXPECT_EQ(baud->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(saved(*d), "<properties rs232-baud-rate=\"2400\" rs232-handshake=\"false\" switch-id=\"2\" />");
    // Set inside the modal run and checked after it. Starting as false, it also fails the test if
    // the run never gets that far.
    bool refused = false;
    const int result = Tev::Testing::run_modal(d.get(), [&] {
        retype(address, "1");
        refused = Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "conflicts with"); });
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        screenshot(*d, "jx700_page_refused");
        // 2 is the address this modem already holds. The conflict text has to go again, which
        // shows that a modem's own address doesn't count against it.
        retype(address, "2");
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return !contains(d->get_pane_text(), "conflicts with"); }));
        retype(address, "9");
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return d->get_apply()->IsEnabled(); }));
        screenshot(*d, "jx700_page_digital");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_TRUE(refused) << d->get_pane_text().c_str();
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(second.get_switch_id(), 9u);
    EXPECT_EQ(second.get_baud_rate(), 2400u) << "the stored rate is kept";
}

} // namespace
