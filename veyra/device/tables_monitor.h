// Device transactions that follow the data tables the server knows for one
// logger:
//   TablesEnumerator        341 {tran, byte 255 or 0}; notices, each after a
//                           uint4 transaction: 342 started, 343 failed, 344
//                           {wstr table, bool enabled, count, count wstr
//                           collect areas} added, 345 {wstr} deleted, 346
//                           {wstr, bool} enabled or disabled, 347 {wstr,
//                           count, count wstr} its collect areas changed
//   ScheduledTablesMonitor  each table with whether it is scheduled for
//                           collection: on servers from "1.2.1" as the
//                           tables enumerator says; on older ones the
//                           broker's table list (started once the device's
//                           tables-to-exclude setting 19 arrives) with the
//                           tables that setting does not name. It keeps the
//                           device's input-location setting 38 for its owner.
// Results reach the client as events on the GUI thread; a failure finishes
// the transaction first.
#pragma once

#include "foundation/event_names.h"
#include "foundation/shared_ptr.h"
#include "veyra/broker/table_clients.h"
#include "veyra/device/device_transaction.h"
#include "veyra/device/settings_clients.h"
#include "veyra/settings/device_list_settings.h"
#include "veyra/settings/simple_settings.h"

#include <map>
#include <vector>

namespace Veyra::Device {

class TablesEnumerator;
class ScheduledTablesMonitor;

class TablesEnumeratorClient : public Tev::InstanceValidator {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_session = 1,
        failure_logon = 2,
        failure_invalid_device_name = 4,
    };
    virtual void on_started(TablesEnumerator*) {}
    virtual void on_failure(TablesEnumerator* enumerator, uint4 failure) = 0;
    virtual void on_table_added(TablesEnumerator*, const StrUni& name, bool enabled, const std::vector<StrUni>& areas)
    {
        (void)name, (void)enabled, (void)areas;
    }
    virtual void on_table_deleted(TablesEnumerator*, const StrUni& name) { (void)name; }
    virtual void on_table_enabled(TablesEnumerator*, const StrUni& name, bool enabled) { (void)name, (void)enabled; }
    virtual void on_table_areas_changed(TablesEnumerator*, const StrUni& name, const std::vector<StrUni>& areas)
    {
        (void)name, (void)areas;
    }
};

namespace TablesEnumeratorHelpers {
constexpr std::string_view class_name = "Veyra::Device::TablesEnumerator";
constexpr uint4 event_start = Tev::register_event_type(class_name, "event_start");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");
constexpr uint4 event_table_added = Tev::register_event_type(class_name, "event_table_added");
constexpr uint4 event_table_deleted = Tev::register_event_type(class_name, "event_table_deleted");
constexpr uint4 event_table_enabled = Tev::register_event_type(class_name, "event_table_enabled");
constexpr uint4 event_table_areas_changed = Tev::register_event_type(class_name, "event_table_areas_changed");
} // namespace TablesEnumeratorHelpers

class TablesEnumerator : public DeviceTransaction<TablesEnumeratorClient> {
public:
    ~TablesEnumerator() override;
    // Keeps the client untested: the events test it.
    void start(TablesEnumeratorClient* client, ClientBase* other_client);
    // Sent with the command; nothing sets it in the programs.
    void set_option_flag(bool flag)
    {
        check_setter();
        option_flag = flag;
    }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_failure(uint4 failure);
    // Reads a notice whole before reporting it; a notice cut short ends the
    // enumeration with failure 0.
    void on_notice(Message& message);

    bool option_flag = false;
};

class ScheduledTablesMonitorClient : public Tev::InstanceValidator {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_logon = 1,
        failure_invalid_device_name = 2,
        failure_security = 3,
        failure_unsupported = 4,
        failure_session = 5,
    };
    virtual void on_started(ScheduledTablesMonitor*) {}
    virtual void on_failure(ScheduledTablesMonitor* monitor, uint4 failure) = 0;
    virtual void on_table_added(ScheduledTablesMonitor*, const StrUni& name, bool scheduled)
    {
        (void)name, (void)scheduled;
    }
    virtual void on_table_deleted(ScheduledTablesMonitor*, const StrUni& name) { (void)name; }
    virtual void on_table_scheduled(ScheduledTablesMonitor*, const StrUni& name, bool scheduled)
    {
        (void)name, (void)scheduled;
    }
};

