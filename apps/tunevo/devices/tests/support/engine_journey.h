// The fixture of device types' journeys over the stand-in engine: the
// in-process server, a frame with the device notebook, and a host that ends
// a session as the main frame does (after the current event, the link
// closed, the pages gone, its report shown in the frame). A Pelgram type
// connects through the find page to the engine's Pelgram node, which answers
// configuration requests from a model made of the library's description and
// logs what it is asked to change ("pelgram tunevo-log"); a journey may give
// a variant of a description in a library of its own. A journey registers
// the string sections and logger pages its types need.
#pragma once

#include "apps/tunevo/devices/device.h"
#include "apps/tunevo/devices/finder_panel.h"
#include "apps/tunevo/devices/tests/support/frame_host.h"
#include "apps/tunevo/devices/tests/support/journey_steps.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "foundation/hex_text.h"
#include "foundation/timer_clock.h"
#include "gui/app_base.h"
#include "gui/common_strings.h"
#include "gui/dialogs/html_message_dialog.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/library/tests/support/node_model.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace DeviceTesting {

using namespace Tev;
using namespace Tev::Testing;

inline const std::string source_library = TEV_SOURCE_DIR "/standins/device_library/en/v2";

inline std::string hex_of(const std::string& text) { return hex_text(text.data(), text.size()); }

// Ends the session as the main frame does: a posted report runs once the
// current event is done; the pages go and the report is shown in the frame
// (its text and whether a summary came with it) for the screenshot.
class ReportingHost : public FrameHost {
public:
    void post_comm_error(const StrAsc& reason, const SharedPtr<Tev::Tunevo::ConfigSummary>& summary,
                         bool needs_code) override
    {
        if (window == nullptr)
            return;
        window->CallAfter([this, reason, summary, needs_code] { show_comm_error(reason, summary, needs_code); });
    }
    void show_comm_error(const StrAsc& reason, const SharedPtr<Tev::Tunevo::ConfigSummary>& summary,
                         bool needs_code) override
    {
        // As the frame: the link goes with the session.
        if (server != nullptr)
            server->close_link();
        FrameHost::show_comm_error(reason, summary, needs_code);
        if (report == nullptr || window == nullptr)
            return;
        report->SetLabel(wxString::FromUTF8(reason.c_str()) + (summary ? "\n(with the saved settings' summary)" : ""));
        report->Show();
        window->Layout();
    }
    wxStaticText* report = nullptr;
};

// Answers the apply message and keeps that it was asked.
class AnswerApply : public wxExpectModalBase<Tev::Gui::HtmlMessageDialog, AnswerApply> {
public:
    AnswerApply(int answer, int* asked) : answer(answer), asked(asked) {}

protected:
    int OnInvoked(Tev::Gui::HtmlMessageDialog*) const override
    {
        ++*asked;
        return answer;
    }

private:
    int answer;
    int* asked;
};

// Answers a message box OK and keeps its text and caption.
class KeepMessage : public wxExpectModalBase<wxMessageDialog, KeepMessage> {
public:
    explicit KeepMessage(std::string* said) : said(said) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *said = (dialog->GetMessage() + "|" + dialog->GetTitle()).utf8_string();
        return wxID_OK;
    }

private:
    std::string* said;
};

class EngineJourney : public ::testing::Test {
protected:
    EngineJourney()
    {
        std::filesystem::create_directories(work.path() / "registry");
        setenv("TEV_REGISTRY_DIR", (work.str() + "/registry").c_str(), 1);
        services = std::make_unique<Gui::ProgramServices>(
            Gui::ProgramServices::Settings{"EngineJourneyTests::MessageWindow", false}, Gui::ProgramServices::Hooks{});
        Gui::register_string_sections();
        use_library(source_library);
        frame = host.open_frame("Tunevo", wxSize(1024, 720));
        notebook = host.notebook;
        host.deletes_pages = true;
        // The frame's report under the notebook, shown once a session ends.
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(notebook, 1, wxEXPAND);
        host.report = new wxStaticText(frame, wxID_ANY, "");
        host.report->Hide();
        sizer->Add(host.report, 0, wxEXPAND | wxALL, 20);
        frame->SetSizer(sizer);
        frame->Layout();
    }
    ~EngineJourney() override
    {
        host.close_frame();
        if (type)
            type->end_session();
        type.clear();
        server.clear();
        host.timer.clear();
        services.reset();
        unsetenv("TEV_REGISTRY_DIR");
    }

    void use_library(const std::string& folder)
    {
        host.bind_services(work.str(), folder, clock);
        host.config->library_dir = StrAsc(folder.c_str());
    }

