#include "testsupport/gui/popup_menu_driver.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace Tev::Testing {

namespace {

// GTK's own steps for a chosen item and for Escape. The build has no GTK
// headers, so they are looked up in the GTK the toolkit has loaded.
using ActivateItem = void (*)(GtkWidget* shell, GtkWidget* item, int force_deactivate);
using CancelShell = void (*)(GtkWidget* shell);

ActivateItem activate_item()
{
    static auto found = reinterpret_cast<ActivateItem>(dlsym(RTLD_DEFAULT, "gtk_menu_shell_activate_item"));
    return found;
}

CancelShell cancel_shell()
{
    static auto found = reinterpret_cast<CancelShell>(dlsym(RTLD_DEFAULT, "gtk_menu_shell_cancel"));
    return found;
}

} // namespace

PopupMenuDriver::PopupMenuDriver(Chooser chooser) : chooser(std::move(chooser))
{
    wxEvtHandler::AddFilter(this);
}

PopupMenuDriver::~PopupMenuDriver()
{
    wxEvtHandler::RemoveFilter(this);
    step.Stop();
}

int PopupMenuDriver::FilterEvent(wxEvent& event)
{
    if (event.GetEventType() == wxEVT_MENU_CLOSE) {
        // A popup that closed before it was chosen from (its menu may be
        // gone by the time the step comes).
        if (static_cast<wxMenuEvent&>(event).GetMenu() == open && open != nullptr) {
            open = nullptr;
            step.Stop();
            if (!choosing)
                ADD_FAILURE() << "a popup menu closed before it was chosen from";
        }
        return Event_Skip;
    }
    if (event.GetEventType() != wxEVT_MENU_OPEN)
        return Event_Skip;
    auto& opened = static_cast<wxMenuEvent&>(event);
    // The event goes on from the menu to its window: one popup, one step.
    if (!opened.IsPopup() || opened.GetMenu() == nullptr || opened.GetMenu() == open)
        return Event_Skip;
    open = opened.GetMenu();
    ++count;
    last_items.clear();
    for (wxMenuItem* item : open->GetMenuItems()) {
        Item seen;
        seen.id = item->GetId();
        seen.separator = item->IsSeparator();
        seen.label = seen.separator ? "-" : item->GetItemLabelText().utf8_string();
        seen.enabled = item->IsEnabled();
        last_items.push_back(seen);
    }
    // The menu is being shown: it is chosen from once the popup's own loop
    // runs, as a user's choice comes.
    step.StartOnce(1);
    return Event_Skip;
}

void PopupMenuDriver::choose()
{
    wxMenu* menu = open;
    if (menu == nullptr)
        return;
    // The popup's call cannot return while this runs (its loop is further
    // up the stack), so the menu outlives the chooser, which may wait for
    // the program meanwhile.
    choosing = true;
    const int id = chooser ? chooser(*menu) : wxID_NONE;
    choosing = false;
    if (open != menu) {
        ADD_FAILURE() << "the popup menu closed while it was being chosen from";
        return;
    }
    open = nullptr;
    wxMenuItem* item = id == wxID_NONE ? nullptr : menu->FindChildItem(id);
    if (id != wxID_NONE && (item == nullptr || !item->IsEnabled())) {
        ADD_FAILURE() << "the menu offers no enabled item " << id;
        item = nullptr;
    }
    if (activate_item() == nullptr || cancel_shell() == nullptr) {
        ADD_FAILURE() << "GTK's menu calls are not found";
        return;
    }
    if (item != nullptr)
        activate_item()(menu->m_menu, item->GetMenuItem(), 1);
    else
        cancel_shell()(menu->m_menu);
}

} // namespace Tev::Testing
