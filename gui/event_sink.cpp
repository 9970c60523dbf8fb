#include "gui/event_sink.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace Tev::Gui {

void EventSink::receive(SharedPtr<Event>& event)
{
    if (owner == nullptr || owner->IsBeingDeleted() || !handler)
        return;
    // A closed top-level window lives on until the next idle time.
    wxWindow* top = wxGetTopLevelParent(owner);
    if (top != nullptr && wxTheApp != nullptr && wxTheApp->IsScheduledForDestruction(top))
        return;
    handler(event);
}

} // namespace Tev::Gui
