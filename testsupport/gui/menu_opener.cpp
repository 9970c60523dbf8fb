#include "testsupport/gui/menu_opener.h"

#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>
#include <wx/utils.h>

#include <dlfcn.h>

#include <chrono>

namespace Tev::Testing {

namespace {

// Where a menu's title lies in the bar, in the bar's coordinates: the
// allocation GTK gave the title's item. The toolkit says nothing of it, and
// the build has no GTK headers, so the one call is looked up in the GTK the
// toolkit has loaded.
wxRect title_rect(wxMenu* menu)
{
    struct Allocation {
        int x, y, width, height;
    };
    using GetAllocation = void (*)(GtkWidget*, Allocation*);
    static auto get_allocation = reinterpret_cast<GetAllocation>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation"));
    if (get_allocation == nullptr || menu->m_owner == nullptr)
        return wxRect();
    Allocation item{};
    get_allocation(menu->m_owner, &item);
    return wxRect(item.x, item.y, item.width, item.height);
}

// Whether GTK has put the menu on the screen. A menu opened from the
// keyboard (F10) is told open as its title is selected, before it is mapped
// and holds the pointer: a click beside the frame before then closes
// nothing.
bool on_screen(wxMenu* menu)
{
    using GetMapped = int (*)(GtkWidget*);
    static auto get_mapped = reinterpret_cast<GetMapped>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
    return get_mapped == nullptr || menu->m_menu == nullptr || get_mapped(menu->m_menu) != 0;
}

} // namespace

MenuOpener::MenuOpener(wxFrame* frame) : frame(frame)
{
    frame->Bind(wxEVT_MENU_OPEN, &MenuOpener::on_open, this);
    frame->Bind(wxEVT_MENU_CLOSE, &MenuOpener::on_close, this);
}

MenuOpener::~MenuOpener()
{
    frame->Unbind(wxEVT_MENU_OPEN, &MenuOpener::on_open, this);
    frame->Unbind(wxEVT_MENU_CLOSE, &MenuOpener::on_close, this);
}

void MenuOpener::on_open(wxMenuEvent& event)
{
    opened = event.GetMenu();
    // The frame's own handler sends the items' updates.
    event.Skip();
}

void MenuOpener::on_close(wxMenuEvent& event)
{
    closed = event.GetMenu();
    event.Skip();
}

bool MenuOpener::click_title(std::size_t index)
{
    wxMenuBar* bar = frame->GetMenuBar();
    if (bar == nullptr || index >= bar->GetMenuCount())
        return false;
    const wxRect title = title_rect(bar->GetMenu(index));
    if (title.IsEmpty())
        return false;
    wxUIActionSimulator simulator;
    simulator.MouseMove(bar->GetScreenPosition() + title.GetPosition() + wxPoint(title.width / 2, title.height / 2));
    simulator.MouseClick();
    return true;
}

bool MenuOpener::open(std::size_t index)
{
    opened = nullptr;
    closed = nullptr;
    if (!click_title(index))
        return false;
    wxMenu* menu = frame->GetMenuBar()->GetMenu(index);
    if (!pump_until([&] { return opened == menu; }, std::chrono::seconds(10)))
        return false;
    // Drawn before anyone looks.
    pump_for(std::chrono::milliseconds(100));
    return true;
}

bool MenuOpener::close()
{
    wxMenu* menu = opened;
    if (menu == nullptr)
        return false;
    opened = nullptr;
    pump_until([menu] { return on_screen(menu); }, std::chrono::seconds(10));
    // A click beside the frame, as a user dismisses a menu: Escape may be
    // a key of the frame's own (its char hook sees it first).
    const wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
    const wxRect covered = frame->GetScreenRect();
    for (wxPoint corner : {screen.GetBottomRight(), screen.GetTopRight(), screen.GetBottomLeft(), screen.GetTopLeft()}) {
        if (covered.Contains(corner))
            continue;
        // A menu the keyboard opened may let the first click by while GTK
        // moves its grab from the keyboard to the pointer: a user clicks again.
        for (int click = 0; click < 3; ++click) {
            wxUIActionSimulator simulator;
            simulator.MouseMove(corner);
            simulator.MouseClick();
            if (pump_until([&] { return closed == menu; }, std::chrono::seconds(4)))
                return true;
        }
        break;
    }
    wxUIActionSimulator simulator;
    simulator.KeyDown(WXK_ESCAPE);
    simulator.KeyUp(WXK_ESCAPE);
    return pump_until([&] { return closed == menu; }, std::chrono::seconds(10));
}

std::vector<std::string> MenuOpener::open_each(const std::function<void(std::size_t index)>& while_open)
{
    std::vector<std::string> titles;
    wxMenuBar* bar = frame->GetMenuBar();
    if (bar == nullptr)
        return titles;
    for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) {
        if (!bar->IsEnabledTop(i))
            continue;
        const std::string title = bar->GetMenuLabelText(i).utf8_string();
        if (!open(i)) {
            // A program may take a menu away while it is being opened (a
            // list it shows emptied): only one still offered had to open.
            if (bar->IsEnabledTop(i))
                ADD_FAILURE() << "the menu " << title << " did not open";
            continue;
        }
        titles.push_back(title);
        if (while_open)
            while_open(i);
        EXPECT_TRUE(close()) << "the menu " << title << " did not close";
    }
    return titles;
}

} // namespace Tev::Testing
