// Journeys through the Send OS page on the real main frame: the fixture
// library's EK100 (its loader speaks the configuration protocol), the
// stand-in server engine in process and the device stand-in on a pty, whose
// path is typed into the port field. The file dialog is answered through the
// toolkit's modal hook; the result dialogs are answered once they run.
// Screenshots of each state go to <build>/screenshots.
#include "apps/tunevo/devices/os_send_panel.h"
#include "apps/tunevo/osloaders/large_srecord_loader.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/dialogs/timed_message_dialog.h"
#include "gui/html_window.h"
#include "gui/message_box.h"
#include "gui/tool_palette.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "testsupport/gui/choose_file.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

std::string os_image_bytes(std::size_t size)
{
    std::string bytes(size, '\0');
    uint4 state = 2726;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = char(state >> 16);
    }
    return bytes;
}

std::string os_image_sha256(const std::string& bytes)
{
    Sha256Digest digest;
    digest.reset();
    digest.update(bytes.data(), uint4(bytes.size()));
    return hex_text(digest.final(), Sha256Digest::digest_size);
}

// Answers a message box with OK, keeping its text and, when asked, its title.
class AnswerOsSendBox : public wxExpectModal<wxMessageDialog> {
public:
    explicit AnswerOsSendBox(wxString* text, wxString* title = nullptr)
        : wxExpectModal<wxMessageDialog>(wxID_OK), text(text), title(title)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *text = dialog->GetMessage();
        if (title != nullptr)
            *title = dialog->GetCaption();
        return wxID_OK;
    }

private:
    wxString* text;
    wxString* title;
};

// Answers an HTML message box, keeping its title and text.
class AnswerHtmlBox : public wxExpectModalBase<Gui::HtmlMessageDialog, AnswerHtmlBox> {
public:
    AnswerHtmlBox(wxString* title, wxString* text) : title(title), text(text) {}

protected:
    int OnInvoked(Gui::HtmlMessageDialog* dialog) const override
    {
        *title = dialog->GetTitle();
        *text = dialog->get_html()->ToText();
        return wxID_OK;
    }

private:
    wxString* title;
    wxString* text;
};

// What the result dialog said.
struct OsSendResult {
    std::string title;
    std::string text;
    bool timed = false;   // the elapsed time is shown
};

class OsSendJourney : public FrameJourney {
protected:
    void start_device(bool pty = true) { start_device_file(pty, device_model_path("se100.json")); }

    // "<size> <sha256>" of the file the stand-in holds whole; empty when none.
    std::string device_file(const std::string& name)
    {
        device_command("files");
        std::string prefix = "file " + name + " ";
        std::string found;
        for (const std::string& line : device->lines())
            if (line.rfind(prefix, 0) == 0)
                found = line.substr(prefix.size());
        return found;
    }

    // Chooses the model, shows its Send OS page and types the port.
    void choose(const std::string& model, const std::string& port)
    {
        FrameJourney::choose(model);
        ASSERT_NE(page(), nullptr) << "no Send OS page";
        frame->select_page(page());
        if (!port.empty())
            type_port(port);
        quiet();
    }

    PanelOsSend* page() const { return find_page<PanelOsSend>(); }

