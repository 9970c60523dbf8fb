// Opens the menus of a frame's menu bar as a user does: a click on the
// menu's title, which GTK answers by showing the menu. The frame then gets
// the menu-open event and, on it, the update-UI event of every item: GTK
// updates a menu's items only when the menu opens, so a handler that fails
// on some state fails only then. A click beside the frame closes it.
#pragma once

#include <wx/frame.h>
#include <wx/menu.h>

#include <functional>
#include <string>
#include <vector>

namespace Tev::Testing {

class MenuOpener {
public:
    explicit MenuOpener(wxFrame* frame);
    ~MenuOpener();
    MenuOpener(const MenuOpener&) = delete;
    MenuOpener& operator=(const MenuOpener&) = delete;

    // Clicks the title of the menu at the index; true once the frame has
    // handled the menu's open event, and with it the updates of its items.
    bool open(std::size_t index);
    // Clicks beside the frame (Escape when it covers the screen); true once
    // the frame has heard the open menu close.
    bool close();

    // Opens each menu in turn, calls while_open with its index while it is
    // shown, and closes it. The titles (mnemonics taken out) of the menus
    // that opened, in order; a menu the bar shows disabled is not clicked.
    std::vector<std::string> open_each(const std::function<void(std::size_t index)>& while_open = {});

private:
    bool click_title(std::size_t index);
    void on_open(wxMenuEvent& event);
    void on_close(wxMenuEvent& event);

    wxFrame* frame;
    wxMenu* opened = nullptr;   // the menu last heard opening
    wxMenu* closed = nullptr;   // the menu last heard closing
};

} // namespace Tev::Testing
