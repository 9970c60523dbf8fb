/*
 * Listens for keys on the application object and runs the callback on the quit key, unless a modal
 * dialog is up. The hook made by bind_quit_key is held by nobody: it deletes itself when its owner
 * window is destroyed.
 */
#include "gui/quit_key.h"

#include "gui/core/input_rules.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace Tev::Gui {

namespace {

// Bound on the application for as long as its owner lives.
class QuitKeyHook {
public:
    QuitKeyHook(wxWindow* owner, std::function<void()> quit) : owner(owner), quit(std::move(quit))
    {
        wxTheApp->Bind(wxEVT_CHAR_HOOK, &QuitKeyHook::on_key, this);
        owner->Bind(wxEVT_DESTROY, &QuitKeyHook::on_destroy, this);
    }

private:
    void on_key(wxKeyEvent& event)
    {
        if (!is_quit_key(event.GetKeyCode(), event.ControlDown(), event.ShiftDown(), event.AltDown()) ||
            modal_dialog_runs()) {
            event.Skip();
            return;
        }
        quit();
    }

    static bool modal_dialog_runs()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal())
                return true;
        return false;
    }

    void on_destroy(wxWindowDestroyEvent& event)
    {
        event.Skip();
        // Destroy events travel up from child windows too, so only the owner's own may end the
        // hook.
        if (event.GetEventObject() != owner)
            return;
        // Left bound, the application would call a deleted object at the next key.
        if (wxTheApp != nullptr)
            wxTheApp->Unbind(wxEVT_CHAR_HOOK, &QuitKeyHook::on_key, this);
        delete this;
    }

    wxWindow* owner;
    std::function<void()> quit;
};

} // namespace

void bind_quit_key(wxWindow* owner, std::function<void()> quit)
{
    if (owner != nullptr && wxTheApp != nullptr)
        new QuitKeyHook(owner, std::move(quit));
}

} // namespace Tev::Gui
