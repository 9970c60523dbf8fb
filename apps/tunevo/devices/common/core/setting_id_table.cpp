#include "apps/tunevo/devices/common/core/setting_id_table.h"

#include <stdexcept>

namespace DeploymentKit {

uint2 SettingIdTable::find(uint4 slot, uint1 major) const
{
    for (const SettingIdRow* row = rows; row != nullptr && row->slot != table_end; ++row)
        if (row->slot == slot && row->major == major)
            return row->id;
    return no_setting_id;
}

uint2 SettingIdTable::require(uint4 slot, uint1 major, const StrAsc& unsupported_text) const
{
    const uint2 id = find(slot, major);
    if (id == no_setting_id)
        throw std::invalid_argument(unsupported_text.c_str());
    return id;
}

bool SettingIdTable::knows_major(uint1 major) const
{
    for (const SettingIdRow* row = rows; row != nullptr && row->slot != table_end; ++row)
        if (row->major == major)
            return true;
    return false;
}

StrAsc load_failure_text(const StrAsc& prefix, uint1 major, const StrAsc& suffix)
{
    std::string text(prefix.view());
    text += std::to_string(unsigned(major));
    text += suffix.view();
    return StrAsc(text.c_str(), uint4(text.size()));
}

} // namespace DeploymentKit
