// The planner's window from the keyboard alone, as a user without a mouse
// meets it: F10 and Escape on the menus, the palette's search by the names
// its tools show, Enter placing the chosen type, Enter and the menu key on
// a selected station, and Save As taking the first Enter after a typed path.
#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/canvas/station_shapes.h"
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/panels/my_tool_palette.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "gui/tool_palette.h"
#include "rezevud/framework/device_creator.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/gui/popup_menu_driver.h"
#include "testsupport/gui/window_manager.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/srchctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Tev::Testing::save_screenshot;

class KeyboardJourney : public Plotwise::Testing::FrameJourney {
protected:
    KeyboardJourney() : FrameJourney("PlotwiseKeyboardJourneys::MessageWindow") {}

    // A key pressed and released through the X server, for keys whose
    // release a menu takes.
    static void press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator keyboard;
        keyboard.KeyDown(key, modifiers);
        keyboard.KeyUp(key, modifiers);
    }

    Tev::Testing::UserInput input;
};

// F10 opens the File menu and Escape closes it again, wherever the focus
// is; Escape on the window (no menu open) still picks the hand tool.
TEST_F(KeyboardJourney, F10ThenEscapeClosesTheMenu)
{
    open_roomy_frame();
    wxMenu* opened = nullptr;
    wxMenu* closed = nullptr;
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        opened = event.GetMenu();
        event.Skip();
    });
    frame->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
        closed = event.GetMenu();
        event.Skip();
    });
    wxMenuBar* bar = frame->GetMenuBar();
    wxMenu* file = bar->GetMenu(std::size_t(bar->FindMenu("File")));
    struct Focus {
        const char* name;
        wxWindow* window;
    };
    const Focus places[] = {
        {"canvas", frame->get_canvas()},
        {"palette search", frame->get_palette_pane()->get_search()},
        {"palette", frame->get_palette()},
    };
    for (const Focus& place : places) {
        SCOPED_TRACE(place.name);
        ASSERT_TRUE(Tev::Testing::focus(place.window));
        opened = closed = nullptr;
        press(WXK_F10);
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return opened == file; })) << "F10 opened no File menu";
        settle();
        save_screenshot(frame, std::string("f10-") + place.name);
        press(WXK_ESCAPE);
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return closed == file; }, std::chrono::seconds(5)))
            << "Escape left the File menu open";
        if (closed != file) {
            Tev::Testing::MenuOpener menus(frame);
            menus.close();
        }
        settle();
        save_screenshot(frame, std::string("f10-escape-") + place.name);
    }

    wxCommandEvent link(wxEVT_MENU, ID_LINK_TOOL);
    frame->ProcessWindowEvent(link);
    ASSERT_TRUE(Tev::Testing::focus(frame->get_canvas()));
    ASSERT_TRUE(input.key(frame->get_canvas(), WXK_ESCAPE));
    EXPECT_EQ(frame->get_canvas()->get_tool(), ID_HAND_TOOL);
    Tev::Testing::MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}));
}

