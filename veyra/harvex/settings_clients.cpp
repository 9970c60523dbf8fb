#include "veyra/harvex/settings_clients.h"

#include "veyra/harvex/harvex_strings.h"
#include "veyra/settings/setting_factories.h"

#include <stdexcept>

namespace Veyra::Harvex {

namespace {

namespace Type {
constexpr uint4 settings_advise = 101;
constexpr uint4 settings = 102;
constexpr uint4 set_settings = 103;
constexpr uint4 set_settings_ack = 123;
} // namespace Type

// The client's own code of a client-base failure (codes 0 to 4).
uint4 mapped(uint4 code, const uint4 (&table)[5])
{
    return code < std::size(table) ? table[code] : 0;
}

} // namespace

// ---------------------------------------------------------------- enumerator

namespace SettingsEnumeratorHelpers {

event_base::event_base(uint4 id, SettingsEnumerator* enumerator, SettingsEnumeratorClient* client)
    : Event(id, enumerator), client(client)
{
}

class event_started : public event_base {
public:
    static constexpr uint4 event_id = Tev::Event::register_type("Veyra::Harvex::SettingsEnumerator::event_started");
    event_started(SettingsEnumerator* enumerator, SettingsEnumeratorClient* client)
        : event_base(event_id, enumerator, client)
    {
    }
    void notify(SettingsEnumerator* enumerator) override { client->on_started(enumerator); }
};

class event_failure : public event_base {
public:
    static constexpr uint4 event_id = Tev::Event::register_type("Veyra::Harvex::SettingsEnumerator::event_failure");
    event_failure(SettingsEnumerator* enumerator, SettingsEnumeratorClient* client, uint4 failure)
        : event_base(event_id, enumerator, client), failure(failure)
    {
    }
    void notify(SettingsEnumerator* enumerator) override { client->on_failure(enumerator, failure); }
    bool terminal() const override { return true; }
    uint4 failure;
};

class event_setting_changed : public event_base {
public:
    static constexpr uint4 event_id =
        Tev::Event::register_type("Veyra::Harvex::SettingsEnumerator::event_setting_changed");
    event_setting_changed(SettingsEnumerator* enumerator, SettingsEnumeratorClient* client, SettingHandle setting)
        : event_base(event_id, enumerator, client), setting(std::move(setting))
    {
    }
    void notify(SettingsEnumerator* enumerator) override { client->on_setting_changed(enumerator, setting); }
    SettingHandle setting;
};

} // namespace SettingsEnumeratorHelpers

SettingsEnumerator::SettingsEnumerator() : factory(new HarvexSettingFactory) {}

SettingsEnumerator::~SettingsEnumerator()
{
    SettingsEnumerator::finish();
}

void SettingsEnumerator::set_setting_factory(const SettingFactoryHandle& new_factory)
{
    check_setter();
    factory = new_factory;
}

void SettingsEnumerator::start(SettingsEnumeratorClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client, [this] {
        if (factory == nullptr)
            throw Tev::SharedPtrException<SettingFactory>();
    });
}

void SettingsEnumerator::on_clientbase_ready()
{
    Message command(get_session_no(), Type::settings_advise);
    transaction_state = tran_sent;
    send_message(command);
}

void SettingsEnumerator::on_clientbase_failure(uint4 code)
{
    static const uint4 failures[5] = {0, 2, 1, 3, 4};
    SettingsEnumeratorClient* to = client;
    finish();
    post_quietly(new SettingsEnumeratorHelpers::event_failure(this, to, mapped(code, failures)));
}

void SettingsEnumerator::on_message(Router* router, Message& message)
{
    bool const listing = transaction_state == tran_sent || transaction_state == tran_watching;
    if (message.get_message_type() != Type::settings || !listing) {
        Transaction::on_message(router, message);
        return;
    }
    // A list cut short reports the settings before the cut.
    read_settings(message, *factory, Type::settings);
    if (transaction_state == tran_sent) {
        transaction_state = tran_watching;
        post_quietly(new SettingsEnumeratorHelpers::event_started(this, client));
    }
}

void SettingsEnumerator::on_setting(const SettingHandle& setting, uint4)
{
    post_quietly(new SettingsEnumeratorHelpers::event_setting_changed(this, client, setting));
}

void SettingsEnumerator::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* result = dynamic_cast<SettingsEnumeratorHelpers::event_base*>(event.get_rep());
    if (result == nullptr)
        return;
    // A report queued before the client finished the enumerator is dropped.
    if (!result->terminal() && (transaction_state == tran_standby || result->client != client))
        return;
    if (!Tev::InstanceValidator::is_valid_instance<SettingsEnumeratorClient>(result->client)) {
        if (!result->terminal())
            finish();
        return;
    }
    result->notify(this);
}

// ---------------------------------------------------------------- single setter

SettingSetter::~SettingSetter()
{
    SettingSetter::finish();
}

