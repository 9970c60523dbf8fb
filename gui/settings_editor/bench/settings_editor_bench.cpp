// The settings editor over a device of 500 and of 1,000 settings: building
// the panel (rows made on their pages and filled from an emulated session)
// and a refresh (every setting read again and shown), against a plain
// scrolled panel of as many label-and-text rows built and filled the same
// way, in one run and a frame each; and the refresh of 1,000 against that of
// 500, which a cost that grows faster than the count would show. Both sides'
// times include laying out and drawing.
#include "gui/common_strings.h"
#include "gui/app_base.h"
#include "gui/settings_editor/settings_editor.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/gui/bench_toolkit.h"
#include "testsupport/temp_dir.h"
#include "tunevo/sessions/emulated_session.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "tunevo/summary/config_summary.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;

// Puts the drawing inside the measured time: Refresh only marks the window as needing paint,
// Update paints it at once, and the loop and the idle pass then run the work that was put off.
void settle(wxWindow* window)
{
    window->Refresh();
    window->Update();
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
}

void destroy(wxFrame*& frame)
{
    if (frame == nullptr)
        return;
    // Destroy only schedules a frame's deletion, so events are run afterwards to let it go before
    // the next window is built. The caller's pointer is set to null, which makes a second call do
    // nothing.
    frame->Destroy();
    frame = nullptr;
    wxTheApp->ProcessPendingEvents();
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
}

// Turns the event loop by hand until the condition holds, and returns false after 60 seconds
// without it. It polls without sleeping, so no waiting interval is added to the measured times.
// The condition is tested before the clock, so work that ends late but is found done still counts
// as done.
bool pump_until(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
    return true;
}

// A device of `setting_count` settings on pages of 100: strings, whole
// numbers, floats, Booleans and enumerations in turn; and its summary, in a
// library folder of its own.
std::string write_library(const std::string& folder, int setting_count)
{
    const std::string count = std::to_string(setting_count);
    std::filesystem::create_directories(folder + "/bench");
    // The description and the summary are written in one pass over the settings, so that ids,
    // names and value types agree between them. Both streams are closed on return, before main
    // makes the library that reads the folder.
    std::ofstream dd(folder + "/bench.dd");
    dd << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<device-description model-no=\"BENCH" << count << "\" device-type=\"62\" config-protocol=\"tunevo\"\n"
          "    description=\"" << count << " settings\" category=\"Dataloggers\" default-summary=\"bench/summary.xml\">\n"
          "  <setting-catalog major-version=\"1\">\n";
    std::ofstream summary(folder + "/bench/summary.xml");
    summary << "<?xml version=\"1.0\"?>\n<device-config device-type=\"62\" major-version=\"1\" minor-version=\"1\" "
               "model-no=\"BENCH" << count << "\" serial-no=\"1\" timestamp=\"2026-01-01T00:00:00\">\n";
    for (int i = 1; i <= setting_count; ++i) {
        const std::string name = "Setting " + std::to_string(i);
        // Whole-number division makes the pages: settings 1 to 100 give Page 1, 101 gives Page 2
        // and 1000 gives Page 10.
        const std::string tab = "Page " + std::to_string((i - 1) / 100 + 1);
        dd << "    <setting id=\"" << i << "\" name=\"" << name << "\" tab-name=\"" << tab << "\">";
        std::string value;
        // Setting 1 is a whole number, 2 a float, 3 a Boolean, 4 an enumeration (the default case)
        // and 5 a string, then the turn starts again. Each value must suit its type: the whole
        // number is the id itself, at most 1000 here and well under the maximum of 60000.
        switch (i % 5) {
        case 0: dd << "<string name=\"" << name << "\" length=\"32\"/>"; value = "text " + std::to_string(i); break;
        case 1: dd << "<uint2 name=\"" << name << "\" max=\"60000\"/>"; value = std::to_string(i); break;
        case 2: dd << "<double name=\"" << name << "\" min=\"-1000\" max=\"1000\" digits=\"6\"/>"; value = "1.5"; break;
        case 3: dd << "<bool name=\"" << name << "\"/>"; value = "1"; break;
        default:
            dd << "<enum name=\"" << name << "\"><item name=\"Off\" value=\"0\"/><item name=\"On\" value=\"1\"/></enum>";
            value = "1";
            break;
        }
        dd << "</setting>\n";
        summary << "  <setting id=\"" << i << "\" name=\"" << name << "\"><component name=\"" << name
                << "\" repeat-count=\"0\">" << value << "</component></setting>\n";
    }
    dd << "  </setting-catalog>\n</device-description>\n";
    summary << "</device-config>\n";
    return folder + "/bench/summary.xml";
}