    std::string write_image(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(images.path());
        auto path = images.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    void press_start()
    {
        wxCommandEvent click(wxEVT_BUTTON, PanelOsSend::start_id);
        click.SetEventObject(page()->get_start());
        page()->get_start()->GetEventHandler()->ProcessEvent(click);
    }

    // Starts the send of the image through the file dialog. The result
    // dialog is watched for from now on: it may come while the test waits
    // for something else.
    void start_send(const std::string& image, const std::string& screenshot)
    {
        result = OsSendResult();
        result_watch = std::make_unique<ModalDriver<Gui::DlgHtmlMessage>>([this, screenshot](Gui::DlgHtmlMessage* dialog) {
            result.title = dialog->GetTitle().utf8_string();
            // The timed form shows its count once its first second has passed.
            wxTextCtrl* count = dialog->get_elapsed();
            pump_until([count] { return count == nullptr || !count->IsShown() || !count->GetValue().empty(); },
                       std::chrono::seconds(10));
            quiet();
            result.text = dialog->get_html()->ToText().utf8_string();
            result.timed = dialog->get_elapsed() != nullptr && dialog->get_elapsed()->IsShown();
            save_screenshot(dialog, screenshot);
            dialog->EndModal(wxID_OK);
        });
        wxTEST_DIALOG(press_start(), ChooseFile(image, &dialog_seen));
    }

    // Waits for the result dialog to have been answered, then for the frame
    // to show the type's pages again.
    OsSendResult await_result()
    {
        EXPECT_TRUE(pump_until([&] { return result_watch && result_watch->saw_dialog(); }, std::chrono::seconds(60)))
            << "no result dialog";
        EXPECT_TRUE(pump_until([&] { return page() != nullptr && !page()->is_sending() && page_titles().size() == 2; },
                               std::chrono::seconds(30)));
        result_watch.reset();
        return result;
    }

    TempDir images;
    FileDialogSeen dialog_seen;
    std::unique_ptr<ModalDriver<Gui::DlgHtmlMessage>> result_watch;
    OsSendResult result;
};

} // namespace

TEST_F(OsSendJourney, AnImageGoesToTheDeviceAndTheTypesPagesComeBack)
{
    start_device();
    // The device gives a reboot time; the description's own notice wins.
    ASSERT_EQ(device_command("reboot 40"), "ok reboot 40");
    // The second fragment's answer comes late, so the page is seen sending.
    ASSERT_EQ(device_command("fault late ms=2500 type=20 skip=1").rfind("ok", 0), 0u);
    open();
    const std::string bytes = os_image_bytes(3000);
    const std::string image = write_image("ek100a.obj", bytes);
    config->set_os_dir(StrAsc(images.str().c_str()), "EK100");
    choose("EK100", pty_path);
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));
    EXPECT_EQ(page()->get_start()->GetLabel(), "&Start");
    EXPECT_FALSE(page()->get_html()->ToText().empty()) << "the instructions page";
    save_screenshot(frame, "os-send-idle");

    start_send(image, "os-send-complete");
    EXPECT_EQ(dialog_seen.folder.utf8_string(), images.str()) << "the model's operating-system folder";
    EXPECT_EQ(dialog_seen.wildcard, "*.obj") << "the description's image filter";
    EXPECT_TRUE(page()->is_sending());
    EXPECT_EQ(page()->get_start()->GetLabel(), "&Cancel");
    EXPECT_TRUE(pump_until([&] { return page_titles() == std::vector<std::string>{"Send OS"}; }));
    EXPECT_FALSE(frame->get_palette()->IsEnabled());
    EXPECT_FALSE(frame->get_port_selector()->IsEnabled());
    EXPECT_FALSE(frame->get_direct_button()->IsEnabled());
    EXPECT_FALSE(frame->get_connect_button()->IsEnabled());

    // The first fragment (980 bytes beside the name) posts nothing; the
    // second shows where it is.
    ASSERT_TRUE(pump_until([&] { return page()->get_status()->GetValue() == "Sent 980 of 3000 bytes"; },
                           std::chrono::seconds(30)))
        << page()->get_status()->GetValue();
    EXPECT_EQ(page()->get_gauge()->GetValue(), 32);
    save_screenshot(frame, "os-send-sending");

    // Leaving the device while it is sent is refused with a beep.
    long beeps = Gui::beeps_so_far();
    frame->Close();
    quiet();
    EXPECT_TRUE(frame != nullptr && frame->IsShown());
    EXPECT_GT(Gui::beeps_so_far(), beeps);
    EXPECT_FALSE(frame->get_current_type()->query_disconnect_clients());

    OsSendResult result = await_result();
    EXPECT_EQ(result.title, "OS Send Complete");
    // The EK100's description gives its own notice in place of the reboot time.
    EXPECT_NE(result.text.find("Keep the datalogger powered until the new operating system has started."),
              std::string::npos)
        << result.text;
    EXPECT_TRUE(result.timed) << "the time since the end is counted";
    EXPECT_EQ(device_file("ek100a.obj"), "3000 " + os_image_sha256(bytes));

    // The link ended and the type's pages are back, ready for another send.
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));
    EXPECT_EQ(frame->get_state(), MyFrame::state_idle);
    EXPECT_TRUE(frame->get_palette()->IsEnabled());
    EXPECT_TRUE(frame->get_connect_button()->IsEnabled());
    EXPECT_EQ(page()->get_start()->GetLabel(), "&Start");
    // The send's rate became the model's.
    EXPECT_EQ(config->get_baud_rate("EK100"), 115200u);
    save_screenshot(frame, "os-send-after");
}

