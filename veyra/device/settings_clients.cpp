#include "veyra/device/settings_clients.h"

#include "foundation/shared_ptr.h"
#include "veyra/device/common_strings.h"
#include "veyra/settings/setting_factories.h"

#include <stdexcept>

namespace Veyra::Device {

namespace {

namespace Type {
constexpr uint4 enumerate_old = 201;
constexpr uint4 settings_old = 202;
constexpr uint4 set_settings = 203;
constexpr uint4 set_settings_ack = 231;
constexpr uint4 override_settings = 287;
constexpr uint4 override_ack = 288;
constexpr uint4 enumerate = 304;
constexpr uint4 settings = 305;
constexpr uint4 overridden = 306;
constexpr uint4 override_stopped = 307;
constexpr uint4 enumerate_failed = 309;
constexpr uint4 overridden_ids = 1007;
} // namespace Type

// The setters' outcomes of the device base's failure codes.
constexpr uint4 single_setter_failures[] = {0, 2, 4, 3, 6, 5};
constexpr uint4 list_setter_failures[] = {0, 3, 5, 4, 7, 6};

} // namespace

// ---------------------------------------------------------------- enumerator

SettingsEnumerator::SettingsEnumerator() : SettingsLister(new DeviceSettingFactory) {}

SettingsEnumerator::~SettingsEnumerator()
{
    SettingsEnumerator::finish();
}

void SettingsEnumerator::set_first_list_unread(bool unread)
{
    check_setter();
    first_list_unread = unread;
}

std::optional<Tev::Messaging::Message> SettingsEnumerator::take_first_list()
{
    std::optional<Tev::Messaging::Message> list;
    list.swap(first_list);
    return list;
}

void SettingsEnumerator::drop_first_list()
{
    first_list.reset();
}

void SettingsEnumerator::start(SettingsEnumeratorClient* new_client, Tev::SharedPtr<Router> router)
{
    check_start(new_client);
    check_factory();
    drop_first_list();
    begin_transaction(new_client, [&] { DeviceBase::start(router); });
}

void SettingsEnumerator::start(SettingsEnumeratorClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client, [this] {
        check_factory();
        drop_first_list();
    });
}

void SettingsEnumerator::finish()
{
    overridden.clear();
    Transaction::finish();
}

void SettingsEnumerator::on_devicebase_ready()
{
    transaction_state = tran_sent;
    if (server_from("1.2.1")) {
        Message command(get_device_session_no(), Type::enumerate);
        command.add_uint4(next_transaction_no());
        command.add_byte(255);
        command.add_byte(255);
        send_message(command);
    } else {
        Message command(get_device_session_no(), Type::enumerate_old);
        send_message(command);
    }
}

void SettingsEnumerator::on_devicebase_failure(uint4 code)
{
    static const uint4 failures[6] = {0, 2, 1, 4, 0, 0};
    post_failure(by_code(failures, code));
}

void SettingsEnumerator::on_message(Router* router, Message& message)
{
    uint4 const type = message.get_message_type();
    bool const listing = transaction_state == tran_sent || transaction_state == tran_watching;
    if (!listing) {
        Transaction::on_message(router, message);
        return;
    }
    switch (type) {
    case Type::settings:
        read_list(message, true);
        break;
    case Type::settings_old:
        read_list(message, false);
        break;
    case Type::overridden:
        read_override_list(message);
        break;
    case Type::override_stopped:
        post_report(SettingsEnumeratorHelpers::event_override_stopped,
                    [this](SettingsEnumeratorClient* to) { to->on_override_stopped(this); });
        break;
    case Type::enumerate_failed:
        post_failure(SettingsEnumeratorClient::failure_session);
        break;
    case Type::overridden_ids: {
        uint4 unused = 0;
        uint4 count = 0;
        if (!message.read_uint4(unused) || !message.read_uint4(count))
            break;
        for (uint4 i = 0; i < count; ++i) {
            uint4 identifier = 0;
            uint4 operation = 0;
            if (!message.read_uint4(identifier) || !message.read_uint4(operation))
                break;
            if (operation == 1)
                overridden.erase(identifier);
            else
                overridden.insert(identifier);
        }
        break;
    }
    default:
        Transaction::on_message(router, message);
    }
}

void SettingsEnumerator::read_list(Message& message, bool with_transaction)
{
    uint4 transaction = 0;
    if (with_transaction && !message.read_uint4(transaction))
        return;
    bool const first = transaction_state == tran_sent;
    transaction_state = tran_watching;
    if (first && first_list_unread) {
        // Held as it stands, read by the caller: "started" alone goes now.
        first_list = message;
        post_list_read(message.get_message_type(), true);
        return;
    }
    // A list cut short reports the settings before the cut; the rest is lost.
    read_settings(message, *factory, message.get_message_type());
    post_list_read(message.get_message_type(), first);
}

void SettingsEnumerator::post_failure(uint4 failure)
{
    post_outcome(SettingsEnumeratorHelpers::event_failure,
                 [this, failure](SettingsEnumeratorClient* to) { to->on_failure(this, failure); });
}

void SettingsEnumerator::read_override_list(Message& message)
{
    uint4 transaction = 0;
    if (message.read_uint4(transaction)) {
        read_settings(message, *factory, message.get_message_type());
        post_list_read(message.get_message_type(), false);
    }
}

void SettingsEnumerator::on_setting(const SettingHandle& setting, uint4)
{
    list_read.push_back(setting);
}

