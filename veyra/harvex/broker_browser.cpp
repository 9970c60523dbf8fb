/*
 * Keeps a live picture of a server's brokers and of each broker's tables, and reports changes to
 * one client. BrokerLister sends the list command once its session is ready and turns each list
 * message into added, renamed and deleted reports; BrokerBrowser2 receives these and holds a
 * BrokerInfo per broker name. A BrokerInfo lists no tables until its own start, which picks a
 * source by broker type and fills a map of TableInfo. A client that wants details hears of single
 * brokers and tables as they come, while another gets coarse change calls, held back until the
 * first listing has started.
 */
#include "veyra/harvex/broker_browser.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace Veyra::Harvex {

namespace {

namespace BrokerType {
// The command goes out as 146; the first list and the later changes both come back as 147.
constexpr uint4 list_brokers = 146;
constexpr uint4 broker_list = 147;
} // namespace BrokerType

// The change values of a broker-list entry.
enum broker_change_type : uint4 { change_added = 1, change_renamed = 2, change_deleted = 3 };

// One entry of a list message, its fields in the order they are read. A change of 0 matches no
// case in on_list, so it reports nothing.
struct BrokerEntry {
    uint4 change = 0;
    uint4 id = 0;
    uint4 type = 0;
    StrUni name;
};

// The data type and modifying command of an input location's column.
constexpr uint4 inloc_data_type = 8;
constexpr uint4 inloc_modifying_cmd = 276;

} // namespace

// ---------------------------------------------------------------- lister

BrokerLister::~BrokerLister()
{
    // A destructor runs this class's own finish whatever a derived class overrides; the qualified
    // name makes that plain.
    BrokerLister::finish();
}

void BrokerLister::start(BrokerListerClient* new_client, ClientBase* other_client)
{
    check_setter();
    // Nothing is asked for yet: this only starts the session, and the list command waits for
    // on_clientbase_ready.
    begin_transaction(new_client, [&] { ClientBase::start(other_client); });
}

void BrokerLister::finish()
{
    brokers.clear();
    Transaction::finish();
}

void BrokerLister::on_clientbase_ready()
{
    Message command(get_session_no(), BrokerType::list_brokers);
    command.add_uint4(next_transaction_no());
    send_command(command);
}

void BrokerLister::on_clientbase_failure(uint4 code)
{
    using C = BrokerListerClient;
    // The position is the client-base failure code: 1 and 5 become a logon failure, 2 a session
    // failure, and 0, 3 and 4 an unknown one.
    static const uint4 failures[6] = {C::failure_unknown, C::failure_logon,   C::failure_session,
                                      C::failure_unknown, C::failure_unknown, C::failure_logon};
    post_failure(by_code(failures, code));
}

void BrokerLister::post_failure(uint4 failure)
{
    post_outcome(BrokerListerHelpers::event_failure,
                 [this, failure](BrokerListerClient* to) { to->on_failure(this, failure); });
}

void BrokerLister::on_message(Router* router, Message& message)
{
    // The same message type carries the first list (sent) and later changes (watching). In any
    // other state it goes to the base class, as other message types do.
    bool const listing = transaction_state == tran_sent || transaction_state == tran_watching;
    if (message.get_message_type() != BrokerType::broker_list || !listing) {
        Transaction::on_message(router, message);
        return;
    }
    on_list(message);
}

