// The modem types on real windows: the YM580 connected to the device
// stand-in over a pty, its voice file sent through the session's file send
// (the progress line, the file as the device stored it, the frame's report;
// refusals, a cancelled choice and files that cannot be sent); the cellular
// modems' description page with its remembered rate, and its baud-rate
// finder against the AT device stand-in on a pty that answers at one line
// rate only, through the stand-in engine's terminal on the server's path.
// Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/common/tests/support/standin_journey.h"
#include "apps/tunevo/devices/modems/cell_description_panel.h"
#include "apps/tunevo/devices/modems/modems.h"
#include "apps/tunevo/devices/modems/send_voice_panel.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "gui/html_window.h"
#include "apps/tunevo/shell/core/device_catalogue.h"
#include "testsupport/gui/choose_file.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

using namespace Tev;
using namespace Tev::Testing;
using Modems::SendVoicePanel;

namespace modem_journeys {

std::string sha256_hex(const std::string& bytes)
{
    Sha256Digest digest;
    digest.reset();
    digest.update(bytes.data(), uint4(bytes.size()));
    return hex_text(digest.final(), Sha256Digest::digest_size);
}

std::string voice_bytes(std::size_t size)
{
    std::string bytes(size, '\0');
    uint4 state = 580;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = char(state >> 16);
    }
    return bytes;
}

class Ym580Journey : public DeviceTesting::StandinJourney {
protected:
    Ym580Journey() { Modems::register_modem_sections(); }

    void open()
    {
        bind_type(SharedPtr<Device>(new Modems::DevYm580));
        start_device(model_json("YM580", 1));
        if (HasFatalFailure())
            return;
        connect();
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_NE(page(), nullptr);
    }
    SendVoicePanel* page() const { return DeviceTesting::find_page<SendVoicePanel>(notebook); }
    void show_voice_page()
    {
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (notebook->GetPage(i) == page())
                notebook->SetSelection(i);
        frame->Layout();
        ASSERT_TRUE(pump_until([&] { return page()->IsShownOnScreen(); }) && quiet())
            << "the voice page was not shown";
    }
    // Presses Send Voice File and chooses the path in the file dialog.
    void send_file(const std::string& path)
    {
        wxTEST_DIALOG(DeviceTesting::press_button(page()->get_button()), ChooseFile(path));
    }
    std::string progress() const { return page()->get_progress()->GetValue().utf8_string(); }
    // The files the device holds, one "file <name> <size> <sha256>" line
    // each, joined by "; ".
    std::string stored_files()
    {
        const std::size_t skip = device->line_count();
        device->send("files");
        device_command("requests", "requests");   // answered after the files
        std::string out;
        const std::vector<std::string> lines = device->lines();
        for (std::size_t i = skip; i < lines.size(); ++i)
            if (lines[i].rfind("file", 0) == 0)
                out += (out.empty() ? "" : "; ") + lines[i];
        return out;
    }
    bool await_report() { return pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(90)); }
    std::string write_voice(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(work.path() / "voices");
        const std::filesystem::path path = work.path() / "voices" / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
};

TEST_F(Ym580Journey, TheVoiceFileArrivesUnderItsBareNameAndTheFrameReportsIt)
{
    open();
    EXPECT_EQ(titles().back(), "Send Voice File");
    EXPECT_FALSE(type->get_terminal()) << "the description offers none";
    show_voice_page();
    save_screenshot(frame, "ym580-voice-page");

    const std::string bytes = voice_bytes(2500);
    const std::string path = write_voice("greeting.voice", bytes);
    // The first fragment's answer asks for a wait, so the page is seen sending.
    ASSERT_EQ(device_command("file wait=2").rfind("ok", 0), 0u);
    send_file(path);
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
    EXPECT_EQ(progress().substr(0, std::string("Sent 0 bytes out of 2500").size()), "Sent 0 bytes out of 2500");
    EXPECT_FALSE(page()->get_button()->IsEnabled());
    EXPECT_EQ(page()->get_gauge()->GetRange(), 2500);
    EXPECT_EQ(host.facilitator_titles, (std::vector<std::string>{"Send Voice File"}));
    EXPECT_EQ(host.last_kept(), page());
    // The other pages go while it sends.
    ASSERT_TRUE(pump_until([&] { return titles() == std::vector<std::string>{"Send Voice File"} || !host.reports.empty(); },
                           std::chrono::seconds(20)));
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
    frame->Layout();
    ASSERT_TRUE(quiet());
    save_screenshot(frame, "ym580-sending");

    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), (std::vector<std::string>{"The voice file has been successfully sent."}));
    EXPECT_EQ(stored_files(), "file greeting.voice 2500 " + sha256_hex(bytes));
    EXPECT_EQ(host.config->get_prog_dir("YM580").to_string(), (work.path() / "voices").string());
}

