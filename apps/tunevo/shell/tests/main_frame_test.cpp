// Journeys through Tunevo's main frame on real windows: the fixture device
// library, the stand-in server engine, a configuration in a temporary
// working directory. Screenshots of each state go to <build>/screenshots.
#include "apps/tunevo/devices/panel_description.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "apps/tunevo/shell/frame_strings.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/registrations.h"
#include "gui/app_base.h"
#include "gui/controls.h"
#include "gui/dialogs/about_box.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/html_window.h"
#include "gui/labels.h"
#include "gui/spin_ctrl.h"
#include "gui/tool_palette.h"
#include "gui/wx_string.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/srchctrl.h>
#include <wx/testing.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;
using Tev::Gui::ToolPalette::Tool;

namespace {

const std::string fixture_library = TEV_SOURCE_DIR "/standins/device_library/en/v2";

// The program's own library: the fixture's descriptions without the files
// that fail to read.
const std::string program_library = TEV_BINARY_DIR "/apps/tunevo/library/en/v2";

// Acts on the first modal dialog of type T that runs its own loop, from a
// timer inside that loop; the action ends the dialog.
template <typename T>
class ModalWatcher : public wxTimer {
public:
    explicit ModalWatcher(std::function<void(T&)> act) : act(std::move(act)) { Start(50); }
    void Notify() override
    {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<T*>(w);
            if (dialog == nullptr || !dialog->IsModal())
                continue;
            Stop();
            seen = true;
            act(*dialog);
            return;
        }
    }
    bool seen = false;

private:
    std::function<void(T&)> act;
};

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

class MainFrame : public ::testing::Test {
protected:
    MainFrame()
    {
        // The registry store of the test's own (the user's language, the
        // languages folder).
        std::filesystem::create_directories(work.path() / "registry");
        setenv("TEV_REGISTRY_DIR", (work.str() + "/registry").c_str(), 1);
        services = std::make_unique<Gui::ProgramServices>(
            Gui::ProgramServices::Settings{"TunevoShellTests::MessageWindow", false}, Gui::ProgramServices::Hooks{});
    }
    ~MainFrame() override
    {
        if (frame != nullptr)
            frame->Destroy();
        pump_for(std::chrono::milliseconds(50));
        config.clear();
        services.reset();
        unsetenv("TEV_REGISTRY_DIR");
    }

    SharedPtr<AppConfig> make_config(const std::string& library)
    {
        SharedPtr<AppConfig> made(new AppConfig(StrAsc((work.str() + "/").c_str())));
        made->library_dir = StrAsc(library.c_str());
        return made;
    }

    MyFrame* open(const std::string& library = program_library)
    {
        config = make_config(library);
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
        frame->Show();
        frame->Centre();
        pump_for(std::chrono::milliseconds(100));
        return frame;
    }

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
        if (!tool->get_category()->is_open()) {
            wxRect header = tool->get_category()->get_header_rect();
            if (!input.click(palette, header.GetPosition() + wxPoint(header.width / 2, header.height / 2)))
                return false;
        }
        pump_for(std::chrono::milliseconds(50));
        wxRect row = tool->get_rect();
        return !row.IsEmpty() && input.click(palette, row.GetPosition() + wxPoint(row.width / 2, row.height / 2));
    }

    std::string current_model() const
    {
        return frame->get_current_type() ? frame->get_current_type()->get_model_name().to_utf8().c_str() : "";
    }

    std::vector<std::string> baud_rates() const
    {
        std::vector<std::string> rates;
        for (unsigned i = 0; i < frame->get_baud_choice()->GetCount(); ++i)
            rates.push_back(frame->get_baud_choice()->GetString(i).utf8_string());
        return rates;
    }

    TempDir work;
    std::unique_ptr<Gui::ProgramServices> services;
    DeviceCatalogue catalogue;
    SharedPtr<AppConfig> config;
    MyFrame* frame = nullptr;
    int destroyed = 0;
    UserInput input;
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
    // excluded model and the Pelgram logger (its type is not built yet) are
    // not offered. The older KV2700 description, which no type claims, is
    // listed as a type of its own under its model name.
    EXPECT_EQ(tool_captions(), (std::vector<std::string>{
                                   "BZ410 Series/BZ410 Series", "Dataloggers/KV2700", "Dataloggers/KV6700",
                                   "Dataloggers/SE100", "JX263/JX263", "KV2700/KV2700", "LF330/LF330", "LS300/LS300",
                                   "QS743/QS740/QS718/QS743/QS740/QS718", "UB760/UB760",
                                   "YV520 Series/YV520 Series"}));
    for (const auto& category : frame->get_palette()->get_categories())
        EXPECT_FALSE(category->is_open()) << category->get_caption();
    EXPECT_EQ(frame->get_notebook()->GetPageCount(), 0u) << "the last model, Unknown, is not in the library";
    save_screenshot(frame, "first-start");

    // Choosing a type shows its description page and remembers it.
    ASSERT_TRUE(click_tool("KV2700"));
    pump_until([&] { return frame->get_notebook()->GetPageCount() == 1; });
    EXPECT_EQ(current_model(), "KV2700");
    EXPECT_EQ(frame->get_notebook()->GetPageText(0), "KV2700");
    auto* page = dynamic_cast<PanelDescription*>(frame->get_notebook()->GetPage(0));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->get_html()->ToText().Contains("Connect the KV2700"));
    save_screenshot(frame, "kv2700-chosen");

    close_frame();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(std::string(config->last_model.c_str()), "KV2700");
    EXPECT_NE(config->palette_config.length(), 0u);
    config.clear();   // writes the file
    EXPECT_TRUE(std::filesystem::exists(work.path() / "sys/inifiles/Tunevo.xml") ||
                std::filesystem::exists(work.str() + "/sys\\inifiles\\Tunevo.xml"));

    // The next start shows the last model's page and the palette as it was.
    open();
    pump_until([&] { return frame->get_notebook()->GetPageCount() == 1; });
    EXPECT_EQ(current_model(), "KV2700");
    EXPECT_EQ(frame->get_palette()->get_selected(), frame->get_current_type()->get_palette_tool().get_rep());
    save_screenshot(frame, "second-start");
}

