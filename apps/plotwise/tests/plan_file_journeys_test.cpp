// Journeys of the planner's plan files under Xvfb: two windows (and two
// programs) on one plan say so and ask before a save replaces what the
// other saved; a plan whose picture states too many pixels opens without
// it and says why; plans without station names or cut short say what is
// missing; a save into a folder that cannot be written says which and why;
// printing changes nothing of the plan. Each state is saved as a
// screenshot, and the menus are opened in each.
#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/core/edit_tool_rules.h"
#include "apps/plotwise/core/plan_sharing.h"
#include "apps/plotwise/files/plan_archive.h"
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "platform/process.h"
#include "testsupport/gui/box_answerer.h"
#include "testsupport/gui/desktop_print_dialog.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/process.h"
#include "testsupport/read_only_folder.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Plotwise::Testing::PlanBoxAnswer;

namespace fs = std::filesystem;
using Tev::Testing::save_screenshot;

class PlotwisePlanFiles : public Plotwise::Testing::FrameJourney {
protected:
    PlotwisePlanFiles() : FrameJourney("PlotwisePlanFiles::MessageWindow") {}

    void SetUp() override
    {
        FrameJourney::SetUp();
        // The markers of open plans go to a runtime folder of the test's own,
        // which the program started beside it shares.
        fs::create_directories(dir / "run");
        fs::permissions(dir / "run", fs::perms::owner_all);
        env.set("XDG_RUNTIME_DIR", (dir / "run").string());
    }
    void TearDown() override
    {
        close_second();
        FrameJourney::TearDown();
    }

    // The frame's services with the file question answered from `answers`.
    FrameServices services_answering(std::vector<std::string>& queue)
    {
        FrameServices frame_services;
        frame_services.choose_plan_file = [&queue](bool, const wxString&, wxString& chosen) {
            if (queue.empty())
                return false;
            chosen = wxString::FromUTF8(queue.front());
            queue.erase(queue.begin());
            return true;
        };
        return frame_services;
    }
    // The first window on the left half of the screen, the second on the right.
    MyFrame* start()
    {
        if (!config)
            config = std::make_unique<AppConfig>(work());
        config->frame_x = 0;
        config->frame_y = 0;
        return open_frame(services_answering(answers), wxSize(635, 600));
    }

    // A second main frame of the same program beside the first, with a
    // configuration of its own.
    MyFrame* start_second()
    {
        second_config = std::make_unique<AppConfig>(StrAsc(((dir / "work2").string() + "/").c_str()));
        FrameServices frame_services = services_answering(second_answers);
        frame_services.config = second_config.get();
        frame_services.on_destroyed = [this] { second = nullptr; };
        second = new MyFrame(frame_services, "Plotwise 2.15", wxPoint(645, 0), wxSize(635, 600));
        second->Show();
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return second->IsShownOnScreen(); }));
        return second;
    }
    void close_second()
    {
        if (second == nullptr)
            return;
        second->get_model()->set_changed(false);
        second->Close(true);
        Tev::Testing::pump_until([&] { return second == nullptr; });
    }

    StrAsc path(const std::string& name) const { return StrAsc((dir / name).string().c_str()); }

    // A plan of one station written by the program's own writer.
    void write_plan(const std::string& name, const char* station)
    {
        Tev::Rezevud::Model model;
        add_station(model, station, 100);
        Plotwise::write_plan_file(path(name), model, Plotwise::ViewState{}, Plotwise::BackgroundPicture());
    }
    static void add_station(Tev::Rezevud::Model& model, const char* name, double x)
    {
        auto station = Plotwise::make_dropped_station(model, kv2700_type, {x, 120});
        station->set_name(name);
        model.add_station(station);
    }
    // A station added in a window, as one step of its history.
    static void add_in(MyFrame* window, const char* name, double x)
    {
        auto station = Plotwise::make_dropped_station(*window->get_model(), kv2700_type, {x, 200});
        station->set_name(name);
        ASSERT_TRUE(window->get_command_processor().submit_checked(new Command::AddStation(window->get_model(), station)));
    }
    // The stations' names of a plan file, as the reader reads them.
    std::vector<std::string> stations_in(const std::string& name)
    {
        std::vector<std::string> names;
        const Plotwise::PlanFileContent content = Plotwise::read_plan_file(path(name));
        for (const auto& station : content.model->get_stations())
            names.push_back(station->get_name().c_str());
        return names;
    }
    static void command(MyFrame* window, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        window->ProcessWindowEvent(event);
    }
    // Opens every menu of the window in its state.
    static void open_menus(MyFrame* window)
    {
        Tev::Testing::MenuOpener menus(window);
        EXPECT_EQ(menus.open_each().size(), window->GetMenuBar()->GetMenuCount());
    }
    void make_fixtures() { Plotwise::Testing::make_plan_fixtures(dir.path()); }

    static constexpr uint4 kv2700_type = 1;
    std::vector<std::string> answers;
    std::vector<std::string> second_answers;
    std::unique_ptr<AppConfig> second_config;
    MyFrame* second = nullptr;
};

