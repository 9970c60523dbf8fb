// Read File of the deployment pages: the configuration browser in its pick
// mode, opened where the user left it (or centred), in the folder used last
// or, before that, where the summaries' Save starts (gui/file_questions.h),
// which the file read then becomes.
#pragma once

#include "apps/tunevo/devices/device_host.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/library/library_manager.h"

#include <wx/string.h>

class wxWindow;

namespace Tev::Tunevo::DeviceHelpers {

// The summary file the user picked, or empty when none was (the browser
// lets OK through only on a file it could read). The browser's folder and
// place go into the host's configuration whenever it closed with OK.
StrAsc pick_summary_file(wxWindow* parent, DeviceHost& host, const wxString& title,
                         const Tev::SharedPtr<Tev::Tunevo::LibraryManager>& library);

} // namespace Tev::Tunevo::DeviceHelpers