TEST_F(OsSendJourney, TheCancelBoxsNoResumesAndYesLetsTheLoaderRunToItsEnd)
{
    start_device();
    ASSERT_EQ(device_command("fault late ms=1500 type=20 count=all skip=1").rfind("ok", 0), 0u);
    open();
    const std::string bytes = os_image_bytes(2500);
    choose("EK100", pty_path);
    start_send(write_image("cancel.obj", bytes), "os-send-after-cancel");
    ASSERT_TRUE(pump_until([&] { return !page()->get_status()->GetValue().empty(); }, std::chrono::seconds(30)));

    press_start();
    auto* box = page()->get_cancel_box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsShown());
    EXPECT_EQ(box->GetTitle(), "Cancel Confirmation");
    EXPECT_FALSE(page()->get_start()->IsEnabled());
    save_screenshot(box, "os-send-cancel-box");

    auto answer = [&](int button) {
        auto* control = box->FindWindow(button);
        ASSERT_NE(control, nullptr);
        box->Raise();
        quiet();
        ASSERT_TRUE(input.click(control, wxPoint(5, 5)));
        pump_until([&] { return !box->IsShown(); }, std::chrono::seconds(5));
    };
    // Enter, as the box comes up, answers its default: No, the send goes on.
    ASSERT_TRUE(pump_until([&] { return focused_within(box) != nullptr; }, std::chrono::seconds(5)))
        << "the box has the keyboard";
    ASSERT_TRUE(input.key(box, WXK_RETURN));
    pump_until([&] { return !box->IsShown(); }, std::chrono::seconds(5));
    EXPECT_FALSE(box->IsShown());
    EXPECT_TRUE(page()->get_start()->IsEnabled());
    EXPECT_TRUE(page()->is_sending()) << "Enter abandoned the send";

    press_start();
    ASSERT_TRUE(box->IsShown());
    answer(Gui::ModelessMessageBox::no_id);
    EXPECT_FALSE(box->IsShown());
    EXPECT_TRUE(page()->get_start()->IsEnabled());
    EXPECT_TRUE(page()->is_sending());

    press_start();
    EXPECT_TRUE(box->IsShown());
    answer(Gui::ModelessMessageBox::yes_id);
    EXPECT_FALSE(box->IsShown());
    EXPECT_FALSE(page()->get_start()->IsEnabled()) << "stays disabled after Yes";

    // This loader cannot stop a running send: it ends as it would have.
    OsSendResult result = await_result();
    EXPECT_EQ(result.title, "OS Send Complete");
    EXPECT_EQ(device_file("cancel.obj"), "2500 " + os_image_sha256(bytes));
}

