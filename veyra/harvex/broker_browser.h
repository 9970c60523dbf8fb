// The server's data brokers (one per station whose data it stores) and
// their tables, followed for a client:
//   BrokerLister    146 {tran} -> 147 {tran, outcome, count, per broker:
//                   uint4 change (1 added, 2 renamed, 3 deleted), uint4 id,
//                   uint4 type, wstr name}: the first lists every broker as
//                   added, later ones the changes. Only broker types 1 and 4
//                   are reported.
//   BrokerBrowser2  one BrokerInfo per broker the lister reports; a broker
//                   info, once started, one TableInfo per table: a
//                   logger's (type 1) from the scheduled tables monitor,
//                   with its input locations as the table "__inlocs__", any
//                   other's from the table lister.
// A client follows them in detail or by summary calls that only say what
// changed. Everything runs on the GUI thread.
#pragma once

#include "datafiles/table_desc.h"
#include "foundation/event_names.h"
#include "foundation/shared_ptr.h"
#include "veyra/broker/table_clients.h"
#include "veyra/client_base.h"
#include "veyra/device/tables_monitor.h"
#include "veyra/transaction.h"

#include <map>

namespace Veyra::Harvex {

class BrokerLister;
class BrokerBrowser2;

class BrokerListerClient : public Tev::InstanceValidator {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_session = 1,
        failure_logon = 2,
    };
    virtual void on_started(BrokerLister*) {}
    virtual void on_failure(BrokerLister* lister, uint4 failure) = 0;
    virtual void on_broker_added(BrokerLister*, const StrUni& name, uint4 id, uint4 type)
    {
        (void)name, (void)id, (void)type;
    }
    virtual void on_broker_deleted(BrokerLister*, const StrUni& name, uint4 id, uint4 type)
    {
        (void)name, (void)id, (void)type;
    }
    virtual void on_broker_renamed(BrokerLister*, const StrUni& old_name, const StrUni& new_name, uint4 id, uint4 type)
    {
        (void)old_name, (void)new_name, (void)id, (void)type;
    }
};

namespace BrokerListerHelpers {
constexpr std::string_view class_name = "Veyra::Harvex::BrokerLister";
constexpr uint4 event_started = Tev::register_event_type(class_name, "event_started");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");
constexpr uint4 event_change = Tev::register_event_type(class_name, "event_change");
} // namespace BrokerListerHelpers

class BrokerLister : public Transaction<ClientBase, BrokerListerClient> {
public:
    // Bit n - 1 selects broker type n, for types 1 to 4.
    static constexpr uint1 default_type_filter = 9;

    ~BrokerLister() override;
    // Keeps the client untested: the events test it.
    void start(BrokerListerClient* client, ClientBase* other_client);
    void finish() override;
    const std::map<uint4, StrUni>& get_brokers() const { return brokers; }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_clientbase_ready() override;
    void on_clientbase_failure(uint4 code) override;

private:
    void post_failure(uint4 failure);
    void on_list(Message& message);

    std::map<uint4, StrUni> brokers;
    uint1 type_filter = default_type_filter;
};

class BrokerBrowser2Client : public Tev::InstanceValidator {
public:
    virtual void on_started(BrokerBrowser2* browser) = 0;
    virtual void on_failure(BrokerBrowser2* browser, uint4 failure) = 0;
    virtual void on_brokers_changed() = 0;
    virtual void on_broker_changed(const StrUni& broker) = 0;
    virtual void on_table_described(const StrUni& broker, const StrUni& table) = 0;
    // True: the detailed calls below instead of the summary calls.
    virtual bool wants_details() { return false; }
    virtual void on_broker_added(const StrUni& broker) { (void)broker; }
    // The broker's table list is complete.
    virtual void on_broker_ready(const StrUni& broker) { (void)broker; }
    virtual void on_broker_deleted(const StrUni& broker) { (void)broker; }
    virtual void on_table_added(const StrUni& broker, const StrUni& table) { (void)broker, (void)table; }
    virtual void on_table_deleted(const StrUni& broker, const StrUni& table) { (void)broker, (void)table; }
};

// One table of a broker. The input-locations table "__inlocs__" is
// described here, from the logger's input-location setting.
class TableInfo : public Veyra::Broker::TableDefsGetterClient, public Tev::EventReceiver {
public:
    // "__inlocs__".
    static const StrUni& inlocs_table_name();
    // Columns of an inlocs table whose setting names no locations.
    static constexpr uint4 generic_inloc_count = 28;

    TableInfo(const StrUni& broker_name, const StrUni& table_name,
              const Tev::SharedPtr<Veyra::Device::SettingInlocIds>& inloc_ids);

    const StrUni& get_broker_name() const { return broker_name; }
    const StrUni& get_table_name() const { return table_name; }
    bool get_scheduled() const { return scheduled != 0; }
    bool get_generic_names() const { return generic_names != 0; }
    bool get_described() const { return described; }
    // Empty until described.
    const Veyra::Broker::TableDescHandle& get_table_desc() const { return table_desc; }
    const Tev::SharedPtr<Veyra::Device::SettingInlocIds>& get_inloc_ids() const { return inloc_ids; }

