// Journeys through Tunevo's main frame on real windows: the fixture device
// library, the stand-in server engine, a configuration in a temporary
// working directory. Screenshots of each state go to <build>/screenshots.
#include "gui/page_events.h"
#include "apps/tunevo/devices/modems/cell_description_panel.h"
#include "apps/tunevo/devices/unknown/unknown_device.h"
#include "apps/tunevo/devices/panel_description.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "apps/tunevo/shell/customisation.h"
#include "apps/tunevo/shell/frame_strings.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/program_icon.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "foundation/registry_manager.h"
#include "gui/app_base.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/controls.h"
#include "gui/dialogs/about_box.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/html_window.h"
#include "gui/labels.h"
#include "gui/spin_ctrl.h"
#include "gui/tool_palette.h"
#include "gui/wx_string.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/core/modal_dialog_counter.h"
#include "testsupport/gui/desktop_print_dialog.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/gui/popup_menu_driver.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/html/htmprint.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/prntbase.h>
#include <wx/srchctrl.h>
#include <wx/testing.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;
using Tev::Gui::ToolPalette::Tool;

namespace {

const std::string fixture_library = TEV_SOURCE_DIR "/standins/device_library/en/v2";


// Answers a native message box with OK and keeps its text.
class ExpectMessage : public wxExpectModal<wxMessageDialog> {
public:
    explicit ExpectMessage(wxString* text) : wxExpectModal<wxMessageDialog>(wxID_OK), text(text) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *text = dialog->GetMessage();
        return wxID_OK;
    }

private:
    wxString* text;
};

class MainFrame : public FrameJourney {
protected:
    // Closes the frame as the user does and waits until it is gone.
    void close_frame()
    {
        frame->Close(false);
        pump_until([this] { return frame == nullptr; });
    }

    std::vector<std::string> tool_captions() const
    {
        std::vector<std::string> captions;
        for (const auto& category : frame->get_palette()->get_categories())
            for (const auto& tool : category->get_tools())
                captions.push_back(category->get_caption().utf8_string() + "/" + tool->get_caption().utf8_string());
        return captions;
    }

    Tool* tool_named(const std::string& caption) const
    {
        for (const auto& category : frame->get_palette()->get_categories())
            if (category->get_caption() != frame_text(FrameText::favourites))
                for (const auto& tool : category->get_tools())
                    if (tool->get_caption().utf8_string() == caption)
                        return tool.get_rep();
        return nullptr;
    }

    bool click_tool(const std::string& caption)
    {
        Tool* tool = tool_named(caption);
        if (tool == nullptr)
            return false;
        auto* palette = frame->get_palette();
        // The palette keeps its rectangles in scrolled coordinates; a click
        // lands where the row is on screen.
        auto click_rect = [&](const wxRect& rect) {
            const wxPoint centre = palette->CalcScrolledPosition(rect.GetPosition()) +
                                   wxPoint(rect.width / 2, rect.height / 2);
            return !rect.IsEmpty() && input.click(palette, centre);
        };
        if (!tool->get_category()->is_open()) {
            // A long library puts the header below the fold: scrolled to it first.
            int unit_x = 0, unit_y = 0;
            palette->GetScrollPixelsPerUnit(&unit_x, &unit_y);
            palette->Scroll(0, unit_y > 0 ? tool->get_category()->get_header_rect().y / unit_y : 0);
            quiet();
            if (!click_rect(tool->get_category()->get_header_rect()))
                return false;
        }
        // Scrolled into view by selecting it quietly, then clicked as a user does.
        palette->select_tool(tool, false);
        palette->clear_selection();
        quiet();
        return click_rect(tool->get_rect());
    }

    std::vector<std::string> baud_rates() const
    {
        std::vector<std::string> rates;
        for (unsigned i = 0; i < frame->get_baud_choice()->GetCount(); ++i)
            rates.push_back(frame->get_baud_choice()->GetString(i).utf8_string());
        return rates;
    }

};

} // namespace

TEST_F(MainFrame, FirstStartListsTheLibraryAndExitWritesTheConfiguration)
{
    // The fixture library holds two files that do not read: a box lists them.
    wxString errors;
    auto start = [&] {
        open(fixture_library);
        pump_until([&] { return !errors.empty(); });
    };
    wxTEST_DIALOG(start(), ExpectMessage(&errors));
    EXPECT_TRUE(errors.Contains("broken.dd")) << errors;
    EXPECT_TRUE(errors.Contains("wrong-root.dd")) << errors;

    EXPECT_EQ(frame->GetSize(), wxSize(1024, 768));
    EXPECT_EQ(frame->GetTitle(), "Tunevo 2.25");
    // Grouped by category (closed at first start), sorted by model name; the
    // excluded model is not offered, the Pelgram loggers are. The older
    // EK100 description, which no type claims, is listed as a type of its
    // own under its model name.
    EXPECT_EQ(tool_captions(), (std::vector<std::string>{
                                   "Analyser/MFQ300A/MFQ400",
                                   "BZ410 Series/BZ410 Series", "CM-100/CM-100", "CM-200/CM-200", "Camera/PV820",
                                   "Dataloggers/EK100",
                                   "Dataloggers/KV2700", "Dataloggers/KV2700X Series",
                                   "Dataloggers/KV380 Series", "Dataloggers/KV4700", "Dataloggers/KV640 Series",
                                   "Dataloggers/KV690 Series", "Dataloggers/KV9 Series",
                                   "Dataloggers/SE100", "Dataloggers/T55", "Dataloggers/TORVEX 12", "Dataloggers/TORVEX 4",
                                   "Dataloggers/TORVEX 7", "Dataloggers/UHM400 Series",
                                   "Dataloggers (Other)/HZ731 Series", "Dataloggers (Other)/KV17X",
                                   "Dataloggers (Other)/KV17X-PG",
                                   "Dataloggers (Other)/KV17X-TD", "Dataloggers (Other)/KV36X",
                                   "Dataloggers (Other)/KV36X-PG", "Dataloggers (Other)/KV36X-TD", "Dataloggers (Other)/KV6700", "Dataloggers (Other)/KV830", "Dataloggers (Other)/KV830-PG", "Dataloggers (Other)/KV830-TD", "Dataloggers (Other)/KV8700X",
                                   "Display/DX370", "EK100/EK100", "Galecrest/Galecrest",
                                   "Interface/LF350",
                                   "KV560 Series/KV560 Series", "LF330/LF330", "Measurement Modules/NKQ-VW700 Series",
                                   "Network Interfaces/YV581", "Peripheral/NKP-CAN", "Peripheral/NKP-SIO4",
                                   "Peripheral/TBxM", "Phone Modem/YM430", "Phone Modem/YM580", "QS743/QS740/QS718/QS743/QS740/QS718",
                                   "Radios/JX250", "Radios/JX263", "Radios/JX263A", "Radios/JX281", "Radios/JX293", "Radios/JX294",
                                   "Radios/JX700M", "Sensor/DK72A",
                                   "Sensor Interfaces/UW450", "UB760/UB760", "Unknown/Unknown",
                                   "Vibrating Wire/ZJM Series",
                                   "Wireless Sensors/HKB300", "Wireless Sensors/HKS410", "Wireless Sensors/HKS835",
                                   "Wireless Sensors/HKS970", "YV310/YV310", "YV520 Series/YV520 Series", "YV580/YV580"}));
    for (const auto& category : frame->get_palette()->get_categories())
        EXPECT_FALSE(category->is_open()) << category->get_caption();
    // The last model of a first start is Unknown: its identification page.
    ASSERT_EQ(frame->get_notebook()->GetPageCount(), 1u);
    EXPECT_NE(dynamic_cast<Unknown::description_panel*>(frame->get_notebook()->GetPage(0)), nullptr);
    save_screenshot(frame, "first-start");

    // Choosing a type shows its description page and remembers it.
    ASSERT_TRUE(click_tool("EK100"));
    pump_until([&] { return frame->get_notebook()->GetPageCount() != 0; });
    EXPECT_EQ(current_model(), "EK100");
    EXPECT_EQ(frame->get_notebook()->GetPageText(0), "EK100");
    auto* page = dynamic_cast<PanelDescription*>(frame->get_notebook()->GetPage(0));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->get_html()->ToText().Contains("Connect the EK100"));
    save_screenshot(frame, "every_kind-chosen");

    close_frame();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(std::string(config->last_model.c_str()), "EK100");
    EXPECT_NE(config->palette_config.length(), 0u);
    config.clear();   // writes the file
    EXPECT_TRUE(std::filesystem::exists(work.path() / "sys/inifiles/Tunevo.xml") ||
                std::filesystem::exists(work.str() + "/sys\\inifiles\\Tunevo.xml"));

    // The next start shows the last model's page and the palette as it was.
    open();
    pump_until([&] { return frame->get_notebook()->GetPageCount() != 0; });
    EXPECT_EQ(current_model(), "EK100");
    EXPECT_EQ(frame->get_palette()->get_current_tool(), frame->get_current_type()->get_palette_tool().get_rep());
    save_screenshot(frame, "second-start");
}

