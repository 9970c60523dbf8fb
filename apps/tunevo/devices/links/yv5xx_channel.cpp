/*
 * Turns the networks a device heard into a suggested channel and hands that, as a callback, to the
 * shared Wi-Fi channel dialog. Settings are found in two steps: the key becomes an id for the
 * catalogue's major version, then the manager is searched for that id.
 */
#include "apps/tunevo/devices/links/yv5xx_channel.h"

#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/yv5xx_rules.h"

#include <stdexcept>

namespace DevYv {

PanelSettingsEditor2::ChannelAdvisor yv5xx_channel_advisor()
{
    return [](const Tev::Tunevo::Setting& results) {
        // The page and the channel number come from one suggestion, so they cannot disagree.
        const ChannelSuggestion suggestion = suggest_channel(heard_networks(results));
        return PanelSettingsEditor2::ChannelAdvice{channel_page_html(suggestion), suggestion.channel};
    };
}

Tev::SharedPtr<Tev::Tunevo::Setting> find_mapped_setting(uint4 key, Tev::Tunevo::SettingsManager& manager)
{
    const uint2 id = yv5xx_setting_id(key, manager.get_major_version());
    // 0xFFFF marks a key with no id in this major version, so the search is skipped.
    if (id == 0xFFFF)
        return {};
    auto found = manager.find_setting(id);
    return found != manager.end() ? *found : Tev::SharedPtr<Tev::Tunevo::Setting>();
}

std::unique_ptr<PanelSettingsEditor2::DlgWifiChannel> make_channel_dialog(
    const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager, wxWindow* parent)
{
    if (manager == nullptr)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    // The manager is dereferenced here, hence the null test before it.
    const Tev::SharedPtr<Tev::Tunevo::Setting> results = find_mapped_setting(yk_scan_results, *manager);
    if (results == nullptr)
        throw std::invalid_argument("The device has no list of the Wi-Fi networks it heard.");
    const auto& strings = yv5xx_strings();
    return std::make_unique<PanelSettingsEditor2::DlgWifiChannel>(
        manager, results, yv5xx_channel_advisor(), strings.get_string(yv5xx_channel_caption),
        strings.get_string(yv5xx_channel_help), parent);
}

} // namespace DevYv