void BrokerLister::on_list(Message& message)
{
    // Read whole before anything changes: a list cut short is a failure that
    // leaves the known brokers as they were.
    uint4 transaction = 0;
    uint4 outcome = 0;
    std::vector<BrokerEntry> entries;
    // The reads run in message order and stop at the first that fails. An outcome other than 1
    // ends in the same failure as a short message. The transaction number is read to get past it
    // and is not compared.
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome) || outcome != 1 ||
        !message.read_counted(entries, [&](BrokerEntry& entry) {
            return message.read_uint4(entry.change) && message.read_uint4(entry.id) &&
                   message.read_uint4(entry.type) && message.read_wstr(entry.name);
        })) {
        post_failure(BrokerListerClient::failure_unknown);
        return;
    }
    for (const BrokerEntry& entry : entries) {
        // Bit type - 1 of the filter selects a type: type 3 tests 1 << 2, the value 4. The range
        // test must come first, as type 0 would otherwise shift by far more than the width of the
        // word.
        bool const selected = entry.type >= 1 && entry.type <= 4 && (type_filter & (1u << (entry.type - 1))) != 0;
        // Names are kept before the filter is applied, so an added or deleted broker updates the
        // map even when its type is not reported.
        if (entry.change == change_added)
            brokers[entry.id] = entry.name;
        else if (entry.change == change_deleted)
            brokers.erase(entry.id);
        if (!selected)
            continue;
        StrUni old_name;
        switch (entry.change) {
        case change_added:
            // The entry is captured by copy, since the vector it comes from ends with this method.
            post_report(BrokerListerHelpers::event_change, [this, entry](BrokerListerClient* to) {
                to->on_broker_added(this, entry.name, entry.id, entry.type);
            });
            break;
        case change_renamed:
            // The message carries only the new name, so the old one is taken from the map by id
            // before it is overwritten.
            old_name = brokers[entry.id];
            brokers[entry.id] = entry.name;
            post_report(BrokerListerHelpers::event_change, [this, entry, old_name](BrokerListerClient* to) {
                to->on_broker_renamed(this, old_name, entry.name, entry.id, entry.type);
            });
            break;
        case change_deleted:
            post_report(BrokerListerHelpers::event_change, [this, entry](BrokerListerClient* to) {
                to->on_broker_deleted(this, entry.name, entry.id, entry.type);
            });
            break;
        default:
            break;
        }
    }
    // Only the first list gets here in the sent state, so on_started is posted once, after the
    // reports of the brokers in that list. Later lists bring changes alone.
    if (transaction_state == tran_sent) {
        transaction_state = tran_watching;
        post_report(BrokerListerHelpers::event_started, [this](BrokerListerClient* to) { to->on_started(this); });
    }
}

// ---------------------------------------------------------------- table info

const StrUni& TableInfo::inlocs_table_name()
{
    // Allocated once and never deleted, so the returned reference stays good even while other
    // static objects are destroyed at exit.
    static const auto* name = new StrUni(u"__inlocs__");
    return *name;
}

// Only the input-locations table is described at once; for another name the constructor stops
// early and the description is left to on_complete.
TableInfo::TableInfo(const StrUni& broker_name, const StrUni& table_name,
                     const Tev::SharedPtr<Veyra::Device::SettingInlocIds>& inloc_ids)
    : broker_name(broker_name), table_name(table_name), inloc_ids(inloc_ids)
{
    if (table_name.compare(inlocs_table_name(), false) != 0)
        return;
    // The input locations are one table, described here.
    Veyra::Broker::TableDescHandle desc(new Veyra::Broker::TableDesc(inlocs_table_name()));
    desc->number_a = 1;
    desc->number_b = 1;
    desc->number_c = 1;
    auto add_column = [&desc](const StrUni& name) {
        Veyra::Broker::ColumnDescHandle column(new Veyra::Broker::ColumnDesc);
        column->name = name;
        column->data_type = inloc_data_type;
        column->modifying_cmd = inloc_modifying_cmd;
        desc->columns.push_back(column);
    };
    // Known input locations give one column each, under their field names. With no ids, or an
    // empty list, the columns are numbered InputLocation_1, InputLocation_2 and so on, and
    // generic_names marks them as placeholders for BrokerInfo::on_table_added.
    if (inloc_ids != nullptr && !inloc_ids->elements.empty()) {
        for (const auto& element : inloc_ids->elements)
            add_column(element.field_name);
    } else {
        for (uint4 n = 1; n <= generic_inloc_count; ++n)
            add_column(StrUni(("InputLocation_" + std::to_string(n)).c_str(), true));
        generic_names = 1;
    }
    table_desc = desc;
}

void TableInfo::set_names(const StrUni& broker, const StrUni& table)
{
    broker_name = broker;
    table_name = table;
}

void TableInfo::on_complete(Veyra::Broker::TableDefsGetter*, uint4 outcome, Veyra::Broker::TableDescHandle table)
{
    // Success needs both the outcome and a table; anything else drops the description held before.
    // The result is stored before the client is checked, so it is kept even if the client has
    // gone.
    bool const success = outcome == Veyra::Broker::TableDefsGetterClient::outcome_success && table != nullptr;
    table_desc = success ? table : Veyra::Broker::TableDescHandle();
    described = success;
    if (!Tev::InstanceValidator::is_valid_instance<BrokerBrowser2Client>(client))
        return;
    // To a client that wants details, a table that can't be described counts as deleted. Another
    // client gets on_table_described either way and can find the description empty.
    if (!success && client->wants_details())
        client->on_table_deleted(broker_name, table_name);
    else
        client->on_table_described(broker_name, table_name);
}

// ---------------------------------------------------------------- broker info

BrokerInfo::BrokerInfo(const StrUni& name, uint4 id, uint4 type) : name(name), id(id), type(type) {}

