// Journeys under Xvfb through the ZJM's measurement page in the properties
// dialog, over a plan of a three-channel ZJM and the fixture library's ZJM
// catalogue: what the configure and channel boxes enable, the messages that
// keep OK disabled, OK and its undo, the help of a coefficient and the
// spin that refuses a value. Each state checked is saved as a screenshot.
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "apps/plotwise/pages/zjm/zjm_pages.h"
#include "foundation/trace.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/zjm/dev_zjm.h"
#include "rezevud/models/zjm/zjm_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>
#include <wx/notebook.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Plotwise::DlgProperties;
using Plotwise::Testing::contains;
using Tev::SharedPtr;
namespace Gui = Tev::Gui;
namespace Ids = Plotwise::ZjmPageIds;

// Drives the properties dialog of one ZJM with simulated clicks and typing and compares the
// controls and the device with what is expected. A test first sets the device's values, then calls
// dialog(), which reads them into the pages, so later changes to the device would not show. The
// steps inside run_modal run while the dialog is open and have to finish with a click on cancel or
// apply, or the modal loop would not return. After that the test looks at the device, and in one
// case at the undo processor.
struct ZjmJourney : Plotwise::Testing::PropertiesJourney {
    // Types, models and pages are registered before the station is added and any dialog opened,
    // since both rely on them. The library has to be in place by then too, as the page takes its
    // choices from it.
    void SetUp() override
    {
        PropertiesJourney::SetUp();
        register_device_types();
        register_zjm_models();
        Plotwise::register_zjm_pages();
        set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
            new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
        auto made = Tev::Rezevud::Testing::add_test_station(model, {108});
        made->set_name("Pond");
        // A cast to a reference, so a device of another type throws std::bad_cast here and does
        // not leave a null pointer for the tests to trip over.
        zjm = &dynamic_cast<DevZjm&>(*made->get_devices().at(0));
        zjm->set_name("Logger");
        // The undo test changes this to 41 and expects 40 back.
        zjm->set_pelgram_address(40);
    }
    void TearDown() override
    {
        // The library is set for the whole process, so it is taken away again before the next
        // test.
        set_summary_library({});
        PropertiesJourney::TearDown();
    }
    // Clicks a check box on its box, as a user would.
    void tick(wxWindow* box) { ASSERT_TRUE(input.click(box, wxPoint(8, box->GetSize().y / 2))); }
    // Looks on dialog page 0, the measurement page. A channel's control has the id of channel 1's
    // control plus the channel's index: coef_a + 2 is coefficient A of channel 3.
    template <typename Control>
    Control* at(DlgProperties& d, int id)
    {
        return control<Control>(d, 0, id);
    }

    DevZjm* zjm = nullptr;
};

