#include "apps/tunevo/devices/links/core/link_rules.h"

#include "apps/tunevo/devices/links/core/link_texts.h"
#include "tunevo/settingcomp/comp_enum.h"
#include "tunevo/settingcomp/comp_string.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace DevYv {

using DeploymentKit::SettingIdRow;
using DeploymentKit::SettingIdTable;
using Tev::Tunevo::Setting;
namespace Comp = Tev::Tunevo::SettingComp;

namespace {

// In the order the devices' tables keep them: keys 16 and 20 both name 88.
const SettingIdRow link_rows[] = {
    {1, 2, 8},    {2, 2, 49},   {3, 2, 4},    {4, 2, 2},    {5, 2, 10},   {6, 2, 12},   {7, 2, 13},   {8, 2, 14},
    {9, 2, 70},   {10, 2, 73},  {11, 2, 93},  {12, 2, 80},  {13, 2, 81},  {14, 2, 82},  {15, 2, 87},  {16, 2, 88},
    {20, 2, 88},  {17, 2, 86},  {22, 2, 83},  {23, 2, 84},  {24, 2, 85},  {21, 2, 89},  {25, 2, 110}, {26, 2, 27},
    {27, 2, 28},  {28, 2, 29},  {29, 2, 32},  {30, 2, 33},  {31, 2, 34},  {32, 2, 60},  {33, 2, 64},  {34, 2, 65},
    {35, 2, 35},  {36, 2, 36},  {37, 2, 37},  {38, 2, 39},  {39, 2, 40},  {40, 2, 61},  {41, 2, 16},  {42, 2, 17},
    {43, 2, 18},  {44, 2, 50},  {45, 2, 11},  {50, 2, 19},  {46, 2, 20},  {51, 2, 21},  {47, 2, 22},  {52, 2, 23},
    {48, 2, 24},  {53, 2, 25},  {49, 2, 26},  {DeploymentKit::table_end, 0, 0},
};

template <typename Items>
void enum_options(ChoiceOptions& found, const Items& items, uint1 minor, int4 value)
{
    found.kind = ChoiceOptions::enumeration;
    for (const auto& item : items)
        if (item.min_minor <= minor)
            found.options.push_back({item.name, int(item.value)});
    found.selected = int(value);
}

} // namespace

const SettingIdTable& link_setting_ids()
{
    static const SettingIdTable table(link_rows);
    return table;
}

uint2 link_setting_id(uint4 key, uint1 major)
{
    // Key 0 ends the devices' own tables: it names no setting.
    if (key == 0)
        return DeploymentKit::no_setting_id;
    return link_setting_ids().find(key, major);
}

StrAsc yv520_model_name(uint2 code)
{
    switch (code) {
    case 44: return "YV520 Series";
    case 51: return "YV580";
    default: return StrAsc();
    }
}

bool is_enable(const std::string& value)
{
    static const std::string enable = "enable";
    return value.size() == enable.size() &&
           std::equal(value.begin(), value.end(), enable.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::vector<uint4> check_general(const std::string& dhcp, uint4 ip, uint4 mask, uint4 gateway)
{
    std::vector<uint4> found;
    std::string lowered = dhcp;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lowered != "disable")
        return found;
    if ((ip & ~mask) == 0)
        found.push_back(general_host_zero);
    if ((mask & ip) == 0)
        found.push_back(general_network_zero);
    if (gateway != 0 && (mask & ip) != (gateway & mask))
        found.push_back(general_gateway_unreachable);
    return found;
}

GeneralEnables general_enables(const std::string& bridge, const std::string& dhcp)
{
    const bool bridged = is_enable(bridge);
    return {!bridged, !bridged && !is_enable(dhcp)};
}

void write_dns_servers(Setting& setting, const std::array<uint4, 3>& fields)
{
    if (setting.get_desc().get_repeat_count() <= 1) {
        // One value only: the first address given (0 when none).
        uint4 first = 0;
        for (uint4 field : fields)
            if (field != 0) {
                first = field;
                break;
            }
        setting.get_component(0)->set_uint4(first);
        return;
    }
    setting.clear_repeats();
    for (uint4 field : fields) {
        if (field == 0)
            continue;
        setting.add_repeat();
        setting.get_component(setting.size() - 1)->set_uint4(field);
    }
}

std::array<uint4, 3> read_dns_servers(const Setting& setting)
{
    std::array<uint4, 3> shown{0, 0, 0};
    for (uint4 index = 0; index < 3 && index < setting.size(); ++index)
        shown[index] = setting.get_component(index)->get_uint4();
    return shown;
}

ChoiceOptions choice_options(const Comp::CompBase& component, uint1 minor)
{
    ChoiceOptions found;
    const auto desc = component.get_desc();
    if (auto* choices = dynamic_cast<const Comp::ChoiceCompDesc*>(desc.get_rep())) {
        found.kind = ChoiceOptions::choice_list;
        const std::string value(component.get_formatted().view());
        const auto& items = choices->get_items();
        for (std::size_t index = 0; index < items.size(); ++index) {
            const auto& item = items[index];
            if (item.min_minor > minor)
                continue;
            found.options.push_back({item.name, int(index)});
            if (found.selected < 0 && item.value.compare(StrAsc(value.c_str()), false) == 0)
                found.selected = int(index);
        }
        return found;
    }
    if (auto* items = dynamic_cast<const Comp::CompEnumDesc*>(desc.get_rep()))
        enum_options(found, items->get_items(), minor, component.get_int4());
    else if (auto* items2 = dynamic_cast<const Comp::CompEnumI2Desc*>(desc.get_rep()))
        enum_options(found, items2->get_items(), minor, component.get_int4());
    else if (auto* items4 = dynamic_cast<const Comp::CompEnumI4Desc*>(desc.get_rep()))
        enum_options(found, items4->get_items(), minor, component.get_int4());
    return found;
}

StrAsc setting_plain_text(const Setting& setting)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    setting.format(out, true);
    std::string text = out.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return StrAsc(text.c_str(), uint4(text.size()));
}

StrAsc general_status_text(const Setting* wifi_status, const Setting* network_status)
{
    std::string text;
    if (wifi_status != nullptr) {
        text = std::string(setting_plain_text(*wifi_status).view());
        text += "\r\n";
    }
    if (network_status != nullptr)
        text += std::string(setting_plain_text(*network_status).view());
    return StrAsc(text.c_str(), uint4(text.size()));
}

StrAsc missing_setting_text(const StrAsc& label)
{
    std::string name(label.c_str());
    while (!name.empty() && (name.back() == ':' || name.back() == ' '))
        name.pop_back();
    return general_strings().format(general_setting_missing, {name.c_str()});
}

} // namespace DevYv
