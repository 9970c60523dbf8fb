// Drives the real popup menus a window shows while it lives: each popup
// is seen opening (the toolkit's menu-open event, through an event filter,
// so whichever window pops it up), its items are recorded, and once it is
// on the screen the chooser is called with it. The item it answers is
// activated as GTK activates the item a user clicks or presses Return on:
// the menu closes and the toolkit sends the item's command to the window
// that popped it up, inside its popup call. wxID_NONE, or an item the
// menu lacks or shows disabled (a failure), closes the menu as Escape
// does.
#pragma once

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

namespace Tev::Testing {

class PopupMenuDriver : public wxEventFilter {
public:
    // The command to choose from the shown menu (wxID_NONE: dismiss it).
    using Chooser = std::function<int(wxMenu& menu)>;
    struct Item {
        int id = wxID_NONE;
        std::string label;   // the text shown, mnemonics taken out ("-" for a separator)
        bool enabled = true;
        bool separator = false;
    };

    explicit PopupMenuDriver(Chooser chooser);
    ~PopupMenuDriver() override;
    PopupMenuDriver(const PopupMenuDriver&) = delete;
    PopupMenuDriver& operator=(const PopupMenuDriver&) = delete;

    void set_chooser(Chooser given) { chooser = std::move(given); }
    // The popups shown so far, and the items of the last.
    int shown() const { return count; }
    const std::vector<Item>& items() const { return last_items; }

    int FilterEvent(wxEvent& event) override;

private:
    class Step : public wxTimer {
    public:
        explicit Step(PopupMenuDriver& driver) : driver(driver) {}
        void Notify() override { driver.choose(); }

    private:
        PopupMenuDriver& driver;
    };

    void choose();

    Chooser chooser;
    Step step{*this};
    wxMenu* open = nullptr;   // the popup shown and not yet chosen from
    bool choosing = false;
    int count = 0;
    std::vector<Item> last_items;
};

} // namespace Tev::Testing
