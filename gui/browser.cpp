#include "gui/browser.h"

#include <wx/utils.h>

namespace Tev::Gui {

namespace {

std::function<bool(const wxString&)>& launcher()
{
    static auto* current = new std::function<bool(const wxString&)>;
    return *current;
}

} // namespace

bool open_in_browser(const wxString& address)
{
    if (launcher())
        return launcher()(address);
    return wxLaunchDefaultBrowser(address, wxBROWSER_NEW_WINDOW);
}

void set_browser_launcher(std::function<bool(const wxString& address)> replacement)
{
    launcher() = std::move(replacement);
}

} // namespace Tev::Gui
