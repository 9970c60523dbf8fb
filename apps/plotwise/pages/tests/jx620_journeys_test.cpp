// Journeys through a JX620 radio's page under Xvfb: the switch id loaded,
// its help on focus, an id another radio holds refused until a free one is
// typed, OK one undoable change.
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "gui/spin_ctrl.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/model/station.h"
#include "rezevud/models/analogradio/analogradio_models.h"
#include "rezevud/models/analogradio/dev_jx620.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"

#include <gtest/gtest.h>

#include <wx/notebook.h>

#include <string>

namespace {

using namespace Tev::Rezevud;
using Plotwise::Testing::contains;
using Plotwise::Testing::PropertiesJourney;
using Tev::SharedPtr;
namespace Gui = Tev::Gui;

// Both tests find the spin control on page 0 by this id, and the ASSERT_NE after each lookup stops
// the test before a null pointer is used.
constexpr int switch_id_control = 6000;

struct Jx620Journey : PropertiesJourney {
    void SetUp() override
    {
        PropertiesJourney::SetUp();
        // Has to run before radio(), which asks DeviceCreator for these models by type number.
        register_analogradio_models();
    }

    // Puts one new radio on a new station of its own. The reference outlives the local shared
    // pointers, so it relies on the station tree to keep the device alive. A type that does not
    // yield a DevJx620 makes the cast throw std::bad_cast.
    DevJx620& radio(const char* station_name, uint4 type, const char* name)
    {
        SharedPtr<Station> made = station(station_name, {}, {});
        SharedPtr<DeviceBase> device = DeviceCreator::make_device(type, model.new_id());
        device->set_name(name);
        made->add_device(device);
        return dynamic_cast<DevJx620&>(*device);
    }
};

TEST_F(Jx620Journey, TheSwitchIdIsEditedWithItsHelpAndAnotherRadiosIdIsRefused)
{
    DevJx620& base = radio("Base", DevJx620::jx620b, "RF0");
    DevJx620& remote = radio("North Ridge", DevJx620::jx620m, "RF1");
    // The journey rests on these starting ids: 255 is the one already taken, and 1 is what Undo
    // must bring back.
    ASSERT_EQ(base.get_switch_id(), 255u);
    ASSERT_EQ(remote.get_switch_id(), 1u);
    // Clears the flag after setup, so that is_changed() at the end can only come from the dialog.
    remote.mark_changed(false, false);

    auto d = dialog({&remote});
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "North Ridge:RF1");
    auto* spin = control<Gui::MySpinCtrl>(*d, 0, switch_id_control);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->get_value(), 1);
    EXPECT_EQ(spin->get_min(), 1);
    EXPECT_EQ(spin->get_max(), 255);

    bool refused_shown = false;
    // An ASSERT inside the lambda leaves only the lambda, not the test, so refused_shown lives
    // outside and is checked once the dialog has closed.
    const int result = Tev::Testing::run_modal(d.get(), [&] {
        ASSERT_TRUE(Tev::Testing::focus(spin->get_text()));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "DIP switches"); }))
            << d->get_pane_text().c_str();
        screenshot(*d, "jx620_page_help");
        // 255 lies within the control's 1 to 255, so the refusal comes from the clash with
        // Base:RF0 and not from the range.
        retype(spin, "255");
        refused_shown = Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "held by Base:RF0"); });
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        screenshot(*d, "jx620_page_refused");
        retype(spin, "42");
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return d->get_apply()->IsEnabled(); }))
            << d->get_pane_text().c_str();
        screenshot(*d, "jx620_page_free_id");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_TRUE(refused_shown) << d->get_pane_text().c_str();
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(remote.get_switch_id(), 42u);
    EXPECT_TRUE(remote.is_changed());
    ASSERT_TRUE(processor.CanUndo());
    // A single Undo takes 42 back to 1 and leaves nothing more to undo.
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(remote.get_switch_id(), 1u);
    EXPECT_FALSE(processor.CanUndo()) << "one change";
}

TEST_F(Jx620Journey, LoadingReportsNoChangeAndTheIdComesBackUnchanged)
{
    DevJx620& remote = radio("Hill", DevJx620::jx620m, "RF1");
    // 17 differs from the 1 this type starts with, so a page showing a default would fail. The
    // flag is cleared afterwards, as setting the id may raise it.
    remote.set_switch_id(17);
    remote.mark_changed(false, false);
    auto d = dialog({&remote});
    auto* spin = control<Gui::MySpinCtrl>(*d, 0, switch_id_control);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->get_value(), 17);
    Tev::Xml::Element saved(u"properties");
    // Saves straight from the page without running the dialog; neither loading nor saving may mark
    // the radio changed.
    d->get_pages().front()->save_properties(saved);
    EXPECT_EQ(saved.get_attr_uint4(u"switch-id"), 17u);
    EXPECT_FALSE(remote.is_changed());
}

} // namespace