TEST_F(MainFrame, SearchingChoosingAndTheConnectionControls)
{
    open();

    ASSERT_TRUE(input.type(frame->get_search(), "kv"));
    pump_until([&] { return tool_captions().size() == 3; });
    EXPECT_EQ(tool_captions(), (std::vector<std::string>{"Dataloggers/KV2700", "Dataloggers/KV6700", "KV2700/KV2700"}));
    save_screenshot(frame, "search-kv");

    // A network type: its rate from the description, the IP toggle offered.
    ASSERT_TRUE(click_tool("KV2700"));
    pump_until([&] { return current_model() == "KV2700"; });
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
    save_screenshot(frame, "kv2700-ip");

    // The values typed are stored for the model.
    frame->get_port_text()->ChangeValue("192.168.4.20:6785");
    frame->get_tcp_password_field()->ChangeValue("secret");
    frame->save_connection_settings();
    EXPECT_TRUE(config->get_use_tcp("KV2700"));
    EXPECT_EQ(std::string(config->get_ip_address("KV2700").c_str()), "192.168.4.20:6785");
    EXPECT_EQ(std::string(config->get_tcp_password("KV2700").c_str()), "secret");
    EXPECT_EQ(config->get_pelgram_address("KV2700"), 0u) << "the address box is not checked";

    ASSERT_TRUE(input.click(frame->get_direct_button(), wxPoint(10, 10)));
    pump_until([&] { return !frame->get_tcp_password_field()->IsShown(); });
    EXPECT_EQ(frame->get_port_label()->get_label()->GetLabel(), "Communication Port");
    EXPECT_TRUE(frame->get_baud_choice()->IsShown());

    // The cancel button empties the search; a type without network
    // configuration forces Direct.
    frame->get_search()->Clear();
    pump_until([&] { return tool_captions().size() > 3; });
    ASSERT_TRUE(click_tool("LS300"));
    pump_until([&] { return current_model() == "LS300"; });
    EXPECT_FALSE(frame->get_ip_button()->IsEnabled());
    EXPECT_TRUE(frame->get_direct_button()->GetValue());
    EXPECT_EQ(baud_rates(), (std::vector<std::string>{"1200", "2400", "4800", "9600", "19200", "38400", "57600",
                                                      "115200"}));
    EXPECT_EQ(frame->get_baud_choice()->GetStringSelection(), "115200");
    EXPECT_EQ(std::string(config->last_model.c_str()), "LS300");
    save_screenshot(frame, "ls300");
}

TEST_F(MainFrame, MenusAndKeysWhileIdle)
{
    open();
    pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(frame->GetMenuBar()->GetMenuCount(), 4u) << "one language: no Language menu";

    // Tunevo's own Pelgram address, through the number dialog.
    ModalWatcher<Gui::IntEntryDialog> number([](Gui::IntEntryDialog& dialog) {
            dialog.get_spin()->set_value(77);
            wxCommandEvent ok(wxEVT_BUTTON, dialog.get_ok()->GetId());
            ok.SetEventObject(dialog.get_ok());
            dialog.get_ok()->GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(config->own_pelgram_address, 4089u);
    frame->ProcessCommand(MyFrame::id_own_address);
    EXPECT_TRUE(number.seen);
    EXPECT_EQ(config->own_pelgram_address, 77u);

    // Categories off: one "Devices" group.
    frame->ProcessCommand(MyFrame::id_show_categories);
    pump_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(config->view_categories);
    ASSERT_EQ(frame->get_palette()->get_categories().size(), 1u);
    EXPECT_EQ(frame->get_palette()->get_categories()[0]->get_caption(), "Devices");
    save_screenshot(frame, "no-categories");
    frame->ProcessCommand(MyFrame::id_store_logs);
    EXPECT_TRUE(config->store_logs);

    // F5 and Ctrl+Tab without pages do nothing.
    frame->ProcessCommand(MyFrame::id_refresh_pages);
    frame->ProcessCommand(MyFrame::id_next_page);
    EXPECT_EQ(frame->get_notebook()->GetPageCount(), 0u);

    // About names the engine's server as its further line.
    wxString further;
    ModalWatcher<Gui::AboutBox> about([&](Gui::AboutBox& box) {
        if (box.get_further_label() != nullptr)
            further = box.get_further_label()->GetLabel();
        pump_for(std::chrono::milliseconds(100));
        save_screenshot(&box, "about");
        box.EndModal(wxID_OK);
    });
    frame->ProcessCommand(MyFrame::id_about);
    EXPECT_FALSE(further.empty());
}
