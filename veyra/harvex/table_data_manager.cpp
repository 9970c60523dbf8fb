/*
 * Passes requests down from manager to broker to table to advisor, making the missing broker and
 * table managers on the way. The shared log-on takes the same path through set_router, and its
 * arrival is what starts the advices, so requests may be made before or after the log-on is ready.
 * Records and failures come back through the advisor, which posts one event for each client and
 * calls the client when the event is received. The input locations take a longer way: settings are
 * read, a collect area is made from them, and requests are parked until that area is ready. Failed
 * steps arm a one-shot on the shared timer and are run again when it fires.
 */
#include "veyra/harvex/table_data_manager.h"

#include "veyra/settings/device_list_settings.h"
#include "veyra/settings/simple_settings.h"

#include <algorithm>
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
    // Clients are held as raw pointers that are not owned here and may die while still listed, so
    // receive asks this before it calls one.
    return Tev::InstanceValidator::is_valid_instance<DataManagerAdviseClient>(client);
}

bool same_name(const StrUni& a, const StrUni& b)
{
    // Letter case is ignored, as in NameLess, so "__INLOCS__" selects the pseudo-table too.
    return a.length() == b.length() && a.compare(b, false) == 0;
}

const char16_t* const inlocs_table = u"__inlocs__";
const char16_t* const inlocs_area = u"Inlocs";
// The maintainer's state once its area is made.
constexpr uint4 maintainer_started = 2;

} // namespace

bool DataManager::StartInfo::same_start(const StartInfo& other) const
{
    // Since the cache size is left out, the first request decides it: a request with 50 that
    // matches an advisor made with 10 shares the cache of 10.
    return start_option == other.start_option && order_option == other.order_option &&
           start_record_no == other.start_record_no && start_file_mark == other.start_file_mark &&
           start_date.get_count() == other.start_date.get_count() && start_interval == other.start_interval &&
           start_offset == other.start_offset;
}

// ---------------------------------------------------------------- data manager

DataManager::DataManager(Tev::SharedPtr<OneShot> timer)
    : timer(timer.is_null() ? Tev::SharedPtr<OneShot>(new OneShot) : timer)
{
}

DataManager::~DataManager()
{
    stop();
}

void DataManager::start(Tev::SharedPtr<Router> new_router)
{
    // Both checks come before any member changes, so a refused start leaves the manager as it was.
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
        // A retry finds the client as the failed log-on left it, so it is finished before it is
        // started again.
        logon.finish();
        logon.start(router);
    } catch (const std::exception&) {
        // A log-on that cannot even begin is treated like a lost one: start returns normally, the
        // manager counts as started, and the next attempt comes after 10000 ms.
        logon_retry = timer->arm(this, TableDataAdvisor::retry_interval);
    }
}

void DataManager::on_logged_on()
{
    // This runs after a renewed log-on too, and set_router then finishes and restarts advices that
    // were still running.
    for (auto& [name, broker] : brokers)
        broker->set_router(&logon);
}

// Several failure hooks of the log-on end here. The test for 0 keeps a second report from arming
// another retry while one waits, and the test of started keeps a stopped manager from logging on
// again.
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
    // Cleared before the new attempt, because on_logon_lost takes a value other than 0 to mean
    // that a retry is still waiting.
    logon_retry = 0;
    start_logon();
}

