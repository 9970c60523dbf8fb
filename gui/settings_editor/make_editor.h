// The one place that picks a row's editor from its component's kind; the
// editor panel and the dialog over a repeating setting's level both use it.
#pragma once

#include "gui/settings_editor/comp_editor_base.h"

namespace PanelSettingsEditor2 {

// The editor for the component (empty: the whole setting), or an empty
// pointer when the component has no row (a hidden or too new bit field).
Tev::SharedPtr<CompEditorBase> make_component_editor(SettingsEditorBase* owner,
                                                      const Tev::SharedPtr<Tev::Tunevo::Setting>& setting,
                                                      const Tev::SharedPtr<Tev::Tunevo::SettingComp::CompBase>& component,
                                                      int4 position);

} // namespace PanelSettingsEditor2