void SettingSetter::set_setting(const SettingHandle& new_setting)
{
    check_setter();
    setting = new_setting;
}

void SettingSetter::start(SettingSetterClient* new_client, ClientBase* other_client)
{
    check_setter();
    if (setting == nullptr)
        throw std::invalid_argument("Invalid seting object");
    start_transaction(new_client, other_client);
}

void SettingSetter::on_clientbase_ready()
{
    Message command(get_session_no(), Type::set_settings);
    command.add_uint4(next_transaction_no());
    write_settings_list(command, {setting});
    transaction_state = tran_sent;
    send_message(command);
}

void SettingSetter::on_clientbase_failure(uint4 code)
{
    static const uint4 outcomes[5] = {0, 3, 2, 5, 4};
    post_complete(mapped(code, outcomes));
}

void SettingSetter::on_message(Router* router, Message& message)
{
    if (message.get_message_type() != Type::set_settings_ack || transaction_state != tran_sent) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    uint4 count = 0;
    uint4 identifier = 0;
    uint4 result = 0;
    // An answer without its result is no success.
    if (!message.read_uint4(transaction) || !message.read_uint4(count) || !message.read_uint4(identifier) ||
        !message.read_uint4(result)) {
        post_complete(SettingSetterClient::outcome_unknown);
        return;
    }
    setting->set_set_outcome(outcome_of_server_code(result));
    static const uint4 outcomes[] = {1, 6, 7, 8, 9};
    post_complete(result < std::size(outcomes) ? outcomes[result] : 0);
}

void SettingSetter::post_complete(uint4 outcome)
{
    SettingSetterClient* to = client;
    finish();
    post_quietly(new event_complete(this, to, outcome));
}

void SettingSetter::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* complete = dynamic_cast<event_complete*>(event.get_rep());
    if (complete != nullptr && Tev::InstanceValidator::is_valid_instance<SettingSetterClient>(complete->client))
        complete->client->on_complete(this, complete->outcome);
}

// ---------------------------------------------------------------- list setter

SettingsSetter::~SettingsSetter()
{
    SettingsSetter::finish();
}

void SettingsSetter::add_setting(const SettingHandle& setting)
{
    check_setter();
    settings.push_back(setting);
}

void SettingsSetter::start(SettingsSetterClient* new_client, ClientBase* other_client)
{
    check_setter();
    if (settings.empty())
        throw std::invalid_argument("no settings specified");
    start_transaction(new_client, other_client);
}

void SettingsSetter::on_clientbase_ready()
{
    Message command(get_session_no(), Type::set_settings);
    command.add_uint4(next_transaction_no());
    write_settings_list(command, settings);
    transaction_state = tran_sent;
    send_message(command);
}

void SettingsSetter::on_clientbase_failure(uint4 code)
{
    static const uint4 outcomes[5] = {0, 3, 4, 6, 5};
    post_complete(mapped(code, outcomes));
}

void SettingsSetter::on_message(Router* router, Message& message)
{
    if (message.get_message_type() != Type::set_settings_ack || transaction_state != tran_sent) {
        Transaction::on_message(router, message);
        return;
    }
    using C = SettingsSetterClient;
    static const uint4 outcomes[] = {C::outcome_unknown, C::outcome_success, C::outcome_some_errors,
                                     C::outcome_network_locked};
    post_complete(outcomes[read_set_acknowledgement(message, settings)]);
}

void SettingsSetter::post_complete(uint4 outcome)
{
    SettingsSetterClient* to = client;
    finish();
    post_quietly(new event_complete(this, to, outcome));
}

void SettingsSetter::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* complete = dynamic_cast<event_complete*>(event.get_rep());
    if (complete != nullptr && Tev::InstanceValidator::is_valid_instance<SettingsSetterClient>(complete->client))
        complete->client->on_complete(this, complete->outcome);
}

void SettingsSetter::format_outcome(std::ostream& out, uint4 outcome)
{
    using C = SettingsSetterClient;
    switch (outcome) {
    case C::outcome_success:
        out << section(section_settings_setter).get_string(1).c_str();
        return;
    case C::outcome_some_errors:
        out << section(section_settings_setter).get_string(2).c_str();
        return;
    case C::outcome_network_locked:
        out << section(section_settings_setter).get_string(3).c_str();
        return;
    case C::outcome_logon:
        ClientBase::format_failure(out, ClientBase::failure_invalid_logon);
        return;
    case C::outcome_session:
        ClientBase::format_failure(out, ClientBase::failure_session_broken);
        return;
    case C::outcome_security:
        ClientBase::format_failure(out, ClientBase::failure_security);
        return;
    case C::outcome_unsupported:
        ClientBase::format_failure(out, ClientBase::failure_unsupported);
        return;
    default:
        ClientBase::format_failure(out, ClientBase::failure_unknown);
    }
}

} // namespace Veyra::Harvex