void DataManager::add_data_request(const StrUni& broker, const StrUni& table, const StartInfo& info,
                                   DataManagerAdviseClient* client, const StrUni& column)
{
    // The arguments are checked before the map is touched, since brokers[broker] would leave an
    // entry behind for a refused request.
    if (broker.length() == 0)
        throw InvalidBrokerException();
    if (table.length() == 0)
        throw InvalidTableException();
    if (!live_client(client))
        throw std::invalid_argument("Invalid DataManagerAdviseClient @ DataManager::add_data_request()");
    // For a new name the index operator inserts a null handle, which is filled through this
    // reference.
    Tev::SharedPtr<BrokerDataManager>& manager = brokers[broker];
    if (manager.is_null()) {
        manager.bind(new BrokerDataManager(timer, broker));
        // A broker made after the log-on became ready would miss on_logged_on, so it gets the
        // log-on here; one made earlier gets it from there.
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
    // Looking up with find makes no entry for an unknown broker. A broker manager whose last
    // request is removed stays in the map until stop.
    auto found = brokers.find(broker);
    if (found != brokers.end())
        found->second->remove_data_request(table, info, client, column);
}

void DataManager::get_inlocs_table_name(const StrUni& broker, StrUni& table) const
{
    if (BrokerDataManager* manager = find_broker(broker))
        if (TableDataManager* inlocs = manager->find_table(inlocs_table))
            table = inlocs->get_table_name();
}

BrokerDataManager* DataManager::find_broker(const StrUni& broker) const
{
    auto found = brokers.find(broker);
    return found == brokers.end() ? nullptr : found->second.get();
}

void DataManager::stop()
{
    // Brokers are stopped and dropped before the log-on is finished, because the managers and
    // advisors below them hold a raw pointer to it. The destructor relies on the same order.
    for (auto& [name, broker] : brokers)
        broker->stop();
    brokers.clear();
    timer->disarm(logon_retry);
    logon.finish();
    router = Tev::SharedPtr<Router>();
    started = false;
}

// ---------------------------------------------------------------- broker manager

BrokerDataManager::BrokerDataManager(const Tev::SharedPtr<OneShot>& timer, const StrUni& broker_name)
    : timer(timer), broker_name(broker_name)
{
}

void BrokerDataManager::add_data_request(const StrUni& table, const DataManager::StartInfo& info,
                                         DataManagerAdviseClient* client, const StrUni& column)
{
    Tev::SharedPtr<TableDataManager>& manager = tables[table];
    if (manager.is_null()) {
        manager.bind(new TableDataManager(timer, broker_name, table));
        // A new ordinary table has no advisor yet, so this merely stores the log-on and the
        // request below starts its own advice. For the input locations it starts reading the
        // settings, and the request is then parked.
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
    // Kept as well as passed on, so that tables first asked for later can start at once.
    logon = new_logon;
    for (auto& [name, table] : tables)
        table->set_router(logon);
}

void BrokerDataManager::stop()
{
    // The tables stay in the map with their clients; DataManager::stop drops them afterwards
    // together with this object.
    for (auto& [name, table] : tables)
        table->stop();
}

TableDataManager* BrokerDataManager::find_table(const StrUni& table) const
{
    auto found = tables.find(table);
    return found == tables.end() ? nullptr : found->second.get();
}

// ---------------------------------------------------------------- table manager

TableDataManager::TableDataManager(const Tev::SharedPtr<OneShot>& timer, const StrUni& broker_name,
                                   const StrUni& table_name)
    : timer(timer), broker_name(broker_name), table_name(table_name)
{
    // An ordinary table needs neither settings nor an area, so its enumerator and maintainer stay
    // null. Code that uses them has to test inlocs first.
    if (!same_name(table_name, inlocs_table))
        return;
    inlocs = true;
    // The parameter hides the member, hence this->. The name is provisional: on_started replaces
    // it with the name the area really has.
    this->table_name = inlocs_area;
    enumerator.bind(new SettingsEnumerator);
    enumerator->set_device_name(broker_name);
    maintainer.bind(new CollectAreaMaintainer(timer));
    maintainer->set_device_name(broker_name);
    maintainer->set_area(inlocs_area, true);
}

TableDataManager::~TableDataManager()
{
    // The timer is shared and was given this object as the one to call, so waiting retries are
    // taken back before the object goes.
    timer->disarm(enumerator_retry);
    timer->disarm(maintainer_retry);
}

// The advisor is listed but not started. Callers add their clients first and then call set_router,
// so that the first notices already have someone to go to.
Tev::SharedPtr<TableDataAdvisor> TableDataManager::new_advisor(const DataManager::StartInfo& info, bool for_inlocs)
{
    Tev::SharedPtr<TableDataAdvisor> advisor(
        new TableDataAdvisor(this, *timer, broker_name, table_name, info, for_inlocs));
    advisor->set_auto_restart(auto_restart);
    advisor->set_auto_acknowledge(auto_acknowledge);
    advisors.push_back(advisor);
    return advisor;
}

void TableDataManager::add_data_request(const DataManager::StartInfo& info, DataManagerAdviseClient* client,
                                        const StrUni& column)
{
    if (inlocs) {
        add_inlocs_request(info, client, column);
        return;
    }
    // Advisors are matched by the start conditions they were made for: a
    // start at an offset from the newest record rewrites the data advice's
    // own start place once resolved.
    for (const auto& advisor : advisors) {
        if (advisor->get_start_info().same_start(info)) {
            advisor->add_client(client);
            return;
        }
    }
    Tev::SharedPtr<TableDataAdvisor> advisor = new_advisor(info, false);
    advisor->add_client(client);
    // Without a log-on the advisor just waits in the list; set_router starts it later.
    if (logon != nullptr)
        advisor->set_router(logon);
}

void TableDataManager::remove_data_request(const DataManager::StartInfo&, DataManagerAdviseClient* client,
                                           const StrUni& column)
{
    if (inlocs) {
        remove_inlocs_request(client, column);
        return;
    }
    for (auto advisor = advisors.begin(); advisor != advisors.end(); ++advisor) {
        if ((*advisor)->remove_client(client)) {
            // Its destructor finishes the data advice.
            advisors.erase(advisor);
            return;
        }
    }
}

void TableDataManager::add_inlocs_request(const DataManager::StartInfo& info, DataManagerAdviseClient* client,
                                          const StrUni& column)
{
    // Until the area is ready there is nothing to advise on, so the request is parked: by column
    // when one is named, otherwise as a request for the whole table. The start conditions are not
    // kept with it.
    if (state != state_area_ready) {
        if (column.length() != 0)
            pending_named.push_back({column, client});
        else
            pending_all.push_back(client);
        return;
    }
    // The check counts nothing: the add that follows counts the request once.
    for (const auto& [id, name] : inloc_names) {
        if (column.length() != 0) {
            if (!same_name(name, column))
                continue;
            // The limit applies to new values only. With a limit of 62 and 62 values held, a
            // request for a held column is still counted, while one for a new column adds nothing.
            if (maintainer->get_value_count() < value_limit || maintainer->has_value(id, column))
                maintainer->add_value(id, column);
            break;
        }
        // A request for the whole table takes names in order of their number until one does not
        // fit. With an empty area, a limit of 2 and locations 1, 2 and 3, it adds 1 and 2 and
        // stops at 3.
        if (maintainer->get_value_count() >= value_limit && !maintainer->has_value(id, name))
            break;
        maintainer->add_value(id, name);
    }
    // The area's advice is shared whatever start conditions a request brings. They count only
    // here, when the earlier advisor went with its last client and a new one has to be made.
    if (advisors.empty()) {
        Tev::SharedPtr<TableDataAdvisor> advisor = new_advisor(info, true);
        advisor->add_client(client);
        if (logon != nullptr)
            advisor->set_router(logon);
    } else {
        advisors.front()->add_client(client);
    }
}

void TableDataManager::remove_inlocs_request(DataManagerAdviseClient* client, const StrUni& column)
{
    if (state != state_area_ready) {
        // A parked request is withdrawn in the form it was made: with a column, the client's
        // requests for that column; without one, its requests for the whole table. Duplicates go
        // together.
        if (column.length() != 0)
            std::erase_if(pending_named, [&](const NamedRequest& request) {
                return request.client == client && same_name(request.column, column);
            });
        else
            std::erase(pending_all, client);
        return;
    }
    if (advisors.empty())
        return;
    // A list written while the area's own session is not ready fails to
    // start; the value is gone all the same, and removing never throws.
    try {
        // Takes back what add_inlocs_request counted: one removal for the named column, or one for
        // each known name when no column is given.
        for (const auto& [id, name] : inloc_names) {
            if (column.length() == 0) {
                maintainer->remove_value(id, name);
            } else if (same_name(name, column)) {
                maintainer->remove_value(id, column);
                break;
            }
        }
    } catch (const std::exception&) {
    }
    // When the last client leaves, the advice goes with its advisor, but the maintainer is not
    // finished, so a later request just needs a new advisor.
    if (advisors.front()->remove_client(client))
        advisors.erase(advisors.begin());
}

void TableDataManager::set_router(ClientBase* new_logon)
{
    logon = new_logon;
    // The advisor of the input locations is not given the log-on here. It gets it in on_started,
    // after the settings have been read and the area is there.
    if (inlocs) {
        start_enumerator();
        return;
    }
    for (const auto& advisor : advisors)
        advisor->set_router(logon);
}

void TableDataManager::stop()
{
    // Stopped advisors keep their clients and start conditions, so set_router could start them
    // again.
    for (const auto& advisor : advisors)
        advisor->stop();
    timer->disarm(enumerator_retry);
    timer->disarm(maintainer_retry);
    if (inlocs) {
        enumerator->finish();
        maintainer->finish();
    }
}

void TableDataManager::start_enumerator()
{
    timer->disarm(enumerator_retry);
    try {
        enumerator->finish();
        // Going back to this state parks new requests even if the area is still running;
        // start_maintainer lets them in again. If the start below throws, they stay parked until a
        // retry gets through.
        state = state_reading_settings;
        if (logon != nullptr)
            enumerator->start(this, logon);
    } catch (const std::exception&) {
        if (auto_restart)
            enumerator_retry = timer->arm(this, TableDataAdvisor::retry_interval);
    }
}

void TableDataManager::start_maintainer()
{
    timer->disarm(maintainer_retry);
    // The enumerator started again while the area runs on: the requests it
    // held back join the area at once.
    if (maintainer->get_transaction_state() == maintainer_started) {
        on_started(maintainer.get());
        return;
    }
    // Neither started nor 0 means an earlier start is still on its way, so the next step is left
    // to on_started or on_failure.
    if (maintainer->get_transaction_state() != 0) {
        state = state_making_area;
        return;
    }
    try {
        // Set before the start, so requests go on being parked even if it throws and has to wait
        // for the retry.
        state = state_making_area;
        maintainer->start(this, logon);
    } catch (const std::exception&) {
        if (auto_restart)
            maintainer_retry = timer->arm(this, TableDataAdvisor::retry_interval);
    }
}

void TableDataManager::on_setting_changed(SettingsEnumerator*, const Veyra::SettingHandle& setting)
{
    if (setting.is_null())
        return;
    // A setting of another type than these identifiers have is passed over:
    // what a device sends must not end the program.
    if (setting->get_identifier() == setting_value_limit) {
        if (auto* limit = dynamic_cast<const Veyra::SettingUInt4*>(setting.get()))
            value_limit = limit->get_value();
    } else if (setting->get_identifier() == setting_inloc_ids) {
        auto* ids = dynamic_cast<const Veyra::Device::SettingInlocIds*>(setting.get());
        if (ids == nullptr)
            return;
        // A new list replaces the old one whole. The map orders names by number, so the lowest
        // numbers are served first when the limit is short; if a number comes twice, its last name
        // stays.
        inloc_names.clear();
        for (const auto& element : ids->elements)
            inloc_names[element.logger_id] = element.field_name;
        // A list that arrives empty gets made-up names, InputLocation_1 to InputLocation_28. If
        // the setting does not arrive at all, the map stays empty and requests add no values.
        if (ids->elements.empty())
            for (uint2 i = 1; i <= unnamed_inlocs; ++i)
                inloc_names[i] = StrUni(("InputLocation_" + std::to_string(i)).c_str(), true);
    }
}

void TableDataManager::on_started(SettingsEnumerator*)
{
    if (!inlocs)
        return;
    // The parked requests are turned into values first, so that the maintainer already holds them
    // when it is started.
    pending_walk();
    start_maintainer();
}

void TableDataManager::pending_walk()
{
    for (const auto& [id, name] : inloc_names) {
        if (pending_all.empty() && pending_named.empty())
            break;
        // Tested once for each name, before its adds, which then run for every parked request that
        // wants it.
        if (maintainer->get_value_count() >= value_limit)
            break;
        // A name is added once for each request, because removals are made request by request.
        // With two requests for the whole table and one for "Temp", "Temp" is added three times
        // and the other names twice.
        for (std::size_t i = 0; i < pending_all.size(); ++i)
            maintainer->add_value(id, name);
        for (const NamedRequest& request : pending_named)
            if (same_name(request.column, name))
                maintainer->add_value(id, name);
    }
    // A client with several requests is listed here several times; the advisor keeps its clients
    // in a set, so there it counts once. Clients whose column matched no name move on as well.
    waiting.insert(waiting.end(), pending_all.begin(), pending_all.end());
    for (const NamedRequest& request : pending_named)
        waiting.push_back(request.client);
    // Emptied because on_started for the area walks the lists again, and requests left here would
    // be counted twice.
    pending_all.clear();
    pending_named.clear();
}

void TableDataManager::on_started(CollectAreaMaintainer*)
{
    state = state_area_ready;
    // The first walk took the requests made before the settings were read; this one takes those
    // that arrived while the area was being made.
    pending_walk();
    table_name = maintainer->get_area_creator()->get_area_name();
    Tev::SharedPtr<TableDataAdvisor> advisor;
    // After a restart the area may come back under the same name. Its advisor, with the clients it
    // has, is then taken up again instead of a second one being made.
    for (const auto& known : advisors)
        if (same_name(known->get_table_name(), table_name)) {
            advisor = known;
            break;
        }
    if (advisor.is_null())
        advisor = new_advisor(DataManager::StartInfo(), true);
    for (DataManagerAdviseClient* client : waiting)
        advisor->add_client(client);
    waiting.clear();
    // The clients are in place by now. For an advisor that was already running, this finishes its
    // advice and starts it afresh.
    if (logon != nullptr)
        advisor->set_router(logon);
}

void TableDataManager::on_failure(SettingsEnumerator*, uint4)
{
    if (auto_restart) {
        // Taking back an earlier retry first keeps at most one waiting. The enumerator itself is
        // finished by start_enumerator when the retry fires.
        timer->disarm(enumerator_retry);
        enumerator_retry = timer->arm(this, TableDataAdvisor::retry_interval);
    }
}

void TableDataManager::on_failure(CollectAreaMaintainer*, uint4)
{
    // start_maintainer starts the area only from transaction state 0, so the failed attempt is
    // finished here, ahead of the retry.
    maintainer->finish();
    if (auto_restart) {
        timer->disarm(maintainer_retry);
        maintainer_retry = timer->arm(this, TableDataAdvisor::retry_interval);
    }
}

void TableDataManager::on_one_shot_fired(uint4 id)
{
    // Both retry ids are 0 while nothing waits, so an id of 0 would otherwise match the first of
    // them.
    if (id == 0)
        return;
    if (id == enumerator_retry) {
        enumerator_retry = 0;
        start_enumerator();
    } else if (id == maintainer_retry) {
        maintainer_retry = 0;
        start_maintainer();
    }
}

// ---------------------------------------------------------------- notices

namespace DataManagerHelpers {

EventAdviseReady::EventAdviseReady(TableDataAdvisor* advisor, const StrUni& broker, const StrUni& table,
                                   const RecordHandle& record, DataManagerAdviseClient* client)
    : Event(event_id, advisor), advisor(advisor), broker(broker), table(table), record(record), client(client)
{
}

// The list is taken by value and moved into the event, so each client's notice has a vector of its
// own that outlasts the advice's list of unread records.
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
    // The conditions are handed over once, here; start sets none of them again, so a restart uses
    // what the data advice holds by then.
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
    // The timer is a plain reference. It holds because TableDataManager declares its shared timer
    // before its advisors, and members are destroyed in reverse order.
    timer.disarm(retry_id);
    data_advisor->finish();
}

const StrUni& TableDataAdvisor::notice_table() const
{
    static const StrUni inlocs(u"__inlocs__");
    // Clients of the input locations hear the name they asked for, not the area's name on the
    // device.
    return is_inlocs ? inlocs : table_name;
}

template <typename Post>
void TableDataAdvisor::for_each_client(Post post)
{
    for (auto client = clients.begin(); client != clients.end();) {
        if (!live_client(*client)) {
            // erase returns the next position, so the step forward is taken only for clients that
            // stay.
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
    // Before the advice is ready nothing is posted, as on_advise_ready will reach this client with
    // the others. One that joins later has missed that notice, so it is made up for below.
    if (!ready)
        return;
    try {
        RecordHandle current = data_advisor->get_record();
        // The kept copy of the newest record comes first; the advice's own record serves until a
        // record notice has filled the copy.
        RecordHandle shown = cached_record.is_null() ? current : cached_record;
        if (shown.is_null())
            return;
        post_notice(new DataManagerHelpers::EventAdviseReady(this, broker_name, notice_table(), shown, client));
        // A client that joins after three records hears "ready" and then a list of one, the
        // newest; the older two are not sent again.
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
    // Also takes back a retry that is already waiting, which would otherwise still restart the
    // advice.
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
        // Failures may follow one another before the retry fires; replacing the waiting one keeps
        // a single restart ahead.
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
        // Without a log-on the advice stays finished and no retry is armed; set_router is what
        // starts it then.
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
    // With no record to show, the clients hear nothing yet, but the advisor still counts as ready
    // and they hear the first record notice.
    if (!current.is_null())
        for_each_client([&](DataManagerAdviseClient* client) {
            post_notice(new DataManagerHelpers::EventAdviseReady(this, broker_name, notice_table(), current, client));
        });
    ready = true;
    // Counted afresh for each start, so a late client is sent a record notice only if one has come
    // since the advice became ready.
    records_seen = false;
}

void TableDataAdvisor::on_advise_record(DataAdvisor*)
{
    // This refers to the advice's own list, so it has to be used up before release_unread_records
    // at the end.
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
    // Done last, after the events have their copies of the list and the newest record has been
    // kept.
    if (auto_acknowledge)
        data_advisor->release_unread_records();
}

void TableDataAdvisor::on_advise_failure(DataAdvisor*, uint4 failure)
{
    ready = false;
    // A client that joins after the restart must not be shown a record from the advice that
    // failed. The clients themselves stay listed and hear "ready" again when a retry succeeds.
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
        // Asked again at delivery, because the client may have died since the notice was posted.
        // One that was removed meanwhile but is still live does hear it, as the client set is not
        // looked at here.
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