void SettingsEnumerator::post_list_read(uint4 message_type, bool first)
{
    // A map reading asks thousands of lists: one event a list, not one a
    // setting, the first list's "started" in the same event.
    std::vector<SettingHandle> settings;
    settings.swap(list_read);
    if (message_type == Type::overridden) {
        post_report_list(SettingsEnumeratorHelpers::event_setting_overridden, std::move(settings),
                         [this](SettingsEnumeratorClient* to, const SettingHandle& setting) {
                             to->on_setting_overridden(this, setting);
                         });
        return;
    }
    Callback started;
    if (first)
        started = [this](SettingsEnumeratorClient* to) { to->on_started(this); };
    uint4 const event_id = settings.empty() ? SettingsEnumeratorHelpers::event_started
                                            : SettingsEnumeratorHelpers::event_setting_changed;
    post_report_list(event_id, std::move(settings),
                     [this](SettingsEnumeratorClient* to, const SettingHandle& setting) {
                         to->on_setting_changed(this, setting);
                     },
                     std::move(started));
}

void SettingsEnumerator::format_failure(std::ostream& out, uint4 failure)
{
    using C = SettingsEnumeratorClient;
    format_outcome_text(out, failure,
                        {{C::failure_session, nullptr, object_failure_session},
                         {C::failure_logon, nullptr, object_failure_logon},
                         {C::failure_security, nullptr, object_failure_security},
                         {C::failure_invalid_device_name, nullptr, object_failure_not_found}});
}

// ---------------------------------------------------------------- single setter

SettingSetter::SettingSetter()
    : SingleSetterTransaction(Type::set_settings, Type::set_settings_ack, single_setter_failures, {1, 7, 8, 9, 10},
                              "Invalid setting handle")
{
}

// ---------------------------------------------------------------- list setter

SettingsSetter::SettingsSetter()
    : ListSetterTransaction(Type::set_settings, Type::set_settings_ack, list_setter_failures)
{
}

void SettingsSetter::add_setting(const SettingHandle& setting)
{
    check_setter();
    add_or_replace_setting(settings, setting);
}

void SettingsSetter::format_outcome(std::ostream& out, uint4 outcome)
{
    using C = SettingsSetterClient;
    // Two texts of its own, never in a string section.
    format_outcome_text(out, outcome,
                        {{C::outcome_success, section_common, CommonStrings::success},
                         {C::outcome_some_errors, nullptr, 0, "some setting errors"},
                         {C::outcome_invalid_logon, nullptr, object_failure_logon},
                         {C::outcome_invalid_device_name, nullptr, object_failure_not_found},
                         {C::outcome_session_failed, nullptr, object_failure_session},
                         {C::outcome_security_blocked, nullptr, object_failure_security},
                         {C::outcome_unsupported, nullptr, object_failure_unsupported},
                         {C::outcome_network_locked, nullptr, 0, "network locked"}});
}

// ---------------------------------------------------------------- overrider

SettingsOverrider::~SettingsOverrider()
{
    SettingsOverrider::finish();
}

void SettingsOverrider::start(SettingsOverriderClient* new_client, ClientBase* other_client)
{
    // Lower case: the text this start has always refused with.
    check_start(new_client, "invalid client pointer");
    begin_transaction(new_client, [&] { DeviceBase::start(other_client); });
}

void SettingsOverrider::on_devicebase_ready()
{
    override_transaction = next_transaction_no();
    Message command(get_device_session_no(), Type::override_settings);
    command.add_uint4(override_transaction);
    command.add_uint4(0);
    send_command(command);
}

void SettingsOverrider::override_setting(const SettingHandle& setting)
{
    if (transaction_state != tran_period_open)
        throw ClientBase::exc_invalid_state();
    if (setting == nullptr)
        throw Tev::SharedPtrException<Setting>();
    Message command(get_device_session_no(), Type::override_settings);
    command.add_uint4(override_transaction);
    command.add_uint4(1);
    write_setting_block(command, *setting);
    send_message(command);
}

void SettingsOverrider::on_devicebase_failure(uint4 code)
{
    static const uint4 failures[6] = {0, 1, 5, 2, 4, 3};
    post_failure(by_code(failures, code));
}

void SettingsOverrider::on_message(Router* router, Message& message)
{
    bool const answering = transaction_state == tran_sent || transaction_state == tran_period_open;
    if (message.get_message_type() != Type::override_ack || !answering) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    uint4 outcome = 0;
    uint4 detail = 0;
    uint4 first = 0;
    uint4 second = 0;
    message.read_uint4(transaction) && message.read_uint4(outcome) && message.read_uint4(detail) && detail != 0 &&
        message.read_uint4(first) && message.read_uint4(second);
    if (outcome != 1) {
        post_failure(SettingsOverriderClient::failure_another_override);
    } else if (transaction_state == tran_sent) {
        transaction_state = tran_period_open;
        post_report(SettingsOverriderHelpers::event_started, [this](SettingsOverriderClient* to) { to->on_started(this); });
    } else {
        post_report(SettingsOverriderHelpers::event_override_started, [this, first, second](SettingsOverriderClient* to) {
            to->on_override_started(this, first, second);
        });
    }
}

void SettingsOverrider::post_failure(uint4 failure)
{
    post_outcome(SettingsOverriderHelpers::event_failure,
                 [this, failure](SettingsOverriderClient* to) { to->on_failure(this, failure); });
}

void SettingsOverrider::format_failure(std::ostream& out, uint4 failure)
{
    using C = SettingsOverriderClient;
    format_outcome_text(out, failure,
                        {{C::failure_logon, nullptr, object_failure_logon},
                         {C::failure_invalid_device_name, nullptr, object_failure_not_found},
                         {C::failure_security, nullptr, object_failure_security},
                         {C::failure_unsupported, nullptr, object_failure_unsupported},
                         {C::failure_session, nullptr, object_failure_session},
                         {C::failure_another_override, section_settings_overrider, 1}});
}

} // namespace Veyra::Device
