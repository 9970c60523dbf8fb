// Device text settings that differ from a plain text in one operation: a
// communication port name taken as typed, and the address of a web-socket
// server that must be a ws or wss URI.
#pragma once

#include "veyra/settings/simple_settings.h"

namespace Veyra::Device {

class ComPortIdSetting : public SettingStrAsc {
public:
    using SettingStrAsc::SettingStrAsc;
    // The text as it is; never fails.
    bool parse(const char* text) override;
};

class PelgramWsServerUrl : public SettingStrAsc {
public:
    using SettingStrAsc::SettingStrAsc;
    // A URI whose protocol is "ws" or "wss" in any letter case.
    bool validate(const Tev::StrAsc& candidate) const override;
};

} // namespace Veyra::Device
