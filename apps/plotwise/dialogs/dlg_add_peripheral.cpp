/*
 * Offers the links by which a new device can join a station and submits the chosen one together
 * with the device. The constructor computes all candidates once; fill_link_list narrows them by
 * the check box, and show_details turns the selected row into chosen, which on_ok submits. The
 * rows of the list and the entries of candidates must keep the same order, since the row number is
 * the index.
 */
#include "apps/plotwise/dialogs/dlg_add_peripheral.h"

#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "gui/controls.h"
#include "gui/html_window.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

const char* const peripheral_section = "DlgAddPeripheral";

wxString peripheral_text(uint4 id)
{
    return wxString::FromUTF8(Plotwise::section(peripheral_section).get_string(id).c_str());
}

} // namespace

DlgAddPeripheral::DlgAddPeripheral(wxWindow* parent, Plotwise::LinkDialogHost host_,
                                   Tev::SharedPtr<Tev::Rezevud::Station> station_,
                                   Tev::SharedPtr<Tev::Rezevud::DeviceBase> device_)
    : wxDialog(parent, wxID_ANY, peripheral_text(1), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      host(host_), station(std::move(station_)), device(std::move(device_))
{
    // Dereferences both pointers before any control exists, so an empty station or device throws
    // here.
    all_candidates = Plotwise::peripheral_candidates(*station, *device);
    auto* prompt = new wxStaticText(
        this, wxID_ANY,
        wxString::FromUTF8(Plotwise::section(peripheral_section)
                               .format(6, {device->get_name().c_str(), station->get_name().c_str()})
                               .c_str()));
    link_list = new Tev::Gui::MyListBox(this, link_list_id);
    details = new Tev::Gui::MyHtmlWindow(this, details_id, wxDefaultPosition, wxDefaultSize,
                                         wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    ok = new wxButton(this, wxID_OK, peripheral_text(2));
    auto* cancel = new wxButton(this, wxID_CANCEL, peripheral_text(3));
    show_all = new Tev::Gui::MyCheckBox(this, show_all_id, peripheral_text(4));
    ok->SetDefault();
    // Set before the list is filled, as fill_link_list reads the box to decide what to show. It
    // also enables or disables OK and fills the details, so all of these controls must exist by
    // then.
    show_all->SetValue(host.config.show_all_links);
    fill_link_list();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(prompt, 0, wxALL, 10);
    // Taken after filling, so that the minimum size allows for the entries. Spare height is later
    // shared 3 to 2 between list and details.
    link_list->SetMinSize(link_list->GetBestSize());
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

    Bind(wxEVT_BUTTON, &DlgAddPeripheral::on_ok, this, wxID_OK);
    Bind(wxEVT_CHECKBOX, &DlgAddPeripheral::on_show_all_links, this, show_all_id);
    Bind(wxEVT_LISTBOX, &DlgAddPeripheral::on_link_selected, this, link_list_id);
}

void DlgAddPeripheral::fill_link_list()
{
    link_list->Clear();
    candidates = Plotwise::listed_candidates(all_candidates, show_all->GetValue());
    for (const auto& candidate : candidates)
        link_list->Append(wxString::FromUTF8(Plotwise::peripheral_entry_text(*candidate).c_str()));
    if (!candidates.empty())
        link_list->SetSelection(0);
    // Called by hand because SetSelection sends no event, so on_link_selected does not run for a
    // selection made in code.
    show_details();
    ok->Enable(!candidates.empty());
}

void DlgAddPeripheral::show_details()
{
    const int selected = link_list->GetSelection();
    // With no row selected the details and chosen stay as they are; fill_link_list disables OK
    // when there are no rows.
    if (selected == wxNOT_FOUND || std::size_t(selected) >= candidates.size())
        return;
    chosen = candidates[std::size_t(selected)];
    Plotwise::show_link_details(details, *chosen, peripheral_section, 8);
}

void DlgAddPeripheral::on_show_all_links(wxCommandEvent&)
{
    host.config.show_all_links = show_all->GetValue();
    // Marks the configuration as changed along with the new value; the constructor takes the box's
    // first state from there.
    host.config.changed = true;
    fill_link_list();
}

void DlgAddPeripheral::on_link_selected(wxCommandEvent&) { show_details(); }

void DlgAddPeripheral::on_ok(wxCommandEvent&)
{
    if (!chosen)
        return;
    // The station may have left the plan behind the dialog's back (an undo).
    if (host.model == nullptr || host.model->find_station_or_null(station->get_id()) != station.get())
        return;
    // Holds the link through the whole step, whatever happens to the member meanwhile.
    const auto link = chosen;
    Plotwise::LinkProperties asked;
    // The properties are asked only when the link has owners to edit.
    asked.ask = link->count_owners_to_edit() > 0;
    // Listed as the link stood before the step, as the dialog always has.
    std::vector<Tev::Rezevud::PropertyOwnerBase*> owners;
    if (asked.ask)
        owners = Plotwise::peripheral_owners(*link);
    // The lambda carries a copy of the vector, so a later call returns the owners gathered before
    // the step, even if the step changes what the link would yield.
    asked.owners = [owners] { return owners; };
    auto outcome = Plotwise::submit_link_step(
        host, this, new Command::AddStationPeripheral(station, device, link->get_first(), link->get_second()), asked,
        peripheral_text(5));
    // With any other outcome the dialog stays open, and the user can pick another link or cancel.
    if (outcome == Plotwise::LinkOkOutcome::done)
        EndModal(wxID_OK);
}
