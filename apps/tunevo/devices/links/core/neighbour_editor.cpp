#include "apps/tunevo/devices/links/core/neighbour_editor.h"

#include "apps/tunevo/devices/common/core/range_rows.h"
#include "tunevo/settingcomp/comp_scalar.h"

namespace DevYv {

namespace Comp = Tev::Tunevo::SettingComp;
using Tev::RangeList;
using Tev::Tunevo::Setting;

uint4 neighbour_top(const Setting& setting)
{
    const auto& components = setting.get_desc().get_components();
    if (components.empty())
        return RangeList::max_value;
    const Comp::DescBase* end = components.back().get_rep();
    if (auto* two = dynamic_cast<const Comp::CompScalarDesc<uint2>*>(end))
        return two->get_max_value();
    if (auto* one = dynamic_cast<const Comp::CompScalarDesc<uint1>*>(end))
        return one->get_max_value();
    if (auto* four = dynamic_cast<const Comp::CompScalarDesc<uint4>*>(end))
        return four->get_max_value();
    return RangeList::max_value;
}

void NeighbourEditor::load(const Setting& setting)
{
    ranges.clear();
    limit = setting.get_desc().get_repeat_count();
    // A reversed pair wraps through the top the setting can store, not
    // through the range list's own top, which no component would take back.
    const uint4 top = neighbour_top(setting);
    for (uint4 index = 1; index < setting.size(); index += 2) {
        const uint4 begin = setting.get_component(index - 1)->get_uint4();
        const uint4 end = setting.get_component(index)->get_uint4();
        if (begin <= end) {
            ranges.add_range(begin, end);
        } else {
            ranges.add_range(0, end);
            if (begin <= top)
                ranges.add_range(begin, top);
        }
    }
    selected = -1;
    change_label = false;
    add_allowed = false;
    remove_allowed = false;
    refreshed();
}

void NeighbourEditor::store(Setting& setting) const
{
    const bool repeats = setting.get_desc().get_repeat_count() > 1;
    if (repeats)
        setting.clear_repeats();
    uint4 level = 0;
    for (const RangeList::Range& range : ranges) {
        if (repeats)
            setting.add_repeat();
        // At the repeat limit no level is added: the ranges beyond it stay out.
        if (2 * level + 1 >= setting.size())
            break;
        setting.get_component(2 * level)->set_uint4(range.first);
        setting.get_component(2 * level + 1)->set_uint4(range.last);
        ++level;
    }
}

void NeighbourEditor::begin_end_changed(uint4 begin, uint4 end)
{
    add_allowed = remove_allowed = begin <= end;
}

RangeList::Range NeighbourEditor::select(int row)
{
    if (row < 0 || std::size_t(row) >= ranges.size()) {
        deselect();
        return {0, 0};
    }
    selected = row;
    change_label = true;
    add_allowed = false;
    remove_allowed = true;
    return DeploymentKit::range_row(ranges, std::size_t(row));
}

void NeighbourEditor::deselect()
{
    selected = -1;
    change_label = false;
}

NeighbourEditor::Outcome NeighbourEditor::add_or_change(uint4 begin, uint4 end)
{
    if (end < begin)
        return Outcome::ignored;
    // Without a selected row nothing is replaced: Begin..End is added.
    const std::size_t row = selected >= 0 ? std::size_t(selected) : ranges.size();
    RangeList changed = DeploymentKit::change_range_row(ranges, row, begin, end).ranges;
    if (changed.size() > limit)
        return Outcome::too_many;
    ranges = changed;
    if (selected < 0 || std::size_t(selected) >= ranges.size()) {
        selected = -1;
        change_label = false;
    }
    add_allowed = false;
    remove_allowed = false;
    refreshed();
    return Outcome::done;
}

void NeighbourEditor::remove(uint4 begin, uint4 end)
{
    // Reversed bounds would wrap through the whole number range.
    if (end < begin)
        return;
    ranges.remove_range(begin, end);
    selected = -1;
    change_label = false;
    refreshed();
    add_allowed = true;
    remove_allowed = false;
}

std::vector<std::pair<uint4, uint4>> NeighbourEditor::rows() const
{
    std::vector<std::pair<uint4, uint4>> shown;
    for (const RangeList::Range& range : ranges)
        shown.emplace_back(range.first, range.last);
    return shown;
}

void NeighbourEditor::refreshed()
{
    if (selected < 0 || ranges.empty())
        add_allowed = true;
}

} // namespace DevYv
