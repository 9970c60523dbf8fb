// The table data manager: any number of views (its clients) watch the
// newest records of tables of the server's data brokers while the server
// sees one data advice for each broker, table and set of start conditions.
//
//   DataManager         the clients' entry point; one log-on on the router
//                       and one timer for every retry below it
//   BrokerDataManager   one broker (names compared without letter case)
//   TableDataManager    one table of one broker: its advisors
//   TableDataAdvisor    one running Veyra::Broker::DataAdvisor with its set
//                       of start conditions and the clients that share it
//
// Every notice reaches a client through an event posted to the advisor, so
// a client is never called back from inside its own call to the manager, and
// only while it is live. A failed advice is started again every 10000 ms.
//
// Besides real tables a broker offers the pseudo-table "__inlocs__": the
// input locations of the datalogger of that name, read from its settings (38
// names them, 35 limits how many the manager asks for), kept in a collect
// area "Inlocs" on the device and advised on like a table.
//
// A router carries the log-on of one client; the advisors of a data manager
// share the log-on of the manager's own client, each on sessions of its own,
// so any number of tables can be advised over one router.
#pragma once

#include "foundation/event_names.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/zir_date.h"
#include "veyra/broker/data_advisor.h"
#include "veyra/client_base.h"
#include "veyra/device/collect_areas.h"
#include "veyra/device/settings_clients.h"

#include <exception>
#include <map>
#include <set>
#include <vector>

namespace Veyra::Harvex {

class TableDataAdvisor;
class TableDataManager;
class BrokerDataManager;

class InvalidBrokerException : public std::exception {
public:
    const char* what() const noexcept override { return "Invalid Broker Name"; }
};
class InvalidTableException : public std::exception {
public:
    const char* what() const noexcept override { return "Invalid Table Name"; }
};

using Veyra::Broker::RecordHandle;
using records_type = std::vector<RecordHandle>;

class DataManagerAdviseClient : public Tev::InstanceValidator {
public:
    virtual void on_advise_ready(TableDataAdvisor* advisor, const StrUni& broker, const StrUni& table,
                                 const RecordHandle& record) = 0;
    // The records of one notice, oldest first.
    virtual void on_advise_record(TableDataAdvisor* advisor, const StrUni& broker, const StrUni& table,
                                  const records_type& records) = 0;
    virtual void on_advise_failure(TableDataAdvisor* advisor, const StrUni& broker, const StrUni& table,
                                   uint4 failure) = 0;
};

// Orders names without regard to letter case.
struct NameLess {
    bool operator()(const StrUni& a, const StrUni& b) const { return a.compare(b, false) < 0; }
};

class DataManager : public OneShotClient {
public:
    using Router = Tev::Messaging::Router;

    // Where an advice starts and how; copied by the advisor.
    class StartInfo {
    public:
        virtual ~StartInfo() = default;
        uint4 order_option = 4;
        uint4 start_option = 3;
        uint4 start_file_mark = 0;
        uint4 start_record_no = 0;
        Tev::ZirDate start_date;
        int8 start_interval = 0;
        uint4 cache_size = 10;
        uint4 start_offset = 0;

        // Everything but the cache size, which advisors may differ in and
        // still be shared.
        bool same_start(const StartInfo& other) const;
    };

    // Every retry is an interval on this timer service, made here when none
    // is given (tests give one on a virtual clock).
    explicit DataManager(Tev::SharedPtr<OneShot> timer = Tev::SharedPtr<OneShot>());
    ~DataManager() override;
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // The log-on of the manager's own client (standby only, before start).
    void set_logon_name(const StrUni& name) { logon.set_logon_name(name); }
    void set_logon_password(const StrUni& password) { logon.set_logon_password(password); }
    void set_application_name(const StrUni& name) { logon.set_application_name(name); }

    // exc_invalid_state when started already. Logs the manager's client on
    // over the router (a router with sessions of its own is refused with
    // std::invalid_argument "Invalid router"); once it is ready every
    // advisor starts on it.
    void start(Tev::SharedPtr<Router> router);
    // InvalidBrokerException, InvalidTableException, std::invalid_argument
    // "Invalid DataManagerAdviseClient @ DataManager::add_data_request()".
    void add_data_request(const StrUni& broker, const StrUni& table, const StartInfo& info,
                          DataManagerAdviseClient* client, const StrUni& column = StrUni());
    // Never throws; a dead client, an empty name or an unknown broker or
    // table change nothing.
    void remove_data_request(const StrUni& broker, const StrUni& table, const StartInfo& info,
                             DataManagerAdviseClient* client, const StrUni& column = StrUni());
    void stop();
    // The broker table that carries the broker's "__inlocs__": "Inlocs" until
    // the area is made, then the area's; the output is left alone when the
    // broker has no such request.
    void get_inlocs_table_name(const StrUni& broker, StrUni& table) const;