    // A library of the journey's own: the source library's description file
    // with each (text, replacement) made (each must be found).
    std::string library_variant(const std::string& file, const std::vector<std::pair<std::string, std::string>>& edits)
    {
        std::ifstream in(source_library + "/" + file);
        std::stringstream text;
        text << in.rdbuf();
        std::string dd = text.str();
        for (const auto& [from, to] : edits) {
            const auto at = dd.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                dd.replace(at, from.size(), to);
        }
        const std::filesystem::path folder = work.path() / "library";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / file) << dd;
        return folder.string();
    }

    void start_server()
    {
        ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
        server.bind(new Server(host.config, StrAsc(::Tunevo::Testing::engine_library().c_str())));
        host.server = server.get_rep();
        ASSERT_EQ(engine.command("log on"), "ok");
        ASSERT_TRUE(::Tunevo::Testing::await_mapper(*server));
    }

    // The path of the type's link codes, built by the server.
    void build_path(bool over_ip)
    {
        receiver.created = 0;
        const std::vector<uint4> link = type->get_link_codes(over_ip);
        server->start_path(link, host.path_connection(link), &receiver);
        ASSERT_TRUE(pump_until([&] { return receiver.created > 0; }, std::chrono::seconds(30)));
    }

    std::string router() const { return std::to_string(host.config->own_pelgram_address); }
    std::string at() const { return router() + " 5"; }
    std::string node_log() { return engine.command("pelgram tunevo-log " + at()); }

    // The node of the model file at address 5, reporting the type's model.
    void add_node(const std::string& json)
    {
        ASSERT_EQ(engine.command("pelgram node " + at() + " 5 100 node5"), "ok");
        ASSERT_EQ(engine.command("pelgram setting-hex " + at() + " Model " +
                                 hex_of(type->get_model_name().to_utf8().to_string())),
                  "ok");
        ASSERT_EQ(engine.command("pelgram setting " + at() + " PelgramAddress 5"), "ok");
        ASSERT_EQ(engine.command("pelgram setting-hex " + at() + " PelCtrlCodes " + hex_of("1 15 16")), "ok");
        ASSERT_EQ(engine.command("pelgram tunevo " + at() + " " + work.write("node.json", json).string()), "ok");
    }

    // The model file of the library's description of the type's model.
    std::string node_json(const std::map<uint2, std::string>& values, uint1 major = 1)
    {
        auto found = host.library->find_model(type->get_model_name().to_utf8());
        EXPECT_NE(found, host.library->end());
        if (found == host.library->end())
            return {};
        Tev::Tunevo::Testing::NodeModelChoices choices;
        choices.values = values;
        return Tev::Tunevo::Testing::node_model_json(**found, major, choices);
    }

    // Binds the type to its description of the host's library.
    void bind_type(const SharedPtr<Device>& made)
    {
        type = made;
        type->set_library_folder(host.library->get_folder());
        auto found = host.library->find_model(type->get_model_name().to_utf8());
        if (found != host.library->end())
            type->set_description(*found);
    }

    // Connects a Pelgram type through the find page to the node; true once
    // the find page has gone and the pages are built, or a report came.
    bool connect_pelgram(const std::string& json)
    {
        start_server();
        if (HasFatalFailure())
            return false;
        build_path(false);
        if (HasFatalFailure())
            return false;
        add_node(json);
        if (HasFatalFailure())
            return false;
        type->create_session_panels(notebook, host, server, false, StrAsc());
        return advance_until([&] {
            const auto& session = type->get_connect_session();
            return !host.reports.empty() || (session && session->get_manager() && session->get_manager()->is_loaded() &&
                                              find_page() == nullptr && notebook->GetPageCount() > 0);
        });
    }

    bool advance_until(const std::function<bool()>& done, uint4 step_ms = 250)
    {
        return ::DeviceTesting::advance_until(*clock, done, step_ms, 1500);
    }

    FinderPanel* find_page() const { return ::DeviceTesting::find_page<FinderPanel>(notebook); }
    std::vector<std::string> titles() const { return ::DeviceTesting::page_titles(notebook); }
    std::string selected_title() const
    {
        const int selected = notebook->GetSelection();
        return selected == wxNOT_FOUND ? std::string() : notebook->GetPageText(std::size_t(selected)).utf8_string();
    }
    // Shows the page of that title and lays the frame out.
    void show_page(const std::string& title)
    {
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (notebook->GetPageText(i).utf8_string() == title)
                notebook->SetSelection(i);
        frame->Layout();
        EXPECT_TRUE(pump_until([&] {
            wxWindow* page = notebook->GetCurrentPage();
            return page != nullptr && page->IsShownOnScreen();
        })) << "the page " << title << " was not shown";
        quiet();
    }

    TempDir work;
    std::unique_ptr<Gui::ProgramServices> services;
    SharedPtr<VirtualTimerClock> clock{new VirtualTimerClock(1000)};
    ReportingHost host;
    ::Tunevo::Testing::EngineControls engine;
    ::Tunevo::Testing::PathReceiver receiver;
    SharedPtr<Server> server;
    SharedPtr<Device> type;
    wxFrame* frame = nullptr;
    wxNotebook* notebook = nullptr;
};

} // namespace DeviceTesting