// One plan opened through a symbolic link and by its own path, and saved
// under a path written another way, is one file: the recent files name it
// once, by the path it was used by last, and the next start keeps it so.
TEST_F(PlotwisePlanFiles, TheRecentFilesNameAPlanOnceHoweverItWasReached)
{
    write_plan("site.plw", "North");
    write_plan("other.plw", "South");
    fs::create_symlink(dir / "site.plw", dir / "site-link.plw");
    fs::create_directories(dir / "sub");
    start();
    auto recent = [&] {
        std::vector<std::string> out;
        for (size_t i = 0; i < frame->get_recent_files().GetCount(); ++i)
            out.push_back(frame->get_recent_files().GetHistoryFile(i).utf8_string());
        return out;
    };
    const std::string site = path("site.plw").c_str();
    const std::string link = path("site-link.plw").c_str();
    const std::string other = path("other.plw").c_str();
    frame->open_model(StrAsc(site.c_str()));
    frame->open_model(StrAsc(other.c_str()));
    frame->open_model(StrAsc(link.c_str()));
    EXPECT_EQ(recent(), (std::vector<std::string>{link, other})) << "the plan through its link";
    frame->open_model(StrAsc(site.c_str()));
    EXPECT_EQ(recent(), (std::vector<std::string>{site, other})) << "the plan by its path";
    const std::string dotted = (dir / "sub" / ".." / "site.plw").string();
    answers.push_back(dotted);
    command(frame, wxID_SAVEAS);
    EXPECT_EQ(recent(), (std::vector<std::string>{dotted, other})) << "saved under its path written another way";
    // The File menu lists each once.
    int listed = 0;
    {
        Tev::Testing::MenuOpener menus(frame);
        ASSERT_TRUE(menus.open(0));
        wxMenu* file = frame->GetMenuBar()->GetMenu(0);
        for (wxMenuItem* item : file->GetMenuItems())
            if (item->GetId() >= wxID_FILE1 && item->GetId() <= wxID_FILE9)
                ++listed;
        save_screenshot(frame, "file-menu");
        EXPECT_TRUE(menus.close());
    }
    EXPECT_EQ(listed, 2);

    // A list stored before, naming the file twice, comes back with it once.
    close_frame();
    config->recent_files = {StrAsc(link.c_str()), StrAsc(site.c_str()), StrAsc(other.c_str())};
    config->changed = true;
    config.reset();
    config = std::make_unique<AppConfig>(work());
    start();
    EXPECT_EQ(recent(), (std::vector<std::string>{link, other}));
    open_menus(frame);
}