// Changes the identity only. Tables and a running source stay, and a new type affects the choice
// of source at the next start.
void BrokerInfo::set_identity(const StrUni& new_name, uint4 new_id, uint4 new_type)
{
    name = new_name;
    id = new_id;
    type = new_type;
}

void BrokerInfo::start(BrokerBrowser2Client* new_client, ClientBase* other_client)
{
    started = false;
    // Thrown before the client, tables or source are replaced, though started is already false.
    if (!Tev::InstanceValidator::is_valid_instance<BrokerBrowser2Client>(new_client))
        throw std::invalid_argument("Invalid client pointer");
    client = new_client;
    tables.clear();
    // A new source each start: the one before (finished as it goes) says no more.
    if (type == 1) {
        // Type 1 is watched through the scheduled-tables monitor, other types through the table
        // lister. The handle of the kind not used is emptied, so one source at most is held.
        lister = Tev::SharedPtr<Veyra::Broker::TableLister>();
        monitor = Tev::SharedPtr<Veyra::Device::ScheduledTablesMonitor>(new Veyra::Device::ScheduledTablesMonitor);
        monitor->set_device_name(name);
        monitor->set_table_lister_flag(false);
        monitor->start(this, other_client);
    } else {
        monitor = Tev::SharedPtr<Veyra::Device::ScheduledTablesMonitor>();
        lister = Tev::SharedPtr<Veyra::Broker::TableLister>(new Veyra::Broker::TableLister);
        lister->set_broker_name(name);
        lister->set_option_flag(false);
        lister->start(this, other_client);
    }
}

bool BrokerInfo::client_live() const
{
    return Tev::InstanceValidator::is_valid_instance<BrokerBrowser2Client>(client);
}

// With three tables found before the source has started, a client with details gets three
// on_table_added calls and then on_broker_ready; another gets the single on_broker_changed from
// source_started.
void BrokerInfo::report_added(const StrUni& table)
{
    if (details())
        client->on_table_added(name, table);
    else if (started)
        client->on_broker_changed(name);
}

void BrokerInfo::report_deleted(const StrUni& table)
{
    if (details())
        client->on_table_deleted(name, table);
    else if (started)
        client->on_broker_changed(name);
}

void BrokerInfo::source_started()
{
    // A source that reports its start again causes no second ready or changed call; source_failed
    // resets the flag, so a restart is reported.
    if (started)
        return;
    started = true;
    if (details())
        client->on_broker_ready(name);
    else
        client->on_broker_changed(name);
}

void BrokerInfo::source_failed()
{
    started = false;
    if (!details()) {
        tables.clear();
        client->on_broker_changed(name);
        return;
    }
    // The tables are moved out first: a client that looks at the broker from within a call finds
    // it empty, and a change to the map can't upset the loop.
    Tables gone;
    gone.swap(tables);
    for (const auto& [table, info] : gone) {
        // Checked before each call, since the call before may have ended the client.
        if (!client_live())
            return;
        client->on_table_deleted(name, table);
    }
}

void BrokerInfo::table_deleted(const StrUni& table)
{
    // A table that isn't in the map erases nothing and is not reported.
    if (!client_live() || tables.erase(table) == 0)
        return;
    report_deleted(table);
}

void BrokerInfo::on_started(Veyra::Device::ScheduledTablesMonitor* from)
{
    if (!client_live())
        return;
    // The input locations enter the map before source_started, so on a first start a client
    // without details hears of them in the one change call.
    if (from->has_inloc_ids()) {
        tables[TableInfo::inlocs_table_name()] =
            TableInfoHandle(new TableInfo(name, TableInfo::inlocs_table_name(), from->get_inloc_ids()));
        report_added(TableInfo::inlocs_table_name());
    }
    // The report above may have ended the client, so it is checked again.
    if (client_live())
        source_started();
}

void BrokerInfo::on_failure(Veyra::Device::ScheduledTablesMonitor*, uint4)
{
    if (client_live())
        source_failed();
}

void BrokerInfo::on_table_added(Veyra::Device::ScheduledTablesMonitor* from, const StrUni& table, bool scheduled)
{
    if (!client_live())
        return;
    if (from->has_inloc_ids()) {
        auto inlocs = tables.find(TableInfo::inlocs_table_name());
        // Reporting the table as deleted and added makes a client with details look at it again.
        // The generic mark is cleared first, so the next added table does not repeat this.
        if (inlocs != tables.end() && inlocs->second->get_generic_names() && details()) {
            inlocs->second->clear_generic_names();
            client->on_table_deleted(name, TableInfo::inlocs_table_name());
            client->on_table_added(name, TableInfo::inlocs_table_name());
        }
    } else if (details() && tables.count(table) != 0) {
        // A table already known is reported as deleted before report_added names it again, so the
        // client sees a replacement and not a second copy.
        client->on_table_deleted(name, table);
    }
    TableInfoHandle info(new TableInfo(name, table, Tev::SharedPtr<Veyra::Device::SettingInlocIds>()));
    info->set_scheduled(scheduled);
    tables[table] = info;
    report_added(table);
}