TEST_F(ZjmJourney, ConfigureOffDisablesEverythingButItsBox)
{
    // A name that would be refused on an active channel. With configuring off it must raise no
    // message, which the enabled apply button shows further down.
    zjm->get_channels()[1].name = "bad name";
    auto d = dialog({zjm});
    ASSERT_GE(d->get_pages().size(), 2u) << "the measurement page, then the Pelgram page";
    // This notebook holds the channels and sits inside the measurement page; the dialog's own
    // notebook, from get_notebook(), switches between whole pages.
    auto* notebook = at<wxNotebook>(*d, Ids::notebook);
    ASSERT_NE(notebook, nullptr);
    ASSERT_EQ(notebook->GetPageCount(), 3u);
    for (std::size_t n = 0; n < 3; ++n)
        EXPECT_EQ(notebook->GetPageText(n), "Channel " + std::to_string(n + 1));
    auto* configure = at<Gui::MyCheckBox>(*d, Ids::configure);
    ASSERT_NE(configure, nullptr);
    EXPECT_FALSE(configure->GetValue());
    // The catalogue's choices, the held values selected.
    EXPECT_EQ(at<Gui::MyChoice>(*d, Ids::interval)->GetStringSelection(), "1 Minute");
    auto* excitation3 = at<Gui::MyChoice>(*d, Ids::excitation + 2);
    EXPECT_EQ(excitation3->GetCount(), 3u);
    EXPECT_EQ(excitation3->GetStringSelection(), "5 Volts Peak to Peak");
    int result = Tev::Testing::run_modal(d.get(), [&] {
        EXPECT_TRUE(configure->IsEnabled());
        EXPECT_FALSE(at<Gui::MyChoice>(*d, Ids::interval)->IsEnabled());
        // Nine controls on three channels, 27 in all, taken from the different groups of a
        // channel. The id is printed on failure to tell which one was left enabled.
        for (int n = 0; n < 3; ++n)
            for (int base : {Ids::enabled, Ids::name, Ids::excitation, Ids::thermistor, Ids::coef_a, Ids::calc_eng,
                             Ids::units, Ids::freq_squared, Ids::baseline_freq})
                EXPECT_FALSE(at<wxWindow>(*d, base + n)->IsEnabled()) << base + n;
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();
        screenshot(*d, "configure-off");
        EXPECT_TRUE(click_to_end(*d, d->get_cancel()));
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST_F(ZjmJourney, ABadNameOfAnActiveChannelBlocksOkAndOkAppliesOneUndoableStep)
{
    zjm->set_configure_measurements(true);
    // Channel 2 is switched off and badly named while configuring is on, so what silences its
    // message is the channel's own box and not the page's.
    zjm->get_channels()[1].enabled = false;
    zjm->get_channels()[1].name = "bad name";
    auto d = dialog({zjm});
    auto* name1 = at<Gui::MyTextCtrl>(*d, Ids::name);
    ASSERT_NE(name1, nullptr);
    int result = Tev::Testing::run_modal(d.get(), [&] {
        EXPECT_TRUE(at<wxWindow>(*d, Ids::enabled + 1)->IsEnabled());
        EXPECT_FALSE(at<wxWindow>(*d, Ids::name + 1)->IsEnabled()) << "channel 2 is off";
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << "no message for the disabled channel's name";
        // The same control goes from a refused name to an accepted one, which shows that the
        // message and the disabled button go away once the name is right.
        retype(name1, "1abc");
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        EXPECT_TRUE(contains(d->get_pane_text(), "Invalid name specified for channel 1."))
            << d->get_pane_text().c_str();
        screenshot(*d, "bad-name");
        retype(name1, "level");
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();
        // The address spin is on the second page, which has to be in front before keys can reach
        // it.
        d->get_notebook()->SetSelection(1);
        retype(control<Gui::MySpinCtrl>(*d, 1, Plotwise::PageIds::pelgram_address), "41");
        screenshot(*d, "fixed");
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();
        EXPECT_TRUE(click_to_end(*d, d->get_apply())) << d->get_pane_text().c_str();
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(std::string(zjm->get_channels()[0].name.c_str()), "level");
    EXPECT_EQ(zjm->get_pelgram_address(), 41);
    ASSERT_TRUE(processor.CanUndo());
    // One Undo has to bring back both the name and the address, although they were edited on
    // different pages; two separate commands would leave one of them changed.
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(std::string(zjm->get_channels()[0].name.c_str()), "Chan1");
    EXPECT_EQ(zjm->get_pelgram_address(), 40);
}

TEST_F(ZjmJourney, TheBoxesEnableTheirGroupsAndTheHelpAndSpinsBehave)
{
    zjm->set_configure_measurements(true);
    // Starts channel 1 with its engineering units group on, so the first tick of that box turns
    // the group off and the second turns it on again.
    zjm->get_channels()[0].calc_eng = true;
    auto d = dialog({zjm});
    auto* thermistor = at<Gui::MyCheckBox>(*d, Ids::thermistor);
    auto* eng = at<Gui::MyCheckBox>(*d, Ids::calc_eng);
    auto* high = at<Gui::MySpinCtrl>(*d, Ids::high_freq);
    ASSERT_TRUE(thermistor && eng && high);
    EXPECT_TRUE(d->get_pane_text().empty() || !contains(d->get_pane_text(), "Invalid")) << "loading does not validate";
    int result = Tev::Testing::run_modal(d.get(), [&] {
        EXPECT_TRUE(at<wxWindow>(*d, Ids::temp_squared)->IsEnabled());
        tick(thermistor);
        // The click is handled through the event loop, so the test waits for one control of the
        // group to change before it checks the rest.
        Tev::Testing::pump_until([&] { return !at<wxWindow>(*d, Ids::coef_a)->IsEnabled(); });
        for (int id : {Ids::coef_a, Ids::coef_b, Ids::coef_c, Ids::temp_squared, Ids::temp_linear, Ids::temp_hybrid})
            EXPECT_FALSE(at<wxWindow>(*d, id)->IsEnabled()) << id;
        // The frequency coefficients hang on the units box and not on the thermistor box, so they
        // must stay enabled here.
        for (int id : {Ids::freq_squared, Ids::freq_linear, Ids::freq_const})
            EXPECT_TRUE(at<wxWindow>(*d, id)->IsEnabled()) << id;
        screenshot(*d, "thermistor-off");
        tick(eng);
        Tev::Testing::pump_until([&] { return !at<wxWindow>(*d, Ids::units)->IsEnabled(); });
        EXPECT_FALSE(at<wxWindow>(*d, Ids::use_baseline)->IsEnabled());
        tick(eng);
        Tev::Testing::pump_until([&] { return at<wxWindow>(*d, Ids::units)->IsEnabled(); });
        // Two conditions apply: the units group is on again, but the baseline frequency also needs
        // its own box, which is still off.
        EXPECT_FALSE(at<wxWindow>(*d, Ids::baseline_freq)->IsEnabled()) << "baselines still off";
        // Taken before typing, so that the comparison below shows the refused entry added nothing
        // to the count.
        const long before = applied();
        retype(high, "7000");
        // Typed a key at a time, 700 was the last value inside the range.
        EXPECT_FALSE(high->is_valid());
        EXPECT_EQ(high->get_value(), 700) << "the value stays inside the range";
        EXPECT_EQ(applied(), before);
        auto* coef_a3 = at<wxWindow>(*d, Ids::coef_a + 2);
        ASSERT_NE(coef_a3, nullptr);
        // Tab index 2 is channel 3. Its tab has to be in front before the focus call, because a
        // control on a hidden tab cannot take the focus.
        at<wxNotebook>(*d, Ids::notebook)->SetSelection(2);
        Tev::Testing::focus(coef_a3);
        // The help follows the focus event, so it is waited for and not read at once.
        EXPECT_TRUE(Tev::Testing::pump_until(
            [&] { return contains(d->get_pane_text(), "<b>A</b> of the thermistor's Steinhart-Hart equation."); }))
            << d->get_pane_text().c_str();
        screenshot(*d, "coefficient-help");
        // The lower limit's help is a file inside the library's folder; the
        // upper limit's names "../outside.html" and shows its name instead.
        Tev::Testing::focus(at<wxWindow>(*d, Ids::low_freq + 2));
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "The sweep of a channel runs"); }))
            << d->get_pane_text().c_str();
        Tev::Testing::focus(at<wxWindow>(*d, Ids::high_freq + 2));
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "<b>End Frequency</b>"); }))
            << d->get_pane_text().c_str();
        screenshot(*d, "help-outside-the-library");
        // Text that is no number must block apply, and the message has to name both the channel
        // and the label. The dialog is then cancelled, so the coefficient is expected to keep its
        // old value.
        retype(dynamic_cast<wxTextCtrl*>(coef_a3), "abc");
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        EXPECT_TRUE(contains(d->get_pane_text(), "Channel 3: \"Thermistor Coef A:\" is not a number."))
            << d->get_pane_text().c_str();
        screenshot(*d, "unreadable-decimal");
        EXPECT_TRUE(click_to_end(*d, d->get_cancel()));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_DOUBLE_EQ(zjm->get_channels()[2].therm_coef_a, 0.0014051);
}

