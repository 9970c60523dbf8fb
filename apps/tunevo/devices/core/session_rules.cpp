/*
 * Holds the decisions of a configuration session that need only facts and a description, and keeps
 * no state between calls. The two message functions turn a failed load or a blocked port into
 * text, using the device string table. For a disconnect, the caller fills DisconnectFacts, asks
 * the user when disconnect_asks is true and passes the answer to disconnect_action. That function
 * repeats the same test, so both calls must be given the same facts.
 */
#include "apps/tunevo/devices/core/session_rules.h"

#include "apps/tunevo/devices/core/device_base.h"
#include "platform/last_error.h"
#include "platform/serial.h"

namespace Tev::Tunevo {

StrAsc session_ended_message(const StrAsc& event_text, bool use_tcp, uint4 failure, const DeviceDesc* desc)
{
    if (!use_tcp || failure != session_failure_communication)
        return event_text;
    StrAsc title = device_strings().get_string(device_tcp_password);
    if (desc != nullptr && desc->get_network_config() && desc->get_network_config_password_title().length() != 0)
        title = desc->get_network_config_password_title();
    return device_strings().format(device_load_failed, {title.c_str()});
}

std::optional<StrAsc> port_failure_message(const StrAsc& port, uint4 access_error)
{
    if (access_error == 0 || port.length() == 0)
        return std::nullopt;
    StrAsc message = device_strings().format(
        device_port_cannot_open, {port.c_str(), Platform::system_error_text(access_error).c_str()});
    // Advice is optional; the space goes in only with it, so the message has no trailing blank.
    const std::string advice = Platform::serial_open_advice(access_error);
    if (!advice.empty()) {
        message += " ";
        message += advice.c_str();
    }
    return message;
}

SessionStartTries session_start_tries(const DeviceDesc& desc, bool ip)
{
    if (ip)
        return {3, 10000};
    return {int4(desc.get_session_start_retries()), int4(desc.get_session_start_timeout())};
}

bool disconnect_asks(const DisconnectFacts& facts)
{
    return facts.clients_agree && facts.has_live_manager && facts.has_changes;
}

DisconnectAction disconnect_action(const DisconnectFacts& facts, std::optional<DisconnectAnswer> answer)
{
    if (!facts.clients_agree)
        return DisconnectAction::refuse;
    if (!facts.has_live_manager)
        return DisconnectAction::allow;
    // A missing answer counts as cancel and keeps the session, so unsaved changes are not lost.
    // The answer no falls through to the last line.
    if (disconnect_asks(facts)) {
        if (!answer || *answer == DisconnectAnswer::cancel)
            return DisconnectAction::refuse;
        if (*answer == DisconnectAnswer::yes)
            return DisconnectAction::commit;
    }
    // Even without changes, a live manager that edits settings gives cancel_session.
    return facts.edits_settings ? DisconnectAction::cancel_session : DisconnectAction::allow;
}

StrAsc summary_item_label(const StrAsc& label, const DeviceDesc& desc)
{
    if (label.length() != 0)
        return label;
    if (desc.get_description().length() != 0)
        return desc.get_description();
    return desc.get_model_no();
}

} // namespace Tev::Tunevo
