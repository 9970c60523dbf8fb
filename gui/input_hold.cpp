#include "gui/input_hold.h"

#include <wx/app.h>

namespace Tev::Gui {

namespace {

bool is_user_input(wxEventType type)
{
    return type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_LEFT_DCLICK ||
           type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_UP || type == wxEVT_MIDDLE_DCLICK ||
           type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP || type == wxEVT_RIGHT_DCLICK ||
           type == wxEVT_AUX1_DOWN || type == wxEVT_AUX1_UP || type == wxEVT_AUX1_DCLICK ||
           type == wxEVT_AUX2_DOWN || type == wxEVT_AUX2_UP || type == wxEVT_AUX2_DCLICK ||
           type == wxEVT_MOUSEWHEEL || type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP || type == wxEVT_CHAR ||
           type == wxEVT_CHAR_HOOK || type == wxEVT_CONTEXT_MENU;
}

} // namespace

InputHold::InputHold(wxWindow* window) : window(window) { wxEvtHandler::AddFilter(this); }

InputHold::~InputHold() { wxEvtHandler::RemoveFilter(this); }

int InputHold::FilterEvent(wxEvent& event)
{
    if (!is_user_input(event.GetEventType()))
        return Event_Skip;
    for (auto* target = dynamic_cast<wxWindow*>(event.GetEventObject()); target != nullptr;
         target = target->GetParent()) {
        if (target == window)
            return Event_Processed;
        if (target->IsTopLevel())
            break;
    }
    return Event_Skip;
}

} // namespace Tev::Gui