TEST_F(ZjmJourney, WithoutACatalogueThePageOpensWithEmptyChoicesAndKeepsTheHeldValues)
{
    // Has to come before dialog(), since the page fills its lists while it is being created.
    set_summary_library({});
    zjm->set_configure_measurements(true);
    // The values 900 and 20 have no entry to be selected in the empty lists, so after OK they can
    // only be right if saving left them alone.
    zjm->set_measurement_interval(900);
    zjm->get_channels()[0].excitation = 20;
    std::vector<std::string> notes;
    Tev::set_trace_categories("config");
    // The sink writes into the local vector notes, so it must be removed before the test ends. It
    // is in place just while the dialog is created, which keeps later messages out of the count.
    Tev::set_debug_trace_sink([&](const std::string& text) { notes.push_back(text); });
    auto d = dialog({zjm});
    Tev::set_debug_trace_sink(nullptr);
    Tev::set_trace_categories("");
    // Exactly one note is expected although both the interval and the excitation lists stay empty.
    ASSERT_EQ(notes.size(), 1u) << "the log says why the page is empty";
    EXPECT_NE(notes[0].find("holds no catalogue of description 64, catalogue 1"), std::string::npos) << notes[0];
    auto* interval = at<Gui::MyChoice>(*d, Ids::interval);
    auto* excitation = at<Gui::MyChoice>(*d, Ids::excitation);
    auto* name = at<Gui::MyTextCtrl>(*d, Ids::name);
    ASSERT_TRUE(interval && excitation && name);
    EXPECT_EQ(interval->GetCount(), 0u);
    EXPECT_EQ(excitation->GetCount(), 0u);
    int result = Tev::Testing::run_modal(d.get(), [&] {
        // With a catalogue this focus would bring up the coefficient's help. Its absence cannot be
        // waited for, so the test lets the event loop run dry and then looks.
        Tev::Testing::focus(at<wxWindow>(*d, Ids::coef_a));
        // Help would come with the focus or an event it left.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_FALSE(contains(d->get_pane_text(), "Coefficient")) << d->get_pane_text().c_str();
        // A real edit, so that OK has something to apply and the saving of the page is put to the
        // test.
        retype(name, "renamed");
        screenshot(*d, "no-catalogue");
        EXPECT_TRUE(click_to_end(*d, d->get_apply())) << d->get_pane_text().c_str();
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(std::string(zjm->get_channels()[0].name.c_str()), "renamed");
    // Nothing to choose from: never saved as -1 or 0.
    EXPECT_EQ(zjm->get_measurement_interval(), 900u);
    EXPECT_EQ(zjm->get_channels()[0].excitation, 20);
}

} // namespace