// Two windows on one plan: the second says the plan is open in the first;
// a save over a file the other window saved since asks, and Cancel, Save As
// and Overwrite each do what they say.
TEST_F(PlotwisePlanFiles, TwoWindowsOnOnePlanSayItAndAskBeforeSavingOverEachOther)
{
    write_plan("site.plw", "North");
    start();
    frame->open_model(path("site.plw"));
    ASSERT_EQ(stations_in("site.plw"), (std::vector<std::string>{"North"}));
    start_second();

    std::vector<std::string> boxes;
    wxTEST_DIALOG(second->open_model(path("site.plw")), PlanBoxAnswer(wxID_OK, &boxes));
    const std::string pid = std::to_string(Tev::Platform::own_process_id());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Plan Open Elsewhere|The plan " + dir.str() + "/site.plw is open in another Plotwise window "
                        "(process " + pid + "). Saving it in both windows replaces the other window's changes; each "
                        "window asks before it saves over a change that the other saved. Open it here as well?");
    ASSERT_STREQ(second->get_file_name().c_str(), path("site.plw").c_str());
    save_screenshot(second, "second-window-open");

    // The second window saves a station; it read the file as it stands, so it asks nothing.
    add_in(second, "FromSecond", 300);
    command(second, wxID_SAVE);
    EXPECT_FALSE(second->get_model()->is_changed());
    EXPECT_EQ(stations_in("site.plw"), (std::vector<std::string>{"North", "FromSecond"}));

    // The first window's save would drop it: it asks, and Cancel writes nothing.
    add_in(frame, "FromFirst", 500);
    open_menus(frame);
    boxes.clear();
    wxTEST_DIALOG(command(frame, wxID_SAVE), PlanBoxAnswer(wxID_CANCEL, &boxes));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Plan Changed on Disk|The plan file " + dir.str() + "/site.plw has changed on disk since this "
                        "window opened or saved it: another Plotwise window or another program saved it. Saving now "
                        "replaces those changes with this window's plan.");
    EXPECT_TRUE(frame->get_model()->is_changed());
    EXPECT_EQ(stations_in("site.plw"), (std::vector<std::string>{"North", "FromSecond"}));
    save_screenshot(frame, "save-cancelled");

    // Save As keeps both: the first window's plan goes to another file.
    answers.push_back((dir / "site-first.plw").string());
    boxes.clear();
    wxTEST_DIALOG(command(frame, wxID_SAVE), PlanBoxAnswer(wxID_NO, &boxes));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(frame->get_model()->is_changed());
    EXPECT_STREQ(frame->get_file_name().c_str(), path("site-first.plw").c_str());
    EXPECT_EQ(stations_in("site-first.plw"), (std::vector<std::string>{"North", "FromFirst"}));
    EXPECT_EQ(stations_in("site.plw"), (std::vector<std::string>{"North", "FromSecond"}));
    // Its own file it saves again without a question.
    add_in(frame, "Again", 600);
    command(frame, wxID_SAVE);
    EXPECT_EQ(stations_in("site-first.plw"), (std::vector<std::string>{"North", "FromFirst", "Again"}));
    save_screenshot(frame, "saved-as");
    open_menus(frame);

    // Overwrite replaces the other window's save when the user says so.
    {
        Tev::Testing::BoxRecorder none;
        frame->open_model(path("site.plw"));   // the first window no longer holds it: no question
        EXPECT_EQ(none.shown, std::vector<std::string>{});
    }
    add_in(second, "Later", 700);
    command(second, wxID_SAVE);
    add_in(frame, "Mine", 800);
    boxes.clear();
    wxTEST_DIALOG(command(frame, wxID_SAVE), PlanBoxAnswer(wxID_YES, &boxes));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(stations_in("site.plw"), (std::vector<std::string>{"North", "FromSecond", "Mine"}));
    EXPECT_FALSE(frame->get_model()->is_changed());
    save_screenshot(frame, "overwritten");

    // Opening another plan lets go of this one, and so does closing the
    // window: a window opening it then asks nothing.
    Tev::Testing::BoxRecorder none;
    frame->open_model(path("site-first.plw"));
    close_second();
    start_second();
    second->open_model(path("site.plw"));
    EXPECT_STREQ(second->get_file_name().c_str(), path("site.plw").c_str());
    open_menus(second);
    close_second();
    frame->open_model(path("site.plw"));
    EXPECT_STREQ(frame->get_file_name().c_str(), path("site.plw").c_str());
    EXPECT_EQ(none.shown, std::vector<std::string>{});
}