// The palette's search finds a type by the name its tool shows, in either
// letter case, as well as by its description; the arrows choose it and
// Enter places it in the middle of the view, where the new station takes
// the arrows, Enter (its properties) and the menu key or Shift+F10 (its
// menu). Enter on the canvas places the chosen type under the pointer.
TEST_F(KeyboardJourney, ThePaletteFindsATypeByItsNameAndTheKeysPlaceAndOpenIt)
{
    open_roomy_frame();
    MyCanvas* canvas = frame->get_canvas();
    Tev::Gui::ToolPalette::Palette* palette = frame->get_palette();
    wxSearchCtrl* search = frame->get_palette_pane()->get_search();
    auto captions = [&] {
        std::vector<std::string> out;
        for (const auto& category : palette->get_categories())
            for (const auto& tool : category->get_tools())
                out.push_back(tool->get_caption().utf8_string());
        return out;
    };
    auto has = [](const std::vector<std::string>& list, const char* caption) {
        return std::find(list.begin(), list.end(), caption) != list.end();
    };
    struct SearchCase {
        const char* typed;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    const SearchCase searches[] = {
        {"KV640-CELL", {"KV640-CELL Series"}, {"KV640", "KV650-CELL Series"}},
        {"kv640-", {"KV640-JX271", "KV640-WIFI", "KV640-CELL Series"}, {"KV640", "KV650-WIFI"}},
        {"cell modem", {"KV640-CELL Series", "KV650-CELL Series"}, {"KV640"}},
    };
    for (const SearchCase& c : searches) {
        SCOPED_TRACE(c.typed);
        search->ChangeValue(wxString());
        ASSERT_TRUE(input.type(search, c.typed));
        settle();
        const std::vector<std::string> shown = captions();
        for (const char* caption : c.shown)
            EXPECT_TRUE(has(shown, caption)) << caption << " is not offered";
        for (const char* caption : c.hidden)
            EXPECT_FALSE(has(shown, caption)) << caption << " is offered";
        save_screenshot(frame, std::string("search-") + c.typed);
    }

    // "KV640-CELL": Down into the tools, Down chooses the one tool, Enter
    // places it.
    search->ChangeValue(wxString());
    ASSERT_TRUE(input.type(search, "KV640-CELL"));
    settle();
    ASSERT_EQ(captions(), (std::vector<std::string>{"KV640-CELL Series"}));
    ASSERT_TRUE(input.key(search, WXK_DOWN));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return wxWindow::FindFocus() == palette; }));
    ASSERT_TRUE(input.key(palette, WXK_DOWN));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return palette->get_current_tool() != nullptr; }));
    const int tool = int(Tev::Rezevud::DeviceCreator::tool_of_type(118));
    EXPECT_EQ(canvas->get_tool(), tool);
    wxString asked;
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> new_station([&](Plotwise::DlgProperties* dialog) {
        asked = dialog->GetTitle();
        save_screenshot(dialog, "new-station-properties");
        dialog->EndModal(wxID_OK);
    });
    // Off the canvas: the middle of the view.
    wxUIActionSimulator mouse;
    mouse.MouseMove(frame->GetScreenRect().GetBottomRight() + wxPoint(30, 30));
    ASSERT_TRUE(Tev::Testing::focus(palette));
    ASSERT_TRUE(input.key(palette, WXK_RETURN));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->get_model()->get_stations().size() == 1; }))
        << "Enter placed nothing";
    settle();
    const Tev::Rezevud::Station& placed = *frame->get_model()->get_stations().front();
    EXPECT_STREQ(placed.get_name().c_str(), "KV640-CELL Series_1");
    // A type that asks its properties on creation asks them as after a click.
    new_station.Stop();
    EXPECT_EQ(new_station.saw_dialog(), placed.edit_on_create());
    if (placed.edit_on_create()) {
        EXPECT_EQ(asked, "New Station Properties");
    }
    const wxSize client = canvas->GetClientSize();
    const Shapes::Point middle = canvas->to_plan(wxPoint(client.x / 2, client.y / 2));
    EXPECT_NEAR(placed.get_x(), middle.x, 1e-9);
    EXPECT_NEAR(placed.get_y(), middle.y, 1e-9);
    EXPECT_EQ(canvas->get_tool(), ID_HAND_TOOL);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return wxWindow::FindFocus() == canvas; })) << "the canvas has no focus";
    auto* shape = dynamic_cast<MyStationShape*>(canvas->get_selected_shape().get());
    ASSERT_NE(shape, nullptr) << "the new station is not selected";
    save_screenshot(frame, "placed-by-enter");

    // The arrows move it, Enter opens its properties.
    ASSERT_TRUE(input.key(canvas, WXK_RIGHT));
    EXPECT_NEAR(placed.get_x(), middle.x + canvas->get_zoom(), 1e-9);
    wxString title;
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> properties([&](Plotwise::DlgProperties* dialog) {
        title = dialog->GetTitle();
        dialog->EndModal(wxID_CANCEL);
    });
    ASSERT_TRUE(Tev::Testing::focus(canvas));
    input.key(canvas, WXK_RETURN);
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return properties.saw_dialog(); })) << "Enter opened nothing";
    EXPECT_EQ(title, "Properties for Device: KV640-CELL Series_1");

    // The menu key and Shift+F10 open its menu, at the station.
    struct MenuKey {
        const char* name;
        int key;
        int modifiers;
    };
    for (const MenuKey& key : {MenuKey{"menu key", WXK_MENU, wxMOD_NONE}, MenuKey{"Shift+F10", WXK_F10, wxMOD_SHIFT}}) {
        SCOPED_TRACE(key.name);
        std::vector<std::string> items;
        wxPoint at_open;
        Tev::Testing::PopupMenuDriver menus([&](wxMenu& menu) {
            for (wxMenuItem* item : menu.GetMenuItems())
                items.push_back(item->GetItemLabelText().utf8_string());
            at_open = wxGetMousePosition();
            return wxID_NONE;
        });
        ASSERT_TRUE(Tev::Testing::focus(canvas));
        press(key.key, key.modifiers);
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return menus.shown() == 1 && !items.empty(); }))
            << "no menu opened";
        settle();
        EXPECT_TRUE(has(items, "Delete")) << "the station's menu";
        EXPECT_TRUE(has(items, "Edit Properties ..."));
    }

    // Enter on the canvas with a type chosen places it under the pointer.
    wxCommandEvent choose(wxEVT_MENU, tool);
    frame->ProcessWindowEvent(choose);
    const wxPoint pointer(client.x / 4, client.y / 4);
    ASSERT_TRUE(input.move(canvas, pointer));
    ASSERT_TRUE(Tev::Testing::focus(canvas));
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> second([](Plotwise::DlgProperties* dialog) {
        dialog->EndModal(wxID_OK);
    });
    input.key(canvas, WXK_RETURN);
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->get_model()->get_stations().size() == 2; }))
        << "Enter on the canvas placed nothing";
    settle();
    const Tev::Rezevud::Station& under = *frame->get_model()->get_stations().back();
    const Shapes::Point at = canvas->to_plan(pointer);
    EXPECT_NEAR(under.get_x(), at.x, 1e-9);
    EXPECT_NEAR(under.get_y(), at.y, 1e-9);
    save_screenshot(frame, "placed-under-the-pointer");
    Tev::Testing::MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}));
}