TEST_F(MainFrame, SearchingChoosingAndTheConnectionControls)
{
    open();

    ASSERT_TRUE(input.type(frame->get_search(), "kv"));
    pump_until([&] { return tool_captions().size() == 19; });
    EXPECT_EQ(tool_captions(),
              (std::vector<std::string>{"Dataloggers/KV2700",
                                        "Dataloggers/KV2700X Series", "Dataloggers/KV380 Series",
                                        "Dataloggers/KV4700", "Dataloggers/KV640 Series", "Dataloggers/KV690 Series",
                                        "Dataloggers/KV9 Series", "Dataloggers (Other)/KV17X", "Dataloggers (Other)/KV17X-PG", "Dataloggers (Other)/KV17X-TD", "Dataloggers (Other)/KV36X", "Dataloggers (Other)/KV36X-PG",
                                        "Dataloggers (Other)/KV36X-TD", "Dataloggers (Other)/KV6700", "Dataloggers (Other)/KV830", "Dataloggers (Other)/KV830-PG", "Dataloggers (Other)/KV830-TD", "Dataloggers (Other)/KV8700X",
                                        "KV560 Series/KV560 Series"}));
    save_screenshot(frame, "search-kv");
    frame->get_search()->SelectAll();
    // The program's library holds one EK100: the tests' older description
    // of it is left out.
    ASSERT_TRUE(input.type(frame->get_search(), "ek100"));
    pump_until([&] { return tool_captions().size() == 1; });
    EXPECT_EQ(tool_captions(), (std::vector<std::string>{"Dataloggers/EK100"}));

    // A network type: its rate from the description, the IP toggle offered.
    ASSERT_TRUE(click_tool("EK100"));
    pump_until([&] { return current_model() == "EK100"; });
    EXPECT_EQ(frame->get_baud_choice()->GetStringSelection(), "115200");
    EXPECT_TRUE(frame->get_baud_choice()->IsEnabled());
    EXPECT_TRUE(frame->get_ip_button()->IsEnabled());
    EXPECT_TRUE(frame->get_direct_button()->GetValue());
    EXPECT_FALSE(frame->get_tcp_password_field()->IsShown());

    ASSERT_TRUE(input.click(frame->get_ip_button(), wxPoint(10, 10)));
    pump_until([&] { return frame->get_tcp_password_field()->IsShown(); });
    EXPECT_TRUE(frame->get_ip_button()->GetValue());
    EXPECT_FALSE(frame->get_direct_button()->GetValue());
    EXPECT_EQ(frame->get_port_label()->get_label()->GetLabel(), "Server Address");
    EXPECT_FALSE(frame->get_baud_choice()->IsShown());
    EXPECT_TRUE(frame->uses_ip_connection());
    EXPECT_TRUE(frame->get_port_selector()->get_check_state()) << "the selector follows the toggles";
    save_screenshot(frame, "every_kind-ip");

    // The values typed are stored for the model.
    frame->get_port_selector()->set_port("192.168.4.20:6785", false);
    frame->get_tcp_password_field()->ChangeValue("secret");
    frame->save_connection_settings();
    EXPECT_TRUE(config->get_use_tcp("EK100"));
    EXPECT_EQ(std::string(config->get_ip_address("EK100").c_str()), "192.168.4.20:6785");
    EXPECT_EQ(std::string(config->get_tcp_password("EK100").c_str()), "secret");
    EXPECT_EQ(config->get_pelgram_address("EK100"), 0u) << "the address box is not checked";
    // The path is given the same connection whole.
    {
        const PathConnection value = frame->connection_value();
        EXPECT_EQ(std::string(value.port.c_str()), "192.168.4.20:6785");
        EXPECT_EQ(std::string(value.tcp_password.c_str()), "secret");
        EXPECT_EQ(value.baud_rate, 115200u);
    }

    ASSERT_TRUE(input.click(frame->get_direct_button(), wxPoint(10, 10)));
    pump_until([&] { return !frame->get_tcp_password_field()->IsShown(); });
    EXPECT_EQ(frame->get_port_label()->get_label()->GetLabel(), "Communication Port");
    EXPECT_TRUE(frame->get_baud_choice()->IsShown());
    EXPECT_EQ(frame->get_port_selector()->get_port(), "") << "no serial port stored for the model yet";
    // A serial path is given the port typed, never an address typed there
    // (the stored port instead), and no TCP password.
    struct SerialCase {
        const char* typed;
        const char* given;
    };
    for (const SerialCase& c : {SerialCase{"/dev/ttyS3", "/dev/ttyS3"}, SerialCase{"192.168.4.20:6785", ""}}) {
        frame->get_port_selector()->set_port(c.typed, false);
        const PathConnection value = frame->connection_value();
        EXPECT_EQ(std::string(value.port.c_str()), c.given) << c.typed;
        EXPECT_EQ(std::string(value.tcp_password.c_str()), "") << c.typed;
        EXPECT_EQ(value.baud_rate, 115200u) << c.typed;
    }
    // A page's path over the kind of port the selector shows is given the
    // same; over the other kind, the port saved for that kind.
    struct PageCase {
        std::vector<uint4> codes;
        const char* given;
    };
    frame->get_port_selector()->set_port("/dev/ttyS3", false);
    for (const PageCase& c : {PageCase{{11}, "/dev/ttyS3"}, PageCase{{11, 36}, "/dev/ttyS3"},
                              PageCase{{23}, "192.168.4.20:6785"}, PageCase{{23, 36}, "192.168.4.20:6785"}}) {
        const PathConnection value = frame->path_connection(c.codes);
        EXPECT_EQ(std::string(value.port.c_str()), c.given) << c.codes.front() << " of " << c.codes.size();
        EXPECT_EQ(std::string(value.tcp_password.c_str()), "") << c.codes.front() << " of " << c.codes.size();
        EXPECT_EQ(value.baud_rate, 115200u) << c.codes.front() << " of " << c.codes.size();
    }
    frame->get_port_selector()->set_port("", false);

    // The selector's own IP box moves the toggles with it (clicked once the
    // column has settled: the selector lays itself out on its size event).
    wxRect last_place;
    pump_until([&] {
        const wxRect place = frame->get_port_selector()->get_check()->GetScreenRect();
        const bool settled = place == last_place;
        last_place = place;
        quiet();
        return settled;
    });
    ASSERT_TRUE(input.click(frame->get_port_selector()->get_check(), wxPoint(6, 6)));
    pump_until([&] { return frame->get_ip_button()->GetValue(); });
    EXPECT_FALSE(frame->get_direct_button()->GetValue());
    EXPECT_EQ(frame->get_port_selector()->get_port(), "192.168.4.20:6785") << "the stored address comes back";
    // and the space bar on the focused box back.
    ASSERT_TRUE(input.key(frame->get_port_selector()->get_check(), ' '));
    pump_until([&] { return frame->get_direct_button()->GetValue(); });
    EXPECT_TRUE(frame->get_direct_button()->GetValue());

    // The cancel button empties the search; a type without network
    // configuration forces Direct.
    frame->get_search()->Clear();
    pump_until([&] { return tool_captions().size() > 3; });
    frame->switch_device_type(u"CM-200");
    pump_until([&] { return current_model() == "CM-200"; });
    EXPECT_FALSE(frame->get_ip_button()->IsEnabled());
    EXPECT_TRUE(frame->get_direct_button()->GetValue());
    EXPECT_FALSE(frame->get_port_selector()->get_check()->IsEnabled());
    EXPECT_EQ(baud_rates(), (std::vector<std::string>{"1200", "2400", "4800", "9600", "19200", "38400", "57600",
                                                      "115200"}));
    // A cellular modem shows the rate remembered for it (none: 9600), not
    // its description's.
    EXPECT_EQ(frame->get_baud_choice()->GetStringSelection(), "9600");
    EXPECT_TRUE(frame->get_baud_choice()->IsEnabled());
    EXPECT_EQ(std::string(config->last_model.c_str()), "CM-200");
    save_screenshot(frame, "cm200");
}

