/*
 * Subscribes to the settings of one collect area and passes them on as events. After the log-on
 * one command asks for reports; the first report moves the state from tran_sent to tran_watching
 * and is followed by "started", while later ones post just their settings. A failed log-on, a
 * report cut short and a stop from the server end in post_failure.
 */
#include "veyra/device/collect_area_settings.h"

#include "veyra/settings/setting_factories.h"

#include <stdexcept>
#include <vector>

namespace Veyra::Device::CollectArea {

namespace {

namespace Type {
constexpr uint4 advise_settings = 319;
constexpr uint4 settings_report = 320;
constexpr uint4 report_stopped = 322;
} // namespace Type

constexpr uint4 stopped_reason_reported = 3;

} // namespace

SettingsEnumerator::SettingsEnumerator() : factory(new CollectAreaSettingFactory) {}

SettingsEnumerator::~SettingsEnumerator()
{
    SettingsEnumerator::finish();
}

void SettingsEnumerator::set_area_name(const StrUni& name)
{
    check_setter();
    area_name = name;
}

void SettingsEnumerator::start(SettingsEnumeratorClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client, [this] {
        if (area_name.length() == 0)
            throw std::invalid_argument("Invalid collect area name");
        if (factory == nullptr)
            throw std::invalid_argument("Invalid setting factory");
    });
}

void SettingsEnumerator::on_devicebase_ready()
{
    // The transaction number is not kept: answers are not compared with it, and no later command
    // names it.
    Message command(get_device_session_no(), Type::advise_settings);
    command.add_uint4(next_transaction_no());
    command.add_wstr(area_name);
    send_command(command);
}

void SettingsEnumerator::on_devicebase_failure(uint4 code)
{
    // Object failures: 1 log-on, 2 session, 3 no such device.
    static const uint4 outcomes[] = {0, 2, 1, 4};
    // Codes 1 and 2 change places: a failed log-on (1) is outcome 2, a failed session (2) is
    // outcome 1. The table ends at 3, as unsupported and security failures have no outcome of
    // their own here.
    post_failure(by_code(outcomes, code));
}

void SettingsEnumerator::on_message(Router* router, Message& message)
{
    uint4 const type = message.get_message_type();
    // tran_sent waits for the first report, tran_watching takes the later changes.
    bool const reporting = transaction_state == tran_sent || transaction_state == tran_watching;
    if (reporting && type == Type::settings_report) {
        on_report(message);
    } else if (reporting && type == Type::report_stopped) {
        uint4 transaction = 0;
        uint4 reason = 0;
        // A stop notice cut short counts as a failure, not as stopped, since its reason is not
        // known.
        bool const whole = message.read_uint4(transaction) && message.read_uint4(reason);
        post_failure(whole && reason == stopped_reason_reported ? SettingsEnumeratorClient::outcome_stopped
                                                                  : SettingsEnumeratorClient::outcome_failure);
    } else {
        Transaction::on_message(router, message);
    }
}

void SettingsEnumerator::on_report(Message& message)
{
    uint4 transaction = 0;
    // Read whole before anything is reported.
    std::vector<SettingHandle> read;
    bool const whole = message.read_uint4(transaction) &&
                       read_settings_list(message, *factory, [&](const SettingHandle& setting) {
                           read.push_back(setting);
                       });
    if (!whole) {
        post_failure(SettingsEnumeratorClient::outcome_failure);
        return;
    }
    for (const SettingHandle& setting : read)
        on_setting(setting, Type::settings_report);
    // Tested after the settings are posted, so "started" is queued behind them. The change of
    // state keeps later reports from posting it again; an empty first list still starts the watch.
    if (transaction_state == tran_sent) {
        transaction_state = tran_watching;
        post_report(SettingsEnumeratorHelpers::event_started,
                    [this](SettingsEnumeratorClient* to) { to->on_started(this); });
    }
}

void SettingsEnumerator::on_setting(const SettingHandle& setting, uint4)
{
    // The handle is captured by copy, because the report's vector is gone when the event is
    // delivered.
    post_report(SettingsEnumeratorHelpers::event_setting_changed,
                [this, setting](SettingsEnumeratorClient* to) { to->on_setting_changed(this, setting); });
}

void SettingsEnumerator::post_failure(uint4 outcome)
{
    post_outcome(SettingsEnumeratorHelpers::event_failure,
                 [this, outcome](SettingsEnumeratorClient* to) { to->on_failure(this, outcome); });
}

} // namespace Veyra::Device::CollectArea
