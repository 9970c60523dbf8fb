// DlgSelectSummary: the choice among a device type's default summaries
// for off-line work, one radio item per summary.
#pragma once

#include "foundation/strings.h"
#include "tunevo/library/device_desc.h"

#include <wx/dialog.h>

class wxRadioBox;

class DlgSelectSummary : public wxDialog {
public:
    enum : int { id_ok = 5100, id_cancel = 5101 };

    DlgSelectSummary(wxWindow* parent, const Tev::Tunevo::DeviceDesc& desc);

    // The path of the selected entry.
    StrAsc get_chosen_path() const;
    wxRadioBox* get_choice() const { return choice; }

private:
    Tev::Tunevo::DeviceDesc::summaries_type summaries;
    wxRadioBox* choice = nullptr;
};
