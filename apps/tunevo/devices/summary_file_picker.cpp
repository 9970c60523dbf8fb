#include "apps/tunevo/devices/summary_file_picker.h"

#include "gui/modal.h"
#include "gui/settings_editor/summary_dialogs.h"

namespace Tev::Tunevo::DeviceHelpers {

StrAsc pick_summary_file(wxWindow* parent, DeviceHost& host, const wxString& title,
                         const Tev::SharedPtr<Tev::Tunevo::LibraryManager>& library)
{
    auto config = host.get_config();
    StrAsc directory;
    if (config)
        directory = config->browser_path.length() != 0 ? config->browser_path : config->work_dir;
    const wxRect saved = host.get_browser_rect();
    const bool placed = saved.width > 0 && saved.height > 0;
    PanelSettingsEditor2::DlgConfigBrowser browser(parent, title, library,
                                                   PanelSettingsEditor2::DlgConfigBrowser::pick_mode,
                                                   host.get_printer(), directory,
                                                   placed ? saved.GetPosition() : wxDefaultPosition,
                                                   placed ? saved.GetSize() : wxDefaultSize);
    if (!placed)
        browser.CentreOnParent();
    if (Tev::Gui::show_modal(browser) != wxID_OK)
        return StrAsc();
    if (config) {
        config->browser_path = browser.get_directory();
        const wxRect at = browser.GetRect();
        config->browser_x = at.x;
        config->browser_y = at.y;
        config->browser_width = at.width;
        config->browser_height = at.height;
        config->changed = true;
    }
    return browser.get_selected_file();
}

} // namespace Tev::Tunevo::DeviceHelpers
