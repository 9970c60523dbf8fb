#include "veyra/device/tables_monitor.h"

#include <stdexcept>

namespace Veyra::Device {

namespace {

namespace TablesType {
constexpr uint4 enumerate = 341;
constexpr uint4 started = 342;
constexpr uint4 failed = 343;
constexpr uint4 table_added = 344;
constexpr uint4 table_deleted = 345;
constexpr uint4 table_enabled = 346;
constexpr uint4 table_areas_changed = 347;
} // namespace TablesType

// A counted list of wide strings.
bool read_wstr_list(Tev::Messaging::Message& message, std::vector<StrUni>& list)
{
    return message.read_counted(list, [&](StrUni& text) { return message.read_wstr(text); });
}

bool read_flag(Tev::Messaging::Message& message, bool& flag)
{
    uint1 byte = 0;
    if (!message.read_byte(byte))
        return false;
    flag = byte != 0;
    return true;
}

} // namespace

// ---------------------------------------------------------------- tables enumerator

TablesEnumerator::~TablesEnumerator()
{
    TablesEnumerator::finish();
}

void TablesEnumerator::start(TablesEnumeratorClient* new_client, ClientBase* other_client)
{
    check_setter();
    begin_transaction(new_client, [&] { DeviceBase::start(other_client); });
}

void TablesEnumerator::on_devicebase_ready()
{
    Message command(get_device_session_no(), TablesType::enumerate);
    command.add_uint4(next_transaction_no());
    command.add_byte(option_flag ? 0xFF : 0);
    send_command(command);
}

void TablesEnumerator::on_devicebase_failure(uint4 code)
{
    using C = TablesEnumeratorClient;
    static const uint4 failures[6] = {C::failure_unknown, C::failure_logon, C::failure_session,
                                      C::failure_invalid_device_name, C::failure_unknown, C::failure_unknown};
    post_failure(by_code(failures, code));
}

void TablesEnumerator::post_failure(uint4 failure)
{
    post_outcome(TablesEnumeratorHelpers::event_failure,
                 [this, failure](TablesEnumeratorClient* to) { to->on_failure(this, failure); });
}

void TablesEnumerator::on_message(Router* router, Message& message)
{
    uint4 const type = message.get_message_type();
    if (transaction_state != tran_sent || type < TablesType::started || type > TablesType::table_areas_changed) {
        Transaction::on_message(router, message);
        return;
    }
    on_notice(message);
}

void TablesEnumerator::on_notice(Message& message)
{
    using namespace TablesEnumeratorHelpers;
    uint4 transaction = 0;
    StrUni name;
    bool enabled = false;
    std::vector<StrUni> areas;
    bool read = message.read_uint4(transaction);
    switch (message.get_message_type()) {
    case TablesType::started:
        if (read)
            post_report(event_start, [this](TablesEnumeratorClient* to) { to->on_started(this); });
        break;
    case TablesType::failed:
        post_failure(TablesEnumeratorClient::failure_session);
        return;
    case TablesType::table_added:
        read = read && message.read_wstr(name) && read_flag(message, enabled) && read_wstr_list(message, areas);
        if (read)
            post_report(event_table_added, [this, name, enabled, areas](TablesEnumeratorClient* to) {
                to->on_table_added(this, name, enabled, areas);
            });
        break;
    case TablesType::table_deleted:
        read = read && message.read_wstr(name);
        if (read)
            post_report(event_table_deleted,
                        [this, name](TablesEnumeratorClient* to) { to->on_table_deleted(this, name); });
        break;
    case TablesType::table_enabled:
        read = read && message.read_wstr(name) && read_flag(message, enabled);
        if (read)
            post_report(event_table_enabled,
                        [this, name, enabled](TablesEnumeratorClient* to) {
                            to->on_table_enabled(this, name, enabled);
                        });
        break;
    default:
        read = read && message.read_wstr(name) && read_wstr_list(message, areas);
        if (read)
            post_report(event_table_areas_changed, [this, name, areas](TablesEnumeratorClient* to) {
                to->on_table_areas_changed(this, name, areas);
            });
        break;
    }
    // A notice cut short would leave the client's picture wrong without a word.
    if (!read)
        post_failure(TablesEnumeratorClient::failure_unknown);
}

// ---------------------------------------------------------------- scheduled tables monitor

ScheduledTablesMonitor::ScheduledTablesMonitor()
    : tables_enumerator(new TablesEnumerator),
      table_lister(new Veyra::Broker::TableLister),
      settings_enumerator(new SettingsEnumerator)
{
}

ScheduledTablesMonitor::~ScheduledTablesMonitor()
{
    ScheduledTablesMonitor::finish();
}

void ScheduledTablesMonitor::set_table_lister_flag(bool flag)
{
    check_setter();
    table_lister_flag = flag;
}

void ScheduledTablesMonitor::start(ScheduledTablesMonitorClient* new_client, Tev::SharedPtr<Router> router)
{
    check_start(new_client);
    inloc_ids = Tev::SharedPtr<SettingInlocIds>();
    inloc_ids_received = false;
    begin_transaction(new_client, [&] { DeviceBase::start(router); });
}

void ScheduledTablesMonitor::start(ScheduledTablesMonitorClient* new_client, ClientBase* other_client)
{
    check_start(new_client);
    inloc_ids = Tev::SharedPtr<SettingInlocIds>();
    inloc_ids_received = false;
    begin_transaction(new_client, [&] { DeviceBase::start(other_client); });
}

void ScheduledTablesMonitor::finish()
{
    client = nullptr;
    transaction_state = tran_standby;
    if (tables_enumerator != nullptr)
        tables_enumerator->finish();
    if (table_lister != nullptr)
        table_lister->finish();
    tables.clear();
    if (settings_enumerator != nullptr)
        settings_enumerator->finish();
    Transaction::finish();
}

void ScheduledTablesMonitor::on_devicebase_ready()
{
    // Nothing may leave a router callback: a part that cannot start is a
    // lost log-on.
    try {
        settings_enumerator->set_device_name(get_device_name());
        settings_enumerator->start(this, this);
        if (enumerator_decides()) {
            tables_enumerator->set_device_name(get_device_name());
            tables_enumerator->start(this, this);
        }
    } catch (const std::exception&) {
        post_failure(ScheduledTablesMonitorClient::failure_session);
    }
}

void ScheduledTablesMonitor::on_devicebase_failure(uint4 code)
{
    static const uint4 failures[6] = {0, 1, 5, 2, 4, 3};
    post_failure(by_code(failures, code));
}

bool ScheduledTablesMonitor::excluded(const StrUni& name) const
{
    return tables_to_exclude != nullptr && tables_to_exclude->has_name(name);
}

void ScheduledTablesMonitor::post_started()
{
    if (transaction_state != tran_starting)
        return;
    transaction_state = tran_sent;
    post_report(ScheduledTablesMonitorHelpers::event_started,
                [this](ScheduledTablesMonitorClient* to) { to->on_started(this); });
}

void ScheduledTablesMonitor::post_failure(uint4 failure)
{
    post_outcome(ScheduledTablesMonitorHelpers::event_failure,
                 [this, failure](ScheduledTablesMonitorClient* to) { to->on_failure(this, failure); });
}

void ScheduledTablesMonitor::post_added(const StrUni& name, bool scheduled)
{
    tables[name] = scheduled;
    post_report(ScheduledTablesMonitorHelpers::event_table_added,
                [this, name, scheduled](ScheduledTablesMonitorClient* to) {
                    to->on_table_added(this, name, scheduled);
                });
}

void ScheduledTablesMonitor::post_deleted(const StrUni& name)
{
    tables.erase(name);
    post_report(ScheduledTablesMonitorHelpers::event_table_deleted,
                [this, name](ScheduledTablesMonitorClient* to) { to->on_table_deleted(this, name); });
}

void ScheduledTablesMonitor::post_scheduled(const StrUni& name, bool scheduled)
{
    tables[name] = scheduled;
    post_report(ScheduledTablesMonitorHelpers::event_table_scheduled,
                [this, name, scheduled](ScheduledTablesMonitorClient* to) {
                    to->on_table_scheduled(this, name, scheduled);
                });
}

void ScheduledTablesMonitor::on_setting_changed(SettingsEnumerator*, const SettingHandle& setting)
{
    if (transaction_state == tran_standby || setting == nullptr)
        return;
    // A setting of another type under these identifiers (a factory of the
    // caller's) is passed over: nothing may be thrown into the event loop.
    if (setting->get_identifier() == setting_inloc_ids) {
        if (dynamic_cast<SettingInlocIds*>(setting.get_rep()) != nullptr) {
            inloc_ids = Tev::SharedPtr<SettingInlocIds>(setting);
            inloc_ids_received = true;
        }
        return;
    }
    if (setting->get_identifier() != setting_tables_to_exclude ||
        dynamic_cast<SettingNameSet*>(setting.get_rep()) == nullptr)
        return;
    tables_to_exclude = Tev::SharedPtr<SettingNameSet>(setting);
    // Servers with the tables enumerator tell each table's state themselves.
    if (enumerator_decides())
        return;
    if (transaction_state == tran_sent) {
        for (const auto& [name, scheduled] : std::map<StrUni, bool, Tev::LessNoCase>(tables)) {
            bool const now = !excluded(name);
            if (now != scheduled)
                post_scheduled(name, now);
        }
    } else if (transaction_state == tran_starting && table_lister->get_transaction_state() == 0) {
        try {
            table_lister->set_broker_name(get_device_name());
            table_lister->set_option_flag(table_lister_flag);
            table_lister->start(this, this);
        } catch (const std::exception&) {
            post_failure(ScheduledTablesMonitorClient::failure_session);
        }
    }
}

void ScheduledTablesMonitor::on_failure(SettingsEnumerator*, uint4 failure)
{
    static const uint4 failures[5] = {0, 5, 1, 3, 2};
    post_failure(by_code(failures, failure));
}

void ScheduledTablesMonitor::on_started(TablesEnumerator*)
{
    post_started();
}

void ScheduledTablesMonitor::on_failure(TablesEnumerator*, uint4 failure)
{
    static const uint4 failures[5] = {0, 5, 1, 3, 2};
    post_failure(by_code(failures, failure));
}

void ScheduledTablesMonitor::on_table_added(TablesEnumerator*, const StrUni& name, bool enabled,
                                            const std::vector<StrUni>&)
{
    post_added(name, enabled);
}

void ScheduledTablesMonitor::on_table_deleted(TablesEnumerator*, const StrUni& name)
{
    post_deleted(name);
}

void ScheduledTablesMonitor::on_table_enabled(TablesEnumerator*, const StrUni& name, bool enabled)
{
    post_scheduled(name, enabled);
}

void ScheduledTablesMonitor::on_started(Veyra::Broker::TableLister*)
{
    post_started();
}

void ScheduledTablesMonitor::on_failure(Veyra::Broker::TableLister*, uint4 failure)
{
    static const uint4 failures[6] = {0, 2, 1, 5, 4, 3};
    post_failure(by_code(failures, failure));
}

void ScheduledTablesMonitor::on_table_added(Veyra::Broker::TableLister*, const StrUni& name)
{
    post_added(name, !excluded(name));
}

void ScheduledTablesMonitor::on_table_deleted(Veyra::Broker::TableLister*, const StrUni& name)
{
    post_deleted(name);
}

} // namespace Veyra::Device
