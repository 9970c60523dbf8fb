#include "gui/settings_editor/confirm_commit.h"

#include "gui/dialogs/html_message_dialog.h"
#include "gui/modal.h"
#include "gui/wx_string.h"

namespace PanelSettingsEditor2 {

bool confirm_settings_commit(wxWindow* parent, Tev::Tunevo::SettingsManager& manager, bool off_line)
{
    if (!manager.has_changes())
        return false;
    // Off line no device takes the settings: its apply message does not apply.
    if (off_line)
        return true;
    const auto& description = manager.get_description();
    if (description == nullptr || description->get_apply_message().empty())
        return true;
    Tev::Gui::HtmlMessageDialog question(parent, Tev::Gui::make_wx_string(description->get_apply_message()), false,
                                         Tev::Gui::make_wx_string(manager.get_library()->get_folder()), wxYES_NO);
    question.CentreOnParent();
    return Tev::Gui::show_modal(question) == wxID_YES;
}

} // namespace PanelSettingsEditor2