    void set_names(const StrUni& broker, const StrUni& table);
    void set_scheduled(bool value) { scheduled = value ? 1 : 0; }
    void clear_generic_names() { generic_names = 0; }
    void set_client(BrokerBrowser2Client* new_client) { client = new_client; }

    // A table-definitions getter's result: the description and the
    // client's on_table_described (a client wanting details hears of a
    // failed one as the table deleted).
    void on_complete(Veyra::Broker::TableDefsGetter* getter, uint4 outcome,
                     Veyra::Broker::TableDescHandle table) override;
    void receive(Tev::SharedPtr<Tev::Event>&) override {}

private:
    StrUni broker_name;
    StrUni table_name;
    uint1 scheduled = 0;
    uint1 generic_names = 0;
    Veyra::Broker::TableDescHandle table_desc;
    Tev::SharedPtr<Veyra::Device::SettingInlocIds> inloc_ids;
    Tev::SharedPtr<Veyra::Broker::TableDefsGetter> getter;
    BrokerBrowser2Client* client = nullptr;
    bool described = false;
};

using TableInfoHandle = Tev::SharedPtr<TableInfo>;

class BrokerInfo : public Veyra::Device::ScheduledTablesMonitorClient, public Veyra::Broker::TableListerClient {
public:
    using Tables = std::map<StrUni, TableInfoHandle, Tev::LessNoCase>;

    BrokerInfo(const StrUni& name, uint4 id, uint4 type);

    // Lists the broker's tables afresh: a logger's (type 1) through the
    // scheduled tables monitor, any other's through the table lister.
    // std::invalid_argument "Invalid client pointer" for a client that is not
    // live.
    void start(BrokerBrowser2Client* client, ClientBase* other_client);

    const StrUni& get_name() const { return name; }
    uint4 get_id() const { return id; }
    uint4 get_type() const { return type; }
    bool get_started() const { return started; }
    const Tables& get_tables() const { return tables; }
    void set_identity(const StrUni& new_name, uint4 new_id, uint4 new_type);

    void on_started(Veyra::Device::ScheduledTablesMonitor* monitor) override;
    void on_failure(Veyra::Device::ScheduledTablesMonitor* monitor, uint4 failure) override;
    void on_table_added(Veyra::Device::ScheduledTablesMonitor* monitor, const StrUni& table, bool scheduled) override;
    void on_table_deleted(Veyra::Device::ScheduledTablesMonitor* monitor, const StrUni& table) override;
    void on_table_scheduled(Veyra::Device::ScheduledTablesMonitor* monitor, const StrUni& table,
                            bool scheduled) override;

    void on_started(Veyra::Broker::TableLister* lister) override;
    void on_failure(Veyra::Broker::TableLister* lister, uint4 failure) override;
    void on_table_added(Veyra::Broker::TableLister* lister, const StrUni& table) override;
    void on_table_deleted(Veyra::Broker::TableLister* lister, const StrUni& table) override;

private:
    bool client_live() const;
    bool details() const { return client->wants_details(); }
    void source_started();
    void source_failed();
    void report_added(const StrUni& table);
    void report_deleted(const StrUni& table);
    void table_deleted(const StrUni& table);

    StrUni name;
    uint4 id;
    uint4 type;
    BrokerBrowser2Client* client = nullptr;
    bool started = false;
    Tev::SharedPtr<Veyra::Device::ScheduledTablesMonitor> monitor;
    Tev::SharedPtr<Veyra::Broker::TableLister> lister;
    Tables tables;
};

using BrokerInfoHandle = Tev::SharedPtr<BrokerInfo>;

class BrokerBrowser2 : public BrokerListerClient {
public:
    using Brokers = std::map<StrUni, BrokerInfoHandle, Tev::LessNoCase>;

    // std::invalid_argument "Invalid client pointer" for a client that is not
    // live; a new lister replaces any earlier one.
    void start(BrokerBrowser2Client* client, ClientBase* other_client);

    bool get_started() const { return started; }
    const Brokers& get_brokers() const { return brokers; }
    // The broker info of that name (letter case ignored), or an empty handle.
    BrokerInfoHandle find_broker(const StrUni& name) const;
    const Tev::SharedPtr<BrokerLister>& get_lister() const { return lister; }

    void on_started(BrokerLister* lister) override;
    void on_failure(BrokerLister* lister, uint4 failure) override;
    void on_broker_added(BrokerLister* lister, const StrUni& name, uint4 id, uint4 type) override;
    void on_broker_deleted(BrokerLister* lister, const StrUni& name, uint4 id, uint4 type) override;
    void on_broker_renamed(BrokerLister* lister, const StrUni& old_name, const StrUni& new_name, uint4 id,
                           uint4 type) override;

private:
    // The client owns the browser and outlives it: it is called untested.
    BrokerBrowser2Client* client = nullptr;
    Tev::SharedPtr<BrokerLister> lister;
    bool started = false;
    Brokers brokers;
};

} // namespace Veyra::Harvex
