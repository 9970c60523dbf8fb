/*
 * Writes settings to a collect area, creates areas of inlocs, and keeps one such area in step with
 * a changing list of values. The two setters share a command and its answer, but differ in how
 * many settings they send and how they number outcomes. The maintainer runs its creator on its own
 * log-on, and once that completes it writes through a new setter each time. Changes to the values
 * while it is starting are marked pending and written later. Its finish ends setters and creator
 * before the log-on they use, and forgets the values.
 */
#include "veyra/device/collect_areas.h"

#include "veyra/settings/device_list_settings.h"
#include "veyra/settings/simple_settings.h"

#include <algorithm>
#include <stdexcept>

namespace Veyra::Device::CollectArea {

namespace {

namespace AreaType {
constexpr uint4 set_settings = 324;
constexpr uint4 set_settings_ack = 325;
constexpr uint4 create_inlocs_area = 326;
constexpr uint4 create_inlocs_area_ack = 327;
} // namespace AreaType

// The start of a set command of an area's settings, up to the settings list.
Tev::Messaging::Message area_settings_command(uint4 session, uint4 transaction, const StrUni& area)
{
    Tev::Messaging::Message command(session, AreaType::set_settings);
    command.add_uint4(transaction);
    command.add_wstr(area);
    return command;
}

} // namespace

// Translates the result of a single setting, not the outcome of the whole answer, which is a
// separate number read before it. Code 0 and codes above 4 count as not attempted.
uint4 set_outcome_of_area_code(uint4 code)
{
    switch (code) {
    case 1:
        return Setting::outcome_set;
    case 2:
        return Setting::outcome_unsupported;
    case 3:
        return Setting::outcome_invalid_value;
    case 4:
        return Setting::outcome_read_only;
    default:
        return Setting::outcome_no_attempt;
    }
}

// ---------------------------------------------------------------- settings setter

SettingsSetter::~SettingsSetter()
{
    SettingsSetter::finish();
}

void SettingsSetter::set_collect_area_name(const StrUni& name)
{
    check_setter();
    area_name = name;
}

void SettingsSetter::add_setting(const SettingHandle& setting)
{
    // The list must stand still while the setter runs, because on_message matches the answer to it
    // by position.
    check_setter();
    add_or_replace_setting(settings, setting);
}

void SettingsSetter::start(SettingsSetterClient* new_client, ClientBase* other_client)
{
    // Tested before the list, so a running setter is refused for its state and not for an empty
    // list. The area name is tested last, inside start_transaction.
    check_setter();
    if (settings.empty())
        throw std::invalid_argument("no settings specified");
    start_transaction(new_client, other_client, [this] {
        if (area_name.length() == 0)
            throw std::invalid_argument("no collect area name specified");
    });
}

void SettingsSetter::on_devicebase_ready()
{
    Message command = area_settings_command(get_device_session_no(), next_transaction_no(), area_name);
    send_settings(command, settings);
}

void SettingsSetter::on_devicebase_failure(uint4 code)
{
    // These numbers belong to this client's enum. SettingSetter's table gives one less for the
    // same code (code 1 is 3 here and 2 there), so the two cannot be exchanged.
    static const uint4 outcomes[6] = {0, 3, 5, 4, 7, 6};
    post_complete(by_code(outcomes, code));
}

void SettingsSetter::on_message(Router* router, Message& message)
{
    if (!is_answer(message, AreaType::set_settings_ack)) {
        Transaction::on_message(router, message);
        return;
    }
    using C = SettingsSetterClient;
    uint4 transaction = 0;
    uint4 server_outcome = 0;
    uint4 count = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(server_outcome) || !message.read_uint4(count)) {
        post_complete(C::outcome_unknown);
        return;
    }
    // Results are matched by position, so a count other than the number sent makes the pairs
    // unusable: even with server outcome 1 it completes as unknown.
    if (server_outcome != 1 || count != settings.size()) {
        uint4 const outcome = server_outcome == 2   ? C::outcome_server_refused_2
                              : server_outcome == 4 ? C::outcome_server_refused_4
                                                    : C::outcome_unknown;
        post_complete(outcome);
        return;
    }
    uint4 outcome = C::outcome_success;
    // Each pair must name the setting sent in that place. If a later pair is bad, the settings
    // before it keep the outcomes already recorded, though the whole completes as unknown.
    for (const SettingHandle& setting : settings) {
        uint4 identifier = 0;
        uint4 code = 0;
        // A pair cut short says nothing of the rest: no success.
        if (!message.read_uint4(identifier) || !message.read_uint4(code) || identifier != setting->get_identifier()) {
            post_complete(C::outcome_unknown);
            return;
        }
        setting->set_set_outcome(set_outcome_of_area_code(code));
        // The loop goes on after a refused setting, so the rest get their results too: codes 1, 4,
        // 1 record set, read only, set, and complete with outcome_some_errors.
        if (code != 1)
            outcome = C::outcome_some_errors;
    }
    post_complete(outcome);
}