TEST_F(OsSendJourney, WhatCannotStartSaysSoAndLeavesThePageIdle)
{
    start_device();
    open();
    choose("EK100", pty_path);

    // An image that cannot be read: said before anything is disabled.
    const std::string empty = write_image("empty.obj", "");
    wxString text;
    wxString caption;
    wxTEST_DIALOG(press_start(), ChooseFile(empty), AnswerOsSendBox(&text, &caption));
    EXPECT_EQ(caption, "Load OS Failure");
    EXPECT_FALSE(text.empty());
    EXPECT_FALSE(page()->is_sending());
    EXPECT_EQ(page()->get_start()->GetLabel(), "&Start");
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));
    EXPECT_TRUE(frame->get_palette()->IsEnabled());
    // The chosen folder is kept all the same.
    EXPECT_EQ(std::string(config->get_os_dir("EK100").c_str()), images.str());

    // Cancelling the file dialog does nothing.
    wxTEST_DIALOG(press_start(), wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    EXPECT_FALSE(page()->is_sending());

    // Over IP a type that does not allow it is told so, and nothing else happens.
    wxCommandEvent ip(wxEVT_TOGGLEBUTTON, MyFrame::id_ip);
    ip.SetEventObject(frame->get_ip_button());
    ip.SetInt(1);
    frame->get_ip_button()->SetValue(true);
    frame->get_ip_button()->GetEventHandler()->ProcessEvent(ip);
    ASSERT_TRUE(frame->uses_ip_connection());
    wxString title;
    wxTEST_DIALOG(press_start(), AnswerHtmlBox(&title, &text));
    EXPECT_EQ(title, "TCP Link Not Supported");
    EXPECT_NE(text.utf8_string().find("not supported over TCP links"), std::string::npos) << text;
    EXPECT_FALSE(page()->is_sending());
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));
}

TEST_F(OsSendJourney, AModelThatAllowsItTakesItsImageOverIp)
{
    start_device(false);
    ASSERT_EQ(device_command("reboot 25"), "ok reboot 25");
    ASSERT_EQ(device_command("fault late ms=2000 type=20 skip=1").rfind("ok", 0), 0u);
    open();
    choose("T55", std::string());
    ASSERT_TRUE(frame->get_ip_button()->IsEnabled());
    ASSERT_TRUE(input.click(frame->get_ip_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return frame->uses_ip_connection(); }));
    const std::string address = "127.0.0.1:" + std::to_string(tcp_port);
    type_port(address);
    frame->select_page(page());
    quiet();
    save_screenshot(frame, "os-send-ip-idle");

    // The instructions' driver link is the description page's: nothing to
    // install here, and the box says so.
    wxString said;
    auto click_driver_link = [&] {
        click_link(page()->get_html(), "?cmd=install-usb-driver");
        pump_until([&] { return !said.empty(); });
    };
    wxTEST_DIALOG(click_driver_link(), AnswerOsSendBox(&said));
    EXPECT_TRUE(said.Contains("need no driver")) << said;

    // A model without a send rate of its own keeps the rate the frame shows.
    const std::string shown_rate = frame->get_baud_choice()->GetStringSelection().utf8_string();
    const std::string bytes = os_image_bytes(2600);
    start_send(write_image("type55.obj", bytes), "os-send-ip-complete");
    EXPECT_TRUE(page()->is_sending());
    EXPECT_TRUE(pump_until([&] { return page_titles() == std::vector<std::string>{"Send OS"}; }));
    EXPECT_FALSE(frame->get_ip_button()->IsEnabled());
    ASSERT_TRUE(pump_until([&] { return !page()->get_status()->GetValue().empty(); }, std::chrono::seconds(30)));
    save_screenshot(frame, "os-send-ip-sending");
    // The path ends in the server's IP port, not a serial one.
    ::Tunevo::Testing::EngineControls engine;
    EXPECT_NE(engine.command("map show").find("link_end/23/"), std::string::npos) << engine.command("map show");

    OsSendResult result = await_result();
    EXPECT_EQ(result.title, "OS Send Complete");
    // Without a notice of its own the model says how long its restart takes.
    EXPECT_NE(result.text.find("up to 25 seconds"), std::string::npos) << result.text;
    EXPECT_EQ(device_file("type55.obj"), "2600 " + os_image_sha256(bytes));
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"T55", "Send OS"}));
    EXPECT_EQ(frame->get_state(), MyFrame::state_idle);
    EXPECT_TRUE(config->get_use_tcp("T55"));
    EXPECT_EQ(std::string(config->get_ip_address("T55").c_str()), address);
    EXPECT_EQ(std::to_string(config->get_baud_rate("T55")), shown_rate);
}

