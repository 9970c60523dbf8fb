// PartyChoice: the add-activity dialog's drop-down list of a plan's devices
// ("station:device", each with its device id). A plan of thousands of
// stations lists thousands of items: the list is the toolkit's owner-drawn
// combo box, whose drop-down draws only the rows in view, filled in one
// step; typing while it has the focus goes to the first item that starts
// with what was typed, letter case aside, as a user of long lists expects.
// A pick sends wxEVT_COMBOBOX with the control's id.
#pragma once

#include "apps/plotwise/core/station_dialog_rules.h"

#include <wx/odcombo.h>

#include <vector>

class PartyChoice : public wxOwnerDrawnComboBox {
public:
    PartyChoice(wxWindow* parent, wxWindowID id, const wxString& name);

    // The items in their order, replacing any; selected is the index to
    // select (-1: none, the field empty).
    void set_items(const Plotwise::ActivityPartyChoice& choice);
    // The selected item's device id; -1 when nothing is selected.
    int get_selected_data() const;
    // Selects the first item of the device; leaves the selection when none
    // has it.
    void select_by_data(int device_id);

protected:
    // As wide as its widest item and the button (within a width a dialog
    // row holds); the drop-down at least as wide as the widest item.
    wxSize DoGetBestSize() const override;

private:
    std::vector<uint4> ids;
    int widest = 0;
    int button_width = 0;
};
