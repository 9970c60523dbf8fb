// What every setter of settings does, whether it sets a device's settings on
// a device session or the server's own on the client's session: one set
// command carrying a value block a setting, then one acknowledgement with a
// result a setting, and the completion posted to the client. `Derived` is
// the setter (its `event_complete` names the completion and its client's
// `on_complete` receives it).
#pragma once

#include "veyra/settings/setting.h"
#include "veyra/transaction.h"

#include <vector>

namespace Veyra {

template <typename Derived, typename Base, typename Client>
class SetterTransaction : public Transaction<Base, Client> {
protected:
    using Message = Tev::Messaging::Message;

    // Sends the set command of these settings on that session.
    void send_settings(uint4 session_no, uint4 command_type, const std::vector<SettingHandle>& settings)
    {
        Message command(session_no, command_type);
        command.add_uint4(this->next_transaction_no());
        send_settings(command, settings);
    }
    // The same after a head of the command's own (what precedes the list).
    void send_settings(Message& command, const std::vector<SettingHandle>& settings)
    {
        write_settings_list(command, settings);
        this->send_command(command);
    }

    void post_complete(uint4 outcome)
    {
        auto* setter = static_cast<Derived*>(this);
        this->post_outcome(Derived::event_complete,
                           [setter, outcome](Client* to) { to->on_complete(setter, outcome); });
    }
};

} // namespace Veyra
