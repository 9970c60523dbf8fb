// The rules of a repeating setting's levels, kept out of the dialogs that
// show them: which of Add, Edit and Delete a setting allows, where a new
// level goes and which row is current after a change, the one-level copies
// the level dialog edits, a cell's text, and the table that shows all levels
// in a row of the editor ("grid" presentation).
//
// A setting's levels are stored level-major: component k of level r is
// component r * n + k, n being the number of component descriptions.
#pragma once

#include "foundation/html.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/settings/setting.h"
#include "tunevo/settings/setting_desc.h"

#include <locale>

namespace PanelSettingsEditor2 {

// Whether the number of levels is fixed: no Add, no Delete.
bool levels_fixed(const Tev::Tunevo::SettingDesc& desc);
// Whether the whole setting is shown as a table rather than as text.
bool grid_presentation(const Tev::Tunevo::SettingDesc& desc);

// The levels of one setting (the copy the levels dialog edits).
class RepeatLevels {
public:
    // SharedPtrException without a setting.
    explicit RepeatLevels(const Tev::SharedPtr<Tev::Tunevo::Setting>& setting);

    uint4 levels() const;
    uint4 columns() const;
    bool fixed() const { return levels_fixed(setting->get_desc()); }
    bool can_add() const;
    bool can_edit() const { return setting->size() > 0; }
    bool can_delete() const;

    // The component of a cell; empty outside the levels.
    Tev::SharedPtr<Tev::Tunevo::SettingComp::CompBase> component_at(int4 row, int4 column) const;
    // A cell's text: the component's readable form in the classic locale.
    StrAsc cell_text(int4 row, int4 column) const;

    // A one-level copy of a level for the level dialog, its change marks
    // cleared; empty when there is no such level.
    Tev::SharedPtr<Tev::Tunevo::Setting> level_copy(int4 row) const;
    // A new one-level setting of the description, at its defaults, for Add.
    Tev::SharedPtr<Tev::Tunevo::Setting> new_level() const;

    // Level 0 of the edited copy back into the row's level.
    void replace(int4 row, const Tev::Tunevo::Setting& level);
    // Inserts level 0 of `level` after the current row (at 0 for a setting
    // without levels, at the end for a row past the last). Returns the new
    // row, or -1 when Add is not allowed (nothing changes).
    int4 add(int4 current_row, const Tev::Tunevo::Setting& level);
    // Removes the current row. Returns the row current afterwards: the same
    // index, the new last row when the last went, -1 when none is left or
    // Delete is not allowed (nothing changes then).
    int4 remove(int4 current_row);

    const Tev::SharedPtr<Tev::Tunevo::Setting>& get_setting() const { return setting; }

private:
    Tev::SharedPtr<Tev::Tunevo::Setting> setting;
};

// The "grid" form of a whole repeating setting: a bordered table whose first
// row holds the component names in bold, then one row per level of the
// components' readable texts in the given locale. Device texts are escaped.
void repeating_table(Tev::Html::Document& document, const Tev::Tunevo::Setting& setting, const std::locale& numbers);

} // namespace PanelSettingsEditor2
