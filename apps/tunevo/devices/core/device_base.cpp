#include "apps/tunevo/devices/core/device_base.h"

#include <algorithm>

namespace Tev::Tunevo {

namespace {

const LocalStringLoader::EnglishRow device_table[] = {
    {device_terminal, "Terminal", nullptr},
    {device_settings_editor, "Setwell", nullptr},
    {device_unsaved_changes, "Device Settings have been changed but not saved.  Do you want to save them now?", nullptr},
    {device_disconnect_confirmation, "Disconnect Confirmation", nullptr},
    {device_send_os, "Send OS", nullptr},
    {device_tcp_password, "TCP Password", nullptr},
    {device_load_failed, "Load Failed:\n  Communication with the device failed,\n  timed out, or the %1% is wrong.",
     "%1% is the name of the password"},
    {device_all_files, "All Files (*.*)|*.*", "file dialog wildcard: caption|pattern"},
    {device_network_os_warning,
     "This screen uses a boot-level protocol to send the operating system.\n"
     "This protocol is not supported over TCP links.  In order to use this\n"
     "screen to send the operating system, connect to the device using its\n"
     "RS-232 port and select \"Direct\" under the \"Connection Type\" in the\n"
     "left panel.",
     nullptr},
    {device_usb_driver_not_needed,
     "USB serial adapters need no driver on this computer: connect the device's USB cable and choose its "
     "port (/dev/ttyUSB or /dev/ttyACM) in the connection panel.",
     nullptr},
    {device_select_offline, "Select Off-Line Configuration", nullptr},
    {device_no_instructions, "The %1% has no connection instructions: choose its port and baud rate on the left "
                             "and press Connect.", "%1% is the model"},
    {device_instructions_unreadable, "The connection instructions could not be read from %1%.",
     "%1% is the page's file or address"},
    {device_link_lost, "The link to the device was lost: the device or its port closed it.", nullptr},
    {device_link_lost_unsaved,
     "The link to the device was lost: the device or its port closed it. The changes were not saved: save their "
     "summary to keep them.",
     nullptr},
    {device_port_cannot_open, "The port %1% cannot be opened: %2%.", "%1% is the port, %2% the system's reason"},
    {device_os_instructions_unreadable, "The instructions for sending the operating system could not be read from %1%.",
     "%1% is the page's file"},
    {device_offline_unsaved_changes,
     "The off-line settings have been changed but not saved.  Do you want to see their summary to save them now?",
     nullptr},
    {0, nullptr, nullptr},
};

StrUni wide(const StrAsc& text) { return StrUni(text, true); }

StrUni attr_of(const Xml::Element& element, const char16_t* name)
{
    auto& mutable_element = const_cast<Xml::Element&>(element);
    auto found = mutable_element.find_attr(name);
    return found == mutable_element.attr_end() ? StrUni() : found->second;
}

} // namespace

const LocalStringLoader& device_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "Device", device_table);
    return *section;
}

StrUni DeviceBase::get_model_name() const
{
    if (customisation) {
        const auto& element = *customisation;
        if (element.has_attr(u"present"))
            return attr_of(element, u"present");
        return attr_of(element, u"model");
    }
    if (description) {
        if (description->get_present_model_no().length())
            return wide(description->get_present_model_no());
        return wide(description->get_model_no());
    }
    return StrUni();
}

StrUni DeviceBase::get_description() const
{
    if (!description)
        return get_model_name();
    if (description->get_description().length())
        return wide(description->get_description());
    return wide(description->get_model_no());
}

std::vector<uint4> DeviceBase::get_link_codes(bool use_ip) const
{
    return {use_ip ? link_code_ip : link_code_serial};
}

StrUni DeviceBase::get_os_file_filter() const { return wide(device_strings().get_string(device_all_files)); }

bool DeviceBase::has_default_summaries() const { return description && !description->get_summaries().empty(); }

bool DeviceBase::supports_network_config() const { return description && description->get_network_config(); }

StrUni DeviceBase::get_network_password_title() const
{
    if (supports_network_config() && description->get_network_config_password_title().length())
        return wide(description->get_network_config_password_title());
    return wide(device_strings().get_string(device_tcp_password));
}

bool DeviceBase::allows_network_os() const { return description && description->get_os_allow_network(); }

StrUni DeviceBase::get_network_os_warning() const
{
    return wide(device_strings().get_string(device_network_os_warning));
}

bool DeviceBase::supports_encryption() const { return description && description->get_supports_encryption(); }

bool DeviceBase::is_pelgram_config() const
{
    return description && description->get_config_protocol() == DeviceDesc::protocol_pelgram;
}

bool DeviceBase::supports_pelgram_encryption() const
{
    return description && description->get_supports_pelgram_encryption();
}

StrUni DeviceBase::get_category() const
{
    return description ? wide(description->get_category()) : get_model_name();
}

StrAsc DeviceBase::get_icon_file() const
{
    return description ? description->get_icon() : StrAsc();
}

bool DeviceBase::is_included(const element_handle& program_customisation)
{
    if (!program_customisation || customisation)
        return true;
    const StrUni model = get_model_name();
    for (const auto& child : *program_customisation) {
        if (child && child->has_attr(u"model") && attr_of(*child, u"model").compare(model, false) == 0) {
            customisation = child;
            return true;
        }
    }
    return false;
}

bool DeviceBase::has_config_protocol() const
{
    return !(description && description->get_config_protocol() == DeviceDesc::protocol_none);
}

void DeviceBase::set_description(const desc_handle& desc)
{
    description = desc;
    if (terminal && description)
        terminal = description->get_supports_terminal();
}

void DeviceBase::add_disconnect_client(DeviceHelpers::DisconnectQueryType* client)
{
    if (std::find(disconnect_clients.begin(), disconnect_clients.end(), client) == disconnect_clients.end())
        disconnect_clients.push_back(client);
}

void DeviceBase::remove_disconnect_client(DeviceHelpers::DisconnectQueryType* client)
{
    disconnect_clients.remove(client);
}

template <typename Ask>
bool DeviceBase::visit_disconnect_clients(Ask ask)
{
    for (auto it = disconnect_clients.begin(); it != disconnect_clients.end();) {
        if (!InstanceValidator::is_valid_instance<DeviceHelpers::DisconnectQueryType>(*it)) {
            it = disconnect_clients.erase(it);
            continue;
        }
        // A client may remove itself while it is asked.
        auto* client = *it++;
        if (!ask(*client))
            return false;
    }
    return true;
}

bool DeviceBase::query_disconnect_clients()
{
    return visit_disconnect_clients([this](DeviceHelpers::DisconnectQueryType& client) { return client.may_disconnect(*this); });
}

bool DeviceBase::query_disconnect_clients_on_confirm()
{
    return visit_disconnect_clients(
        [this](DeviceHelpers::DisconnectQueryType& client) { return client.may_disconnect_on_confirm(*this); });
}

IconSize palette_icon_size(int width, int height) { return {width * 32 / 120, height * 32 / 120}; }

} // namespace Tev::Tunevo
