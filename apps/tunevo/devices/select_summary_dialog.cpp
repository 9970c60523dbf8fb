#include "apps/tunevo/devices/select_summary_dialog.h"

#include "apps/tunevo/devices/core/device_base.h"
#include "apps/tunevo/devices/core/session_rules.h"
#include "gui/common_strings.h"
#include "gui/wx_string.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

using Tev::Gui::make_wx_string;

DlgSelectSummary::DlgSelectSummary(wxWindow* parent, const Tev::Tunevo::DeviceDesc& desc)
    : wxDialog(parent, wxID_ANY,
               make_wx_string(Tev::Tunevo::device_strings().get_string(Tev::Tunevo::device_select_offline))),
      summaries(desc.get_summaries())
{
    wxArrayString items;
    for (const auto& [path, label] : summaries)
        items.Add(make_wx_string(Tev::Tunevo::summary_item_label(label, desc)));
    choice = new wxRadioBox(this, wxID_ANY, GetTitle(), wxDefaultPosition, wxDefaultSize, items, 1,
                            wxRA_SPECIFY_COLS);
    auto* ok = new wxButton(this, id_ok, make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_ok)));
    auto* cancel =
        new wxButton(this, id_cancel, make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_cancel)));
    ok->SetDefault();
    SetEscapeId(id_cancel);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(id_ok); }, id_ok);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(id_cancel); }, id_cancel);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxRIGHT, 10);
    buttons->Add(cancel, 0);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(choice, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    choice->SetFocus();
}

StrAsc DlgSelectSummary::get_chosen_path() const
{
    const int at = choice->GetSelection();
    if (at < 0 || std::size_t(at) >= summaries.size())
        return StrAsc();
    return summaries[std::size_t(at)].first;
}