// What the device answers is said as it is: a device that names no
// restart time gets no "0 seconds", and one that refuses the image gets
// its refusal in words.
TEST_F(OsSendJourney, TheResultSaysWhatTheDeviceAnswered)
{
    struct AnswerCase {
        const char* model;
        uint2 security_code;    // the frame's, as a connection's prompt leaves it
        bool succeeds;
        const char* said;       // in the result's text
        const char* not_said;   // never in it
    };
    // The basic model guards its files with the security code 4321: without
    // it the reason is named, with it the image goes.
    const AnswerCase cases[] = {
        {"se100.json", 0, true, "Do not power down the device until it answers again.", "0 seconds"},
        {"basic.json", 0, false, "Send failed: the device refused the file at its first fragment, as a device with a "
                                 "security code does without its code", "unrecognized"},
        {"basic.json", 4321, true, "Do not power down the device until it answers again.", "failed"},
    };
    open();
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.security_code));
        frame->set_security_code(c.security_code);
        start_device_file(false, device_model_path(c.model));
        choose("T55", std::string());
        if (!frame->uses_ip_connection()) {
            ASSERT_TRUE(input.click(frame->get_ip_button(), wxPoint(10, 8)));
            ASSERT_TRUE(pump_until([&] { return frame->uses_ip_connection(); }));
        }
        type_port("127.0.0.1:" + std::to_string(tcp_port));
        frame->select_page(page());
        quiet();
        start_send(write_image("answer.obj", os_image_bytes(1500)), std::string("os-send-answer-") + c.model);
        OsSendResult result = await_result();
        EXPECT_EQ(result.title, c.succeeds ? "OS Send Complete" : "OS Send Failed");
        EXPECT_NE(result.text.find(c.said), std::string::npos) << result.text;
        EXPECT_EQ(result.text.find(c.not_said), std::string::npos) << result.text;
    }
}

TEST_F(OsSendJourney, LinkFailuresReachTheUserWithTheirText)
{
    struct LinkFailureCase {
        const char* name;
        const char* engine_fault;   // before the link opens
        bool hang_up;               // the device goes while it is sent
        std::vector<const char*> said;
    };
    const std::vector<LinkFailureCase> cases = {
        {"the engine refuses the terminal", "fault 268 outcome 2", false,
         {"OS Download Low Level Error: terminal emulation in progress"}},
        {"the engine's link is switched off", "fault 268 outcome 3", false,
         {"OS Download Low Level Error: communication is disabled"}},
        {"the device hangs up", nullptr, true, {"Send failed: the link failed", "Terminal emulation cancelled"}},
    };
    start_device();
    open();
    ::Tunevo::Testing::EngineControls engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.engine_fault != nullptr) {
            ASSERT_EQ(engine.command(c.engine_fault).rfind("ok", 0), 0u);
        }
        if (c.hang_up) {
            ASSERT_EQ(device_command("fault late ms=3000 type=20 skip=1").rfind("ok", 0), 0u);
        }
        choose("EK100", pty_path);
        start_send(write_image("fails.obj", os_image_bytes(3000)),
                   "os-send-failed-" + std::to_string(&c - cases.data() + 1));
        if (c.hang_up) {
            ASSERT_TRUE(pump_until([&] { return !page()->get_status()->GetValue().empty(); }, std::chrono::seconds(30)));
            device_command("hangup");
        }
        OsSendResult result = await_result();
        EXPECT_EQ(result.title, "OS Send Failed");
        EXPECT_FALSE(result.timed);
        for (const char* text : c.said)
            EXPECT_NE(result.text.find(text), std::string::npos) << result.text;
        EXPECT_EQ(frame->get_state(), MyFrame::state_idle);
        EXPECT_TRUE(frame->get_palette()->IsEnabled());
        // The page stays the Send OS page: the next click on Start is Start's.
        EXPECT_EQ(frame->get_notebook()->GetCurrentPage(), page());
        quiet();
        save_screenshot(frame, "os-send-failed-page-" + std::to_string(&c - cases.data() + 1));
        wxButton* start = page()->get_start();
        wxTEST_DIALOG(ASSERT_TRUE(input.click(start, wxPoint(start->GetSize().x / 2, start->GetSize().y / 2))),
                      wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
        EXPECT_EQ(frame->get_state(), MyFrame::state_idle);
        if (c.engine_fault != nullptr)
            engine.command("fault 268 none");
        if (c.hang_up) {
            ASSERT_NO_FATAL_FAILURE(await_new_pty());
        }
    }
}