TEST_F(MainFrame, MenusAndKeysWhileIdle)
{
    open();
    pump_until([&] { return frame->IsShownOnScreen() && frame->get_current_type(); });
    EXPECT_EQ(frame->GetMenuBar()->GetMenuCount(), 4u) << "one language: no Language menu";
    // The File menu shows the keys of its items.
    // The type chosen at the start has no saved settings: the item says so.
    EXPECT_EQ(frame->GetMenuBar()->GetLabel(MyFrame::id_offline_mode),
              "Off-line &Mode (the chosen type has no saved settings)\tAlt+M");
    EXPECT_EQ(frame->GetMenuBar()->GetLabel(MyFrame::id_exit), "E&xit\tCtrl+Q");

    // Tunevo's own Pelgram address, through the number dialog.
    Tev::Testing::ModalDriver<Gui::IntEntryDialog> number([](Gui::IntEntryDialog* dialog) {
            dialog->get_spin()->set_value(77);
            wxCommandEvent ok(wxEVT_BUTTON, dialog->get_ok()->GetId());
            ok.SetEventObject(dialog->get_ok());
            dialog->get_ok()->GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(config->own_pelgram_address, 4089u);
    frame->ProcessCommand(MyFrame::id_own_address);
    EXPECT_TRUE(number.saw_dialog());
    EXPECT_EQ(config->own_pelgram_address, 77u);

    // Categories off: one "Devices" group.
    frame->ProcessCommand(MyFrame::id_show_categories);
    pump_until([&] { return frame->get_palette()->get_categories().size() == 1u; });
    EXPECT_FALSE(config->view_categories);
    ASSERT_EQ(frame->get_palette()->get_categories().size(), 1u);
    EXPECT_EQ(frame->get_palette()->get_categories()[0]->get_caption(), "Devices");
    save_screenshot(frame, "no-categories");
    frame->ProcessCommand(MyFrame::id_store_logs);
    EXPECT_TRUE(config->store_logs);

    // F5 and Ctrl+Tab on the one page (Unknown's) keep it.
    frame->ProcessCommand(MyFrame::id_refresh_pages);
    frame->ProcessCommand(MyFrame::id_next_page);
    EXPECT_EQ(frame->get_notebook()->GetPageCount(), 1u);

    // About names the engine's server as its further line.
    wxString further;
    Tev::Testing::ModalDriver<Gui::AboutBox> about([&](Gui::AboutBox* box) {
        if (box->get_further_label() != nullptr)
            further = box->get_further_label()->GetLabel();
        quiet();
        save_screenshot(box, "about");
        box->EndModal(wxID_OK);
    });
    frame->ProcessCommand(MyFrame::id_about);
    EXPECT_FALSE(further.empty());
}

namespace {

// A type of its own with two off-line pages that count refreshes.
class TwoPageDevice : public Device {
public:
    StrUni get_model_name() const override { return u"TWO-PAGE"; }
    bool needs_description() const override { return false; }
    void create_offline_panels(wxNotebook* notebook, DeviceHost&, Server*) override
    {
        for (const char* title : {"First", "Second", "Third"}) {
            auto* page = new wxPanel(notebook);
            page->Bind(EVT_PAGE_REFRESH, [this](wxCommandEvent&) { ++refreshed; });
            notebook->AddPage(page, title, notebook->GetPageCount() == 0);
        }
    }
    int refreshed = 0;
};

} // namespace

TEST_F(MainFrame, PagesStepWithCtrlTabAndRefreshWithF5)
{
    auto* type = new TwoPageDevice;
    catalogue.register_device_type(DeviceCatalogue::handle(type));
    open();
    frame->switch_device_type(u"TWO-PAGE");
    ASSERT_EQ(frame->get_notebook()->GetPageCount(), 3u);
    ASSERT_TRUE(focus(frame->get_notebook()));
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(input.key(frame->get_notebook(), WXK_TAB, wxMOD_CONTROL));
        seen.push_back(frame->get_notebook()->GetSelection());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1})) << "Ctrl+Tab wraps from the last page to the first";
    ASSERT_TRUE(input.key(frame->get_notebook(), WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT));
    ASSERT_TRUE(input.key(frame->get_notebook(), WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT));
    EXPECT_EQ(frame->get_notebook()->GetSelection(), 2) << "and Ctrl+Shift+Tab from the first to the last";
    ASSERT_TRUE(input.key(frame->get_notebook(), WXK_F5));
    EXPECT_EQ(type->refreshed, 3) << "every page refreshes once";
    // Plain pages cannot print: the menu items say so.
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(MyFrame::id_print));
    save_screenshot(frame, "three-pages");
}