    bool is_started() const { return started; }
    // The broker manager of that name, or null (tests and diagnostics).
    BrokerDataManager* find_broker(const StrUni& broker) const;
    OneShot& get_timer() { return *timer; }

    void on_one_shot_fired(uint4 id) override;

private:
    // The manager's own client: its log-on is the one the advisors share.
    class Logon : public ClientBase {
    public:
        explicit Logon(DataManager& owner) : owner(owner) {}
        ~Logon() override { Logon::finish(); }

    protected:
        void on_clientbase_ready() override { owner.on_logged_on(); }
        void on_clientbase_failure(uint4) override { owner.on_logon_lost(); }
        void on_clientbase_session_failure() override { owner.on_logon_lost(); }

    private:
        DataManager& owner;
    };

    void start_logon();
    void on_logged_on();
    void on_logon_lost();

    Tev::SharedPtr<OneShot> timer;
    Logon logon{*this};
    bool started = false;
    Tev::SharedPtr<Router> router;
    uint4 logon_retry = 0;
    std::map<StrUni, Tev::SharedPtr<BrokerDataManager>, NameLess> brokers;
};

class BrokerDataManager {
public:
    BrokerDataManager(const Tev::SharedPtr<OneShot>& timer, const StrUni& broker_name);

    void add_data_request(const StrUni& table, const DataManager::StartInfo& info, DataManagerAdviseClient* client,
                          const StrUni& column);
    void remove_data_request(const StrUni& table, const DataManager::StartInfo& info,
                             DataManagerAdviseClient* client, const StrUni& column);
    // The client whose log-on the advisors share; null: none yet.
    void set_router(ClientBase* logon);
    void stop();

    const StrUni& get_broker_name() const { return broker_name; }
    TableDataManager* find_table(const StrUni& table) const;

private:
    Tev::SharedPtr<OneShot> timer;
    StrUni broker_name;
    ClientBase* logon = nullptr;
    std::map<StrUni, Tev::SharedPtr<TableDataManager>, NameLess> tables;
};

class TableDataManager : public Veyra::Device::CollectArea::CollectAreaMaintainerClient,
                         public Veyra::Device::SettingsEnumeratorClient,
                         public OneShotClient {
public:
    using CollectAreaMaintainer = Veyra::Device::CollectArea::CollectAreaMaintainer;
    using SettingsEnumerator = Veyra::Device::SettingsEnumerator;

    enum state_type {
        state_idle = 0,
        state_reading_settings = 1,
        state_making_area = 2,
        state_area_ready = 3,
    };
    // The device settings the inlocs table reads.
    static constexpr uint4 setting_value_limit = 35;
    static constexpr uint4 setting_inloc_ids = 38;
    // Names of the input locations of a device whose list names none.
    static constexpr uint2 unnamed_inlocs = 28;

    TableDataManager(const Tev::SharedPtr<OneShot>& timer, const StrUni& broker_name, const StrUni& table_name);
    ~TableDataManager() override;

    void add_data_request(const DataManager::StartInfo& info, DataManagerAdviseClient* client, const StrUni& column);
    void remove_data_request(const DataManager::StartInfo& info, DataManagerAdviseClient* client,
                             const StrUni& column);
    void set_router(ClientBase* logon);
    void stop();

    const StrUni& get_table_name() const { return table_name; }
    const std::vector<Tev::SharedPtr<TableDataAdvisor>>& get_advisors() const { return advisors; }
    bool is_inlocs() const { return inlocs; }
    uint4 get_state() const { return state; }
    uint4 get_value_limit() const { return value_limit; }
    const std::map<uint2, StrUni>& get_inloc_names() const { return inloc_names; }
    // The inlocs table's area (null for other tables).
    CollectAreaMaintainer* get_maintainer() const { return maintainer.get(); }

    void on_started(SettingsEnumerator* enumerator) override;
    void on_failure(SettingsEnumerator* enumerator, uint4 failure) override;
    void on_setting_changed(SettingsEnumerator* enumerator, const Veyra::SettingHandle& setting) override;
    void on_started(CollectAreaMaintainer* maintainer) override;
    void on_failure(CollectAreaMaintainer* maintainer, uint4 failure) override;
    void on_one_shot_fired(uint4 id) override;

private:
    struct NamedRequest {
        StrUni column;
        DataManagerAdviseClient* client = nullptr;
    };

    void start_enumerator();
    void start_maintainer();
    // Adds the input locations the requests made before the area was ready
    // ask for, and moves their clients on to wait for the area's advice.
    void pending_walk();
    Tev::SharedPtr<TableDataAdvisor> new_advisor(const DataManager::StartInfo& info, bool for_inlocs);
    void add_inlocs_request(const DataManager::StartInfo& info, DataManagerAdviseClient* client, const StrUni& column);
    void remove_inlocs_request(DataManagerAdviseClient* client, const StrUni& column);

    Tev::SharedPtr<OneShot> timer;
    StrUni broker_name;
    StrUni table_name;
    ClientBase* logon = nullptr;
    std::vector<Tev::SharedPtr<TableDataAdvisor>> advisors;
    bool auto_restart = true;
    bool auto_acknowledge = true;

    bool inlocs = false;
    uint4 state = state_idle;
    Tev::SharedPtr<SettingsEnumerator> enumerator;
    Tev::SharedPtr<CollectAreaMaintainer> maintainer;
    std::map<uint2, StrUni> inloc_names;
    uint4 value_limit = 62;
    std::vector<DataManagerAdviseClient*> pending_all;
    std::vector<NamedRequest> pending_named;
    std::vector<DataManagerAdviseClient*> waiting;
    uint4 enumerator_retry = 0;
    uint4 maintainer_retry = 0;
};

namespace DataManagerHelpers {

class EventAdviseReady : public Tev::Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("Veyra::Harvex::DataManagerHelpers", "EventAdviseReady");
    EventAdviseReady(TableDataAdvisor* advisor, const StrUni& broker, const StrUni& table, const RecordHandle& record,
                     DataManagerAdviseClient* client);
    TableDataAdvisor* advisor;
    StrUni broker;
    StrUni table;
    RecordHandle record;
    DataManagerAdviseClient* client;
};

class EventAdviseRecord : public Tev::Event {
public:
    static constexpr uint4 event_id =
        Tev::register_event_type("Veyra::Harvex::DataManagerHelpers", "EventAdviseRecord");
    EventAdviseRecord(TableDataAdvisor* advisor, const StrUni& broker, const StrUni& table, records_type records,
                      DataManagerAdviseClient* client);
    TableDataAdvisor* advisor;
    StrUni broker;
    StrUni table;
    records_type records;
    DataManagerAdviseClient* client;
};

class EventAdviseFailure : public Tev::Event {
public:
    static constexpr uint4 event_id =
        Tev::register_event_type("Veyra::Harvex::DataManagerHelpers", "EventAdviseFailure");
    EventAdviseFailure(TableDataAdvisor* advisor, const StrUni& broker, const StrUni& table, uint4 failure,
                       DataManagerAdviseClient* client);
    TableDataAdvisor* advisor;
    StrUni broker;
    StrUni table;
    uint4 failure;
    DataManagerAdviseClient* client;
};

} // namespace DataManagerHelpers

