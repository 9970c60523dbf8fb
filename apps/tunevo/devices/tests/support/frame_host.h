// The main frame's part as the device types' tests see it: the services a
// test hands a type (configuration, library, timer, server, the window and
// its notebook, the connection controls' values) and a record of what the
// type asked of the frame (the reports that end the connection, pages to
// drop or keep, a model offered instead, the Connect button, the baud
// rate). A test sets the members it needs and can still derive to answer
// differently; a journey opens a real frame with the notebook.
#pragma once

#include "apps/tunevo/devices/device_host.h"
#include "testsupport/gui/gui_harness.h"
#include "tunevo/summary/config_summary.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace DeviceTesting {

class FrameHost : public DeviceHost {
public:
    // One report that ended the connection.
    struct Report {
        std::string reason;
        bool with_summary = false;
        bool needs_code = false;
    };

    FrameHost() = default;
    explicit FrameHost(const StrAsc& work_folder) : config(new AppConfig(work_folder)) {}

    Tev::SharedPtr<AppConfig> get_config() override { return config; }
    void select_baud_rate(uint4 rate, bool enable) override
    {
        baud_rate = rate;
        baud_enabled = enable;
        selected_rates.push_back(rate);
    }
    std::vector<uint4> get_baud_rates() override { return baud_rates; }
    bool uses_ip_connection() override { return over_ip; }
    // As the main frame once it saved its controls; nothing typed.
    PathConnection path_connection(const std::vector<uint4>& codes) override
    {
        return config ? PathConnection::saved(*config, codes) : PathConnection();
    }
    StrAsc get_serial_port() override { return serial_port; }
    void set_serial_port(const StrAsc& port) override { serial_port = port; }
    wxWindow* get_window() override { return window; }
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> get_library() override { return library; }
    Tev::SharedPtr<OneShot> get_timer() override { return timer; }
    Server* get_server() const override { return server; }
    uint2 get_security_code() override { return security_code; }
    uint2 get_pelgram_address() const override { return pelgram_address; }
    void set_pelgram_address(uint2 address) override { found_addresses.push_back(address); }
    void delete_page(wxWindow* page) override
    {
        if (notebook == nullptr)
            return;
        const int at = notebook->FindPage(page);
        if (at != wxNOT_FOUND)
            notebook->DeletePage(std::size_t(at));
    }
    void show_comm_error(const StrAsc& reason, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& summary,
                         bool needs_code) override
    {
        reports.push_back({reason.c_str(), !summary.is_null(), needs_code});
        // The main frame removes the pages when the connection ends.
        if (end_clears_notebook && notebook != nullptr)
            notebook->DeleteAllPages();
    }
    void on_wrong_device_type(const StrAsc& model) override { wrong_models.emplace_back(model.c_str()); }
    void post_delete_pages(wxWindow* keep) override
    {
        kept.push_back(keep);
        if (!deletes_pages || notebook == nullptr)
            return;
        // As the main frame: once the current event is done.
        wxNotebook* book = notebook;
        book->CallAfter([book, keep] {
            for (std::size_t i = book->GetPageCount(); i > 0; --i)
                if (book->GetPage(i - 1) != keep)
                    book->DeletePage(i - 1);
        });
    }
    void enable_connect_button(bool enable) override { connect_enabled = enable; }
    bool show_local_comms_facilitator(const wxString& operation) override
    {
        facilitator_titles.push_back(operation.utf8_string());
        if (on_facilitator)
            on_facilitator();
        return facilitator_answer;
    }
    void disable_connection_controls() override { controls_enabled = false; }
    void enable_connection_controls() override { controls_enabled = true; }
    void save_connection_settings() override { ++settings_saved; }
    void release_comms_facilitator() override { ++facilitator_releases; }
    // As the main frame: true for a model of `known_models`, switched later.
    bool select_device_type(const StrUni& model) override
    {
        const std::string name = model.to_utf8().c_str();
        selected_models.push_back(name);
        return std::find(known_models.begin(), known_models.end(), name) != known_models.end();
    }
    wxRect get_browser_rect() override { return browser_rect; }

    // A journey's services: its configuration in the work folder, the
    // device library of that folder or file, a timer on the test's clock.
    void bind_services(const std::string& work_folder, const std::string& library_path,
                       const Tev::SharedPtr<Tev::TimerClock>& clock)
    {
        config.bind(new AppConfig(StrAsc((work_folder + "/").c_str())));
        library.bind(new Tev::Tunevo::LibraryManager(library_path.c_str()));
        timer.bind(new OneShot(clock));
    }

    // The main frame as a journey has it: shown, of that title and size,
    // holding the notebook, whose pages a report removes.
    wxFrame* open_frame(const wxString& title, const wxSize& size)
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, size);
        notebook = new wxNotebook(frame, wxID_ANY);
        window = frame;
        end_clears_notebook = true;
        frame->Show();
        return frame;
    }
    // Removes the pages, then the frame, letting its destruction run; what
    // the type asks of the frame after that finds no window.
    void close_frame()
    {
        if (notebook != nullptr)
            notebook->DeleteAllPages();
        if (window != nullptr)
            window->Destroy();
        wxWindow* destroyed = window;
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return wxTopLevelWindows.Find(destroyed) == nullptr; }))
            << "the frame was not destroyed";
        Tev::Testing::quiet();
        notebook = nullptr;
        window = nullptr;
    }

    // The reasons of the reports, in order.
    std::vector<std::string> reasons() const
    {
        std::vector<std::string> out;
        for (const Report& report : reports)
            out.push_back(report.reason);
        return out;
    }
    // The page last kept when the others were to go (none asked: null).
    wxWindow* last_kept() const { return kept.empty() ? nullptr : kept.back(); }

    Tev::SharedPtr<AppConfig> config;
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> library;
    Tev::SharedPtr<OneShot> timer;
    Server* server = nullptr;
    wxWindow* window = nullptr;
    wxNotebook* notebook = nullptr;
    bool over_ip = false;
    StrAsc serial_port;
    uint2 security_code = 0;
    uint2 pelgram_address = 0;
    // Whether a report removes the notebook's pages, as the main frame does.
    bool end_clears_notebook = false;
    // Whether a page kept removes the others, as the main frame does.
    bool deletes_pages = false;
    // Where the main frame would open a configuration-file browser.
    wxRect browser_rect{wxDefaultPosition, wxDefaultSize};

    std::vector<Report> reports;
    std::vector<std::string> wrong_models;
    std::vector<uint2> found_addresses;
    std::vector<wxWindow*> kept;
    bool connect_enabled = true;
    // The facilitator's answer and the titles it was shown with; the
    // connection controls' state and how often their values were saved.
    bool facilitator_answer = true;
    std::function<void()> on_facilitator;   // runs before the answer
    std::vector<std::string> facilitator_titles;
    bool controls_enabled = true;
    int facilitator_releases = 0;
    std::vector<std::string> known_models;
    std::vector<std::string> selected_models;
    int settings_saved = 0;
    uint4 baud_rate = 0;
    bool baud_enabled = false;
    std::vector<uint4> selected_rates;   // every rate selected, in order
    // The baud-rate choice's entries.
    std::vector<uint4> baud_rates;
};

} // namespace DeviceTesting