void BrokerInfo::on_table_deleted(Veyra::Device::ScheduledTablesMonitor*, const StrUni& table)
{
    table_deleted(table);
}

void BrokerInfo::on_table_scheduled(Veyra::Device::ScheduledTablesMonitor*, const StrUni& table, bool scheduled)
{
    if (!client_live() || !details())
        return;
    auto found = tables.find(table);
    if (found == tables.end())
        return;
    // The broker may have been renamed since this entry was made, so its names are brought up to
    // date too.
    found->second->set_names(name, table);
    found->second->set_scheduled(scheduled);
    if (started)
        client->on_broker_changed(name);
}

void BrokerInfo::on_started(Veyra::Broker::TableLister*)
{
    if (client_live())
        source_started();
}

void BrokerInfo::on_failure(Veyra::Broker::TableLister*, uint4)
{
    if (client_live())
        source_failed();
}

void BrokerInfo::on_table_added(Veyra::Broker::TableLister*, const StrUni& table)
{
    if (!client_live())
        return;
    TableInfoHandle info(new TableInfo(name, table, Tev::SharedPtr<Veyra::Device::SettingInlocIds>()));
    // This source passes no scheduled flag, so its tables all count as scheduled.
    info->set_scheduled(true);
    tables[table] = info;
    report_added(table);
}

void BrokerInfo::on_table_deleted(Veyra::Broker::TableLister*, const StrUni& table)
{
    table_deleted(table);
}

// ---------------------------------------------------------------- browser

void BrokerBrowser2::start(BrokerBrowser2Client* new_client, ClientBase* other_client)
{
    started = false;
    if (!Tev::InstanceValidator::is_valid_instance<BrokerBrowser2Client>(new_client))
        throw std::invalid_argument("Invalid client pointer");
    client = new_client;
    // Releasing the lister before finishes it.
    lister = Tev::SharedPtr<BrokerLister>(new BrokerLister);
    brokers.clear();
    lister->start(this, other_client);
}

BrokerInfoHandle BrokerBrowser2::find_broker(const StrUni& name) const
{
    auto found = brokers.find(name);
    // An unknown name gives an empty handle, which the caller must test.
    return found == brokers.end() ? BrokerInfoHandle() : found->second;
}

void BrokerBrowser2::on_started(BrokerLister*)
{
    started = true;
    client->on_started(this);
}

void BrokerBrowser2::on_failure(BrokerLister*, uint4 failure)
{
    started = false;
    // The brokers go without a deleted report each; on_failure alone tells the client that they
    // are gone.
    brokers.clear();
    client->on_failure(this, failure);
}

void BrokerBrowser2::on_broker_added(BrokerLister*, const StrUni& name, uint4 id, uint4 type)
{
    // Brokers are keyed by name, so a second one added under the same name replaces the first. The
    // new BrokerInfo has no source until it is started.
    brokers[name] = BrokerInfoHandle(new BrokerInfo(name, id, type));
    if (client->wants_details())
        client->on_broker_added(name);
    else if (started)
        client->on_brokers_changed();
}

void BrokerBrowser2::on_broker_deleted(BrokerLister*, const StrUni& name, uint4, uint4)
{
    brokers.erase(name);
    if (client->wants_details())
        client->on_broker_deleted(name);
    else if (started)
        client->on_brokers_changed();
}

void BrokerBrowser2::on_broker_renamed(BrokerLister*, const StrUni& old_name, const StrUni& new_name, uint4 id,
                                       uint4 type)
{
    auto found = brokers.find(old_name);
    if (found == brokers.end())
        return;
    // This handle keeps the BrokerInfo alive across the erase, so its tables and running source
    // carry over to the new name.
    BrokerInfoHandle info = found->second;
    info->set_identity(new_name, id, type);
    // Erased before the insert: if both names were equal, erasing afterwards would remove the
    // entry just stored.
    brokers.erase(found);
    brokers[new_name] = info;
    // A client with details sees a rename as a deletion and an addition, although the BrokerInfo
    // behind both names is the same.
    if (client->wants_details()) {
        client->on_broker_deleted(old_name);
        client->on_broker_added(new_name);
    } else if (started) {
        client->on_brokers_changed();
    }
}

} // namespace Veyra::Harvex