TEST_F(MainFrame, BrowseConfigFilesOpensTheBrowserAtItsSavedSizeAndKeepsWhereItWasLeft)
{
    open();
    std::filesystem::create_directories(work.path() / "summaries");
    std::filesystem::create_directories(work.path() / "older");
    std::filesystem::copy_file(fixture_library + "/kv2700x/summary.xml", work.path() / "summaries" / "ridge.xml");
    // Saved on a display that is no longer attached.
    config->browser_x = 50000;
    config->browser_y = 40000;
    config->browser_width = 820;
    config->browser_height = 640;
    config->browser_path = StrAsc((work.str() + "/summaries").c_str());
    const wxRect placed = frame->get_browser_rect();
    EXPECT_NE(wxDisplay::GetFromPoint(placed.GetPosition()), wxNOT_FOUND) << "brought onto a display";
    EXPECT_EQ(placed.GetSize(), wxSize(820, 640));
    config->changed = false;

    wxString title;
    wxSize size;
    wxRect shown;
    std::vector<std::string> listed;
    bool counted = false;
    ModalDriver<PanelSettingsEditor2::DlgConfigBrowser> browse([&](PanelSettingsEditor2::DlgConfigBrowser* browser) {
        title = browser->GetTitle();
        size = browser->GetSize();
        counted = is_modal_dialog_open();
        for (unsigned i = 0; i < browser->get_list()->GetCount(); ++i)
            listed.push_back(browser->get_list()->GetString(i).utf8_string());
        save_screenshot(browser, "browse-config-files");
        // The user turns to another folder and leaves the browser there.
        browser->list_directory(StrAsc((work.str() + "/older").c_str()), true);
        shown = browser->GetRect();
        browser->EndModal(wxID_OK);
    });
    frame->ProcessCommand(MyFrame::id_browse_config);
    ASSERT_TRUE(browse.saw_dialog());
    EXPECT_EQ(title, "Configuration File Browser");
    EXPECT_EQ(size, wxSize(820, 640));
    EXPECT_TRUE(counted) << "a close is refused while it is open";
    EXPECT_EQ(listed, (std::vector<std::string>{"ridge.xml"}));
    EXPECT_EQ(config->browser_x, shown.x);
    EXPECT_EQ(config->browser_y, shown.y);
    EXPECT_EQ(config->browser_width, shown.width);
    EXPECT_EQ(config->browser_height, shown.height);
    EXPECT_EQ(std::string(config->browser_path.c_str()), work.str() + "/older");
    EXPECT_TRUE(config->changed);
    // Where it was left lies on the display: it is given back as it stands.
    EXPECT_EQ(frame->get_browser_rect(), shown);
}

TEST_F(MainFrame, ACustomisationNamesTheProgramAndOffersOnlyItsModels)
{
    config = make_config(journey_library);
    SharedPtr<Xml::Element> control(new Xml::Element(u"control"));
    std::istringstream xml("<control title=\"Acme Configurator\"><device model=\"t55\" present=\"Acme Logger\"/>"
                           "<device model=\"CM-200\"/></control>");
    control->input(xml);
    config->set_customisation(control);
    show_frame();

    std::vector<std::string> models;
    for (const auto& category : frame->get_palette()->get_categories())
        for (const auto& tool : category->get_tools())
            models.push_back(tool->get_caption().utf8_string());
    std::sort(models.begin(), models.end());
    EXPECT_EQ(models, (std::vector<std::string>{"Acme Logger", "CM-200"}));
    ASSERT_TRUE(click_tool("Acme Logger"));
    pump_until([&] { return frame->get_notebook()->GetPageCount() != 0; });
    EXPECT_EQ(frame->GetTitle(), "Acme Configurator");
    EXPECT_EQ(frame->get_notebook()->GetPageText(0), "Acme Logger");
    save_screenshot(frame, "customised");
}