namespace ScheduledTablesMonitorHelpers {
constexpr std::string_view class_name = "Veyra::Device::ScheduledTablesMonitor";
constexpr uint4 event_started = Tev::register_event_type(class_name, "event_started");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");
constexpr uint4 event_table_added = Tev::register_event_type(class_name, "event_table_added");
constexpr uint4 event_table_deleted = Tev::register_event_type(class_name, "event_table_deleted");
constexpr uint4 event_table_scheduled = Tev::register_event_type(class_name, "event_table_scheduled");
} // namespace ScheduledTablesMonitorHelpers

class ScheduledTablesMonitor : public DeviceTransaction<ScheduledTablesMonitorClient>,
                               public TablesEnumeratorClient,
                               public SettingsEnumeratorClient,
                               public Veyra::Broker::TableListerClient {
public:
    // Device settings the monitor reads.
    static constexpr uint4 setting_tables_to_exclude = 19;
    static constexpr uint4 setting_inloc_ids = 38;

    ScheduledTablesMonitor();
    ~ScheduledTablesMonitor() override;

    // Only in standby: handed to the table lister before it starts.
    void set_table_lister_flag(bool flag);
    // Only in standby; std::invalid_argument "Invalid client pointer" for a
    // client that is not live.
    virtual void start(ScheduledTablesMonitorClient* client, Tev::SharedPtr<Router> router);
    virtual void start(ScheduledTablesMonitorClient* client, ClientBase* other_client);
    void finish() override;

    // The input-location setting as last received, once it has come since
    // the start.
    bool has_inloc_ids() const { return inloc_ids_received; }
    const Tev::SharedPtr<SettingInlocIds>& get_inloc_ids() const { return inloc_ids; }
    const Tev::SharedPtr<SettingNameSet>& get_tables_to_exclude() const { return tables_to_exclude; }
    // The known tables with their scheduled flags.
    const std::map<StrUni, bool, Tev::LessNoCase>& get_tables() const { return tables; }

    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

    void on_started(TablesEnumerator* enumerator) override;
    void on_failure(TablesEnumerator* enumerator, uint4 failure) override;
    void on_table_added(TablesEnumerator* enumerator, const StrUni& name, bool enabled,
                        const std::vector<StrUni>& areas) override;
    void on_table_deleted(TablesEnumerator* enumerator, const StrUni& name) override;
    void on_table_enabled(TablesEnumerator* enumerator, const StrUni& name, bool enabled) override;

    void on_failure(SettingsEnumerator* enumerator, uint4 failure) override;
    void on_setting_changed(SettingsEnumerator* enumerator, const SettingHandle& setting) override;

    void on_started(Veyra::Broker::TableLister* lister) override;
    void on_failure(Veyra::Broker::TableLister* lister, uint4 failure) override;
    void on_table_added(Veyra::Broker::TableLister* lister, const StrUni& name) override;
    void on_table_deleted(Veyra::Broker::TableLister* lister, const StrUni& name) override;

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    // Whether the tables enumerator, not the table lister, tells the tables.
    bool enumerator_decides() const { return server_from("1.2.1"); }
    bool excluded(const StrUni& name) const;
    void post_started();
    void post_failure(uint4 failure);
    void post_added(const StrUni& name, bool scheduled);
    void post_deleted(const StrUni& name);
    void post_scheduled(const StrUni& name, bool scheduled);

    Tev::SharedPtr<TablesEnumerator> tables_enumerator;
    Tev::SharedPtr<Veyra::Broker::TableLister> table_lister;
    Tev::SharedPtr<SettingsEnumerator> settings_enumerator;
    Tev::SharedPtr<SettingNameSet> tables_to_exclude;
    Tev::SharedPtr<SettingInlocIds> inloc_ids;
    bool inloc_ids_received = false;
    std::map<StrUni, bool, Tev::LessNoCase> tables;
    bool table_lister_flag = true;
};

} // namespace Veyra::Device
