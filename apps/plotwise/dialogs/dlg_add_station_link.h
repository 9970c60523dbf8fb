// The dialog that links two stations: a choice of each station, the
// candidate links between them best first (the best of each kind of link,
// all of them with "show all"),
// the details of the chosen one, and OK, which submits the link and asks
// the properties of what it joined.
#pragma once

#include "apps/plotwise/core/edit_tool_rules.h"
#include "apps/plotwise/dialogs/link_dialog_parts.h"
#include "foundation/shared_ptr.h"
#include "rezevud/model/model.h"

#include <wx/dialog.h>

class wxButton;
class wxHtmlWindow;

namespace Tev::Gui {
class MyCheckBox;
class MyChoice;
class MyListBox;
} // namespace Tev::Gui

class DlgAddStationLink : public wxDialog {
public:
    static constexpr int first_choice_id = 6000;
    static constexpr int second_choice_id = 6001;
    static constexpr int link_list_id = 6002;
    static constexpr int show_all_id = 6003;
    static constexpr int details_id = 6004;

    // Either station may be empty.
    DlgAddStationLink(wxWindow* parent, Plotwise::LinkDialogHost host, Tev::SharedPtr<Tev::Rezevud::Model> model,
                      Tev::SharedPtr<Tev::Rezevud::Station> first, Tev::SharedPtr<Tev::Rezevud::Station> second);

    Tev::Gui::MyChoice* get_first_choice() const { return first_choice; }
    Tev::Gui::MyChoice* get_second_choice() const { return second_choice; }
    Tev::Gui::MyListBox* get_link_list() const { return link_list; }
    Tev::Gui::MyCheckBox* get_show_all() const { return show_all; }
    wxButton* get_ok() const { return ok; }
    // The candidates the list shows, its entries in order.
    const Plotwise::Candidates& get_candidates() const { return candidates; }

private:
    void fill_link_list();
    void show_details();
    void on_station(wxCommandEvent& event);
    // Each station choice's own handler; both pass to on_station.
    void on_first_station(wxCommandEvent& event) { on_station(event); }
    void on_second_station(wxCommandEvent& event) { on_station(event); }
    void on_show_all_links(wxCommandEvent& event);
    void on_link_selected(wxCommandEvent& event);
    void on_ok(wxCommandEvent& event);

    Plotwise::LinkDialogHost host;
    Tev::SharedPtr<Tev::Rezevud::Model> model;
    Tev::SharedPtr<Tev::Rezevud::Station> first;
    Tev::SharedPtr<Tev::Rezevud::Station> second;
    Tev::Gui::MyChoice* first_choice = nullptr;
    Tev::Gui::MyChoice* second_choice = nullptr;
    Tev::Gui::MyListBox* link_list = nullptr;
    Tev::Gui::MyCheckBox* show_all = nullptr;
    wxButton* ok = nullptr;
    wxHtmlWindow* details = nullptr;
    Plotwise::Candidates candidates;
    Tev::SharedPtr<Tev::Rezevud::DeviceLink> chosen;
};