TEST_F(MainFrame, ACustomisationArchiveGivesTheFrameAndTheAboutBoxItsIcon)
{
    auto made = run_process({python_program(), TEV_TEST_DIR "/peers/make_customisations.py", work.str()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    config = make_config(journey_library);
    auto report = apply_customisation(wxString::FromUTF8(work.str() + "/normal.zip"), *config);
    ASSERT_TRUE(report.problems.empty());
    show_frame();

    // The archive's picture, served as "memory:acme.png", is the frame's icon ...
    const wxColour acme(40, 90, 160);
    auto centre_colour = [](const wxBitmap& picture) {
        wxImage image = picture.ConvertToImage();
        const int x = image.GetWidth() / 2;
        const int y = image.GetHeight() / 2;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    ASSERT_EQ(frame->GetIcons().GetIconCount(), 1u);
    wxIcon icon = frame->GetIcons().GetIconByIndex(0);
    EXPECT_EQ(icon.GetSize(), wxSize(128, 128));
    EXPECT_EQ(centre_colour(wxBitmap(icon)), acme);

    // ... and the About box's picture, under the customisation's title.
    wxBitmap picture;
    wxString title;
    Tev::Testing::ModalDriver<Gui::AboutBox> about([&](Gui::AboutBox* box) {
        picture = box->get_icon();
        title = box->get_title_label()->GetLabel();
        quiet();
        save_screenshot(box, "customised-about");
        box->EndModal(wxID_OK);
    });
    frame->ProcessCommand(MyFrame::id_about);
    ASSERT_TRUE(about.saw_dialog());
    EXPECT_EQ(title, "Acme Configurator");
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetSize(), wxSize(64, 64)) << "the box shows it at most 64 pixels square";
    EXPECT_EQ(centre_colour(picture), acme);
}

// An archive whose icon the picture reader refuses (the GIF without colours
// ended Tunevo at start through the toolkit's own decoder): the frame keeps
// the program's own icon, the About box its own picture, and the frame says
// why for the start-up message.
TEST_F(MainFrame, ACustomisationIconThatCannotBeShownLeavesTheProgramsOwnAndSaysWhy)
{
    auto made = run_process({python_program(), TEV_TEST_DIR "/peers/make_customisations.py", work.str()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const struct {
        const char* archive;
        const char* said;
    } rows[] = {
        {"icon_no_colours.zip", "The customisation's icon \"memory:bare.gif\" is not shown: it is cut short or "
                                "damaged, so it cannot be read whole (the GIF decoder says: "},
        {"icon_stray.zip", "The customisation's icon \"memory:stray.gif\" is not shown: it is cut short or damaged, "
                           "so it cannot be read whole (the GIF decoder says: Wrong record type detected). Tunevo shows "
                           "its own."},
        {"icon_large.zip", "The customisation's icon \"memory:large.gif\" is not shown: it is 20000 by 20000 pixels, "
                           "more than the 4 megapixels allowed. Tunevo shows its own."},
        {"icon_bmp.zip", "The customisation's icon \"memory:old.bmp\" is not shown: it is a BMP picture, which is not "
                         "read here: save it as PNG or JPEG. Tunevo shows its own."},
        {"icon_missing.zip", "The customisation's icon \"memory:none.png\" is not shown: it cannot be opened. Tunevo "
                             "shows its own."},
    };
    const wxSize own = program_icon().GetSize();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.archive);
        config = make_config(journey_library);
        auto report = apply_customisation(wxString::FromUTF8(work.str() + "/" + row.archive), *config);
        ASSERT_TRUE(report.problems.empty());
        show_frame();
        EXPECT_EQ(frame->get_icon_problem().rfind(row.said, 0), 0u) << frame->get_icon_problem();
        ASSERT_EQ(frame->GetIcons().GetIconCount(), 1u);
        EXPECT_EQ(frame->GetIcons().GetIconByIndex(0).GetSize(), own) << "the program's own icon";
        quiet();
        save_screenshot(frame, std::string("refused-icon-") + row.archive);
        destroy_frame();
    }
}

TEST_F(MainFrame, TwoLanguagesGiveALanguageMenuThatRelabelsTheFrame)
{
    const std::string languages = work.str() + "/languages";
    std::filesystem::create_directories(languages + "/tunevo/2.25");
    auto text = [](int id, const std::string& translated) {
        return "<string name=\"" + std::to_string(id) + "\"><english>x</english><translated>" + translated +
               "</translated><context/></string>\n";
    };
    work.write("languages/tunevo/2.25/tunevo_2.25_french.str",
               "<?xml version='1.0'?>\n<stringfile product=\"tunevo\" version=\"2.25\" languageid=\"1036\">\n"
               "<group name=\"MyFrame\">\n" +
                   text(3, "&amp;Connecter") + text(4, "Type d'appareil") + text(5, "Type de connexion") +
                   text(6, "Directe") + text(8, "Port de communication") + text(10, "D\xC3\xA9" "bit") +
                   text(12, "&amp;Quitter") + text(18, "&amp;Fichier") + text(19, "&amp;Aide") +
                   text(32, "&amp;Langue") + text(39, "&amp;Options") + text(52, "&amp;Sauvegarde") +
                   "</group>\n</stringfile>\n");
    ASSERT_TRUE(Win32::write_registry_string(StrAsc(languages.c_str()), "Languages", "SOFTWARE\\Quorrel",
                                             HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(Win32::write_registry_string(TEV_BINARY_DIR "/apps/tunevo/library/en", "TunevoLib",
                                             "SOFTWARE\\Quorrel", HKEY_LOCAL_MACHINE));
    open();
    frame->switch_device_type(u"EK100");
    ASSERT_EQ(frame->get_languages(), (std::vector<uint4>{1033, 1036}));
    wxMenuBar* menus = frame->GetMenuBar();
    ASSERT_EQ(menus->GetMenuCount(), 5u);
    EXPECT_EQ(menus->GetMenuLabel(1), "&Language");

    frame->ProcessCommand(MyFrame::id_language_first + 1);
    pump_until([&] { return menus->GetMenuLabel(0) == "&Fichier"; });
    EXPECT_EQ(menus->GetMenuLabel(0), "&Fichier");
    EXPECT_EQ(menus->GetMenuLabel(1), "&Langue");
    EXPECT_EQ(menus->GetLabel(MyFrame::id_exit), "&Quitter\tCtrl+Q") << "the key stays beside the new text";
    EXPECT_TRUE(menus->IsChecked(MyFrame::id_language_first + 1));
    EXPECT_FALSE(menus->IsChecked(MyFrame::id_language_first));
    EXPECT_EQ(frame->get_direct_button()->GetLabel(), "Directe");
    EXPECT_EQ(frame->get_connect_button()->GetLabel(), "&Connecter");
    EXPECT_EQ(frame->get_port_label()->get_label()->GetLabel(), "Port de communication");
    // The longer label shows whole: the label panel took the room it needs.
    pump_until([&] {
        return frame->get_port_label()->GetSize().x >= frame->get_port_label()->get_label()->GetBestSize().x;
    });
    EXPECT_GE(frame->get_port_label()->GetSize().x, frame->get_port_label()->get_label()->GetBestSize().x);
    EXPECT_GE(frame->get_port_label()->get_label()->GetSize().x,
              frame->get_port_label()->get_label()->GetBestSize().x);
    EXPECT_EQ(current_model(), "EK100") << "the type stays chosen";
    uint4 stored = 0;
    EXPECT_TRUE(read_registry_uint4(stored, "Language", HKEY_CURRENT_USER));
    EXPECT_EQ(stored, 1036u);
    save_screenshot(frame, "french");

    frame->ProcessCommand(MyFrame::id_language_first);
    EXPECT_EQ(menus->GetMenuLabel(0), "&File");
    EXPECT_EQ(frame->get_direct_button()->GetLabel(), "Direct");

    // While a connection runs (here off line, on the SE100's one summary)
    // the language stays as it is.
    frame->switch_device_type(u"SE100");
    frame->ProcessCommand(MyFrame::id_offline_mode);
    ASSERT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_offline; }));
    EXPECT_FALSE(menus->IsEnabled(MyFrame::id_language_first));
    EXPECT_FALSE(menus->IsEnabled(MyFrame::id_language_first + 1));
    command(MyFrame::id_connect);
    ASSERT_TRUE(idle_again());
    EXPECT_TRUE(menus->IsEnabled(MyFrame::id_language_first));
    EXPECT_TRUE(menus->IsEnabled(MyFrame::id_language_first + 1));
}

TEST_F(MainFrame, DescriptionFlagsShapeTheControlsAndTheDriverLinkSaysWhatToDo)
{
    open();
    // A fixed rate: chosen and not to be changed.
    frame->switch_device_type(u"UW450");
    ASSERT_EQ(current_model(), "UW450");
    EXPECT_EQ(frame->get_baud_choice()->GetStringSelection(), "9600");
    EXPECT_FALSE(frame->get_baud_choice()->IsEnabled());
    auto* page = dynamic_cast<PanelDescription*>(frame->get_notebook()->GetPage(0));
    ASSERT_NE(page, nullptr);
    quiet();
    save_screenshot(frame, "uw450");

    // The page's driver link runs nothing: a box says no driver is needed.
    wxString message;
    auto click_driver_link = [&] {
        click_link(page->get_html(), "?cmd=install-usb-driver");
        pump_until([&] { return !message.empty(); });
    };
    wxTEST_DIALOG(click_driver_link(), ExpectMessage(&message));
    EXPECT_TRUE(message.Contains("need no driver")) << message;

    // A network type with its own password title and Pelgram encryption.
    frame->switch_device_type(u"YV581");
    ASSERT_EQ(current_model(), "YV581");
    EXPECT_TRUE(frame->get_encryption_key_field()->IsShown());
    ASSERT_TRUE(input.click(frame->get_ip_button(), wxPoint(10, 10)));
    pump_until([&] { return frame->get_tcp_password_field()->IsShown(); });
    wxWindow* title = nullptr;
    for (wxWindow* child : frame->get_tcp_password_field()->GetParent()->GetChildren())
        if (auto* label = dynamic_cast<Gui::MyStaticText*>(child);
            label != nullptr && label->get_label()->GetLabel() == "Device Password")
            title = label;
    EXPECT_NE(title, nullptr) << "the password row takes the description's title";
    EXPECT_EQ(frame->get_port_selector()->discovery_port, 6786u);
    frame->get_encryption_key_field()->ChangeValue("k3y");
    EXPECT_EQ(std::string(frame->get_encryption_key().c_str()), "k3y");
    save_screenshot(frame, "yv581-ip");
}

TEST_F(MainFrame, TheDescriptionPagePrintsAndPreviewsWithTheFramesPrinter)
{
    open();
    frame->switch_device_type(u"EK100");
    // The description, then the page that sends an operating system.
    ASSERT_EQ(frame->get_notebook()->GetPageCount(), 2u);
    // The page answers the frame's question (a print event without a printer):
    // both menu items come on.
    wxMenuBar* menus = frame->GetMenuBar();
    EXPECT_TRUE(menus->IsEnabled(MyFrame::id_print));
    EXPECT_TRUE(menus->IsEnabled(MyFrame::id_print_preview));

    // The preview opens over the frame with the page, and closing it gives
    // the frame back.
    auto preview_frame = [] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* preview = dynamic_cast<wxPreviewFrame*>(w); preview != nullptr && preview->IsShown())
                return preview;
        return static_cast<wxPreviewFrame*>(nullptr);
    };
    frame->ProcessCommand(MyFrame::id_print_preview);
    ASSERT_TRUE(pump_until([&] { return preview_frame() != nullptr; }));
    wxPreviewFrame* preview = preview_frame();
    ASSERT_NE(preview->GetControlBar(), nullptr);
    wxPrintPreviewBase* pages = preview->GetControlBar()->GetPrintPreview();
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(pages->IsOk());
    EXPECT_GE(pages->GetMaxPage(), 1);
    EXPECT_TRUE(pages->GetPrintout()->GetTitle().Contains("Tunevo Printout")) << pages->GetPrintout()->GetTitle();
    EXPECT_FALSE(frame->IsEnabled()) << "the preview holds the program while it is open";
    ASSERT_TRUE(redrawn(pages->GetCanvas()));
    EXPECT_FALSE(is_blank(capture(preview)));
    save_screenshot(preview, "description-preview");
    preview->Close();
    ASSERT_TRUE(pump_until([&] { return preview_frame() == nullptr; }));
    EXPECT_TRUE(frame->IsEnabled());

    // Print opens the desktop's print dialog; its file printer, chosen there,
    // writes the page to the working folder.
    auto printed = print_to_file(*frame->get_printer()->GetPrintData(), work.path(), frame,
                                 [&] { frame->ProcessCommand(MyFrame::id_print); });
    EXPECT_TRUE(printed.dialog_seen);
    EXPECT_EQ(printed.content.substr(0, 5), "%PDF-");
}