namespace {

// The boot-loader devices: a library of one description per loader, the
// device's boot loader played by its stand-in on a pty.
class BootLoaderJourney : public OsSendJourney {
protected:
    void start_boot_loader(const std::string& kind, const std::string& knobs)
    {
        device = std::make_unique<PeerProcess>(std::vector<std::string>{
            python_program(), "-u", TEV_SOURCE_DIR "/standins/boot_loaders/boot_loader.py", "--kind", kind, "--pty"});
        ASSERT_TRUE(device->running());
        std::string where = device->wait_for("pty ", 0, 20000);
        ASSERT_NE(where, "") << "the boot-loader stand-in did not start";
        pty_path = where.substr(4);
        ASSERT_TRUE(holds.hold(pty_path));
        ASSERT_NE(device->wait_for("ready", 0, 20000), "");
        if (!knobs.empty()) {
            ASSERT_EQ(device_command("set " + knobs), "ok set " + knobs);
        }
    }

    // Writes the library and opens the frame on it.
    void open_library()
    {
        const std::filesystem::path library = work.path() / "boot-library";
        std::filesystem::create_directories(library);
        struct Entry {
            const char* model;
            const char* os_config;
        };
        const Entry entries[] = {
            {"KV8700X", "protocol='qrterm' baud-rate='115200' file-name-image='*.os'"},
            {"KV830", "protocol='qros' baud-rate='9600'"},
            {"HKS970", "protocol='srecord' baud-rate='38400' file-name-image='*.a43'"},
            {"HKS410", "protocol='srecord+usb' baud-rate='38400'"},
            {"YM580", "protocol='simplified-srecord' baud-rate='19200'"},
            {"DK72A", "protocol='dk72a' baud-rate='9600' file-name-image='*.hex'"},
            // Types that fix their own loaders: the description only lists them.
            {"NKP-SIO4", "protocol='qros' baud-rate='9600'"},
            {"MFQ300A/MFQ400", "protocol='qros' baud-rate='9600'"},
        };
        for (const auto& entry : entries)
            std::ofstream(library / (std::string(entry.model).substr(0, std::string(entry.model).find('/')) + ".dd"))
                << "<device-description model-no='" << entry.model << "' device-type='" << (&entry - entries) + 90
                << "' description='" << entry.model << " in its boot loader'><os-config " << entry.os_config
                << "/></device-description>\n";
        Tev::OsLoader::register_large_srecord_models();
        open(library.string());
    }

    // The result dialog answered and the page idle again (its pages stay).
    OsSendResult await_send_end()
    {
        EXPECT_TRUE(pump_until([&] { return result_watch && result_watch->saw_dialog(); }, std::chrono::seconds(60)))
            << "no result dialog";
        EXPECT_TRUE(pump_until([&] { return page() != nullptr && !page()->is_sending(); }, std::chrono::seconds(20)));
        result_watch.reset();
        return result;
    }

    // When the stand-in received the first byte of each line, from its
    // transcript ("rx <seconds> <hex>" a chunk).
    std::vector<double> line_starts()
    {
        const std::size_t skip = device->line_count();
        device->send("transcript");
        EXPECT_NE(device->wait_for("ok transcript", skip, 20000), "");
        std::vector<double> starts;
        bool at_start = true;
        for (const std::string& line : device->lines()) {
            if (line.rfind("rx ", 0) != 0)
                continue;
            const std::size_t blank = line.find(' ', 3);
            // "%.3f" seconds, read without the process locale.
            const std::string seconds = line.substr(3, blank - 3);
            const std::size_t dot = seconds.find('.');
            const double when = std::stoi(seconds.substr(0, dot)) + std::stoi(seconds.substr(dot + 1)) / 1000.0;
            for (char byte : bytes_from_hex_text(line.substr(blank + 1))) {
                if (at_start)
                    starts.push_back(when);
                at_start = byte == '\n';
            }
        }
        return starts;
    }

