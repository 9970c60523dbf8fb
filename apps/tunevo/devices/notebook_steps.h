// Ctrl+Tab and Ctrl+Shift+Tab on a device's notebook of pages: the next or
// previous page, wrapping from the last to the first and back.
#pragma once

class wxCommandEvent;
class wxNotebook;

namespace Tev::Tunevo::DeviceHelpers {

// The step a page command asks for. At the wrap the event is skipped too, so
// the frame's own page step hears it.
void step_notebook_page(wxNotebook& notebook, wxCommandEvent& event, bool forward);

} // namespace Tev::Tunevo::DeviceHelpers