TEST_F(MainFrame, TheSearchFiltersTheFavouritesAndItsKeysMoveIntoTheListAndPickTheMatch)
{
    // The fixture library, which holds two types of the EK100 (and files
    // that do not read, which a box lists).
    config = make_config(fixture_library);
    config->model_record("EK100").last_connect_stamp = ZirDate::system();
    config->model_record("CM-200").last_connect_stamp = ZirDate::system();
    wxString errors;
    wxTEST_DIALOG(show_frame(), ExpectMessage(&errors));
    auto favourites = [&] {
        std::vector<std::string> captions;
        for (const std::string& caption : tool_captions())
            if (caption.rfind("Favorites/", 0) == 0)
                captions.push_back(caption.substr(10));
        return captions;
    };
    // Both types of the EK100 are favourites, told apart.
    const std::string first_every_kind = "EK100 \u2013 Dataloggers";
    const std::string older_every_kind = "EK100 \u2013 EK100 (first operating systems)";
    EXPECT_EQ(favourites(), (std::vector<std::string>{"CM-200", first_every_kind, older_every_kind}));

    ASSERT_TRUE(input.type(frame->get_search(), "ek1"));
    pump_until([&] { return favourites().size() == 2; });
    EXPECT_EQ(favourites(), (std::vector<std::string>{first_every_kind, older_every_kind}))
        << "the search filters the favourites too";
    save_screenshot(frame, "search-favourites-filtered");

    // Down goes into the list at the first match, which becomes the type.
    ASSERT_TRUE(input.key(frame->get_search(), WXK_DOWN));
    pump_until([&] { return frame->get_palette()->HasFocus() && current_model() == "EK100"; });
    EXPECT_TRUE(frame->get_palette()->HasFocus());
    EXPECT_EQ(current_model(), "EK100");
    // and Down again walks on through the matches.
    ASSERT_TRUE(input.key(frame->get_palette(), WXK_DOWN));
    auto selected = [&] {
        const Tool* tool = frame->get_palette()->get_current_tool();
        return tool != nullptr ? tool->get_caption().utf8_string() : std::string();
    };
    pump_until([&] { return selected() == older_every_kind; });
    EXPECT_EQ(selected(), older_every_kind);
    save_screenshot(frame, "search-down-into-the-list");

    // Enter in the field picks the match.
    frame->get_search()->SetFocus();
    frame->get_search()->SelectAll();
    ASSERT_TRUE(input.type(frame->get_search(), "cm-2"));
    pump_until([&] { return tool_captions().size() == 2; });
    ASSERT_TRUE(input.key(frame->get_search(), WXK_RETURN));
    pump_until([&] { return current_model() == "CM-200"; });
    EXPECT_EQ(current_model(), "CM-200");
    EXPECT_EQ(std::string(config->last_model.c_str()), "CM-200");
    save_screenshot(frame, "search-enter-picks-the-match");

    // Enter in the list with no port given moves on to the port field; it
    // starts no connection.
    frame->get_port_selector()->get_text()->ChangeValue("");
    frame->get_palette()->SetFocus();
    pump_until([&] { return frame->get_palette()->HasFocus(); });
    ASSERT_TRUE(input.key(frame->get_palette(), WXK_RETURN));
    pump_until([&] { return frame->get_port_selector()->get_text()->HasFocus(); });
    EXPECT_TRUE(frame->get_port_selector()->get_text()->HasFocus());
    // Nothing is to start: what Enter set going has run once the loop is at rest.
    quiet();
    EXPECT_EQ(frame->get_state(), MyFrame::state_idle);
    EXPECT_EQ(current_model(), "CM-200");
    save_screenshot(frame, "list-enter-without-a-port");

    // A chosen type the search hides leaves the right-hand side with it:
    // no pages, and Connect waits for a choice.
    frame->get_search()->SetFocus();
    frame->get_search()->SelectAll();
    ASSERT_TRUE(input.type(frame->get_search(), "jx2"));
    pump_until([&] { return current_model().empty(); });
    EXPECT_EQ(current_model(), "");
    EXPECT_EQ(frame->get_notebook()->GetPageCount(), 0u);
    EXPECT_FALSE(frame->get_connect_button()->IsEnabled());
    save_screenshot(frame, "search-hides-the-chosen-type");
    ASSERT_TRUE(input.key(frame->get_search(), WXK_RETURN));
    pump_until([&] { return current_model() == "JX250"; });
    EXPECT_EQ(current_model(), "JX250");
    EXPECT_TRUE(frame->get_connect_button()->IsEnabled());
    // One the search still lists stays chosen, and marked in the list.
    frame->get_search()->SetFocus();
    frame->get_search()->SetInsertionPointEnd();
    ASSERT_TRUE(input.type(frame->get_search(), "5"));
    pump_until([&] { return tool_captions().size() == 1; });
    EXPECT_EQ(current_model(), "JX250");
    EXPECT_EQ(frame->get_palette()->get_current_tool(), frame->get_current_type()->get_palette_tool().get_rep());
    EXPECT_EQ(frame->get_notebook()->GetPageCount(), 1u);
}