    std::string make_image(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv{python_program(), TEV_SOURCE_DIR "/standins/boot_loaders/make_images.py"};
        argv.insert(argv.end(), args.begin(), args.end());
        ProcessResult made = run_process(argv);
        EXPECT_EQ(made.exit_code, 0) << made.err;
        std::string signature;
        for (const auto& line : lines_of(made.out))
            if (line.rfind("sig ", 0) == 0)
                signature = line.substr(4);
        return signature;
    }
};

} // namespace

TEST_F(BootLoaderJourney, EachBootLoaderTakesItsImageThroughTheSendOsPage)
{
    struct Case {
        const char* model;
        const char* kind;
        const char* knobs;
        std::vector<std::string> image;   // the generator's arguments after the file
        const char* file;
        const char* last_event;           // the stand-in's, once the image is in
        uint4 baud_rate;
        bool signed_text = true;          // the success text gives the signature
        const char* note = "";            // what the success text ends with
        const char* filter = "";          // the file dialog's, when the type fixes it
        bool held_after_line_2 = false;   // the stand-in's XOFF then held the third line
    };
    const std::vector<Case> cases = {
        {"HKS970", "records", "", {"hex", "--model", "HKS970", "--address", "5C00", "--records", "40"}, "os.a43",
         "event record 43 :00000001FF 04", 38400},
        {"HKS410", "records", "model=HKS410", {"hex", "--model", "HKS410", "--address", "5C00"}, "usb.a43",
         "event record 7 :00000001FF 04", 38400},
        {"YM580", "srecord", "", {"srec", "--records", "40"}, "os.mot", "event line 41 good 06", 19200, false},
        {"KV8700X", "terminal", "", {"boot", "--order", "be", "--code", "256", "--length", "6000"}, "os.os",
         "event rebooted", 115200},
        {"KV830", "object", "code=0x1234", {"object", "--segment", "32768", "--code", "0x1234", "--model", "KV830",
                                            "--size", "32768"},
         "os.obj", "event end 128", 19200},
        {"DK72A", "sonic", "other=1,2,3,4,5", {"hex", "--model", "DK72A", "--address", "1000", "--records", "30"},
         "sensor.hex", "event line 32 :00000001FF", 9600},
        // The sensor holds the stream after its second line and lets it go
        // after its third.
        {"DK72A", "sonic", "xoff=2 xon=3", {"hex", "--model", "DK72A", "--address", "1000", "--records", "10"},
         "paced.hex", "event line 12 :00000001FF", 9600, true, "", "", true},
        // The module erases as the records come: they go at once.
        {"NKP-SIO4", "records", "model=SIO4 erase=0", {"hex", "--model", "SIO4", "--address", "1080", "--records", "20"},
         "sio4.hex", "event record 21 :00000001FF 04", 115200, true, "", "*.hex"},
        {"MFQ300A/MFQ400", "terminal", "", {"boot", "--order", "be", "--code", "256", "--length", "6000"}, "mfq.os",
         "event rebooted", 115200, true,
         "then turn the MFQ300A off and then back on again.", "OBJ files (*.obj)|*.obj|OS Files (*.os)|*.os"},
    };
    open_library();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        start_boot_loader(c.kind, c.knobs);
        std::filesystem::create_directories(images.path());
        const std::string image = (images.path() / c.file).string();
        std::vector<std::string> args{c.image[0], image};
        args.insert(args.end(), c.image.begin() + 1, c.image.end());
        const std::string signature = make_image(args);
        ASSERT_FALSE(signature.empty());
        choose(c.model, pty_path);
        EXPECT_EQ(page()->get_send_baud_rate(), c.baud_rate) << "what the engine is told; a pty has no speed";

        const std::string shot = std::string("os-send-boot-") + (std::string(c.model).substr(0, 7) == "MFQ300A" ? "MFQ300A" : c.model);
        start_send(image, shot + "-result");
        if (*c.filter != '\0') {
            EXPECT_EQ(dialog_seen.wildcard.utf8_string(), c.filter);
        }
        int highest = 0;
        bool shown = false;
        pump_until([&] {
            if (page() != nullptr && page()->is_sending()) {
                highest = std::max(highest, page()->get_gauge()->GetValue());
                // The page as it sends: its status and gauge.
                if (!shown && highest > 0) {
                    shown = true;
                    save_screenshot(frame, shot);
                }
            }
            return result_watch && result_watch->saw_dialog();
        }, std::chrono::seconds(60));
        OsSendResult result = await_result();
        EXPECT_EQ(result.title, "OS Send Complete") << result.text;
        if (c.signed_text) {
            EXPECT_NE(result.text.find(signature), std::string::npos) << "the image signature: " << result.text;
        } else {
            EXPECT_NE(result.text.find(c.file), std::string::npos) << result.text;
        }
        if (*c.note != '\0') {
            EXPECT_NE(result.text.find(c.note), std::string::npos) << result.text;
            EXPECT_EQ(result.text.find(c.note) + std::string(c.note).size(), result.text.find_last_not_of(" \n") + 1)
                << "the note ends the report: " << result.text;
        }
        EXPECT_GT(highest, 0) << "the gauge followed";
        EXPECT_NE(device->find(c.last_event, 0), "") << "the stand-in's dialogue";
        if (c.held_after_line_2) {
            // The loader waits half a second after an XOFF, where it would
            // otherwise send the next line a tenth of a second on.
            const std::vector<double> starts = line_starts();
            ASSERT_GE(starts.size(), 3u);
            EXPECT_GE(starts[2] - starts[1], 0.45) << "the third line waited for the pause";
        }
        device.reset();
    }
}

