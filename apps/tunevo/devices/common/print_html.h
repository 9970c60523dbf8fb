// The one way a deployment panel prints or previews a page: through the
// frame's printing object, or, in tests, through a recorder that keeps what
// would have been printed.
#pragma once

#include <wx/string.h>

#include <functional>

class wxHtmlEasyPrinting;

namespace DeploymentKit {

void print_html(wxHtmlEasyPrinting& printer, const wxString& html);
void preview_html(wxHtmlEasyPrinting& printer, const wxString& html);

// While set, every print and preview goes here instead (preview: true for a
// preview); an empty function ends the recording.
using PrintRecorder = std::function<void(bool preview, const wxString& html)>;
void set_print_recorder(PrintRecorder recorder);

} // namespace DeploymentKit
