#include "gui/core/common_texts.h"

#include "foundation/widget_strings.h"

namespace Tev::Gui {

namespace {

const LocalStringLoader::EnglishRow common_table[] = {
    {common_ok, "&Ok", nullptr},
    {common_cancel, "&Cancel", nullptr},
    {common_print, "&Print", nullptr},
    {common_forward, "&Forward", nullptr},
    {common_back, "&Back", nullptr},
    {common_save, "&Save", nullptr},
    {common_apply, "&Apply", nullptr},
    {common_yes, "&Yes", nullptr},
    {common_no, "&No", nullptr},
    {common_connect, "&Connect", nullptr},
    {common_disconnect, "&Disconnect", nullptr},
    {common_milliseconds, "milliseconds", nullptr},
    {common_seconds, "seconds", nullptr},
    {common_minutes, "minutes", nullptr},
    {common_hours, "hours", nullptr},
    {common_days, "days", nullptr},
    {common_weeks, "weeks", nullptr},
    {common_compare, "&Compare", nullptr},
    {common_select_summary_to_compare, "Select a Summary to Compare", nullptr},
    {common_true, "True", nullptr},
    {common_false, "False", nullptr},
    {common_use_ip_connection, "Use &IP Connection", nullptr},
    {common_refresh, "Refresh", nullptr},
    {common_edit, "Edit", nullptr},
    {common_show, "Show", nullptr},
    {common_use_ip_connection_tip, "Check to use TCP/IP Connection", nullptr},
    {common_choose_serial_port, "Choose from Available Serial Ports", nullptr},
    {common_choose_lan_device, "Choose from LAN Connected Devices", nullptr},
    {common_current_settings, "%1% Current Settings", "%1% is the device's name"},
    {0, nullptr, nullptr},
};

} // namespace

StrAsc current_settings_title(const StrAsc& shown_name)
{
    return common_strings().format(common_current_settings, {shown_name.c_str()});
}

const LocalStringLoader& common_strings()
{
    // Built on the first call, which registers it; never destroyed.
    static auto* section = new LocalStringLoader(Tev::WidgetStrings::project, Tev::WidgetStrings::version(), "common", common_table);
    return *section;
}

} // namespace Tev::Gui
