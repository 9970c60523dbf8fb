/*
 * Links two stations through one of the device links that can join them. The constructor, a
 * changed station, the show-all box and an OK that did not go through all lead to fill_link_list,
 * which recomputes candidates, rewrites the list and ends in show_details. That method turns the
 * selected row into chosen, the link that on_ok submits. A row is tied to its link by index alone,
 * so candidates and the list's entries must be changed together and stay in the same order.
 */
#include "apps/plotwise/dialogs/dlg_add_station_link.h"

#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/dialogs/link_dialog_parts.h"
#include "gui/controls.h"
#include "gui/html_window.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <stdexcept>

namespace {

// Kept as a name of its own because show_link_details takes the section as well as the text number
// within it.
const char* const link_section = "DlgAddStationLink";
const uint4 link_title_text = 1;
const uint4 link_to_text = 4;
const uint4 link_show_all_text = 5;
const uint4 link_properties_text = 6;
const uint4 link_details_text = 7;

wxString link_text(uint4 id) { return wxString::FromUTF8(Plotwise::section(link_section).get_string(id).c_str()); }
wxString common_text(uint4 id) { return wxString::FromUTF8(Plotwise::section("common").get_string(id).c_str()); }

} // namespace

DlgAddStationLink::DlgAddStationLink(wxWindow* parent, Plotwise::LinkDialogHost host_,
                                     Tev::SharedPtr<Tev::Rezevud::Model> model_,
                                     Tev::SharedPtr<Tev::Rezevud::Station> first_,
                                     Tev::SharedPtr<Tev::Rezevud::Station> second_)
    : wxDialog(parent, wxID_ANY, link_text(link_title_text), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      host(host_), model(std::move(model_)), first(std::move(first_)), second(std::move(second_))
{
    (void)*model;
    first_choice = new Tev::Gui::MyChoice(this, first_choice_id);
    auto* to = new wxStaticText(this, wxID_ANY, link_text(link_to_text));
    second_choice = new Tev::Gui::MyChoice(this, second_choice_id);
    link_list = new Tev::Gui::MyListBox(this, link_list_id);
    details = new Tev::Gui::MyHtmlWindow(this, details_id, wxDefaultPosition, wxDefaultSize,
                                         wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    ok = new wxButton(this, wxID_OK, common_text(1));
    auto* cancel = new wxButton(this, wxID_CANCEL, common_text(2));
    show_all = new Tev::Gui::MyCheckBox(this, show_all_id, link_text(link_show_all_text));
    ok->SetDefault();
    // Set before fill_link_list runs below, since that reads the box and not the configuration.
    show_all->SetValue(host.config.show_all_links);

    for (const auto& station : model->get_stations()) {
        const wxString name = wxString::FromUTF8(station->get_name().c_str());
        // The station's id travels with the name as the entry's data; on_station reads it back, so
        // two stations with the same name stay distinct.
        first_choice->add_choice(name, int(station->get_id()));
        second_choice->add_choice(name, int(station->get_id()));
    }
    // An empty station leaves its choice as it is, and the list then stays empty until on_station
    // supplies the missing end.
    if (first)
        first_choice->select_by_data(int(first->get_id()));
    if (second)
        second_choice->select_by_data(int(second->get_id()));

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* stations = new wxBoxSizer(wxHORIZONTAL);
    stations->Add(first_choice, 1, wxRIGHT, 10);
    stations->AddSpacer(5);
    stations->Add(to, 0, wxALIGN_CENTER_VERTICAL);
    stations->AddSpacer(5);
    stations->Add(second_choice, 1, wxLEFT, 10);
    top->Add(stations, 0, wxEXPAND | wxALL, 10);
    wxSize list_size = link_list->GetBestSize();
    list_size.x = std::max(list_size.x, 300);
    link_list->SetMinSize(list_size);
    top->Add(link_list, 3, wxEXPAND | wxLEFT | wxRIGHT, 10);
    details->SetMinSize(wxSize(300, 100));
    top->Add(details, 2, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok);
    buttons->AddSpacer(10);
    buttons->Add(cancel);
    buttons->AddSpacer(10);
    buttons->Add(show_all, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(buttons, 0, wxALL, 10);
    SetSizerAndFit(top);
    link_list->SetFocus();
    fill_link_list();

    // Bound after the controls are filled, so an event sent while filling them finds no handler
    // here.
    Bind(wxEVT_CHOICE, &DlgAddStationLink::on_first_station, this, first_choice_id);
    Bind(wxEVT_CHOICE, &DlgAddStationLink::on_second_station, this, second_choice_id);
    Bind(wxEVT_BUTTON, &DlgAddStationLink::on_ok, this, wxID_OK);
    Bind(wxEVT_CHECKBOX, &DlgAddStationLink::on_show_all_links, this, show_all_id);
    Bind(wxEVT_LISTBOX, &DlgAddStationLink::on_link_selected, this, link_list_id);
}

void DlgAddStationLink::fill_link_list()
{
    // Dropped first, because show_details sets it again only when a row is selected. With no
    // candidates it stays empty, and on_ok has nothing to submit.
    chosen = Tev::SharedPtr<Tev::Rezevud::DeviceLink>();
    link_list->Clear();
    details->SetPage(wxString());
    // Stations may have left the plan behind the dialog's back (an undo):
    // those offer nothing.
    auto in_plan = [this](const Tev::SharedPtr<Tev::Rezevud::Station>& station) {
        // Compares the object as well as the id: a different station now found under the same id
        // does not count as the one held here.
        return station && model->find_station_or_null(station->get_id()) == station.get();
    };
    // With either end missing or gone from the plan, an empty set goes through the same call, so
    // the code below needs no separate case.
    candidates = Plotwise::listed_candidates(in_plan(first) && in_plan(second)
                                                 ? Plotwise::station_link_candidates(*model, first.get(), second.get())
                                                 : Plotwise::Candidates(),
                                             show_all->GetValue());
    for (const auto& candidate : candidates)
        link_list->Append(wxString::FromUTF8(Plotwise::station_link_entry_text(*candidate).c_str()));
    // A long entry widens the dialog rather than being cut.
    if (!candidates.empty()) {
        // The list's minimum follows its longest entry but not below 300. If the sizer then needs
        // 460 and the dialog is 400 wide, it grows to 460; if the dialog is already 500 wide, its
        // size is left alone. The height is the larger of the needed and the present one, so a
        // dialog the user enlarged does not shrink.
        wxSize list_size = link_list->GetBestSize();
        list_size.x = std::max(list_size.x, 300);
        link_list->SetMinSize(list_size);
        const wxSize fitted = GetSizer()->ComputeFittingWindowSize(this);
        if (fitted.x > GetSize().x)
            SetSize(wxSize(fitted.x, std::max(fitted.y, GetSize().y)));
        link_list->SetSelection(0);
    }
    // Called directly, so the row selected above becomes chosen without relying on a selection
    // event.
    show_details();
    ok->Enable(!candidates.empty());
}

void DlgAddStationLink::show_details()
{
    // The row is checked against candidates before it is used as an index: with three candidates,
    // rows 0 to 2 pass. Otherwise chosen and the details page are left as they were.
    const int selected = link_list->GetSelection();
    if (selected == wxNOT_FOUND || std::size_t(selected) >= candidates.size())
        return;
    chosen = candidates[std::size_t(selected)];
    Plotwise::show_link_details(details, *chosen, link_section, link_details_text);
}

void DlgAddStationLink::on_station(wxCommandEvent& event)
{
    // Both choices share this handler; the event's id decides which control is read and, further
    // down, which of first and second is replaced.
    auto* choice = event.GetId() == first_choice_id ? first_choice : second_choice;
    Tev::Rezevud::Station* found = model->find_station_or_null(uint4(choice->get_selected_data()));
    if (found == nullptr)
        return;
    // The lookup gives a raw pointer, so the model's stations are searched for the shared pointer
    // to the same object, which the dialog can then hold.
    Tev::SharedPtr<Tev::Rezevud::Station> station;
    for (const auto& candidate : model->get_stations())
        if (candidate.get() == found)
            station = candidate;
    (event.GetId() == first_choice_id ? first : second) = station;
    fill_link_list();
}

void DlgAddStationLink::on_show_all_links(wxCommandEvent&)
{
    host.config.show_all_links = show_all->GetValue();
    host.config.changed = true;
    fill_link_list();
}

void DlgAddStationLink::on_link_selected(wxCommandEvent&) { show_details(); }

void DlgAddStationLink::on_ok(wxCommandEvent&)
{
    // OK is disabled while there are no candidates; this covers a click that still arrives with no
    // link chosen.
    if (!chosen)
        return;
    // A copy of its own, because fill_link_list clears chosen. The two callbacks capture it by
    // value too, so the link lives as long as they do.
    const auto link = chosen;
    Plotwise::LinkProperties asked;
    asked.ask = link->count_owners_to_edit() > 0;
    asked.owners = [link] { return Plotwise::station_link_owners(*link); };
    asked.opened = [link] { return Plotwise::new_link_owners(*link); };
    auto outcome = Plotwise::submit_link_step(host, this, new Command::AddStationLink(model, link), asked,
                                              link_text(link_properties_text));
    // Any other outcome keeps the dialog open and rebuilds the list, so the next attempt starts
    // from the plan as it now stands.
    if (outcome == Plotwise::LinkOkOutcome::done)
        EndModal(wxID_OK);
    else
        fill_link_list();
}
