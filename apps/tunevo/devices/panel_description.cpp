#include "apps/tunevo/devices/panel_description.h"

#include "apps/tunevo/devices/core/description_page_rules.h"
#include "apps/tunevo/devices/device.h"
#include "gui/page_events.h"
#include "gui/html_window.h"
#include "gui/wx_string.h"
#include "platform/files.h"

#include <wx/filename.h>
#include <wx/html/htmprint.h>
#include <wx/log.h>
#include <wx/sizer.h>

using Tev::Gui::make_wx_string;

PanelDescription::PanelDescription(Device* device, wxWindow* parent, const StrAsc& folder, const StrAsc& file)
    : wxPanel(parent, wxID_ANY), device(device), html(nullptr), local_file(folder.length() != 0)
{
    html = new Tev::Gui::MyLinkedHtmlWindow(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(html, 1, wxEXPAND);
    SetSizer(sizer);

    location = Tev::Tunevo::description_location(folder, file);
    {
        // A page that is missing shows empty; the toolkit's own log box
        // would stop start-up with a dialog.
        wxLogNull quiet;
        bool shown = false;
        if (local_file)
            shown = html->LoadFile(wxFileName(wxString::FromUTF8(Tev::Platform::native_path(location.view()))));
        else if (location.length() != 0)
            shown = html->LoadPage(make_wx_string(location));
        // Without a page the window says so, rather than stand blank.
        if (!shown) {
            using namespace Tev::Tunevo;
            const StrAsc model = device != nullptr ? device->get_model_name().to_utf8() : StrAsc();
            const StrAsc line = location.length() != 0
                                    ? device_strings().format(device_instructions_unreadable, {location.c_str()})
                                    : device_strings().format(device_no_instructions, {model.c_str()});
            html->SetPage(wxS("<html><body><p>") + Tev::Gui::html_escape(make_wx_string(line)) +
                          wxS("</p></body></html>"));
        }
    }

    html->Bind(Tev::Gui::EVT_MY_HTML_LINK, &PanelDescription::on_link, this);
    Bind(EVT_TEV_PRINT, &PanelDescription::on_print, this);
    Bind(EVT_TEV_PRINT_PREVIEW, &PanelDescription::on_preview, this);
}

void follow_description_link(Device* device, wxWindow* page, Tev::Gui::MyHtmlWindowLinkEvent& event)
{
    switch (Tev::Tunevo::classify_description_link(Tev::Gui::make_str_asc(event.get_link().GetHref()))) {
    case Tev::Tunevo::DescriptionLink::install_usb_driver:
        event.set_default_handling(false);
        if (device != nullptr)
            device->install_usb_driver(page);
        return;
    case Tev::Tunevo::DescriptionLink::ignore:
        event.set_default_handling(false);
        return;
    case Tev::Tunevo::DescriptionLink::pass_on:
        event.Skip();
        return;
    }
}

void PanelDescription::on_link(Tev::Gui::MyHtmlWindowLinkEvent& event) { follow_description_link(device, this, event); }

namespace {

wxString printable_location(const StrAsc& location, bool local_file)
{
    if (local_file)
        return wxString::FromUTF8(Tev::Platform::native_path(location.view()));
    return make_wx_string(location);
}

} // namespace

void PanelDescription::on_print(TevPrintEvent& event)
{
    if (event.get_printer() != nullptr)
        event.get_printer()->PrintFile(printable_location(location, local_file));
}

void PanelDescription::on_preview(TevPrintEvent& event)
{
    if (event.get_printer() != nullptr)
        event.get_printer()->PreviewFile(printable_location(location, local_file));
}
