// The fixture of the journeys through Tunevo's real main frame: a temporary
// working directory with a registry store of its own, the program services,
// the frame on a configuration there (the stand-in server engine in
// process), and the device stand-in (tunevo_device.py) on a pty or its TCP
// listener, scripted by command lines.
#pragma once

#include "apps/tunevo/server/road/tests/support/road_device.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/registrations.h"
#include "gui/app_base.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/html_window.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/window_manager.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/pty.h"
#include "testsupport/temp_dir.h"
#include "tunevo/summary/config_summary.h"

#include <gtest/gtest.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/notebook.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tev::Testing {

// The program's own library: the fixture's descriptions without the files
// that fail to read.
inline const std::string journey_library = TEV_BINARY_DIR "/apps/tunevo/library/en/v2";

class FrameJourney : public ::testing::Test {
protected:
    FrameJourney()
    {
        std::filesystem::create_directories(work.path() / "registry");
        setenv("TEV_REGISTRY_DIR", (work.str() + "/registry").c_str(), 1);
        services = std::make_unique<Gui::ProgramServices>(
            Gui::ProgramServices::Settings{"TunevoFrameJourneys::MessageWindow", false}, Gui::ProgramServices::Hooks{});
    }
    ~FrameJourney() override
    {
        destroy_frame();
        config.clear();
        device.reset();
        services.reset();
        unsetenv("TEV_REGISTRY_DIR");
    }

    // Destroys the frame, if there is one, and waits until it has gone: it
    // goes at idle time, which a loaded machine can reach late, and it uses
    // the catalogue, configuration and services until then.
    void destroy_frame()
    {
        if (frame != nullptr) {
            frame->Destroy();
            EXPECT_TRUE(pump_until([&] { return frame == nullptr; }, std::chrono::seconds(30))) << "the frame stayed";
        }
        quiet();
    }

    SharedPtr<AppConfig> make_config(const std::string& library)
    {
        SharedPtr<AppConfig> made(new AppConfig(StrAsc((work.str() + "/").c_str())));
        made->library_dir = StrAsc(library.c_str());
        return made;
    }

    MyFrame* open(const std::string& library = journey_library)
    {
        config = make_config(library);
        return show_frame();
    }

    // The frame on the configuration as it stands: centred, or placed as
    // the program places it (at its saved place).
    MyFrame* show_frame(bool placed = false)
    {
        register_device_types(catalogue);
        FrameServices frame_services;
        frame_services.timer = services->get_timer_ptr();
        frame_services.engine_library = StrAsc(::Tunevo::Testing::engine_library().c_str());
        frame_services.catalogue = &catalogue;
        frame_services.on_destroyed = [this] {
            frame = nullptr;
            ++destroyed;
        };
        frame = new MyFrame(config, frame_services);
        if (placed) {
            frame->show_placed();
        } else {
            frame->Show();
            frame->Centre();
        }
        pump_until([&] { return frame->IsShownOnScreen(); });
        // Centring moves the shown frame, which the X server does in its own
        // time: clicks aimed before it stands there would miss.
        pump_until([&] {
            const wxRect drawn = Tev::Testing::drawn_round(*frame);
            const wxPoint at = frame->GetScreenPosition();
            return !drawn.IsEmpty() && std::abs(drawn.x - at.x) <= 40 && std::abs(drawn.y - at.y) <= 40;
        });
        quiet();
        return frame;
    }

    // Makes the model current and waits for its pages.
    void choose(const std::string& model)
    {
        frame->switch_device_type(StrUni(model.c_str(), true));
        quiet();
        ASSERT_TRUE(frame->get_current_type());
    }

    std::string current_model() const
    {
        return frame->get_current_type() ? frame->get_current_type()->get_model_name().to_utf8().c_str() : "";
    }

