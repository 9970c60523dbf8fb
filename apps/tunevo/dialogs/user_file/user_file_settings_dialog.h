// DlgUserFileSettings: what a new installation meets when the datalogger
// user-file settings are missing. It says what the user file needs and
// offers to start the settings file: the user types the
// administrator's name and the seed the dataloggers use (nothing is filled
// in), and OK writes the file, readable by the user alone. A value that
// cannot be used, or a file that cannot be written, is said in red and the
// dialog stays open; Cancel writes nothing.
#pragma once

#include "foundation/strings.h"
#include "veyra/harvex/passwd.h"

#include <wx/dialog.h>

#include <filesystem>

class wxButton;
class wxStaticText;

namespace Tev::Gui {
class MyTextCtrl;
}

class DlgUserFileSettings : public wxDialog {
public:
    enum : int {
        id_administrator = 10750,
        id_seed = 10751,
    };

    // path: where the settings file goes.
    DlgUserFileSettings(wxWindow* parent, const std::filesystem::path& path);

    // After OK: the settings written.
    const Tev::Passwd::Settings& get_settings() const { return settings; }
    Tev::Gui::MyTextCtrl* get_administrator() const { return administrator; }
    Tev::Gui::MyTextCtrl* get_seed() const { return seed; }
    wxString get_problem() const;

private:
    void on_ok(wxCommandEvent& event);
    void on_text(wxCommandEvent& event);

    std::filesystem::path path;
    Tev::Passwd::Settings settings;
    Tev::Gui::MyTextCtrl* administrator = nullptr;
    Tev::Gui::MyTextCtrl* seed = nullptr;
    wxStaticText* problem = nullptr;
    wxButton* ok = nullptr;
};