// ---------------------------------------------------------------- setting setter

SettingSetter::~SettingSetter()
{
    SettingSetter::finish();
}

void SettingSetter::set_collect_area_name(const StrUni& name)
{
    check_setter();
    area_name = name;
}

void SettingSetter::set_setting(const SettingHandle& new_setting)
{
    check_setter();
    setting = new_setting;
}

void SettingSetter::start(SettingSetterClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client, [this] {
        if (area_name.length() == 0)
            throw std::invalid_argument("Invalid collect area name");
        if (setting == nullptr)
            throw std::invalid_argument("invalid setting");
    });
}

void SettingSetter::on_devicebase_ready()
{
    Message command = area_settings_command(get_device_session_no(), next_transaction_no(), area_name);
    // The same command as SettingsSetter's with a list of one, so its answer has the same layout.
    send_settings(command, {setting});
}

void SettingSetter::on_devicebase_failure(uint4 code)
{
    static const uint4 outcomes[6] = {0, 2, 4, 3, 6, 5};
    post_complete(by_code(outcomes, code));
}

void SettingSetter::on_message(Router* router, Message& message)
{
    if (!is_answer(message, AreaType::set_settings_ack)) {
        Transaction::on_message(router, message);
        return;
    }
    using C = SettingSetterClient;
    uint4 transaction = 0;
    uint4 server_outcome = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(server_outcome)) {
        post_complete(C::outcome_unknown);
        return;
    }
    // When the whole command is refused no single result is read, and the setting's own outcome
    // stays as it was.
    if (server_outcome != 1) {
        uint4 const outcome = server_outcome == 2   ? C::outcome_server_refused_2
                              : server_outcome == 4 ? C::outcome_server_refused_4
                                                    : C::outcome_unknown;
        post_complete(outcome);
        return;
    }
    // The count and the identifier are not compared: one setting was sent.
    uint4 count = 0;
    uint4 identifier = 0;
    uint4 code = 0;
    if (!message.read_uint4(count) || !message.read_uint4(identifier) || !message.read_uint4(code)) {
        // An answer without its result is no success.
        post_complete(C::outcome_unknown);
        return;
    }
    // Recorded before the completion is posted, so the client finds the result on the setting when
    // it is called. Code 4, for example, marks the setting read only and completes with
    // outcome_read_only.
    setting->set_set_outcome(set_outcome_of_area_code(code));
    static const uint4 outcomes[] = {C::outcome_unknown, C::outcome_success, C::outcome_setting_unsupported,
                                     C::outcome_invalid_value, C::outcome_read_only};
    post_complete(by_code(outcomes, code));
}

// ---------------------------------------------------------------- inlocs area creator

InlocsAreaCreator::~InlocsAreaCreator()
{
    InlocsAreaCreator::finish();
}

void InlocsAreaCreator::set_area_name(const StrUni& name)
{
    check_setter();
    area_name = name;
}

void InlocsAreaCreator::set_name_reply(bool reply)
{
    check_setter();
    name_reply = reply;
}

void InlocsAreaCreator::add_inloc(uint2 id, const StrUni& name)
{
    check_setter();
    inlocs.push_back({id, name});
}

void InlocsAreaCreator::clear_inlocs()
{
    check_setter();
    inlocs.clear();
}

