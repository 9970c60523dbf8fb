#include "apps/tunevo/devices/summary_file_picker.h"

#include "gui/file_questions.h"
#include "gui/modal.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/wx_string.h"

namespace Tev::Tunevo::DeviceHelpers {

StrAsc pick_summary_file(wxWindow* parent, DeviceHost& host, const wxString& title,
                         const Tev::SharedPtr<Tev::Tunevo::LibraryManager>& library)
{
    auto config = host.get_config();
    // The folder the browser was left in; before it was ever used, where the
    // summaries' Save starts (the folder of the summary last saved or read,
    // else the documents), not the working folder where none was saved.
    StrAsc directory = config ? config->browser_path : StrAsc();
    if (directory.length() == 0)
        directory = Tev::Gui::make_str_asc(Tev::Gui::question_folder());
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
    Tev::Gui::remember_question_file(Tev::Gui::make_wx_string(browser.get_selected_file()));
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
