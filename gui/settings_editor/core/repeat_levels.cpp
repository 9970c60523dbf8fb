/*
 * Applies the rules for adding, copying, replacing and removing the levels of a repeating setting,
 * and renders its levels as an HTML table. RepeatLevels works on the shared setting it was given,
 * so other holders of that setting see the changes. Edits are made on separate one-level settings
 * from level_copy or new_level and come back through replace or add. The level count is derived
 * from the component count at each call, so it follows every insertion and removal.
 */
#include "gui/settings_editor/core/repeat_levels.h"

#include "foundation/exceptions.h"

#include <sstream>

namespace PanelSettingsEditor2 {

using Tev::SharedPtr;
using Tev::Tunevo::Setting;
using Tev::Tunevo::SettingDesc;

// A description marked fixed with a repeat count of 1 gives false here; Add and Delete then depend
// on the counts alone.
bool levels_fixed(const SettingDesc& desc) { return desc.get_fixed_repeat() && desc.get_repeat_count() > 1; }

bool grid_presentation(const SettingDesc& desc)
{
    return desc.get_repeat_presentation() == SettingDesc::repeat_presentation_grid;
}

RepeatLevels::RepeatLevels(const SharedPtr<Setting>& setting_) : setting(setting_)
{
    if (setting == nullptr)
        throw Tev::SharedPtrException<Setting>();
}

uint4 RepeatLevels::columns() const { return uint4(setting->get_desc().get_components().size()); }

uint4 RepeatLevels::levels() const
{
    // A description without components would divide by zero. Otherwise 12 components under 4
    // descriptions make 3 levels.
    const uint4 n = columns();
    return n == 0 ? 0 : setting->size() / n;
}

bool RepeatLevels::can_add() const { return !fixed() && levels() < setting->get_desc().get_repeat_count(); }

bool RepeatLevels::can_delete() const
{
    return !fixed() && levels() > 0 && levels() > setting->get_desc().get_min_repeat_count();
}

SharedPtr<Tev::Tunevo::SettingComp::CompBase> RepeatLevels::component_at(int4 row, int4 column) const
{
    // The signs are tested before the casts, because -1 as uint4 would become a huge index.
    if (row < 0 || column < 0 || uint4(row) >= levels() || uint4(column) >= columns())
        return SharedPtr<Tev::Tunevo::SettingComp::CompBase>();
    // With 4 columns, row 2 and column 1 give component 9.
    return setting->get_component(uint4(row) * columns() + uint4(column));
}

StrAsc RepeatLevels::cell_text(int4 row, int4 column) const
{
    auto component = component_at(row, column);
    if (component == nullptr)
        return StrAsc();
    std::ostringstream out;
    out.imbue(std::locale::classic());
    component->format(out, true);
    return StrAsc(out.str().c_str(), uint4(out.str().size()));
}

SharedPtr<Setting> RepeatLevels::level_copy(int4 row) const
{
    if (row < 0 || uint4(row) >= levels())
        return SharedPtr<Setting>();
    SharedPtr<Setting> copy(new Setting(*setting, uint4(row)));
    // From here on, a change mark on the copy comes from a later edit.
    copy->clear_has_changed();
    return copy;
}

SharedPtr<Setting> RepeatLevels::new_level() const
{
    SharedPtr<Setting> level(new Setting(setting->get_desc_ptr()));
    // A repeating setting starts without levels; one that does not repeat
    // already holds its one level.
    if (level->size() == 0)
        level->add_repeat();
    return level;
}

void RepeatLevels::replace(int4 row, const Setting& level)
{
    // A row outside the levels is ignored without a report to the caller.
    if (row >= 0 && uint4(row) < levels())
        setting->copy_level(level, uint4(row), 0);
}

int4 RepeatLevels::add(int4 current_row, const Setting& level)
{
    if (!can_add())
        return -1;
    const uint4 count = levels();
    uint4 place = 0;
    // With 3 levels, current row 0 gives place 1, row 2 gives 3, row 7 is held to 3, and -1 also
    // gives 3.
    if (count > 0)
        place = current_row < 0 ? count : std::min(uint4(current_row) + 1, count);
    // The level is inserted first, since copy_level needs an existing one to fill.
    setting->add_repeat(place);
    setting->copy_level(level, place, 0);
    return int4(place);
}

int4 RepeatLevels::remove(int4 current_row)
{
    if (!can_delete() || current_row < 0 || uint4(current_row) >= levels())
        return -1;
    setting->remove_repeat(uint4(current_row));
    // Counted again after the removal: of 3 levels, removing row 2 returns 1, while removing row 0
    // returns 0.
    const uint4 left = levels();
    if (left == 0)
        return -1;
    return int4(std::min(uint4(current_row), left - 1));
}

void repeating_table(Tev::Html::Document& document, const Setting& setting, const std::locale& numbers)
{
    SharedPtr<Tev::Html::Table> table(new Tev::Html::Table);
    table->set_attr("border", "1");
    const auto& descriptions = setting.get_desc().get_components();
    for (const auto& description : descriptions)
        table->add_tag(SharedPtr<Tev::Html::Tag>(new Tev::Html::Text(description->get_name(), "b")));
    const std::size_t per_level = descriptions.size();
    std::size_t count = 0;
    for (const auto& component : setting.get_components()) {
        // Starts a table row before components 0, n, 2n and so on, so the first level does not
        // continue the row of names.
        if (per_level > 0 && count % per_level == 0)
            table->add_row();
        ++count;
        std::ostringstream out;
        out.imbue(numbers);
        component->format(out, true);
        table->add_tag(SharedPtr<Tev::Html::Tag>(
            new Tev::Html::Text(StrAsc(out.str().c_str(), uint4(out.str().size())))));
    }
    document.add_tag(table);
}

} // namespace PanelSettingsEditor2