void InlocsAreaCreator::start(InlocsAreaCreatorClient* new_client, ClientBase* other_client)
{
    // Unlike the setters, no check of its own is passed along: an empty area name or an empty list
    // of inlocs goes into the command as it is.
    start_transaction(new_client, other_client);
}

void InlocsAreaCreator::on_devicebase_ready()
{
    Message command(get_device_session_no(), AreaType::create_inlocs_area);
    command.add_uint4(next_transaction_no());
    command.add_wstr(area_name);
    // A set second_flag goes as 0 and a clear one as 0xFF, the opposite of name_reply below.
    command.add_byte(second_flag ? 0 : 0xFF);
    command.add_uint4(uint4(inlocs.size()));
    for (const Inloc& inloc : inlocs) {
        command.add_uint2(inloc.id);
        command.add_wstr(inloc.name);
    }
    // An older server does not get this byte. on_message makes the same version test, and the two
    // must agree: otherwise an answer without a name would be taken for one cut short.
    if (server_from("1.3.3.6"))
        command.add_byte(name_reply ? 0xFF : 0);
    send_command(command);
}

void InlocsAreaCreator::on_devicebase_failure(uint4 code)
{
    using C = InlocsAreaCreatorClient;
    static const uint4 outcomes[6] = {C::outcome_unknown,         C::outcome_invalid_logon,
                                      C::outcome_session_failed,  C::outcome_invalid_device_name,
                                      C::outcome_unsupported,     C::outcome_security_blocked};
    complete(by_code(outcomes, code));
}

void InlocsAreaCreator::on_message(Router* router, Message& message)
{
    if (!is_answer(message, AreaType::create_inlocs_area_ack)) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    uint4 outcome = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome)) {
        complete(InlocsAreaCreatorClient::outcome_unknown);
        return;
    }
    if (outcome == 1 && name_reply && server_from("1.3.3.6")) {
        StrUni given;
        // A name cut short names no area: the creation is not known to work.
        if (!message.read_wstr(given)) {
            complete(InlocsAreaCreatorClient::outcome_unknown);
            return;
        }
        // From here get_area_name gives the name the server chose, which the maintainer puts into
        // its setting commands. It is assigned directly because set_area_name is for a creator in
        // standby.
        area_name = given;
    }
    // The server's numbers up to 6 are passed on unchanged; 7 and above become unknown.
    complete(outcome <= 6 ? outcome : uint4(InlocsAreaCreatorClient::outcome_unknown));
}

void InlocsAreaCreator::complete(uint4 outcome)
{
    auto callback = [this, outcome](InlocsAreaCreatorClient* to) { to->on_complete(this, outcome); };
    if (outcome != InlocsAreaCreatorClient::outcome_success) {
        post_outcome(InlocsAreaCreatorHelpers::event_complete, callback);
        return;
    }
    // Created: the creator stays running with the area's name.
    transaction_state = tran_created;
    post_report(InlocsAreaCreatorHelpers::event_complete, callback);
}

// ---------------------------------------------------------------- maintainer

CollectAreaMaintainer::CollectAreaMaintainer(Tev::SharedPtr<OneShot> given_timer)
    : creator(new InlocsAreaCreator), timer(given_timer != nullptr ? given_timer : Tev::SharedPtr<OneShot>(new OneShot))
{
}

CollectAreaMaintainer::~CollectAreaMaintainer()
{
    CollectAreaMaintainer::finish();
}

void CollectAreaMaintainer::set_area(const StrUni& name, bool name_reply)
{
    check_setter();
    // The maintainer keeps no copy of its own: the name and the flag live in the creator, where a
    // name given by the server may later replace this one.
    creator->set_area_name(name);
    creator->set_name_reply(name_reply);
}

void CollectAreaMaintainer::start(CollectAreaMaintainerClient* new_client, Tev::SharedPtr<Router> router)
{
    check_setter();
    // Values held now go with the creation, so no separate write is owed for them.
    pending = false;
    check_start(new_client);
    // This start logs on through the router itself; the other one takes an existing client to log
    // on with.
    begin_transaction(new_client, [&] { DeviceBase::start(router); });
}

void CollectAreaMaintainer::start(CollectAreaMaintainerClient* new_client, ClientBase* other_client)
{
    check_setter();
    pending = false;
    start_transaction(new_client, other_client);
}

