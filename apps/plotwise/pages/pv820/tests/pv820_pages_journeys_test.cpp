// Journeys under Xvfb through the PV820 camera's page and its picture-send
// page in the properties dialog, over a plan of a KV9 (Station1:Logger1)
// and a camera joined to it by RS-232, with the shipped library's camera
// catalogue and without it. Each state checked is saved as a
// screenshot.
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/pv820/pv820_pages.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/time_ctrls.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/kv9/kv9_models.h"
#include "rezevud/models/pv820/dev_pv820.h"
#include "rezevud/models/pv820/pv820_models.h"
#include "rezevud/models/pv820/tests/support/pv820_library.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <wx/notebook.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Plotwise::DlgProperties;
using Plotwise::Testing::contains;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Gui = Tev::Gui;
namespace Ids = Plotwise::Pv820PageIds;

const char* const shipped_library = TEV_SOURCE_DIR "/standins/device_library/en/v2";

// Each test starts from the same plan: Logger1 at address 5, Gate1 at address 30 joined to it, and
// no activity until add_send makes one.
struct Pv820Journey : Plotwise::Testing::PropertiesJourney {
    void SetUp() override
    {
        PropertiesJourney::SetUp();
        // The types and models are registered before stations of those types are added, and the
        // page makers before a dialog asks for a page.
        register_device_types();
        register_kv9_models();
        register_pv820_models();
        Plotwise::register_pv820_pages();
        use_library(shipped_library);
        auto logger_station = Tev::Rezevud::Testing::add_test_station(model, {Kv9Type::kv9});
        logger_station->set_name("Station1");
        // A cast to a reference throws on a device of another type, so a wrong setup stops here
        // instead of leaving a null pointer for the tests. The pointers kept are borrowed; the
        // fixture deletes neither device.
        logger = &dynamic_cast<DevKv9&>(*logger_station->get_devices().at(0));
        logger->set_name("Logger1");
        logger->set_pelgram_address(5);
        auto camera_station = Tev::Rezevud::Testing::add_test_station(model, {pv820_type_code});
        camera_station->set_name("Yard");
        camera = &dynamic_cast<DevPv820&>(*camera_station->get_devices().at(0));
        camera->set_name("Gate1");
        camera->set_pelgram_address(30);
        ASSERT_TRUE(model.add_link(camera->port(DevPv820::rs232_port), logger->port(Kv9Port::comc1)));
    }
    void TearDown() override
    {
        // The library is set for the whole program, so it is taken away again lest the next test
        // inherit it.
        set_summary_library({});
        PropertiesJourney::TearDown();
    }
    // To be called before the dialog is opened, because a page fills its choices from the
    // catalogue once, while it is built.
    void use_library(const char* folder)
    {
        set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(new Tev::Tunevo::LibraryManager(folder)));
    }
    // Creates the camera's picture send towards the logger and gives it to the model. The returned
    // reference is for use until the activity is removed from the model.
    MyActFileSend& add_send()
    {
        SharedPtr<ActivityBase> send = camera->create_activity(*logger, activity_file_send);
        model.add_activity(send);
        return dynamic_cast<MyActFileSend&>(*send);
    }
    // Types the time as the control's clock shows it.
    void type_time(Gui::TimeInputControl* time, int hours, int minutes)
    {
        ASSERT_NE(time, nullptr);
        if (time->is_24_hour()) {
            retype(time->get_hour_field(), std::to_string(hours));
        } else {
            // On a twelve-hour clock 22 is typed as 10 and 0 as 12, with the half of the day
            // chosen apart: item 1 from 12 on, item 0 before, so midnight is 12 in the first half.
            retype(time->get_hour_field(), std::to_string(hours % 12 == 0 ? 12 : hours % 12));
            choose(time->get_half_choice(), hours >= 12 ? 1 : 0);
        }
        retype(time->get_minute_field(), std::to_string(minutes));
    }
    // Looks for the ids from first to last, both included, among the page's windows and returns
    // those found in rising order, so a comparison with a list also shows a row that should not be
    // there.
    static std::vector<int> present(DlgProperties& d, std::size_t page, int first, int last)
    {
        std::vector<int> out;
        for (int id = first; id <= last; ++id)
            if (d.get_notebook()->GetPage(page)->FindWindow(id) != nullptr)
                out.push_back(id);
        return out;
    }
    static std::vector<std::string> items(Gui::MyChoice* choice)
    {
        std::vector<std::string> out;
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            out.push_back(choice->GetString(i).utf8_string());
        return out;
    }
    // Focuses the window and waits for the pane to hold the text.
    bool help_shows(DlgProperties& d, wxWindow* window, const std::string& text)
    {
        // Help follows from the focus event, so a focus that was not gained fails at once instead
        // of waiting for a text that will not come; otherwise the events are pumped until it
        // appears.
        if (!Tev::Testing::focus(window))
            return false;
        return Tev::Testing::pump_until([&] { return contains(d.get_pane_text(), text); });
    }

    DevKv9* logger = nullptr;
    DevPv820* camera = nullptr;
};

