#include "gui/toolkit_focus.h"

#include "platform/shared_library.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <map>

namespace Tev::Gui {

namespace {

void collect_handles(wxWindow* w, std::map<void*, wxWindow*>& out)
{
    out.emplace(static_cast<void*>(w->GetHandle()), w);
    for (wxWindow* child : w->GetChildren())
        collect_handles(child, out);
}

#if defined(__WXGTK__)
// The toolkit copies a window's chain at its next idle time once this is set.
void mark_tab_order(wxWindow* w)
{
    w->m_dirtyTabOrder = true;
    for (wxWindow* child : w->GetChildren())
        if (!child->IsTopLevel())
            mark_tab_order(child);
}
#endif

} // namespace

wxWindow* toolkit_focus_within(wxWindow* w)
{
    // The build has no GTK headers: the two calls are looked up in the GTK
    // the toolkit has loaded.
    using GetFocus = void* (*)(void*);
    using GetParent = void* (*)(void*);
    static auto get_focus = reinterpret_cast<GetFocus>(Platform::loaded_symbol("gtk_window_get_focus"));
    static auto get_parent = reinterpret_cast<GetParent>(Platform::loaded_symbol("gtk_widget_get_parent"));
    wxWindow* top = w != nullptr ? wxGetTopLevelParent(w) : nullptr;
    if (get_focus == nullptr || get_parent == nullptr || top == nullptr || top->GetHandle() == nullptr)
        return nullptr;
    std::map<void*, wxWindow*> windows;
    collect_handles(w, windows);
    for (void* widget = get_focus(top->GetHandle()); widget != nullptr; widget = get_parent(widget))
        if (auto found = windows.find(widget); found != windows.end())
            return found->second;
    return nullptr;
}

void renew_tab_order(wxWindow* w)
{
#if defined(__WXGTK__)
    if (w == nullptr)
        return;
    mark_tab_order(w);
    for (wxWindow* up = w; !up->IsTopLevel() && up->GetParent() != nullptr;) {
        up = up->GetParent();
        up->m_dirtyTabOrder = true;
    }
    wxWakeUpIdle();
#else
    // Other toolkits find the next control when Tab is pressed.
    (void)w;
#endif
}

} // namespace Tev::Gui
