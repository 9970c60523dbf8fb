// A deployment panel names the settings it shows by its own slot numbers: a
// table turns (slot, settings major version the device reported) into the
// setting's identifier, so a device of a version the panel does not know is
// told apart from one that lacks a setting.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <string>

namespace DeploymentKit {

using Tev::StrAsc;

inline constexpr uint2 no_setting_id = 0xFFFF;
inline constexpr uint4 table_end = 0xFFFF;

struct SettingIdRow {
    uint4 slot;
    uint1 major;
    uint2 id;
};

class SettingIdTable {
public:
    // The rows end with one whose slot is table_end.
    explicit SettingIdTable(const SettingIdRow* rows) : rows(rows) {}

    // The first row's identifier for the slot at that major version;
    // no_setting_id when there is none.
    uint2 find(uint4 slot, uint1 major) const;
    // The same, a miss (or a row holding no_setting_id) throwing
    // std::invalid_argument with the text given.
    uint2 require(uint4 slot, uint1 major, const StrAsc& unsupported_text) const;
    // Whether the table has any row of that major version.
    bool knows_major(uint1 major) const;

private:
    const SettingIdRow* rows;
};

// The load-failure text: the prefix, the major version as a decimal number,
// the suffix.
StrAsc load_failure_text(const StrAsc& prefix, uint1 major, const StrAsc& suffix);

} // namespace DeploymentKit