TEST_F(Ym580Journey, AFileOfExactlyFragmentsEndsWithAnEmptyLastOne)
{
    open();
    const std::string bytes = voice_bytes(990 * 3);
    send_file(write_voice("three.voice", bytes));
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), (std::vector<std::string>{"The voice file has been successfully sent."}));
    EXPECT_EQ(stored_files(), "file three.voice 2970 " + sha256_hex(bytes));
}

TEST_F(Ym580Journey, ARefusedFacilitatorOrACancelledChoiceChangesNothing)
{
    open();
    const std::vector<std::string> pages = titles();
    const std::string path = write_voice("greeting.voice", voice_bytes(100));

    host.facilitator_answer = false;
    send_file(path);
    EXPECT_EQ(host.facilitator_titles.size(), 1u);
    wxTEST_DIALOG(DeviceTesting::press_button(page()->get_button()), wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    EXPECT_EQ(host.facilitator_titles.size(), 1u) << "a cancelled choice asks nothing";

    // A check that nothing started: what the refusals set going has all run.
    ASSERT_TRUE(quiet());
    EXPECT_EQ(progress(), "");
    EXPECT_TRUE(page()->get_button()->IsEnabled());
    EXPECT_FALSE(page()->has_mapping());
    EXPECT_EQ(titles(), pages);
    EXPECT_TRUE(host.kept.empty());
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(stored_files(), "");
    EXPECT_EQ(host.config->get_prog_dir("YM580").to_string().find("voices"), std::string::npos);
}

TEST_F(Ym580Journey, FilesThatCannotBeSentAreSaidOnThePageAndTheUserMayChooseAgain)
{
    open();
    show_voice_page();
    const std::string empty = write_voice("empty.voice", "");
    const std::string vanishing = write_voice("gone.voice", voice_bytes(300));
    const std::string huge = write_voice("huge.voice", "");
    std::filesystem::resize_file(huge, 0x100000001ull);   // sparse
    const std::string long_name = write_voice(std::string(200, 'v') + ".voice", voice_bytes(10));

    const struct {
        std::string path;
        std::function<void()> after_choice;
        std::string said;
    } rows[] = {
        {empty, nullptr, "Failed to send the voice file: The file is empty"},
        {vanishing, [&] { std::filesystem::remove(vanishing); }, "Failed to send the voice file: "},
        {huge, nullptr, "Failed to send the voice file: The file is larger than 4 GiB, the most a transfer can carry"},
    };
    for (const auto& row : rows) {
        host.on_facilitator = row.after_choice;
        send_file(row.path);
        host.on_facilitator = nullptr;
        EXPECT_EQ(progress().rfind(row.said, 0), 0u) << progress();
        EXPECT_TRUE(page()->get_button()->IsEnabled()) << row.path;
        EXPECT_FALSE(page()->has_mapping()) << row.path;
        EXPECT_TRUE(host.kept.empty()) << row.path;
    }
    save_screenshot(frame, "ym580-refused-file");
    EXPECT_EQ(stored_files(), "");

    // After them a good file still goes.
    send_file(long_name);
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), (std::vector<std::string>{"The voice file has been successfully sent."}));
}

TEST_F(Ym580Journey, ARefusedTransferEndsTheSessionWithTheSendersText)
{
    open();
    ASSERT_EQ(device_command("file outcome=5").rfind("ok", 0), 0u);
    send_file(write_voice("bad.voice", voice_bytes(50)));
    ASSERT_TRUE(await_report());
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports.front().reason.rfind("Failed to send the voice file: ", 0), 0u) << host.reports.front().reason;
    EXPECT_GT(host.reports.front().reason.size(), std::string("Failed to send the voice file: ").size());
}

// ---- the cellular modems -----------------------------------------------------

const std::vector<uint4> choice_rates = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

class CellJourney : public DeviceTesting::StandinJourney {
protected:
    CellJourney()
    {
        Modems::register_modem_sections();
        host.baud_rates = choice_rates;
    }
    ~CellJourney() override
    {
        if (notebook != nullptr)
            notebook->DeleteAllPages();
        modem.reset();
    }

    void open(const char* model = "CM-100")
    {
        bind_type(SharedPtr<Device>(new Modems::DevCellPhone(StrUni(model, true))));
        type->create_offline_panels(notebook, host, server.get_rep());
        frame->Layout();
        ASSERT_NE(page(), nullptr);
    }
    Modems::description_panel* page() const { return DeviceTesting::find_page<Modems::description_panel>(notebook); }

