// The HTML form of a setting, for summaries and comparisons.
#include "tunevo/settings/setting.h"

#include "foundation/local_strings.h"
#include "tunevo/settings/setting_strings.h"

#include <algorithm>

namespace Tev::Tunevo {

using SettingComp::CompBase;

namespace {

// The components a record shows side by side, under a header row of their
// names (the security codes' three, an address and its port).
constexpr std::ptrdiff_t most_side_by_side = 4;

// The component's readable text, or the placeholder of a password, escaped
// for the page. A yes-or-no value reads as the settings editor shows it
// ("True"), not as its stored digit.
StrAsc value_text(const CompBase& component, const std::locale& numbers)
{
    if (component.is_password())
        return Html::escape(SettingStrings::section().get_string(SettingStrings::value_is_protected), false);
    OStrAscStream out;
    out.imbue(numbers);
    component.format(out, true);
    if (component.get_desc()->get_component_type() == SettingComp::type_bool)
        return Html::escape(SettingStrings::section().get_string(
                                out.str() == StrAsc("0") ? SettingStrings::value_false : SettingStrings::value_true),
                            false);
    return Html::escape(out.str(), false);
}

SharedPtr<Html::Tag> pre(const StrAsc& text) { return SharedPtr<Html::Tag>(new Html::Text(text, "pre", true)); }

} // namespace

void Setting::format_html(Html::Tag& parent) const { format_html(parent, get_language_locale(-1)); }

void Setting::format_html(Html::Tag& parent, const std::locale& numbers) const
{
    const auto& component_descs = desc->get_components();
    const auto visible = std::count_if(component_descs.begin(), component_descs.end(),
                                       [](const auto& component_desc) { return component_desc->is_visible(); });
    // A record of many components (a status of some thirty) side by side
    // would run far past any window and page: one a row, name beside value.
    if (desc->get_repeat_count() <= 1 && visible > most_side_by_side) {
        SharedPtr<Html::Table> table(new Html::Table);
        for (const SharedPtr<CompBase>& component : components) {
            if (!component->get_desc()->is_visible())
                continue;
            table->add(SharedPtr<Html::Tag>(new Html::TableRow));
            table->add_tag(SharedPtr<Html::Tag>(new Html::Text(component->get_desc()->get_name(), "b", true)));
            table->add_tag(pre(value_text(*component, numbers)));
        }
        parent.add_tag(table);
        return;
    }
    if (desc->get_repeat_count() > 1 || component_descs.size() > 1) {
        SharedPtr<Html::Table> table(new Html::Table);
        for (const auto& component_desc : component_descs)
            if (component_desc->is_visible())
                table->add_tag(SharedPtr<Html::Tag>(new Html::Text(component_desc->get_name(), "b", true)));
        bool any_row = false;
        uint4 last_level = 0;
        for (const SharedPtr<CompBase>& component : components) {
            if (!component->get_desc()->is_visible())
                continue;
            if (!any_row || component->get_repeat_level() != last_level) {
                table->add(SharedPtr<Html::Tag>(new Html::TableRow));
                any_row = true;
                last_level = component->get_repeat_level();
            }
            table->add_tag(pre(value_text(*component, numbers)));
        }
        parent.add_tag(table);
        return;
    }
    if (components.empty() || !components.front()->get_desc()->is_visible())
        return;
    parent.add_tag(pre(value_text(*components.front(), numbers)));
}

} // namespace Tev::Tunevo