TEST_F(MainFrame, EveryModelOfTheLibraryShowsItsConnectionInstructions)
{
    open();
    std::vector<std::string> without_page;
    for (const auto& type : frame->get_catalogue()) {
        if (!type->is_included(config->customisation))
            continue;
        const std::string model = type->get_model_name().to_utf8().c_str();
        frame->switch_device_type(type->get_model_name());
        quiet();
        auto* page = find_page<PanelDescription>();
        auto* cell_page = find_page<Modems::description_panel>();
        auto* identify_page = find_page<Unknown::description_panel>();
        if (page == nullptr && cell_page == nullptr && identify_page == nullptr) {
            without_page.push_back(model + ": no description page");
            continue;
        }
        wxString text = page != nullptr        ? page->get_html()->ToText()
                        : cell_page != nullptr ? cell_page->get_instructions()->ToText()
                                               : identify_page->get_description()->ToText();
        text.Trim(false).Trim();
        if (text.empty() || text.Contains("connection instructions"))
            without_page.push_back(model + ": " + text.utf8_string());
        if (model == "SE100")
            save_screenshot(frame, "se100-instructions");
    }
    EXPECT_TRUE(without_page.empty()) << ::testing::PrintToString(without_page);
}

TEST_F(MainFrame, TheOlderLoggerAndThePhoneModemFixTheirBaudRates)
{
    open();
    choose("EK100");
    EXPECT_EQ(frame->get_baud_choice()->GetStringSelection(), "115200");

    // The KV36X: 9600 whatever was chosen, the choice still enabled.
    choose("KV36X");
    EXPECT_EQ(frame->get_baud_choice()->GetStringSelection(), "9600");
    EXPECT_TRUE(frame->get_baud_choice()->IsEnabled());
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"KV36X", "Send OS"}));
    save_screenshot(frame, "kv36x-chosen");

    // The YM430: 9600 with the choice disabled until another type enables it.
    frame->get_baud_choice()->SetStringSelection("38400");
    choose("YM430");
    EXPECT_EQ(frame->get_baud_choice()->GetStringSelection(), "9600");
    EXPECT_FALSE(frame->get_baud_choice()->IsEnabled());
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"YM430", "Send OS"}));
    save_screenshot(frame, "ym430-chosen");
    choose("EK100");
    EXPECT_TRUE(frame->get_baud_choice()->IsEnabled());
}