    // The AT device answering at that line rate only, the server on its pty.
    void start_modem(uint4 line_rate)
    {
        modem = std::make_unique<PeerProcess>(std::vector<std::string>{
            python_program(), "-u", TEV_SOURCE_DIR "/standins/at_device/at_device.py", "--model",
            work.write("modem.json", "{\"params\": {}}").string(), "--rate", std::to_string(line_rate)});
        ASSERT_TRUE(modem->running());
        const std::string where = modem->wait_for("pty ", 0, 20000);
        ASSERT_NE(where, "") << "the AT device stand-in did not start";
        modem_pty = where.substr(4);
        ASSERT_TRUE(holds.hold(modem_pty));
        ASSERT_NE(modem->wait_for("ready", 0, 20000), "");

        host.config->set_com_port(StrAsc(modem_pty.c_str()));
        ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
        server.bind(new Server(host.config, StrAsc(::Tunevo::Testing::engine_library().c_str())));
        host.server = server.get_rep();
        ASSERT_TRUE(::Tunevo::Testing::await_mapper(*server));
    }
    void press() { DeviceTesting::press_button(page()->get_button()); }
    std::string message() const { return page()->get_message().utf8_string(); }
    std::string label() const { return page()->get_button()->GetLabel().utf8_string(); }

    std::unique_ptr<PeerProcess> modem;
    std::string modem_pty;
};

TEST_F(CellJourney, ThePageSelectsTheRememberedRateInTheEnabledChoice)
{
    const struct {
        const char* model;
        uint4 stored;
        uint4 shown;
    } rows[] = {
        {"CM-100", 0, 9600},      // none stored
        {"CM-100", 19200, 19200}, // the description's forced 57600 is not applied
        {"CM-200", 2400, 2400},
    };
    for (const auto& row : rows) {
        if (row.stored != 0)
            host.config->set_baud_rate(row.stored);
        host.baud_rate = 0;
        host.baud_enabled = false;
        open(row.model);
        EXPECT_EQ(host.baud_rate, row.shown) << row.model;
        EXPECT_TRUE(host.baud_enabled) << row.model;
        EXPECT_EQ(label(), "Find Ba&ud Rate");
        EXPECT_EQ(message().rfind("<p>If you don't know or remember the baud rate", 0), 0u);
        EXPECT_NE(page()->get_instructions_path().to_string().find("/connect.html"), std::string::npos);
        notebook->DeleteAllPages();
    }
    open("CM-100");
    ASSERT_TRUE(quiet());
    save_screenshot(frame, "cm100-description");
}

TEST_F(CellJourney, FindBaudRateStepsDownToTheModemsRate)
{
    start_modem(4800);
    host.config->set_baud_rate(19200);
    open();
    press();
    EXPECT_EQ(label(), "&Cancel");
    EXPECT_FALSE(host.controls_enabled);
    EXPECT_EQ(host.settings_saved, 1);
    EXPECT_EQ(host.facilitator_titles, (std::vector<std::string>{"Find Cell Modem Baud Rate"}));
    std::vector<std::string> said;
    bool shot = false;
    ASSERT_TRUE(pump_until([&] {
        if (said.empty() || said.back() != message())
            said.push_back(message());
        if (!shot && message() == "Trying attention at 9600 baud") {
            shot = true;
            quiet();
            save_screenshot(frame, "cm100-trying-9600");
        }
        return !page()->is_searching();
    }, std::chrono::seconds(120)))
        << ::testing::PrintToString(said);
    EXPECT_EQ(host.baud_rate, 4800u);
    EXPECT_EQ(host.config->get_baud_rate(), 4800u);
    EXPECT_EQ(message(),
              "The modem responded at 4800 baud.  You can now click <tt>Connect</tt>\nto connect to the modem.");
    EXPECT_EQ(label(), "Find Ba&ud Rate");
    EXPECT_TRUE(host.controls_enabled);
    const std::vector<std::string> tried(said.begin() + 1, said.end() - 1);
    EXPECT_EQ(tried, (std::vector<std::string>{"Trying attention at 19200 baud", "Trying attention at 9600 baud",
                                               "Trying attention at 4800 baud"}));
    frame->Layout();
    ASSERT_TRUE(quiet());
    save_screenshot(frame, "cm100-found");
    // The stand-in heard noise-free commands only at its own rate.
    EXPECT_NE(modem->find("cmd "), "");
}