class TableDataAdvisor : public Veyra::Broker::DataAdvisorClient, public OneShotClient, public Tev::EventReceiver {
public:
    static constexpr uint4 retry_interval = 10000;

    TableDataAdvisor(TableDataManager* owner, OneShot& timer, const StrUni& broker_name, const StrUni& table_name,
                     const DataManager::StartInfo& info, bool is_inlocs);
    ~TableDataAdvisor() override;

    void add_client(DataManagerAdviseClient* client);
    // True when no client is left.
    bool remove_client(DataManagerAdviseClient* client);
    void set_auto_restart(bool restart);
    void set_auto_acknowledge(bool acknowledge) { auto_acknowledge = acknowledge; }
    // Keeps the client whose log-on the advice shares, then starts.
    void set_router(ClientBase* new_logon);
    void start();
    // Finishes the data advice.
    void stop();

    const DataManager::StartInfo& get_start_info() const { return start_info; }
    const StrUni& get_table_name() const { return table_name; }
    Veyra::Broker::DataAdvisor& get_data_advisor() { return *data_advisor; }
    bool is_ready() const { return ready; }
    std::size_t client_count() const { return clients.size(); }
    uint4 get_retry_id() const { return retry_id; }

    void on_advise_ready(Veyra::Broker::DataAdvisor* advisor) override;
    void on_advise_failure(Veyra::Broker::DataAdvisor* advisor, uint4 failure) override;
    void on_advise_record(Veyra::Broker::DataAdvisor* advisor) override;
    void on_one_shot_fired(uint4 id) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

private:
    // The table name the notices carry.
    const StrUni& notice_table() const;
    void arm_retry();
    // Calls post on each live client, dropping the dead ones.
    template <typename Post>
    void for_each_client(Post post);

    TableDataManager* owner;
    OneShot& timer;
    StrUni broker_name;
    StrUni table_name;
    DataManager::StartInfo start_info;
    Tev::SharedPtr<Veyra::Broker::DataAdvisor> data_advisor;
    RecordHandle cached_record;
    std::set<DataManagerAdviseClient*> clients;
    ClientBase* logon = nullptr;
    bool ready = false;
    bool records_seen = false;
    bool is_inlocs = false;
    uint4 retry_id = 0;
    bool auto_restart = true;
    bool auto_acknowledge = true;
};

} // namespace Veyra::Harvex