// At start the keys go to the search, where a new user begins, even once
// the last type's pages are in: Enter there picks the listed type and
// starts no connection, though the port is given and Connect is the
// default button.
TEST_F(MainFrame, AtStartTheSearchHasTheKeysAndEnterStartsNoConnection)
{
    config = make_config(journey_library);
    config->last_model = "SE100";
    config->model_record("SE100").com_port = "/dev/ttyS9";
    show_frame();
    ASSERT_TRUE(pump_until([&] { return current_model() == "SE100" && frame->get_notebook()->GetPageCount() != 0; }));
    quiet();
    EXPECT_EQ(focused_within(frame), frame->get_search())
        << "the focus is in " << (focused_within(frame) != nullptr ? focused_within(frame)->GetName().utf8_string() : "nothing");
    save_screenshot(frame, "start-focus-in-search");
    ASSERT_TRUE(input.key(frame->get_search(), WXK_RETURN));
    quiet();
    EXPECT_EQ(frame->get_state(), MyFrame::state_idle) << "Enter started a connection";
    EXPECT_EQ(frame->get_connect_button()->GetLabel(), frame_text(FrameText::connect));
    EXPECT_EQ(current_model(), "SE100");
}

// A favourite goes from its row's menu (the right button) or with Delete
// on its chosen row, and stays gone at the next start; a type chosen from
// its Favorites row stays chosen in its own category. A model that an older
// file stores with a category since renamed is still a favourite.
TEST_F(MainFrame, AFavouriteGoesByItsMenuOrDeleteAndARenamedCategoryStillListsIt)
{
    config = make_config(journey_library);
    for (const char* model : {"EK100", "CM-200", "KV830"})
        config->model_record(model).last_connect_stamp = ZirDate::system();
    config->model_record("KV830").last_connect_category = "Datalogger (Other)";
    // The Favorites open, CM-200 the last type: its Favorites row chosen.
    config->palette_config = "{\"categories\": [{\"caption\": \"Favorites\",\"open\": true}]}";
    config->last_model = "CM-200";
    show_frame();
    auto favourites_category = [&]() -> Gui::ToolPalette::Category* {
        for (const auto& category : frame->get_palette()->get_categories())
            if (category->get_caption() == frame_text(FrameText::favourites))
                return category.get_rep();
        return nullptr;
    };
    auto favourites = [&] {
        std::vector<std::string> captions;
        if (Gui::ToolPalette::Category* category = favourites_category())
            for (const auto& tool : category->get_tools())
                captions.push_back(tool->get_caption().utf8_string());
        return captions;
    };
    auto favourite = [&](const std::string& caption) -> Tool* {
        if (Gui::ToolPalette::Category* category = favourites_category())
            for (const auto& tool : category->get_tools())
                if (tool->get_caption().utf8_string() == caption)
                    return tool.get_rep();
        return nullptr;
    };
    auto row_centre = [&](const wxRect& rect) {
        return frame->get_palette()->CalcScrolledPosition(rect.GetPosition()) + wxPoint(rect.width / 2, rect.height / 2);
    };
    EXPECT_EQ(favourites(), (std::vector<std::string>{"CM-200", "EK100", "KV830"}));
    ASSERT_NE(favourites_category(), nullptr);
    ASSERT_TRUE(pump_until([&] { return current_model() == "CM-200" && !favourite("CM-200")->get_rect().IsEmpty(); }));
    EXPECT_EQ(frame->get_palette()->get_current_tool(), favourite("CM-200"));
    save_screenshot(frame, "favourites-three");

    // The right button on a row: its menu, Remove from Favorites.
    PopupMenuDriver menus([](wxMenu&) { return int(MyFrame::id_remove_favourite); });
    ASSERT_TRUE(input.click(frame->get_palette(), row_centre(favourite("CM-200")->get_rect()), wxMOUSE_BTN_RIGHT));
    EXPECT_EQ(menus.shown(), 1);
    ASSERT_EQ(menus.items().size(), 1u);
    EXPECT_EQ(menus.items()[0].label, "Remove from Favorites");
    ASSERT_TRUE(pump_until([&] { return favourites().size() == 2; }));
    EXPECT_EQ(favourites(), (std::vector<std::string>{"EK100", "KV830"}));
    EXPECT_EQ(config->model_record("CM-200").last_connect_stamp.get_count(), 0);
    EXPECT_EQ(current_model(), "CM-200");
    EXPECT_EQ(frame->get_palette()->get_current_tool(), frame->get_current_type()->get_palette_tool().get_rep())
        << "chosen in its own category";
    // A row of another category has no such menu: the CM-200's own, now
    // chosen and scrolled into view.
    quiet();
    Tool* own_row = frame->get_current_type()->get_palette_tool().get_rep();
    ASSERT_TRUE(pump_until([&] { return !own_row->get_rect().IsEmpty(); }));
    ASSERT_TRUE(input.click(frame->get_palette(), row_centre(own_row->get_rect()), wxMOUSE_BTN_RIGHT));
    quiet();
    EXPECT_EQ(menus.shown(), 1);
    save_screenshot(frame, "favourites-one-removed");

    // Chosen from its Favorites row, then Delete: chosen in its category.
    frame->get_palette()->Scroll(0, 0);
    quiet();
    ASSERT_TRUE(input.click(frame->get_palette(), row_centre(favourite("EK100")->get_rect())));
    ASSERT_TRUE(pump_until([&] { return current_model() == "EK100"; }));
    ASSERT_TRUE(Tev::Testing::focus(frame->get_palette()));
    ASSERT_TRUE(input.key(frame->get_palette(), WXK_DELETE));
    ASSERT_TRUE(pump_until([&] { return favourites().size() == 1; }));
    EXPECT_EQ(favourites(), (std::vector<std::string>{"KV830"}));
    EXPECT_EQ(current_model(), "EK100");
    EXPECT_EQ(frame->get_palette()->get_current_tool(), frame->get_current_type()->get_palette_tool().get_rep());
    save_screenshot(frame, "favourites-deleted");

    destroy_frame();
    show_frame();
    EXPECT_EQ(favourites(), (std::vector<std::string>{"KV830"})) << "the next start";
}
