#include "apps/tunevo/devices/device_error_report.h"

#include "apps/tunevo/server/server.h"
#include "foundation/html.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/modal.h"
#include "gui/wx_string.h"

#include <wx/msgdlg.h>

#include <string>
#include <string_view>

wxString device_error_html(const StrAsc& text)
{
    const StrAsc escaped = Tev::Html::escape(text, false);
    std::string html;
    for (char c : std::string_view(escaped.c_str(), escaped.length())) {
        if (c == '\n')
            html += "<br>";
        else
            html += c;
    }
    return Tev::Gui::make_wx_string(StrAsc(html.c_str(), html.size()));
}

void show_device_error(wxWindow* parent, const wxString& title, const StrAsc& reason, const StrUni& device,
                       Server* server)
{
    try {
        // The messages are read on the mapper's own log-on.
        if (server == nullptr)
            throw Tev::SharedPtrException<Server>();
        auto& mapper = server->get_network_mapper();
        if (!mapper)
            throw Tev::SharedPtrException<Veyra::Harvex::NetworkMapper>();
        Tev::Gui::Connect::DlgDeviceCommError box(parent, title, device_error_html(reason), device, mapper.get_rep(),
                                                  false, "%H:%M:%S%x", true);
        box.CentreOnParent();
        Tev::Gui::show_modal(box);
    } catch (const std::exception&) {
        // Without the server's messages the reason alone is said.
        wxMessageDialog box(parent, Tev::Gui::make_wx_string(reason), title, wxOK | wxICON_ERROR | wxCENTRE);
        Tev::Gui::show_modal(box);
    }
}