// The measured side. The count, summary file and library must be set before build. The editor is a
// child of the frame and goes with it, so its pointer is good only between a build and the next
// close.
struct Ours {
    int setting_count = 0;
    SharedPtr<Tev::Tunevo::LibraryManager> library;
    std::string summary_file;
    wxFrame* frame = nullptr;
    PanelSettingsEditor2::SettingsEditor* editor = nullptr;
    SharedPtr<Tev::Tunevo::SettingsManager> manager;

    double build()
    {
        // The last round's window is closed, and the summary and session are made, before the
        // clock starts; the measured part is the frame, the manager, the editor and the session's
        // start.
        close();
        SharedPtr<Tev::Tunevo::ConfigSummary> summary(new Tev::Tunevo::ConfigSummary(StrAsc(summary_file.c_str()), library));
        SharedPtr<Tev::Tunevo::SessionBase> session(new Tev::Tunevo::EmulatedSession(summary));
        return Tev::Testing::time_call([&] {
            frame = new wxFrame(nullptr, wxID_ANY, "ours", wxPoint(0, 0), wxSize(800, 700));
            manager.bind(new Tev::Tunevo::SettingsManager(library, false));
            editor = new PanelSettingsEditor2::SettingsEditor(frame, manager, nullptr, true, StrAsc(), nullptr);
            frame->Show();
            manager->start(session, 0);
            // Both tests are needed: the count shows that all rows have been made, and the enabled
            // state that the editor is ready for use. After a timeout the round still returns its
            // time, with a message on stderr.
            if (!pump_until([&] { return editor->get_editors().size() == std::size_t(setting_count) && editor->IsEnabled(); }))
                std::fprintf(stderr, "the editor did not start\n");
            settle(frame);
        });
    }
    double refresh()
    {
        return Tev::Testing::time_call([&] {
            editor->refresh();
            // The end of the refresh is read from the editor being enabled, since the reading goes
            // on in events after the call returns.
            if (!pump_until([&] { return editor->IsEnabled(); }))
                std::fprintf(stderr, "the refresh did not end\n");
            settle(frame);
        });
    }
    void close()
    {
        // The frame goes first, because the editor in it was built on the manager.
        destroy(frame);
        manager.clear();
    }
};

// The yardstick: the same frame size, with one label and one text field a setting and no session
// behind them.
struct Plain {
    int setting_count = 0;
    wxFrame* frame = nullptr;
    std::vector<wxTextCtrl*> fields;
    int round = 0;

    double build()
    {
        close();
        return Tev::Testing::time_call([&] {
            frame = new wxFrame(nullptr, wxID_ANY, "plain", wxPoint(0, 0), wxSize(800, 700));
            auto* page = new wxScrolledWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL | wxSUNKEN_BORDER);
            page->SetScrollRate(5, 5);
            auto* rows = new wxBoxSizer(wxVERTICAL);
            for (int i = 1; i <= setting_count; ++i) {
                rows->Add(new wxStaticText(page, wxID_ANY, wxString::Format("Setting %d", i)), 0, wxLEFT | wxTOP, 10);
                auto* field = new wxTextCtrl(page, wxID_ANY);
                field->ChangeValue(wxString::Format("%d", i));
                rows->Add(field, 0, wxLEFT | wxRIGHT, 10);
                fields.push_back(field);
            }
            page->SetSizer(rows);
            // Gives the page a scrollable area as large as its rows, so that the frame keeps its
            // size whatever the count.
            page->FitInside();
            frame->Show();
            frame->Layout();
            settle(frame);
        });
    }
    double refresh()
    {
        // Shifts the numbers so that no refresh writes the text a field already shows: the first
        // field holds 1 after the build, 2 after the first refresh and 3 after the second.
        ++round;
        return Tev::Testing::time_call([&] {
            int i = 0;
            for (auto* field : fields)
                field->ChangeValue(wxString::Format("%d", ++i + round));
            settle(frame);
        });
    }
    void close()
    {
        // The fields belong to the frame's page, so the pointers are dropped before the windows
        // go.
        fields.clear();
        destroy(frame);
    }
};

} // namespace

