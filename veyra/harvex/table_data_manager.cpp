#include "veyra/harvex/table_data_manager.h"

#include <stdexcept>

namespace Veyra::Harvex {

using Veyra::Broker::DataAdvisor;
using Veyra::Broker::Record;

namespace {

// A post that cannot be made is dropped: the client hears the next notice.
void post_notice(Tev::Event* event)
{
    try {
        event->post();
    } catch (const std::exception&) {
    }
}

bool live_client(DataManagerAdviseClient* client)
{
    return Tev::InstanceValidator::is_valid_instance<DataManagerAdviseClient>(client);
}

} // namespace

bool DataManager::StartInfo::same_start(const StartInfo& other) const
{
    return start_option == other.start_option && order_option == other.order_option &&
           start_record_no == other.start_record_no && start_file_mark == other.start_file_mark &&
           start_date.get_count() == other.start_date.get_count() && start_interval == other.start_interval &&
           start_offset == other.start_offset;
}

// ---------------------------------------------------------------- data manager

DataManager::DataManager(Tev::SharedPtr<Tev::TimerClock> clock) : timer(new OneShot(clock)) {}

DataManager::~DataManager()
{
    stop();
}

void DataManager::start(Tev::SharedPtr<Router> new_router)
{
    if (started)
        throw ClientBase::exc_invalid_state();
    if (new_router.is_null() || new_router->session_count() != 0)
        throw std::invalid_argument("Invalid router");
    router = new_router;
    started = true;
    start_logon();
}

void DataManager::start_logon()
{
    timer->disarm(logon_retry);
    try {
        logon.finish();
        logon.start(router);
    } catch (const std::exception&) {
        logon_retry = timer->arm(this, TableDataAdvisor::retry_interval);
    }
}

void DataManager::on_logged_on()
{
    for (auto& [name, broker] : brokers)
        broker->set_router(&logon);
}

void DataManager::on_logon_lost()
{
    // The advisors fail with their own sessions and retry on their own; the
    // log-on is made again so that they have one to start from.
    if (started && logon_retry == 0)
        logon_retry = timer->arm(this, TableDataAdvisor::retry_interval);
}

void DataManager::on_one_shot_fired(uint4 id)
{
    if (id != logon_retry || id == 0)
        return;
    logon_retry = 0;
    start_logon();
}

void DataManager::add_data_request(const StrUni& broker, const StrUni& table, const StartInfo& info,
                                   DataManagerAdviseClient* client, const StrUni& column)
{
    if (broker.length() == 0)
        throw InvalidBrokerException();
    if (table.length() == 0)
        throw InvalidTableException();
    if (!live_client(client))
        throw std::invalid_argument("Invalid DataManagerAdviseClient @ DataManager::add_data_request()");
    Tev::SharedPtr<BrokerDataManager>& manager = brokers[broker];
    if (manager.is_null()) {
        manager.bind(new BrokerDataManager(*timer, broker));
        if (logon.get_state() == ClientBase::state_ready)
            manager->set_router(&logon);
    }
    manager->add_data_request(table, info, client, column);
}

void DataManager::remove_data_request(const StrUni& broker, const StrUni& table, const StartInfo& info,
                                      DataManagerAdviseClient* client, const StrUni& column)
{
    if (!live_client(client) || broker.length() == 0 || table.length() == 0)
        return;
    auto found = brokers.find(broker);
    if (found != brokers.end())
        found->second->remove_data_request(table, info, client, column);
}

BrokerDataManager* DataManager::find_broker(const StrUni& broker) const
{
    auto found = brokers.find(broker);
    return found == brokers.end() ? nullptr : found->second.get();
}

void DataManager::stop()
{
    for (auto& [name, broker] : brokers)
        broker->stop();
    brokers.clear();
    timer->disarm(logon_retry);
    logon.finish();
    router = Tev::SharedPtr<Router>();
    started = false;
}

// ---------------------------------------------------------------- broker manager

BrokerDataManager::BrokerDataManager(OneShot& timer, const StrUni& broker_name)
    : timer(timer), broker_name(broker_name)
{
}

void BrokerDataManager::add_data_request(const StrUni& table, const DataManager::StartInfo& info,
                                         DataManagerAdviseClient* client, const StrUni& column)
{
    Tev::SharedPtr<TableDataManager>& manager = tables[table];
    if (manager.is_null()) {
        manager.bind(new TableDataManager(timer, broker_name, table));
        if (logon != nullptr)
            manager->set_router(logon);
    }
    manager->add_data_request(info, client, column);
}

void BrokerDataManager::remove_data_request(const StrUni& table, const DataManager::StartInfo& info,
                                            DataManagerAdviseClient* client, const StrUni& column)
{
    if (TableDataManager* manager = find_table(table))
        manager->remove_data_request(info, client, column);
}

void BrokerDataManager::set_router(ClientBase* new_logon)
{
    logon = new_logon;
    for (auto& [name, table] : tables)
        table->set_router(logon);
}

void BrokerDataManager::stop()
{
    for (auto& [name, table] : tables)
        table->stop();
}

TableDataManager* BrokerDataManager::find_table(const StrUni& table) const
{
    auto found = tables.find(table);
    return found == tables.end() ? nullptr : found->second.get();
}

// ---------------------------------------------------------------- table manager

TableDataManager::TableDataManager(OneShot& timer, const StrUni& broker_name, const StrUni& table_name)
    : timer(timer), broker_name(broker_name), table_name(table_name)
{
}

void TableDataManager::add_data_request(const DataManager::StartInfo& info, DataManagerAdviseClient* client,
                                        const StrUni&)
{
    // Advisors are matched by the start conditions they were made for: a
    // start at an offset from the newest record rewrites the data advice's
    // own start place once resolved.
    for (const auto& advisor : advisors) {
        if (advisor->get_start_info().same_start(info)) {
            advisor->add_client(client);
            return;
        }
    }
    Tev::SharedPtr<TableDataAdvisor> advisor(new TableDataAdvisor(this, timer, broker_name, table_name, info, false));
    advisor->set_auto_restart(auto_restart);
    advisor->set_auto_acknowledge(auto_acknowledge);
    advisor->add_client(client);
    advisors.push_back(advisor);
    if (logon != nullptr)
        advisor->set_router(logon);
}

void TableDataManager::remove_data_request(const DataManager::StartInfo&, DataManagerAdviseClient* client,
                                           const StrUni&)
{
    for (auto advisor = advisors.begin(); advisor != advisors.end(); ++advisor) {
        if ((*advisor)->remove_client(client)) {
            // Its destructor finishes the data advice.
            advisors.erase(advisor);
            return;
        }
    }
}

void TableDataManager::set_router(ClientBase* new_logon)
{
    logon = new_logon;
    for (const auto& advisor : advisors)
        advisor->set_router(logon);
}

void TableDataManager::stop()
{
    for (const auto& advisor : advisors)
        advisor->stop();
}

// ---------------------------------------------------------------- notices

namespace DataManagerHelpers {

EventAdviseReady::EventAdviseReady(TableDataAdvisor* advisor, const StrUni& broker, const StrUni& table,
                                   const RecordHandle& record, DataManagerAdviseClient* client)
    : Event(event_id, advisor), advisor(advisor), broker(broker), table(table), record(record), client(client)
{
}

EventAdviseRecord::EventAdviseRecord(TableDataAdvisor* advisor, const StrUni& broker, const StrUni& table,
                                     records_type records, DataManagerAdviseClient* client)
    : Event(event_id, advisor), advisor(advisor), broker(broker), table(table), records(std::move(records)),
      client(client)
{
}

EventAdviseFailure::EventAdviseFailure(TableDataAdvisor* advisor, const StrUni& broker, const StrUni& table,
                                       uint4 failure, DataManagerAdviseClient* client)
    : Event(event_id, advisor), advisor(advisor), broker(broker), table(table), failure(failure), client(client)
{
}

} // namespace DataManagerHelpers

// ---------------------------------------------------------------- advisor

TableDataAdvisor::TableDataAdvisor(TableDataManager* owner, OneShot& timer, const StrUni& broker_name,
                                   const StrUni& table_name, const DataManager::StartInfo& info, bool is_inlocs)
    : owner(owner),
      timer(timer),
      broker_name(broker_name),
      table_name(table_name),
      start_info(info),
      data_advisor(new DataAdvisor),
      is_inlocs(is_inlocs)
{
    data_advisor->set_broker_name(broker_name);
    data_advisor->set_table_name(table_name);
    data_advisor->set_cache_size(info.cache_size);
    data_advisor->set_order_option(info.order_option);
    data_advisor->set_start_date(info.start_date.get_count());
    data_advisor->set_start_file_mark(info.start_file_mark);
    data_advisor->set_start_interval(info.start_interval);
    data_advisor->set_start_option(info.start_option);
    data_advisor->set_start_record_no(info.start_record_no);
    data_advisor->set_start_offset(info.start_offset);
}

TableDataAdvisor::~TableDataAdvisor()
{
    timer.disarm(retry_id);
    data_advisor->finish();
}

const StrUni& TableDataAdvisor::notice_table() const
{
    static const StrUni inlocs(u"__inlocs__");
    return is_inlocs ? inlocs : table_name;
}

template <typename Post>
void TableDataAdvisor::for_each_client(Post post)
{
    for (auto client = clients.begin(); client != clients.end();) {
        if (!live_client(*client)) {
            client = clients.erase(client);
            continue;
        }
        post(*client);
        ++client;
    }
}

void TableDataAdvisor::add_client(DataManagerAdviseClient* client)
{
    clients.insert(client);
    if (!ready)
        return;
    try {
        RecordHandle current = data_advisor->get_record();
        RecordHandle shown = cached_record.is_null() ? current : cached_record;
        if (shown.is_null())
            return;
        post_notice(new DataManagerHelpers::EventAdviseReady(this, broker_name, notice_table(), shown, client));
        if (records_seen)
            post_notice(
                new DataManagerHelpers::EventAdviseRecord(this, broker_name, notice_table(), {shown}, client));
    } catch (const std::exception&) {
        // No record yet: the client hears the next notices.
    }
}

bool TableDataAdvisor::remove_client(DataManagerAdviseClient* client)
{
    clients.erase(client);
    return clients.empty();
}

void TableDataAdvisor::set_auto_restart(bool restart)
{
    auto_restart = restart;
    if (!restart)
        timer.disarm(retry_id);
}

void TableDataAdvisor::set_router(ClientBase* new_logon)
{
    logon = new_logon;
    start();
}

void TableDataAdvisor::arm_retry()
{
    if (auto_restart) {
        timer.disarm(retry_id);
        retry_id = timer.arm(this, retry_interval);
    }
}

void TableDataAdvisor::start()
{
    timer.disarm(retry_id);
    try {
        data_advisor->finish();
        ready = false;
        if (logon != nullptr)
            data_advisor->start(this, logon);
    } catch (const std::exception&) {
        arm_retry();
    }
}

void TableDataAdvisor::stop()
{
    timer.disarm(retry_id);
    data_advisor->finish();
    ready = false;
}

void TableDataAdvisor::on_advise_ready(DataAdvisor*)
{
    RecordHandle current;
    try {
        current = data_advisor->get_record();
    } catch (const std::exception&) {
    }
    if (!current.is_null())
        for_each_client([&](DataManagerAdviseClient* client) {
            post_notice(new DataManagerHelpers::EventAdviseReady(this, broker_name, notice_table(), current, client));
        });
    ready = true;
    records_seen = false;
}

void TableDataAdvisor::on_advise_record(DataAdvisor*)
{
    const records_type& unread = data_advisor->get_unread_records();
    if (unread.empty())
        return;
    records_seen = true;
    for_each_client([&](DataManagerAdviseClient* client) {
        post_notice(new DataManagerHelpers::EventAdviseRecord(this, broker_name, notice_table(), unread, client));
    });
    // The newest record is kept by value: the advice refills its records.
    try {
        if (cached_record.is_null())
            cached_record.bind(new Record(*unread.back()));
        else
            cached_record->copy_values(*unread.back());
    } catch (const std::exception&) {
    }
    if (auto_acknowledge)
        data_advisor->release_unread_records();
}

void TableDataAdvisor::on_advise_failure(DataAdvisor*, uint4 failure)
{
    ready = false;
    cached_record.clear();
    for_each_client([&](DataManagerAdviseClient* client) {
        post_notice(new DataManagerHelpers::EventAdviseFailure(this, broker_name, notice_table(), failure, client));
    });
    arm_retry();
}

void TableDataAdvisor::on_one_shot_fired(uint4 id)
{
    if (id == 0 || id != retry_id)
        return;
    retry_id = 0;
    start();
}

void TableDataAdvisor::receive(Tev::SharedPtr<Tev::Event>& event)
{
    using namespace DataManagerHelpers;
    if (auto* ready_notice = dynamic_cast<EventAdviseReady*>(event.get())) {
        if (live_client(ready_notice->client))
            ready_notice->client->on_advise_ready(this, ready_notice->broker, ready_notice->table, ready_notice->record);
    } else if (auto* records = dynamic_cast<EventAdviseRecord*>(event.get())) {
        if (live_client(records->client))
            records->client->on_advise_record(this, records->broker, records->table, records->records);
    } else if (auto* failure = dynamic_cast<EventAdviseFailure*>(event.get())) {
        if (live_client(failure->client))
            failure->client->on_advise_failure(this, failure->broker, failure->table, failure->failure);
    }
}

} // namespace Veyra::Harvex
