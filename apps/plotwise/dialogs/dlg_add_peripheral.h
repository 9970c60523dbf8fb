// The dialog that adds a device to a station: the candidate links between
// the station's free ports and the new device's, best first (all of them
// with "show all"), the details of the chosen one, and OK, which submits the
// device with its link and asks the properties of what it joined.
#pragma once

#include "apps/plotwise/core/edit_tool_rules.h"
#include "apps/plotwise/dialogs/link_dialog_parts.h"
#include "foundation/shared_ptr.h"

#include <wx/dialog.h>

class wxButton;
class wxHtmlWindow;

namespace Tev::Gui {
class MyCheckBox;
class MyListBox;
} // namespace Tev::Gui

class DlgAddPeripheral : public wxDialog {
public:
    static constexpr int link_list_id = 6000;
    static constexpr int show_all_id = 6001;
    static constexpr int details_id = 6002;

    // The device is not yet in the station; an empty station or device
    // throws Tev::SharedPtrException.
    DlgAddPeripheral(wxWindow* parent, Plotwise::LinkDialogHost host, Tev::SharedPtr<Tev::Rezevud::Station> station,
                     Tev::SharedPtr<Tev::Rezevud::DeviceBase> device);

    Tev::Gui::MyListBox* get_link_list() const { return link_list; }
    Tev::Gui::MyCheckBox* get_show_all() const { return show_all; }
    wxButton* get_ok() const { return ok; }

private:
    void fill_link_list();
    void show_details();
    void on_show_all_links(wxCommandEvent& event);
    void on_link_selected(wxCommandEvent& event);
    void on_ok(wxCommandEvent& event);

    Plotwise::LinkDialogHost host;
    Tev::SharedPtr<Tev::Rezevud::Station> station;
    Tev::SharedPtr<Tev::Rezevud::DeviceBase> device;
    Tev::Gui::MyListBox* link_list = nullptr;
    Tev::Gui::MyCheckBox* show_all = nullptr;
    wxButton* ok = nullptr;
    wxHtmlWindow* details = nullptr;
    // Every candidate, and those the list shows (its entries in order).
    Plotwise::Candidates all_candidates;
    Plotwise::Candidates candidates;
    Tev::SharedPtr<Tev::Rezevud::DeviceLink> chosen;
};
