// Answers a file dialog that the code under test opens (through the
// toolkit's wxTEST_DIALOG) with a path, noting what the dialog was opened
// with: its folder, its filter and the file name it proposed.
#pragma once

#include "testsupport/gui/gui_harness.h"

#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/testing.h>

#include <chrono>
#include <string>

namespace Tev::Testing {

struct FileDialogSeen {
    wxString folder;
    wxString wildcard;
    wxString file_name;
};

class ChooseFile : public wxExpectModal<wxFileDialog> {
public:
    explicit ChooseFile(const std::string& path, FileDialogSeen* seen = nullptr)
        : wxExpectModal<wxFileDialog>(wxString::FromUTF8(path)), path(path), seen(seen)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (seen != nullptr) {
            seen->folder = dialog->GetDirectory();
            seen->wildcard = dialog->GetWildcard();
            seen->file_name = dialog->GetFilename();
        }
        // GTK's chooser takes the file once it has read the folder, which it
        // does in the background: the answer waits for it.
        const wxString wanted = wxString::FromUTF8(path);
        dialog->SetPath(wanted);
        pump_until([&] { return dialog->GetPath() == wanted; }, std::chrono::seconds(5));
        return wxID_OK;
    }

private:
    std::string path;
    FileDialogSeen* seen;
};

} // namespace Tev::Testing
