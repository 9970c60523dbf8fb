// The YV520/YV580's Wi-Fi channel dialog: the shared channel dialog over the
// session's list of networks heard, with the family's table and choice of
// the quietest channel.
#pragma once

#include "gui/settings_editor/wifi_channel.h"

#include <memory>

namespace DevYv {

// The page and channel a list of networks heard makes.
PanelSettingsEditor2::ChannelAdvisor yv5xx_channel_advisor();

// The manager's setting for a key of the YV5xx panel's map; null when the
// map or the catalogue has none.
Tev::SharedPtr<Tev::Tunevo::Setting> find_mapped_setting(uint4 key, Tev::Tunevo::SettingsManager& manager);

// The dialog over the manager's scan-result setting; std::invalid_argument
// when the device's catalogue has none.
std::unique_ptr<PanelSettingsEditor2::DlgWifiChannel> make_channel_dialog(
    const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager, wxWindow* parent);

} // namespace DevYv