void CollectAreaMaintainer::finish()
{
    // An update armed now would write the list of a maintainer that holds none.
    if (timer != nullptr)
        timer->disarm(update_timer);
    // The setters and the creator were started on this maintainer's log-on, so they go before
    // Transaction::finish(). The values and their counts go as well: a client that starts again
    // must add them anew.
    setters.clear();
    finished_setter = Tev::SharedPtr<SettingSetter>();
    values.clear();
    reference_counts.clear();
    if (creator != nullptr)
        creator->finish();
    Transaction::finish();
}

const Tev::SharedPtr<InlocsAreaCreator>& CollectAreaMaintainer::get_area_creator() const
{
    if (creator == nullptr)
        throw Tev::SharedPtrException<InlocsAreaCreator>();
    return creator;
}

void CollectAreaMaintainer::on_devicebase_ready()
{
    // The creation carries the values held now, each once, whatever an
    // earlier run gave the creator.
    creator->finish();
    // clear_inlocs and add_inloc pass check_setter, which is why the creator is finished before
    // its list is rebuilt.
    creator->clear_inlocs();
    for (const Value& value : values)
        creator->add_inloc(value.id, value.name);
    creator->set_device_name(get_device_name());
    try {
        // The maintainer is both the creator's client and the holder of the log-on it uses.
        creator->start(this, this);
    } catch (const std::exception&) {
        // Nothing may leave a router callback: the log-on has gone.
        on_devicebase_failure(object_failure_session);
    }
}

void CollectAreaMaintainer::on_devicebase_failure(uint4 code)
{
    static const uint4 failures[6] = {0, 1, 2, 3, 4, 5};
    uint4 const failure = by_code(failures, code);
    // Posted as a report and not as a final outcome: nothing here changes the state or drops the
    // values. write_setting also comes here when a single write cannot be started.
    post_report(CollectAreaMaintainerHelpers::event_failure,
                [this, failure](CollectAreaMaintainerClient* to) { to->on_failure(this, failure); });
}

void CollectAreaMaintainer::on_complete(InlocsAreaCreator* from, uint4)
{
    // The state leaves tran_starting below, so a second completion, or one arriving after
    // finish(), is ignored.
    if (from != creator.get_rep() || transaction_state != tran_starting)
        return;
    if (pending) {
        pending = false;
        // This just arms the timer. The write follows when it fires, and on_one_shot_fired demands
        // tran_sent, which is set next.
        schedule_update();
    }
    // Started from here on, so values added before the client hears of it
    // are scheduled like any later one.
    transaction_state = tran_sent;
    // Goes out at once through a setter of its own, while a pending list waits for the timer.
    write_setting(SettingHandle(new SettingBool(setting_enabled, true)));
    post_report(CollectAreaMaintainerHelpers::event_started,
                [this](CollectAreaMaintainerClient* to) { to->on_started(this); });
}

void CollectAreaMaintainer::on_complete(SettingSetter* setter, uint4)
{
    // Found by address; a setter that finish() has already dropped is no longer in the list and is
    // ignored.
    auto done = std::find_if(setters.begin(), setters.end(),
                             [setter](const Tev::SharedPtr<SettingSetter>& held) { return held.get_rep() == setter; });
    if (done == setters.end())
        return;
    // The setter is in its own callback: it goes once that has returned.
    finished_setter = *done;
    // finished_setter keeps the object alive without the list, until the next completion replaces
    // it or finish() clears it.
    setters.erase(done);
}

std::vector<CollectAreaMaintainer::Value>::const_iterator CollectAreaMaintainer::find_value(uint2 id,
                                                                                            const StrUni& name) const
{
    // Either match is enough. As add_value appends just what is not found here, no id and no name
    // occurs twice in values.
    return std::find_if(values.begin(), values.end(),
                        [&](const Value& value) { return value.id == id || value.name == name; });
}

bool CollectAreaMaintainer::has_value(uint2 id, const StrUni& name) const
{
    return find_value(id, name) != values.end();
}