TEST_F(BootLoaderJourney, TheYv310AsksOnceForARefusedSecurityCodeAndTheNextSendCarriesIt)
{
    // The program's library: the YV310's description names a rate of its own.
    open();
    start_boot_loader("terminal", "reset=wrong");
    std::filesystem::create_directories(images.path());
    const std::string image = (images.path() / "yv310.os").string();
    ASSERT_FALSE(make_image({"boot", image, "--order", "be", "--code", "256", "--length", "3000"}).empty());
    choose("YV310", pty_path);
    EXPECT_EQ(page()->get_send_baud_rate(), 115200u) << "the YV310's own rate, not the description's";
    EXPECT_EQ(page()->get_instructions().to_string(), journey_library + "/yv310/os-instructions.html");

    // The refused code: one prompt, whose answer the frame keeps.
    int prompts = 0;
    ModalDriver<Gui::IntEntryDialog> prompt([&](Gui::IntEntryDialog* dialog) {
        ++prompts;
        EXPECT_EQ(dialog->GetTitle(), "");
        save_screenshot(dialog, "os-send-yv310-code-prompt");
        dialog->get_spin()->set_value(1234);
        wxCommandEvent click(wxEVT_BUTTON, Gui::IntEntryDialog::ok_id);
        click.SetEventObject(dialog->get_ok());
        dialog->get_ok()->GetEventHandler()->ProcessEvent(click);
    });
    start_send(image, "os-send-yv310-wrong-code");
    OsSendResult refused = await_send_end();
    ASSERT_TRUE(pump_until([&] { return prompt.saw_dialog(); }, std::chrono::seconds(20)));
    quiet();
    EXPECT_EQ(refused.title, "OS Send Failed");
    EXPECT_NE(refused.text.find("The security code provided is wrong"), std::string::npos) << refused.text;
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(frame->get_security_code(), 1234);
    EXPECT_NE(device->find("event reset code=0", 0), "");

    ASSERT_EQ(device_command("set reset=ok"), "ok set reset=ok");
    start_send(image, "os-send-yv310-done");
    OsSendResult done = await_send_end();
    EXPECT_EQ(done.title, "OS Send Complete") << done.text;
    EXPECT_NE(device->find("event reset code=1234", 0), "") << "the retry carried the code entered";
    EXPECT_EQ(prompts, 1);
}