TEST_F(CellJourney, CancelStopsTheSearchForGood)
{
    start_modem(1200);
    host.config->set_baud_rate(19200);
    open();
    press();
    ASSERT_TRUE(pump_until([&] { return message() == "Trying attention at 19200 baud"; }, std::chrono::seconds(30)));
    press();
    EXPECT_FALSE(page()->is_searching());
    EXPECT_EQ(label(), "Find Ba&ud Rate");
    EXPECT_TRUE(host.controls_enabled);
    // Long past the attempt's end: nothing moves (a check that nothing
    // comes, so a fixed time).
    pump_for(std::chrono::seconds(6));
    EXPECT_EQ(host.baud_rate, 19200u);
    EXPECT_EQ(host.config->get_baud_rate(), 19200u);
    EXPECT_TRUE(host.controls_enabled);
    EXPECT_EQ(label(), "Find Ba&ud Rate");
    save_screenshot(frame, "cm100-cancelled");
}

TEST_F(CellJourney, ThePageGoingDuringASearchLeavesNothingRunning)
{
    start_modem(1200);
    host.config->set_baud_rate(19200);
    open();
    press();
    ASSERT_TRUE(pump_until([&] { return message() == "Trying attention at 19200 baud"; }, std::chrono::seconds(30)));
    notebook->DeleteAllPages();
    // A check that nothing comes: longer than an attempt.
    pump_for(std::chrono::seconds(5));
    EXPECT_EQ(host.baud_rate, 19200u) << "no step of the search ran after the page went";
    EXPECT_EQ(host.config->get_baud_rate(), 19200u);
}

TEST_F(CellJourney, TheFinderButtonWorksFromTheKeyboard)
{
    start_modem(1200);
    host.config->set_baud_rate(19200);
    open();
    UserInput input;
    ASSERT_TRUE(focus(page()->get_button()));
    ASSERT_TRUE(input.key(page()->get_button(), WXK_SPACE));
    ASSERT_TRUE(pump_until([&] { return page()->is_searching(); }, std::chrono::seconds(10)));
    EXPECT_EQ(host.facilitator_titles.size(), 1u);
    ASSERT_TRUE(input.key(page()->get_button(), WXK_SPACE));
    ASSERT_TRUE(pump_until([&] { return !page()->is_searching(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(host.controls_enabled);
    EXPECT_EQ(label(), "Find Ba&ud Rate");
}

TEST_F(CellJourney, WithTheIpBoxOrARefusedFacilitatorNothingHappens)
{
    open();
    host.over_ip = true;
    press();
    EXPECT_TRUE(host.facilitator_titles.empty());
    EXPECT_FALSE(page()->is_searching());
    host.over_ip = false;
    host.facilitator_answer = false;
    press();
    EXPECT_EQ(host.facilitator_titles.size(), 1u);
    EXPECT_FALSE(page()->is_searching());
    EXPECT_EQ(label(), "Find Ba&ud Rate");
    EXPECT_TRUE(host.controls_enabled);
    EXPECT_EQ(host.settings_saved, 0);

    // Without a server to build the path the search ends at once.
    host.facilitator_answer = true;
    press();
    ASSERT_TRUE(pump_until([&] { return !page()->is_searching(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(host.controls_enabled);
    EXPECT_EQ(label(), "Find Ba&ud Rate");
}

} // namespace modem_journeys

namespace modem_journeys {

TEST(ModemCatalogue, TheModemTypesAreKeptOnlyWithTheirDescriptions)
{
    TempDir empty;
    const struct {
        std::string library;
        std::vector<std::string> kept;
    } rows[] = {
        {DeviceTesting::fixture_library, {"CM-100", "CM-200", "YM580"}},
        {empty.str(), {}},
    };
    for (const auto& row : rows) {
        Tev::Tunevo::LibraryManager library(row.library.c_str());
        Tev::Tunevo::DeviceCatalogue<Device> catalogue;
        for (const auto& made : Modems::make_modem_types())
            catalogue.register_device_type(made);
        catalogue.sync(library, false, {});
        std::vector<std::string> names;
        for (const auto& device : catalogue)
            names.push_back(device->get_model_name().to_utf8().c_str());
        EXPECT_EQ(names, row.kept) << row.library;
    }
    // The YM580's terminal follows its description.
    Tev::Tunevo::LibraryManager library(DeviceTesting::fixture_library.c_str());
    Modems::DevYm580 ym580;
    EXPECT_FALSE(ym580.get_terminal());
    ym580.set_description(*library.find_model("YM580"));
    EXPECT_FALSE(ym580.get_terminal());
}

} // namespace modem_journeys