    std::vector<std::string> page_titles() const
    {
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < frame->get_notebook()->GetPageCount(); ++i)
            titles.push_back(frame->get_notebook()->GetPageText(i).utf8_string());
        return titles;
    }

    // The first notebook page of that class, or null.
    template <typename Page>
    Page* find_page() const
    {
        for (std::size_t i = 0; i < frame->get_notebook()->GetPageCount(); ++i)
            if (auto* found = dynamic_cast<Page*>(frame->get_notebook()->GetPage(i)))
                return found;
        return nullptr;
    }

    // Types the port as a user does.
    void type_port(const std::string& port)
    {
        auto* field = frame->get_port_selector()->get_text();
        field->SetFocus();
        field->SelectAll();
        ASSERT_TRUE(input.type(field, port));
    }

    // Clicks the page's link to that address as a user does.
    void click_link(wxHtmlWindow* html, const wxString& href)
    {
        const wxHtmlContainerCell* root = html->GetInternalRepresentation();
        for (wxHtmlTerminalCellsInterator cell(root->GetFirstTerminal(), root->GetLastTerminal()); cell; ++cell) {
            if (cell->GetLink() == nullptr || cell->GetLink()->GetHref() != href)
                continue;
            wxPoint at = cell->GetAbsPos() + wxPoint(cell->GetWidth() / 2, cell->GetHeight() / 2);
            input.click(html, html->CalcScrolledPosition(at));
            return;
        }
        ADD_FAILURE() << "no link to " << href.utf8_string();
    }

    // The device stand-in with the model file, on a pty or on TCP.
    void start_device_file(bool pty, const std::string& model_path)
    {
        device = std::make_unique<PeerProcess>(std::vector<std::string>{
            python_program(), "-u", device_standin_script(), "--model", model_path, pty ? "--pty" : "--tcp"});
        ASSERT_TRUE(device->running());
        std::string where = device->wait_for(pty ? "pty " : "tcp ", 0, 20000);
        ASSERT_NE(where, "") << "the device stand-in did not start";
        if (pty) {
            pty_path = where.substr(4);
            ASSERT_TRUE(holds.hold(pty_path));
        } else {
            tcp_port = std::stoi(where.substr(4));
        }
        ASSERT_NE(device->wait_for("ready", 0, 20000), "");
    }

    // The fixture's every-kind EK100 (every setting of its catalogue) on the device
    // stand-in over a pty, chosen and connected until its settings show.
    void connect_every_kind_over_pty()
    {
        SharedPtr<Tev::Tunevo::LibraryManager> library(new Tev::Tunevo::LibraryManager(journey_library.c_str()));
        std::size_t readable = 0;
        const std::string model = ::Tunevo::Testing::every_kind_model(*library, readable);
        ASSERT_FALSE(model.empty());
        start_device_file(true, work.write("device.json", model).string());
        open();
        choose("EK100");
        type_port(pty_path);
        ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
        ASSERT_TRUE(pump_until([&] {
            auto* editor = find_page<PanelSettingsEditor2::SettingsEditor>();
            return editor != nullptr && !editor->get_editors().empty();
        }, std::chrono::seconds(60)));
    }

    // Clicks Connect and waits until ready() holds. A report the frame shows
    // instead is closed and its text returned (empty: ready).
    std::string connect_until(const std::function<bool()>& ready, std::chrono::seconds wait = std::chrono::seconds(60))
    {
        std::string report;
        ModalDriver<Gui::Connect::DlgDeviceCommError> error_box([&](Gui::Connect::DlgDeviceCommError* box) {
            report = box->get_report_window()->ToText().utf8_string();
            box->EndModal(wxID_OK);
        });
        EXPECT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
        const bool reached = pump_until([&] { return ready() || error_box.saw_dialog(); }, wait);
        quiet();
        if (report.empty() && !reached)
            report = "nothing came";
        return report;
    }

    // A command to the stand-in and its answer line ("ok ...", "value ...").
    std::string device_command(const std::string& line, const std::string& answer = "ok")
    {
        std::size_t skip = device->line_count();
        device->send(line);
        std::string found;
        pump_until([&] {
            found = device->find(answer, skip);
            if (found.empty())
                found = device->find("error", skip);
            return !found.empty();
        }, std::chrono::seconds(20));
        return found;
    }

    // The pty of a stand-in that hung up comes back under a new path.
    void await_new_pty()
    {
        std::string where = device->wait_for("pty ", 1, 20000);
        ASSERT_NE(where, "");
        pty_path = where.substr(4);
        ASSERT_TRUE(holds.hold(pty_path));
    }

    // What the summary dialog at a session's end showed: its title (the
    // report), its page and whether it offers Save.
    struct ShownSummary {
        std::string title;
        std::string text;
        bool saves = false;
    };
    // Records and closes the next summary dialog the frame shows, with a
    // screenshot under that name.
    std::unique_ptr<ModalDriver<PanelSettingsEditor2::DlgConfigSummary>> record_summary(ShownSummary& shown,
                                                                                         const std::string& shot)
    {
        return std::make_unique<ModalDriver<PanelSettingsEditor2::DlgConfigSummary>>(
            [&shown, shot](PanelSettingsEditor2::DlgConfigSummary* box) {
                shown.title = box->GetTitle().utf8_string();
                shown.text = box->get_page_text().utf8_string();
                shown.saves = box->get_button(PanelSettingsEditor2::DlgConfigSummary::id_save) != nullptr;
                save_screenshot(box, shot);
                box->EndModal(wxID_OK);
            });
    }

    // A menu command or accelerator, as the frame gets it.
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    bool idle_again()
    {
        return pump_until([&] { return frame->get_state() == MyFrame::state_idle; }, std::chrono::seconds(30));
    }

    TempDir work;
    std::unique_ptr<Gui::ProgramServices> services;
    DeviceCatalogue catalogue;
    SharedPtr<AppConfig> config;
    MyFrame* frame = nullptr;
    int destroyed = 0;
    UserInput input;
    std::unique_ptr<PeerProcess> device;
    PtyHolds holds;
    std::string pty_path;
    int tcp_port = 0;
};

} // namespace Tev::Testing