int main(int argc, char** argv)
{
    auto options = Tev::Testing::take_row_options(argc, argv);
    Tev::Testing::BenchToolkit toolkit(argc, argv);
    if (!toolkit.started())
        return 1;
    {
        // The services, the folder and both lists live in this inner block, so they are gone
        // before the toolkit, which is declared outside it.
        Tev::Gui::register_string_sections();
        Tev::Gui::ProgramServices services(Tev::Gui::ProgramServices::Settings{"SettingsEditorBench::MessageWindow", true},
                                           Tev::Gui::ProgramServices::Hooks{});
        // A folder of this run's own: two runs at once each keep their library.
        const Tev::Testing::TempDir dir;
        const std::string folder = dir.str();
        std::vector<std::unique_ptr<Ours>> ours;
        std::vector<std::unique_ptr<Plain>> plain;
        for (int count : {500, 1000}) {
            // One folder for each size, as write_library uses the same file names every time and
            // the second library would overwrite the first.
            const std::string library_folder = folder + "/" + std::to_string(count);
            ours.push_back(std::make_unique<Ours>());
            ours.back()->setting_count = count;
            ours.back()->summary_file = write_library(library_folder, count);
            ours.back()->library.bind(new Tev::Tunevo::LibraryManager(StrAsc(library_folder.c_str())));
            plain.push_back(std::make_unique<Plain>());
            plain.back()->setting_count = count;
        }
        std::vector<Tev::Testing::PairTimes> refreshes;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            Ours& editor = *ours[i];
            Plain& panel = *plain[i];
            const std::string rows = std::to_string(editor.setting_count) + " rows";
            // Builds come before refreshes for a reason: the windows of the last build stay open,
            // and the refreshes below work on them.
            auto built = Tev::Testing::time_pair(options.rounds, [&] { return editor.build(); },
                                                 [&] { return panel.build(); });
            Tev::Testing::print_row(std::cout, "settings editor: build " + rows, "scrolled panel of label+text rows",
                                    built, Tev::Testing::Goal{10});
            auto refreshed = Tev::Testing::time_pair(options.rounds, [&] { return editor.refresh(); },
                                                     [&] { return panel.refresh(); });
            Tev::Testing::print_row(std::cout, "settings editor: refresh " + rows,
                                    "scrolled panel of label+text rows", refreshed, Tev::Testing::Goal{2});
            refreshes.push_back(refreshed);
            // Every window takes the toolkit's idle events: the next size
            // runs with none of these left.
            panel.close();
            editor.close();
        }
        // Round by round, the rounds of the two rows above (not in turns:
        // each editor was timed while it was the only one).
        Tev::Testing::PairTimes grown;
        // The 500-row times stand in the peer's place. With twice the settings, a cost that grows
        // in step with the count gives a ratio near 2, and one that grows with its square a ratio
        // near 4.
        grown.ours = refreshes[1].ours;
        grown.peer = refreshes[0].ours;
        Tev::Testing::print_row(std::cout, "settings editor: refresh 1000 rows", "the same editor refreshing 500 rows",
                                grown, Tev::Testing::Goal{2.2});
        std::cout << "load average " << Tev::Testing::load_average() << "\n";
        for (auto& editor : ours) {
            // The frames were already closed in the loop above, and destroy returns at once on a
            // null frame. The library is released last, after the manager that was made from it.
            editor->close();
            editor->library.clear();
        }
    }
    return 0;
}