// Another Plotwise, a program of its own, says that this one has the plan
// open; once this one closes it, nothing is said, and no marker is left.
TEST_F(PlotwisePlanFiles, APlanOpenHereIsSaidSoByAnotherProgram)
{
    write_plan("shared.plw", "North");
    start();
    frame->open_model(path("shared.plw"));
    env.set("XDG_CONFIG_HOME", (dir / "config").string());
    env.set("TEV_REGISTRY_DIR", (dir / "registry2").string());
    env.set("PLOTWISE_PROBE", "close");
    const std::string box = "box Plan Open Elsewhere: The plan " + dir.str() + "/shared.plw is open in another Plotwise "
                            "window (process " + std::to_string(Tev::Platform::own_process_id()) + ")";
    auto run = Tev::Testing::run_process({"timeout", "60", PLOTWISE_PROBE, (dir / "shared.plw").string()});
    EXPECT_NE(run.out.find(box), std::string::npos) << run.out << run.err;
    save_screenshot(frame, "open-here");

    frame->install_model(StrAsc(), Tev::SharedPtr<Tev::Rezevud::Model>::make());   // as New does
    EXPECT_TRUE(fs::is_empty(dir / "run" / "plotwise-plans")) << "the marker went with the plan";
    run = Tev::Testing::run_process({"timeout", "60", PLOTWISE_PROBE, (dir / "shared.plw").string()});
    EXPECT_EQ(run.out.find("Plan Open Elsewhere"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("frame shown"), std::string::npos) << run.out << run.err;
}

} // namespace

namespace {

// A plan of a few hundred bytes whose picture states 20000 x 20000 pixels
// (1.2 GB decoded): it opens without the picture and says why, nothing is
// decoded when it is drawn, and a save keeps the picture's bytes as they came.
TEST_F(PlotwisePlanFiles, APlanWhosePictureStatesTooManyPixelsOpensWithoutItAndSaysWhy)
{
    make_fixtures();
    start();
    std::vector<std::string> boxes;
    wxTEST_DIALOG(frame->open_model(path("huge_picture.plw")), PlanBoxAnswer(wxID_OK, &boxes));
    ASSERT_EQ(boxes, (std::vector<std::string>{
                         "Plan Opened|The background picture of this plan is 20000 by 20000 pixels, more than "
                         "the 100 megapixels a background may have, so the plan opens without it. Saving the plan keeps "
                         "the picture in the file as it is; Clear the Background Image drops it."}));
    EXPECT_STREQ(frame->get_file_name().c_str(), path("huge_picture.plw").c_str());
    EXPECT_FALSE(frame->get_model()->is_changed());
    frame->get_canvas()->Refresh();
    frame->get_canvas()->Update();
    // A decoding would come with the drawing or an event it left.
    settle_drawn();
    EXPECT_FALSE(frame->get_canvas()->get_background_image().IsOk()) << "the picture was decoded";
    save_screenshot(frame, "opened-without-the-picture");
    open_menus(frame);

    answers.push_back((dir / "kept.plw").string());
    command(frame, wxID_SAVEAS);
    auto entries = Tev::Testing::run_python(
        "import sys, zipfile\n"
        "a, b = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2])\n"
        "print(b.namelist(), a.read('back-image.png') == b.read('back-image.png'))\n",
        {(dir / "huge_picture.plw").string(), (dir / "kept.plw").string()});
    EXPECT_EQ(entries.out, "['model.xml', 'back-image.png'] True\n") << entries.err;
}

// A plan whose station has no name, or whose stations share a name, opens
// and says which; a file cut short says what is missing and where it ends;
// a save into a folder that cannot be written says which folder and why,
// in a sentence.
TEST_F(PlotwisePlanFiles, APlanThatLacksWhatItNeedsSaysWhatAndWhere)
{
    make_fixtures();
    start();
    std::vector<std::string> boxes;
    wxTEST_DIALOG(frame->open_model(path("nameless_station.plw")), PlanBoxAnswer(wxID_OK, &boxes));
    ASSERT_EQ(boxes, (std::vector<std::string>{
                         "Plan Opened|Stations of this plan have no name (the attribute \"name\" of their "
                         "element \"station\" is missing or empty); their ids: 2. They open without one, and their "
                         "tasks read so: give each a name with Rename (F2)."}));
    EXPECT_STREQ(frame->get_file_name().c_str(), path("nameless_station.plw").c_str());
    save_screenshot(frame, "nameless-station");

    // Names that differ in letter case only are one name in the server's
    // map: the plan opens as it stands and names them.
    boxes.clear();
    wxTEST_DIALOG(frame->open_model(path("same_named_stations.plw")), PlanBoxAnswer(wxID_OK, &boxes));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(boxes[0].find('|') + 1),
              "Stations of this plan share a name, letter case aside: \"KV380_1\", \"kv380_1\" and \"Kv380_1\"; "
              "\"Hill\" and \"HILL\". The server's network map takes such names for one device, so an export "
              "would put them together: give each its own name with Rename (F2).");
    EXPECT_EQ(frame->get_model()->get_stations().size(), 6u);
    EXPECT_STREQ(frame->get_file_name().c_str(), path("same_named_stations.plw").c_str());
    save_screenshot(frame, "same-named-stations");

