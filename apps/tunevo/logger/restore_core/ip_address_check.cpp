/*
 * Turns a field text that fails the shared IPv4 test into one formatted line at the end of the
 * caller's list.
 */
#include "apps/tunevo/logger/restore_core/ip_address_check.h"

#include "apps/tunevo/logger/restore_core/restore_strings.h"
#include "gui/core/address_text.h"

namespace Tev::Tunevo {

void check_ip_address_field(std::vector<StrAsc>& messages, const SharedPtr<Setting>& setting,
                            std::optional<std::string_view> field_text)
{
    // The text is dereferenced only after the test that it is there.
    if (setting.is_null() || !field_text || Gui::ipv4_field_text_valid(*field_text))
        return;
    const StrAsc& name = setting->get_desc().get_name();
    messages.push_back(deployment_strings().format(DeploymentText::invalid_ip_format, {name.c_str()}));
}

} // namespace Tev::Tunevo
