// The question asked before settings are written to a device: none when
// nothing changed or off line (no device takes them), otherwise the
// description's apply message (when it has one) in a Yes/No box.
#pragma once

#include "tunevo/settings/manager/settings_manager.h"

class wxWindow;

namespace PanelSettingsEditor2 {

// False when the manager holds no changes or the user answers No.
bool confirm_settings_commit(wxWindow* parent, Tev::Tunevo::SettingsManager& manager, bool off_line);

} // namespace PanelSettingsEditor2
