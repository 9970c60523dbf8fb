#include "apps/tunevo/dialogs/user_file/user_file_settings_dialog.h"

#include "apps/tunevo/dialogs/user_file/core/user_file_rules.h"
#include "foundation/setting_file.h"
#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/wx_string.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <exception>

using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;

namespace {

wxString settings_text(uint4 id) { return make_wx_string(UserFile::editor_strings().get_string(id)); }

} // namespace

DlgUserFileSettings::DlgUserFileSettings(wxWindow* parent, const std::filesystem::path& path)
    : wxDialog(parent, wxID_ANY, settings_text(UserFile::text_settings_title), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      path(path)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const Tev::StrAsc where = Tev::SettingFile::quoted(path);
    const Tev::StrAsc explanation = UserFile::editor_strings().format(UserFile::text_settings_explained, {where.c_str()});
    auto* explained = new wxStaticText(this, wxID_ANY, make_wx_string(explanation));
    explained->Wrap(480);
    sizer->Add(explained, 0, wxALL, 10);

    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->AddGrowableCol(1);
    administrator = new Tev::Gui::MyTextCtrl(this, id_administrator, wxString(), wxDefaultPosition, wxSize(220, -1));
    seed = new Tev::Gui::MyTextCtrl(this, id_seed, wxString(), wxDefaultPosition, wxSize(220, -1));
    for (auto [label, field] : {std::pair{UserFile::text_settings_administrator, administrator},
                                std::pair{UserFile::text_settings_seed, seed}}) {
        grid->Add(new wxStaticText(this, wxID_ANY, settings_text(label)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(field, 1, wxEXPAND);
    }
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    problem = new wxStaticText(this, wxID_ANY, wxString());
    problem->SetForegroundColour(*wxRED);
    sizer->Add(problem, 0, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    ok = new wxButton(this, wxID_OK, make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_ok)));
    buttons->Add(ok, 0, wxRIGHT, 10);
    buttons->Add(new wxButton(this, wxID_CANCEL,
                              make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_cancel))));
    sizer->Add(buttons, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    ok->SetDefault();
    ok->Disable();
    administrator->SetFocus();

    Bind(wxEVT_TEXT, &DlgUserFileSettings::on_text, this, id_administrator);
    Bind(wxEVT_TEXT, &DlgUserFileSettings::on_text, this, id_seed);
    Bind(wxEVT_BUTTON, &DlgUserFileSettings::on_ok, this, wxID_OK);
}

wxString DlgUserFileSettings::get_problem() const { return problem->GetLabel(); }

void DlgUserFileSettings::on_text(wxCommandEvent&)
{
    ok->Enable(!administrator->GetValue().IsEmpty() && !seed->GetValue().IsEmpty());
    problem->SetLabel(wxString());
}

void DlgUserFileSettings::on_ok(wxCommandEvent&)
{
    try {
        Tev::Passwd::Settings typed =
            Tev::Passwd::Settings::from_entries(to_str_asc(administrator->GetValue()), to_str_asc(seed->GetValue()));
        typed.create_file(path);
        settings = typed;
    } catch (const std::exception& error) {
        problem->SetLabel(wxString::FromUTF8(error.what()));
        problem->Wrap(480);
        Fit();
        return;
    }
    EndModal(wxID_OK);
}
