// The factories that turn a setting identifier of a server message into a
// setting of the right type holding its default: one for the settings of a
// device in the server's network, one for those of a device's collect area,
// one for the server's own settings. An
// identifier outside a factory's table gives an empty pointer, so a reader
// skips the value.
#pragma once

#include "veyra/settings/setting.h"

#include <optional>

namespace Veyra::Device {

class DeviceSettingFactory : public SettingFactory {
public:
    SettingHandle make_setting(uint4 identifier) override;
};

namespace CollectArea {

class CollectAreaSettingFactory : public SettingFactory {
public:
    SettingHandle make_setting(uint4 identifier) override;
};

} // namespace CollectArea

} // namespace Veyra::Device

namespace Veyra::Harvex {

class HarvexSettingFactory : public SettingFactory {
public:
    // The IP manager key's default is read from the deployment setting the
    // first time a key setting is made (harvex_settings.h); without one it is
    // empty.
    HarvexSettingFactory() = default;
    explicit HarvexSettingFactory(const Tev::StrAsc& default_ip_manager_key) : default_key(default_ip_manager_key) {}
    ~HarvexSettingFactory() override;

    SettingHandle make_setting(uint4 identifier) override;

private:
    std::optional<Tev::StrAsc> default_key;
};

} // namespace Veyra::Harvex
