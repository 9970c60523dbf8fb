#include "apps/plotwise/pages/netlink/ssid_browse.h"

#include "apps/plotwise/pages/browse_ssid.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/wx_string.h"

#include <wx/msgdlg.h>

#include <exception>

namespace Plotwise {

Tev::Gui::MyButton* make_browse_button(PropertySheetBase* page, int id)
{
    auto* browse = new Tev::Gui::MyButton(page, id, wxS("..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // GTK's exact fit leaves the dots no room of their own.
    browse->SetMinSize(wxSize(browse->GetTextExtent(wxS("...")).x + 20, -1));
    return browse;
}

void browse_into_ssid(PropertySheetBase& page, wxTextCtrl& ssid, uint2 device_type, uint2 ssid_setting_id)
{
    BrowseSsidResult result{0, Tev::StrAsc()};
    try {
        result = browse_ssid(&page, Tev::Gui::make_str_asc(ssid.GetValue()), device_type, ssid_setting_id);
    } catch (const std::exception& error) {
        Tev::Gui::message_box(Tev::Gui::make_wx_string(error.what()), Tev::Gui::make_wx_string(page.get_title()),
                     wxOK | wxICON_ERROR, &page);
        return;
    }
    if (result.code == browse_ssid_ok)
        ssid.SetValue(Tev::Gui::make_wx_string(result.ssid));
}

} // namespace Plotwise
