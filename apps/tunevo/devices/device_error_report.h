// The device-error dialog as the program shows it outside a connection's
// end too: the report's text at once, then the device's recent link
// messages read on the server's network mapper. Without a server or a
// mapper logged on, the text alone in a message box.
#pragma once

#include "foundation/strings.h"

#include <wx/string.h>

class Server;
class wxWindow;

// A report's text as the HTML of the dialog: escaped (it may carry what a
// device sent or a user typed), its line breaks kept.
wxString device_error_html(const StrAsc& text);

void show_device_error(wxWindow* parent, const wxString& title, const StrAsc& reason, const StrUni& device,
                       Server* server);