// Without a picture send the camera's page holds the timing too. The steps go through a taken
// address, a start after the end and an interval of 0, and then compare what Apply stored in the
// camera.
TEST_F(Pv820Journey, CameraPageWithoutAnActivityChecksAddressAndTimingAndAcceptsIntervalZero)
{
    auto d = dialog({camera});
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "Gate1");
    EXPECT_EQ(present(*d, 0, Ids::address, Ids::interval),
              (std::vector<int>{6001, 6002, 6003, 6004, 6005, 6006, 6007}))
        << "seven rows";
    auto* address = control<Gui::MySpinCtrl>(*d, 0, Ids::address);
    auto* file_comp = control<Gui::MyChoice>(*d, 0, Ids::file_comp);
    auto* enclosure = control<Gui::MyChoice>(*d, 0, Ids::enclosure);
    auto* start = control<Gui::TimeInputControl>(*d, 0, Ids::start);
    auto* end = control<Gui::TimeInputControl>(*d, 0, Ids::end);
    auto* interval = control<Gui::MySpinCtrl>(*d, 0, Ids::interval);
    ASSERT_TRUE(address && file_comp && enclosure && start && end && interval);
    EXPECT_EQ(address->get_value(), 30);
    EXPECT_EQ(items(file_comp), (std::vector<std::string>{"None", "Low", "Medium", "High", "Raw"}));
    EXPECT_EQ(file_comp->GetStringSelection(), "Low");
    EXPECT_EQ(items(enclosure), (std::vector<std::string>{"None", "Pan", "Pan and Tilt"}));
    EXPECT_EQ(interval->get_value(), 0);
    EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();

    int result = Tev::Testing::run_modal(d.get(), [&] {
        retype(address, "5");
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        EXPECT_TRUE(contains(d->get_pane_text(),
                             "Gate1: The Pelgram address specified is the same as that for Station1:Logger1"))
            << d->get_pane_text().c_str();
        screenshot(*d, "address-taken");
        retype(address, "30");
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << "its own address";

        type_time(start, 22, 0);
        type_time(end, 21, 0);
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        EXPECT_TRUE(contains(d->get_pane_text(), "The start time must be set to a value before the end time."))
            << d->get_pane_text().c_str();
        screenshot(*d, "start-after-end");
        // Midnight reads as 0, below the start's 1320, and is still accepted because as an end it
        // means the close of the day.
        type_time(end, 0, 0);
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << "midnight ends the day";
        // The check of the camera's page is not given the interval, so 0 cannot be refused here.
        retype(interval, "0");
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << "interval 0 is accepted here";

        EXPECT_TRUE(help_shows(*d, address->get_text(), "own address in the Pelgram network"));
        EXPECT_TRUE(help_shows(*d, start->get_hour_field(), "takes its first picture"))
            << "the help file beside the description";
        choose(file_comp, 3);
        screenshot(*d, "timing-set");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    // 22 times 60 is 1320; the end typed as midnight comes back as 1440, not 0.
    EXPECT_EQ(camera->get_picture_start(), 1320);
    EXPECT_EQ(camera->get_picture_end(), 1440);
    EXPECT_EQ(camera->get_picture_interval(), 0);
    EXPECT_EQ(camera->get_file_comp(), 3);
    EXPECT_EQ(camera->get_pelgram_address(), 30);
}

TEST_F(Pv820Journey, HelpNamingAFileOutsideTheLibraryOpensNothing)
{
    // Declared before the dialog and so destroyed after it, which keeps the folder in place while
    // focus changes look up help.
    Tev::Testing::TempDir dir;
    use_library(Tev::Rezevud::Testing::write_pv820_outside_helps(dir).c_str());
    auto d = dialog({camera});
    auto* end = control<Gui::TimeInputControl>(*d, 0, Ids::end);
    auto* interval = control<Gui::MySpinCtrl>(*d, 0, Ids::interval);
    ASSERT_TRUE(end && interval);
    int result = Tev::Testing::run_modal(d.get(), [&] {
        EXPECT_TRUE(help_shows(*d, end->get_hour_field(), "<b>Picture End</b>")) << d->get_pane_text().c_str();
        EXPECT_TRUE(help_shows(*d, interval->get_text(), "<b>Picture Interval</b>")) << d->get_pane_text().c_str();
        // The wait for the interval's help came first, so the pane already holds the text in which
        // the file's content would show.
        EXPECT_FALSE(contains(d->get_pane_text(), "xsl")) << "the file climbing out is not read";
        screenshot(*d, "outside-help");
        EXPECT_TRUE(click_to_end(*d, d->get_cancel()));
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

// With a picture send in the plan the camera's page keeps four rows and the timing is edited on
// the activity's page, although the camera still stores it. Removing the activity brings the rows
// back.
TEST_F(Pv820Journey, WithAnActivityTheTimingMovesToTheActivitysPage)
{
    MyActFileSend& send = add_send();
    ASSERT_EQ(camera->get_send_activity().get(), &send);
    const StrAsc file_help = logger->get_file_name_help();
    // An empty help would be found in whatever the pane holds, and the later check of it would
    // prove nothing.
    ASSERT_FALSE(file_help.empty());

    auto d = dialog({camera, &send});
    ASSERT_EQ(d->get_pages().size(), 2u);
    EXPECT_EQ(d->get_notebook()->GetPageText(1), "Send picture Gate1");
    EXPECT_EQ(present(*d, 0, Ids::address, Ids::interval), (std::vector<int>{6001, 6002, 6003, 6004}))
        << "four rows";
    EXPECT_EQ(present(*d, 1, Ids::dest_file, Ids::send_interval),
              (std::vector<int>{6100, 6101, 6102, 6103, 6104, 6105, 6106}));
    auto* dest = control<Gui::MyTextCtrl>(*d, 1, Ids::dest_file);
    auto* kept = control<Gui::MySpinCtrl>(*d, 1, Ids::files_kept);
    auto* transmit = control<Gui::MyChoice>(*d, 1, Ids::transmit_comp);
    auto* automatic = control<Gui::MyChoice>(*d, 1, Ids::auto_time);
    auto* start = control<Gui::TimeInputControl>(*d, 1, Ids::send_start);
    auto* interval = control<Gui::MySpinCtrl>(*d, 1, Ids::send_interval);
    ASSERT_TRUE(dest && kept && transmit && automatic && start && interval);
    EXPECT_EQ(dest->GetValue(), "usr:Gate1.jpg");
    EXPECT_EQ(kept->get_value(), 2);
    EXPECT_EQ(transmit->GetStringSelection(), "Low");
    EXPECT_EQ(automatic->GetStringSelection(), "Yes");
    // The new activity is refused as it stands: its interval of 0 is under the minimum of one
    // minute, so Apply is closed before an edit.
    EXPECT_FALSE(d->get_apply()->IsEnabled()) << "a new activity's interval is 0";
    EXPECT_TRUE(contains(d->get_pane_text(), "Send picture Gate1: The picture interval must be at least one minute."))
        << d->get_pane_text().c_str();

    int result = Tev::Testing::run_modal(d.get(), [&] {
        d->get_notebook()->SetSelection(1);
        screenshot(*d, "interval-refused");
        retype(interval, "15");
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();
        EXPECT_TRUE(help_shows(*d, dest, file_help.c_str())) << d->get_pane_text().c_str();
        screenshot(*d, "file-name-help");
        // A name without a device part such as usr: or crd: is refused.
        retype(dest, "nowhere.jpg");
        EXPECT_TRUE(contains(d->get_pane_text(), "An invalid file device name was specified."));
        retype(dest, "crd:gate.jpg");
        retype(kept, "5");
        // Item 4 carries the value 7, so the check below also shows that the item's data is saved
        // and not its position.
        choose(transmit, 4);
        type_time(start, 6, 30);
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();
        screenshot(*d, "activity-valid");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(send.get_dest_file().to_string(), "crd:gate.jpg");
    EXPECT_EQ(send.get_file_manager_count(), 5u);
    EXPECT_EQ(send.get_transmit_comp(), 7);
    // The timing typed on the activity's page lands in the camera: 6:30 is 390 minutes. The
    // activity gives the same interval in milliseconds, 15 times 60,000.
    EXPECT_EQ(camera->get_picture_start(), 390);
    EXPECT_EQ(camera->get_picture_interval(), 15);
    EXPECT_EQ(send.get_interval(), 900000u);

    // Removed, the activity takes the timing back to the camera's page.
    model.remove_activity(send);
    // A new dialog is needed, because a page decides on its timing rows when it is built.
    auto again = dialog({camera});
    EXPECT_EQ(present(*again, 0, Ids::address, Ids::interval).size(), 7u);
}

TEST_F(Pv820Journey, FilesKeptBeyondTheControlsRangeLeavesItAsItWas)
{
    MyActFileSend& send = add_send();
    // The properties are written out, changed in one place and read back, so the activity differs
    // from a new one in its count alone. 100001 is one above the control's maximum.
    Tev::Xml::Element snapshot(u"properties");
    send.write_properties(snapshot);
    snapshot.set_attr_uint4(100001, u"file-manager-count");
    send.read_properties(snapshot);
    auto d = dialog({&send});
    auto* kept = control<Gui::MySpinCtrl>(*d, 0, Ids::files_kept);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->get_value(), 2) << "the control's own start";
}

// Two rounds cover two ways to lack the catalogue: no library at all, and a library that describes
// another model. In both, Apply must work and must keep the values whose choices are empty.
TEST_F(Pv820Journey, WithoutTheCatalogueBothPagesOpenWithEmptyChoicesAndNoHelp)
{
    MyActFileSend& send = add_send();
    Tev::Testing::TempDir dir;
    dir.write("lib/other.dd", "<device-description model-no='Other' device-type='12'>"
                              "<setting-catalog major-version='2'><setting id='3' name='A'><uint2 name='A'/></setting>"
                              "</setting-catalog></device-description>");
    // Named so that the pointer taken from it in the loop stays valid through both rounds.
    const std::string without_camera = (dir / "lib").string();
    for (const char* folder : {static_cast<const char*>(nullptr), without_camera.c_str()}) {
        SCOPED_TRACE(folder == nullptr ? "no library" : folder);
        if (folder == nullptr)
            set_summary_library({});
        else
            use_library(folder);
        auto d = dialog({camera, &send});
        ASSERT_EQ(d->get_pages().size(), 2u);
        for (auto [page, id] : {std::pair<std::size_t, int>{0, Ids::file_comp}, {0, Ids::enclosure}, {0, Ids::watermark},
                                {1, Ids::transmit_comp}, {1, Ids::auto_time}}) {
            auto* choice = control<Gui::MyChoice>(*d, page, id);
            ASSERT_NE(choice, nullptr) << id;
            EXPECT_EQ(choice->GetCount(), 0u) << id;
        }
        auto* address = control<Gui::MySpinCtrl>(*d, 0, Ids::address);
        auto* interval = control<Gui::MySpinCtrl>(*d, 1, Ids::send_interval);
        int result = Tev::Testing::run_modal(d.get(), [&] {
            ASSERT_TRUE(Tev::Testing::focus(address->get_text()));
            // Help would come with the focus or an event it left.
            EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
            EXPECT_FALSE(contains(d->get_pane_text(), "Pelgram network")) << d->get_pane_text().c_str();
            d->get_notebook()->SetSelection(1);
            // A new activity's interval of 0 would keep Apply closed in the first round.
            retype(interval, "10");
            screenshot(*d, folder == nullptr ? "no-library" : "no-camera-description");
            EXPECT_TRUE(click_to_end(*d, d->get_apply())) << d->get_pane_text().c_str();
        });
        EXPECT_EQ(result, wxID_OK);
        // Nothing is selected, so selected_or wrote back the value the camera held.
        EXPECT_EQ(camera->get_file_comp(), 1) << "an empty choice keeps the value";
        EXPECT_EQ(send.get_transmit_comp(), 1);
        EXPECT_EQ(camera->get_picture_interval(), 10);
    }
}

} // namespace
