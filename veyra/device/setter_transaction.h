// What every setter of settings does, whether it sets a device's settings on
// a device session or the server's own on the client's session: one set
// command carrying a value block a setting, then one acknowledgement with a
// result a setting, and the completion posted to the client. `Derived` is
// the setter (its `event_complete` names the completion and its client's
// `on_complete` receives it). SingleSetterTransaction and ListSetterTransaction
// are the two kinds of setter each session has: one setting, or a list of
// them; a setter adds only its command types, its outcome tables and texts.
#pragma once

#include "veyra/device/device_base.h"
#include "veyra/settings/setting.h"
#include "veyra/transaction.h"

#include <array>
#include <span>
#include <stdexcept>
#include <vector>

namespace Veyra {

// The client of a setter: the setter's outcome, one of the client's own
// outcome codes.
template <typename Setter>
class SetterClient : public Tev::InstanceValidator {
public:
    virtual void on_complete(Setter* setter, uint4 outcome) = 0;
};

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

// A setter that sends its command as soon as its session is ready and
// completes with the outcome of the session's failure code when it is not.
template <typename Derived, typename Base, typename Client>
class SessionSetterTransaction : public SetterTransaction<Derived, Base, Client> {
protected:
    // The set command's type, and the outcomes of the session's failure
    // codes (a table that outlives the setter; a code beyond it: 0).
    SessionSetterTransaction(uint4 command_type, std::span<const uint4> failure_outcomes)
        : command_type(command_type), failure_outcomes(failure_outcomes)
    {
    }
    ~SessionSetterTransaction() override = default;

    // Sends the set command of that type on the session.
    virtual void send_set_command(uint4 session_no, uint4 command_type) = 0;

    void on_session_ready(uint4 session_no) { send_set_command(session_no, command_type); }
    void on_session_failure(uint4 code)
    {
        this->post_complete(code < failure_outcomes.size() ? failure_outcomes[code] : 0);
    }

private:
    uint4 command_type;
    std::span<const uint4> failure_outcomes;
};

// The hooks of the session a setter runs on, by its base: the client's own
// session or a device session.
template <typename Derived, typename Base, typename Client>
class SessionHooks;

template <typename Derived, typename Client>
class SessionHooks<Derived, ClientBase, Client> : public SessionSetterTransaction<Derived, ClientBase, Client> {
protected:
    using SessionSetterTransaction<Derived, ClientBase, Client>::SessionSetterTransaction;
    void on_clientbase_ready() override { this->on_session_ready(this->get_session_no()); }
    void on_clientbase_failure(uint4 code) override { this->on_session_failure(code); }
};

template <typename Derived, typename Client>
class SessionHooks<Derived, Device::DeviceBase, Client>
    : public SessionSetterTransaction<Derived, Device::DeviceBase, Client> {
protected:
    using SessionSetterTransaction<Derived, Device::DeviceBase, Client>::SessionSetterTransaction;
    void on_devicebase_ready() override { this->on_session_ready(this->get_device_session_no()); }
    void on_devicebase_failure(uint4 code) override { this->on_session_failure(code); }
};

// A setter of one setting: one value block, one result.
template <typename Derived, typename Base, typename Client>
class SingleSetterTransaction : public SessionHooks<Derived, Base, Client> {
public:
    using Router = Tev::Messaging::Router;
    using Message = Tev::Messaging::Message;

    // Only in standby.
    void set_setting(const SettingHandle& new_setting)
    {
        this->check_setter();
        setting = new_setting;
    }
    const SettingHandle& get_setting() const { return setting; }
    // std::invalid_argument with the setter's missing-setting text without a
    // setting, before the client is looked at.
    void start(Client* new_client, ClientBase* other_client)
    {
        this->check_setter();
        if (setting == nullptr)
            throw std::invalid_argument(missing_setting_text);
        this->start_transaction(new_client, other_client);
    }

    void on_message(Router* router, Message& message) override
    {
        if (!this->is_answer(message, answer_type)) {
            Transaction<Base, Client>::on_message(router, message);
            return;
        }
        uint4 code = 0;
        // An answer without its result is no success.
        bool const read = read_single_set_acknowledgement(message, *setting, code);
        this->post_complete(read && code < result_outcomes.size() ? result_outcomes[code] : 0);
    }
    void receive(Tev::SharedPtr<Tev::Event>& event) override { this->deliver(event); }

protected:
    // The command and its answer's types, the outcomes of the session's
    // failure codes and of the answer's result codes 0 to 4, and the text a
    // start without a setting is refused with.
    SingleSetterTransaction(uint4 command_type, uint4 answer_type, std::span<const uint4> failure_outcomes,
                            const std::array<uint4, 5>& result_outcomes, const char* missing_setting_text)
        : SessionHooks<Derived, Base, Client>(command_type, failure_outcomes), answer_type(answer_type),
          result_outcomes(result_outcomes), missing_setting_text(missing_setting_text)
    {
    }
    ~SingleSetterTransaction() override { Transaction<Base, Client>::finish(); }

    void send_set_command(uint4 session_no, uint4 command_type) override
    {
        this->send_settings(session_no, command_type, {setting});
    }

    SettingHandle setting;

private:
    uint4 answer_type;
    std::array<uint4, 5> result_outcomes;
    const char* missing_setting_text;
};

// A setter of a list of settings, one result a setting (each stored as the
// setting's set outcome). Client names outcome_unknown, outcome_success,
// outcome_some_errors and outcome_network_locked.
template <typename Derived, typename Base, typename Client>
class ListSetterTransaction : public SessionHooks<Derived, Base, Client> {
public:
    using Router = Tev::Messaging::Router;
    using Message = Tev::Messaging::Message;

    const std::vector<SettingHandle>& get_settings() const { return settings; }
    // std::invalid_argument "no settings specified" for an empty list, then
    // "Invalid client pointer" for a client that is not live.
    void start(Client* new_client, ClientBase* other_client)
    {
        check_list_start();
        this->start_transaction(new_client, other_client);
    }

    void on_message(Router* router, Message& message) override
    {
        if (!this->is_answer(message, answer_type)) {
            Transaction<Base, Client>::on_message(router, message);
            return;
        }
        static const uint4 outcomes[] = {Client::outcome_unknown, Client::outcome_success, Client::outcome_some_errors,
                                         Client::outcome_network_locked};
        this->post_complete(outcomes[read_set_acknowledgement(message, settings)]);
    }
    void receive(Tev::SharedPtr<Tev::Event>& event) override { this->deliver(event); }

protected:
    // The command and its answer's types, and the outcomes of the session's
    // failure codes.
    ListSetterTransaction(uint4 command_type, uint4 answer_type, std::span<const uint4> failure_outcomes)
        : SessionHooks<Derived, Base, Client>(command_type, failure_outcomes), answer_type(answer_type)
    {
    }
    ~ListSetterTransaction() override { Transaction<Base, Client>::finish(); }

    // Standby, and a setting to send.
    void check_list_start() const
    {
        this->check_setter();
        if (settings.empty())
            throw std::invalid_argument("no settings specified");
    }
    void send_set_command(uint4 session_no, uint4 command_type) override
    {
        this->send_settings(session_no, command_type, settings);
    }

    std::vector<SettingHandle> settings;

private:
    uint4 answer_type;
};

} // namespace Veyra
