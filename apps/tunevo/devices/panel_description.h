// PanelDescription: the first page of a chosen device type, an HTML document
// on the device and how to connect it. A link without a host whose "cmd" is
// "install-usb-driver" runs the type's USB driver command; other links are
// the HTML view's (which opens only web addresses and files of the page's
// own folder). It prints and previews its document with the printer that a
// print event carries, and handles one without a printer to say it can.
#pragma once

#include "foundation/strings.h"

#include <wx/panel.h>

class Device;
class TevPrintEvent;

namespace Tev::Gui {
class MyLinkedHtmlWindow;
class MyHtmlWindowLinkEvent;
}

// A link clicked on one of a type's pages of HTML: the USB driver command
// runs the type's driver install (device may be null), links of no use here
// are dropped, the rest are the view's.
void follow_description_link(Device* device, wxWindow* page, Tev::Gui::MyHtmlWindowLinkEvent& event);

class PanelDescription : public wxPanel {
public:
    // With a folder the document is the local file folder + file; with an
    // empty folder the file is a location the view loads as it stands.
    PanelDescription(Device* device, wxWindow* parent, const StrAsc& folder, const StrAsc& file);

    Tev::Gui::MyLinkedHtmlWindow* get_html() const { return html; }
    const StrAsc& get_location() const { return location; }
    bool is_local_file() const { return local_file; }

private:
    void on_link(Tev::Gui::MyHtmlWindowLinkEvent& event);
    void on_print(TevPrintEvent& event);
    void on_preview(TevPrintEvent& event);

    Device* device;
    Tev::Gui::MyLinkedHtmlWindow* html;
    StrAsc location;
    bool local_file;
};