    boxes.clear();
    wxTEST_DIALOG(frame->open_model(path("cut_in_model.plw")), PlanBoxAnswer(wxID_OK, &boxes));
    ASSERT_EQ(boxes, (std::vector<std::string>{
                         "File Open Failure|Open failed:  \"The input file did not contain a model: the file is cut "
                         "short (it ends after " + std::to_string(fs::file_size(dir / "cut_in_model.plw")) +
                         " bytes, before the archive's directory); it may not have been copied or saved whole\""}));
    EXPECT_STREQ(frame->get_file_name().c_str(), path("same_named_stations.plw").c_str()) << "the plan stays";
    open_menus(frame);

    fs::create_directories(dir / "locked");
    add_in(frame, "South", 400);
    answers.push_back((dir / "locked" / "site.plw").string());
    boxes.clear();
    {
        Tev::Testing::ReadOnlyFolder locked(dir / "locked");
        wxTEST_DIALOG(command(frame, wxID_SAVEAS), PlanBoxAnswer(wxID_OK, &boxes));
    }
    ASSERT_EQ(boxes, (std::vector<std::string>{
                         "Plan Not Saved|The plan could not be saved as \"" + (dir / "locked" / "site.plw").string() +
                         "\": you may not write in the folder \"" + (dir / "locked").string() +
                         "\" (Permission denied). Nothing was written: save the plan in another folder with Save As."}));
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
    EXPECT_TRUE(frame->get_model()->is_changed());
    save_screenshot(frame, "save-refused");
}

// Printing draws the plan at the printout's zoom and puts the view back:
// the plan stays unchanged, so New after Open and a print asks nothing.
TEST_F(PlotwisePlanFiles, PrintingChangesNothingOfThePlan)
{
    write_plan("site.plw", "North");
    start();
    frame->open_model(path("site.plw"));
    const double zoom = frame->get_canvas()->get_zoom();
    fs::create_directories(dir / "printed");
    auto printed = Tev::Testing::print_to_file(frame->get_canvas()->get_print_data(), dir / "printed", frame,
                                               [&] { command(frame, wxID_PRINT); });
    EXPECT_TRUE(printed.dialog_seen);
    EXPECT_EQ(printed.content.substr(0, 5), "%PDF-");
    EXPECT_EQ(frame->get_canvas()->get_zoom(), zoom);
    EXPECT_FALSE(frame->get_model()->is_changed());
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_SAVE));
    open_menus(frame);
    save_screenshot(frame, "printed");

    Tev::Testing::BoxRecorder boxes;
    command(frame, wxID_NEW);
    EXPECT_EQ(boxes.shown, std::vector<std::string>{});
    EXPECT_EQ(frame->get_file_name().length(), 0u);
}

} // namespace