// Save As with the toolkit's file dialog, on a desktop: a full path typed
// into its name field and one Enter save the plan there, every time.
TEST_F(KeyboardJourney, SaveAsTakesTheFirstEnterAfterATypedPath)
{
    Tev::Testing::WindowManager manager;
    ASSERT_TRUE(manager.running()) << manager.error();
    real_file_dialog = true;
    open_roomy_frame();
    // Folders the chooser has not read yet, each with names its completion
    // offers while the path is typed.
    const std::string title = "Choose a New Model File";
    for (int attempt = 0; attempt < 6; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        const std::string folder_name = "plans-" + std::to_string(attempt);
        for (int n = 0; n < 300; ++n)
            dir.write(folder_name + "/site-" + std::to_string(1000 + n) + ".plw", "x");
        const fs::path target = dir / folder_name / ("site-" + std::to_string(attempt) + ".plw");
        // The dialog is the desktop's own window: it is driven through the
        // X server as a user would, from a timer while it runs.
        struct SaveDialogDriver : wxTimer {
            std::function<void()> steps;
            bool done = false;
            void Notify() override
            {
                if (done)
                    return;
                done = true;
                Stop();
                steps();
            }
        } driver;
        bool typed = false;
        bool swallowed = false;
        driver.steps = [&] {
            if (!Tev::Testing::pump_until(
                    [&] { return Tev::Testing::toolkit_window_shown(title); }))
                return;
            // The chooser reads its folder in the background, and takes the
            // keys once its window has the focus.
            Tev::Testing::pump_for(std::chrono::milliseconds(500));   // nothing to wait on: the desktop's own dialog
            wxUIActionSimulator keyboard;
            keyboard.Text(target.string().c_str());
            typed = true;
            Tev::Testing::save_screen_area(wxRect(wxGetDisplaySize()), "typed-" + std::to_string(attempt));
            keyboard.Char(WXK_RETURN);
            if (!Tev::Testing::pump_until(
                    [&] { return !Tev::Testing::toolkit_window_shown(title); },
                    std::chrono::seconds(5))) {
                swallowed = true;
                Tev::Testing::save_screen_area(wxRect(wxGetDisplaySize()), "after-enter-" + std::to_string(attempt));
                keyboard.Char(WXK_ESCAPE);
            }
        };
        driver.Start(50);
        wxCommandEvent save_as(wxEVT_MENU, wxID_SAVEAS);
        frame->ProcessWindowEvent(save_as);
        EXPECT_TRUE(typed) << "no file dialog came up";
        EXPECT_FALSE(swallowed) << "the first Enter was swallowed";
        EXPECT_TRUE(fs::exists(target)) << target;
        EXPECT_EQ(std::string(frame->get_file_name().c_str()), target.string());
    }
    Tev::Testing::MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}));
}

} // namespace