// Not a plain question, unlike has_value: a value that is found has its use count raised.
bool CollectAreaMaintainer::holds_value(uint2 id, const StrUni& name)
{
    auto found = find_value(id, name);
    if (found == values.end())
        return false;
    // The use is counted for the value held, also when only its name matched.
    uint2& count = reference_counts[found->id];
    // Stops at 65535, where one more would wrap to 0. With {5, "pump"} held, a call with 9 and
    // "pump" raises the count of 5 and makes no entry for 9.
    if (count < 0xFFFF)
        ++count;
    return true;
}

void CollectAreaMaintainer::add_value(uint2 id, const StrUni& name)
{
    // A value already held is just counted; the list does not change, so nothing is written.
    if (holds_value(id, name))
        return;
    reference_counts[id] = 1;
    values.push_back({id, name});
    // tran_starting covers the log-on and the creation, when there may be no area to write to yet.
    // In standby neither branch applies, as the next creation carries the list.
    if (transaction_state == tran_starting)
        pending = true;
    else if (transaction_state == tran_sent)
        schedule_update();
}

void CollectAreaMaintainer::remove_value(uint2 id, const StrUni& name)
{
    // Both parts must match here, unlike when adding: with {5, "pump"} held, removing 5 and
    // "valve" does nothing.
    auto found = std::find_if(values.begin(), values.end(),
                              [&](const Value& value) { return value.id == id && value.name == name; });
    if (found == values.end())
        return;
    uint2& count = reference_counts[id];
    // The value stays until its last use is withdrawn: a count of 3 goes to 2, then 1, and the
    // third call removes it.
    if (count > 1) {
        --count;
        return;
    }
    // count refers into this map and must not be used after the erase. Unlike an addition, the
    // removal is then written at once without waiting for the timer.
    reference_counts.erase(id);
    values.erase(found);
    // Before the start the creation will carry the list; while the area is
    // being created the list goes once it exists.
    if (transaction_state == tran_starting)
        pending = true;
    else if (transaction_state == tran_sent)
        write_list();
}

uint4 CollectAreaMaintainer::get_reference_count(uint2 id) const
{
    auto found = reference_counts.find(id);
    return found == reference_counts.end() ? 0 : found->second;
}

void CollectAreaMaintainer::schedule_update()
{
    // One timer serves a run of additions: the first arms it, later ones reset it, so three quick
    // calls of add_value end in one write with all three values.
    if (update_timer == 0)
        update_timer = timer->arm(this, update_interval_ms);
    else
        timer->reset(update_timer);
}

void CollectAreaMaintainer::on_one_shot_fired(uint4 id)
{
    // The timer may have been handed in from outside, so just the id armed here is answered.
    if (id != update_timer)
        return;
    // Cleared before the state is tested, so the next schedule_update arms a new timer instead of
    // resetting one that has fired.
    update_timer = 0;
    if (transaction_state == tran_sent)
        write_list();
}

void CollectAreaMaintainer::write_list()
{
    // The elements are set directly rather than through the text form, so a
    // name with spaces or braces reaches the server as it is.
    auto* list = new SettingInlocIds(setting_inloc_ids);
    SettingHandle setting(list);
    // The whole list is sent each time, read from values at this moment; a removed value is told
    // by its absence. The handle owns the object, and list is a typed pointer for filling it.
    for (const Value& value : values)
        list->elements.push_back({value.id, value.name});
    write_setting(setting);
}

void CollectAreaMaintainer::write_setting(const SettingHandle& setting)
{
    // Each write gets a new setter, as a running one takes no other setting; several may be under
    // way at once.
    Tev::SharedPtr<SettingSetter> setter(new SettingSetter);
    setter->set_device_name(get_device_name());
    // Read from the creator at each write, so a name given by the server is the one used.
    setter->set_collect_area_name(creator->get_area_name());
    setter->set_setting(setting);
    try {
        setter->start(this, this);
    } catch (const std::exception&) {
        // No area name, or the maintainer's own log-on has gone. It is called
        // from timers and router callbacks, where nothing may be thrown: the
        // client hears of it instead.
        on_devicebase_failure(object_failure_unknown);
        return;
    }
    // The list keeps the setter alive until its on_complete. One whose start threw is not added
    // and goes with the local handle.
    setters.push_back(setter);
}

} // namespace Veyra::Device::CollectArea
