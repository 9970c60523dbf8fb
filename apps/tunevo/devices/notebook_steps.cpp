#include "apps/tunevo/devices/notebook_steps.h"

#include <wx/event.h>
#include <wx/notebook.h>

namespace Tev::Tunevo::DeviceHelpers {

void step_notebook_page(wxNotebook& notebook, wxCommandEvent& event, bool forward)
{
    const int count = int(notebook.GetPageCount());
    if (count == 0)
        return;
    const int at = notebook.GetSelection();
    if (forward) {
        if (at == count - 1)
            event.Skip();
        notebook.SetSelection(at + 1 >= count ? 0 : at + 1);
    } else {
        if (at <= 0)
            event.Skip();
        notebook.SetSelection(at <= 0 ? count - 1 : at - 1);
    }
}

} // namespace Tev::Tunevo::DeviceHelpers
