/*
 * Drives one exchange at a time with a device over a session: it loads the settings, lets them be
 * edited and validated, then commits, reverts or cancels. Requests go to the session as
 * transactions; on_complete routes the answers by message type to handlers that check the state
 * and then send the next request or end the exchange. start needs the idle state; commit, revert,
 * cancel, scan and refresh need the ready state. Ending an exchange drops the session and the
 * clients, so both have to be given again for the next one.
 */
#include "tunevo/settings/manager/settings_manager.h"

#include "expression/expression_handler.h"
#include "foundation/exceptions.h"
#include "foundation/local_strings.h"
#include "tunevo/protocol/control_tran.h"
#include "tunevo/settings/settings_manager_strings.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Tev::Tunevo {

namespace {

// A setting's plain text, compared byte for byte (a text's case matters).
std::string plain_text(const Setting& setting)
{
    std::ostringstream out;
    setting.format(out, false);
    return out.str();
}

} // namespace

void SettingsManagerClient::on_failure(SettingsManager*, int4) {}
void SettingsManagerClient::on_started(SettingsManager*) {}
void SettingsManagerClient::on_reverted(SettingsManager*) {}
void SettingsManagerClient::on_commit_failure(SettingsManager*, int4) {}
void SettingsManagerClient::on_complete(SettingsManager*, bool) {}
void SettingsManagerClient::on_wifi_scan_complete(SettingsManager*) {}

SettingsManager::SettingsManager(const SharedPtr<LibraryManager>& library, bool factory_mode)
    : library(library), factory_mode(factory_mode)
{
}

// Ending life makes the watch in a call_each further up the stack turn false, so that loop returns
// without touching the destroyed manager.
SettingsManager::~SettingsManager() { life.end(); }

void SettingsManager::add_client(SettingsManagerClient* client)
{
    if (!InstanceValidator::is_valid_instance<SettingsManagerClient>(client))
        throw MsgExcept("Invalid client pointer");
    clients.push_back(client);
    // A client that joins after the load has missed on_started, so it is told at once. One that
    // joins while idle or loading hears from finish_load instead.
    if (state != state_idle && state != state_loading)
        client->on_started(this);
}

void SettingsManager::remove_client(SettingsManagerClient* client)
{
    // An unknown client is ignored, and of a client added twice the first entry goes. A round of
    // calls under way works from its own list, so a client removed during it can still be called
    // while its instance is valid.
    auto it = std::find(clients.begin(), clients.end(), client);
    if (it != clients.end())
        clients.erase(it);
}

void SettingsManager::start(const SharedPtr<SessionBase>& new_session, uint2 code)
{
    if (state != state_idle)
        throw MsgExcept("SettingsManager already started");
    session = new_session;
    security_code = code;
    state = state_loading;
    changed = false;
    // The identifiers belong to one load. Any left from an earlier load would make read_record
    // drop those settings as repeats.
    seen_ids.clear();
    reload_after_revert = false;
    send_get_settings(false, 0);
}

bool SettingsManager::has_changes()
{
    // During a cancel the edits are being given up, so they no longer count as changes.
    if (state == state_cancelling || state == state_second_cancel || state == state_commit_after_cancel)
        return false;
    // Covers changes that the settings' own marks do not show: after a revert finish_load clears
    // those marks, yet the reverted values still wait for a commit.
    if (changed)
        return true;
    return std::any_of(settings.begin(), settings.end(),
                       [](const SharedPtr<Setting>& setting) { return setting->get_has_changed(); });
}

SettingsManager::iterator SettingsManager::find_setting(uint2 identifier)
{
    return std::find_if(settings.begin(), settings.end(), [identifier](const SharedPtr<Setting>& setting) {
        return setting->get_desc_ptr()->get_identifier() == identifier;
    });
}

SettingsManager::iterator SettingsManager::find_setting_by_name(const StrAsc& name)
{
    return std::find_if(settings.begin(), settings.end(), [&name](const SharedPtr<Setting>& setting) {
        return setting->get_desc_ptr()->get_name() == name;
    });
}

SettingsManager::iterator SettingsManager::find_setting_by_common_name(const StrAsc& name)
{
    return std::find_if(settings.begin(), settings.end(), [&name](const SharedPtr<Setting>& setting) {
        return setting->get_desc_ptr()->get_common_name() == name;
    });
}

SharedPtr<Setting> SettingsManager::get_setting(uint2 identifier)
{
    auto it = find_setting(identifier);
    if (it == settings.end())
        throw std::invalid_argument("Invalid setting identifier");
    return *it;
}

SharedPtr<Setting> SettingsManager::get_setting_copy(const StrAsc& name)
{
    auto it = find_setting_by_name(name);
    if (it == settings.end())
        throw std::invalid_argument("Invalid setting name");
    // get_setting hands out the held object itself, so edits to it take effect directly. Edits to
    // this copy reach the manager through set_setting or take_setting_value.
    return (*it)->clone();
}

StrAsc SettingsManager::get_model_no(bool present) const
{
    if (description.is_null())
        throw MsgExcept("Invalid device description");
    // An empty present model number falls back to the plain one.
    if (present && description->get_present_model_no().length() != 0)
        return description->get_present_model_no();
    return description->get_model_no();
}

bool SettingsManager::get_supports_defaults() const
{
    // The session is dropped when an exchange ends, so the answer turns false then even though the
    // description is still held.
    return !session.is_null() && session->supports_defaults() && get_desc_supports_defaults();
}

bool SettingsManager::get_desc_supports_defaults() const
{
    return !description.is_null() && description->get_supports_defaults();
}

bool SettingsManager::has_tab_names() const
{
    return std::any_of(settings.begin(), settings.end(), [](const SharedPtr<Setting>& setting) {
        return setting->get_desc_ptr()->get_tab_name().length() != 0;
    });
}

StrAsc SettingsManager::describe_failure(int4 failure)
{
    using namespace SettingsManagerStrings;
    // A number without a case below keeps this general text.
    uint4 text = unrecognised_error;
    switch (failure) {
    case failure_unknown_device_type: text = device_type_not_recognised; break;
    case failure_unknown_major_version: text = major_version_not_found; break;
    case failure_communication: text = load_comm_failed; break;
    case failure_invalid_security_code: text = load_invalid_security_code; break;
    case failure_device_locked: text = load_device_locked; break;
    case failure_description_unreadable: text = description_unreadable; break;
    default: break;
    }
    return section().get_string(text);
}

void SettingsManager::on_complete(SharedPtr<Message>& request, SharedPtr<Message>& response)
{
    if (response.is_null())
        return;
    Message& message = *response;
    // The handlers read the body from the current position, so it has to stand just past the
    // header.
    message.set_read_index(Message::header_size);
    switch (message.get_message_type()) {
    case Message::response_to(Message::type_get_settings):
        on_get_settings(message);
        break;
    case Message::response_to(Message::type_get_setting_fragment):
        on_get_fragment(message);
        break;
    case Message::response_to(Message::type_set_settings):
        on_set_settings(message);
        break;
    case Message::response_to(Message::type_set_setting_fragment):
        on_set_fragment(message);
        break;
    case Message::response_to(Message::type_control):
        // The type of a control answer does not say which action it answers, so the action is
        // taken from the request.
        on_control(control_action_of(request), message);
        break;
    default:
        break;
    }
}

void SettingsManager::on_failure(SharedPtr<Message>& request, int4)
{
    // A scan that goes unanswered is not reported, whatever came after it.
    if (control_action_of(request) == control_wifi_scan)
        return;
    give_up();
}

void SettingsManager::give_up()
{
    // A lost answer during a commit is reported as a commit failure, which discards the settings;
    // in the other waiting states it is a load failure, which keeps them. In the idle and ready
    // states it changes nothing.
    switch (state) {
    case state_loading:
    case state_reverting:
    case state_cancelling:
    // A cancel that stops being answered half-way ends as one that never
    // was, rather than leaving the manager waiting for ever.
    case state_second_cancel:
    case state_commit_after_cancel:
        load_failed(failure_communication);
        break;
    case state_committing:
        commit_failed(outcome_communication);
        break;
    default:
        break;
    }
}

void SettingsManager::start_commit()
{
    if (state != state_ready)
        throw MsgExcept("Commit started from an invalid state");
    messages.clear();
    commit_queue.clear();
    for (auto& setting : settings) {
        // Unchanged settings are not sent. If none has changed, the queue stays empty and
        // send_next_commit goes straight to the commit control message.
        if (!setting->get_has_changed())
            continue;
        // The value is written out now, so edits made while the commit runs do not mix into it.
        // The buffer's read index, set to the start of the body, then records how much has been
        // sent.
        SharedPtr<Message> buffer(new Message);
        setting->write_message(buffer);
        buffer->set_read_index(Message::header_size);
        commit_queue.emplace_back(setting->get_desc_ptr(), buffer);
    }
    // Set before the first request goes out, because on_set_settings and on_set_fragment ignore
    // answers in any other state.
    state = state_committing;
    send_next_commit();
}

void SettingsManager::start_revert()
{
    if (state != state_ready)
        throw MsgExcept("Revert started in an invalid state");
    // Prepares the reload that on_control starts once the device answers control_open; the
    // settings held now stay until then.
    seen_ids.clear();
    reload_after_revert = false;
    state = state_reverting;
    send_control(control_revert);
}

void SettingsManager::start_cancel(bool alternate)
{
    if (state != state_ready)
        throw MsgExcept("Cancel started in an invalid state");
    state = state_cancelling;
    send_control(alternate ? control_alternate_cancel : control_cancel);
}

void SettingsManager::start_wifi_scan()
{
    if (state != state_ready)
        throw MsgExcept("Wifi scan started in an invalid state");
    // The state is left at ready, so a scan holds up nothing else.
    send_control(control_wifi_scan);
}

void SettingsManager::start_refresh()
{
    if (state != state_ready)
        throw MsgExcept("Refresh started in an invalid state");
    // Unlike start, this keeps the session, the security code and the clients, but throws away the
    // held settings with their edits. The clients hear on_started again when the load ends.
    changed = false;
    settings.clear();
    seen_ids.clear();
    reload_after_revert = false;
    state = state_loading;
    send_get_settings(false, 0);
}

bool SettingsManager::validate(std::list<StrAsc>& found)
{
    found.clear();
    // Made once and reused, since the rules cached in the components were compiled with it.
    if (validate_factory.is_null())
        validate_factory.bind(new ValidateFactory(this));
    for (auto& setting : settings) {
        for (auto& component : *setting) {
            try {
                validate_component(*component, found);
            } catch (const std::exception&) {
                // A faulty rule (or a rule about a setting the device does
                // not have) says nothing about the value: the component's
                // remaining rules are left for this run.
            }
        }
    }
    // Messages found before a rule raised stay in the list. A rule that could not be compiled or
    // evaluated does not by itself make the result false.
    return found.empty();
}

void SettingsManager::validate_component(SettingComp::CompBase& component, std::list<StrAsc>& found)
{
    // The compiled rules are cached in the component, so later runs just evaluate them. Handlers
    // that read_record replaces with a new setting are compiled afresh.
    auto& rules = component.get_rules_cache();
    if (rules.empty()) {
        try {
            for (const auto& rule : component.get_validate_rules()) {
                SharedPtr<Expression::ExpressionHandler> handler(
                    new Expression::ExpressionHandler(validate_factory.get_rep()));
                handler->compile(StrUni(rule.predicate, true));
                rules.push_back({handler, rule.message});
            }
        } catch (...) {
            // Compiled again at the next run, so that every run reports the
            // same for the same values instead of the rules before the
            // faulty one firing from the second run on.
            rules.clear();
            throw;
        }
    }
    for (auto& rule : rules) {
        // The variable named value stands for the component being checked. The compiled rule is
        // reused, so the current value has to be put in again at each run; a rule that does not
        // mention it skips this.
        if (auto value = rule.handler->find_variable(u"value"); !value.is_null())
            SettingComp::CompBase::to_operand(*value, component);
        CountedPtr<Expression::Operand> result = rule.handler->evaluate();
        if (result.is_null())
            throw SharedPtrException<Expression::Operand>();
        // A predicate describes the objectionable case: a result of 1 adds the rule's message, a
        // result of 0 adds nothing.
        if (result->get_val_int() != 0)
            found.push_back(rule.message);
    }
}

bool SettingsManager::unmark_device_value(Setting& setting)
{
    const uint2 identifier = setting.get_desc_ptr()->get_identifier();
    auto held = find_setting(identifier);
    auto reported = device_values.find(identifier);
    // The mark goes when three things hold: this very object is the held one, not a copy with the
    // same identifier; the device reported a value for it; and its plain text equals that report.
    // If the device reported 5 and the value was edited to 7 and back to 5, the mark is cleared.
    if (held == settings.end() || held->get() != &setting || reported == device_values.end()
        || plain_text(setting) != reported->second)
        return false;
    setting.clear_has_changed();
    return true;
}

void SettingsManager::set_setting(const Setting& setting)
{
    auto held = find_setting(setting.get_desc().get_identifier());
    if (held == settings.end())
        throw std::invalid_argument("Invalid setting name");
    (*held)->copy(setting);
    // Counts as a change whatever the value, even one equal to the device's. take_setting_value
    // leaves this flag alone.
    changed = true;
}

void SettingsManager::take_setting_value(const Setting& setting)
{
    auto held = find_setting(setting.get_desc().get_identifier());
    if (held == settings.end())
        throw std::invalid_argument("Invalid setting name");
    (*held)->copy(setting);
    // Tested after the copy and on the held object, so putting back the device's value leaves the
    // setting unmarked.
    unmark_device_value(**held);
}

StrAsc SettingsManager::describe_outcome(int4 outcome)
{
    using namespace SettingsManagerStrings;
    // outcome_unrecognised has no case below and so takes this general text.
    uint4 text = unrecognised_error;
    switch (outcome) {
    case outcome_invalid_security_code: text = commit_invalid_security_code; break;
    case outcome_communication: text = commit_comm_failed; break;
    case outcome_device_locked: text = commit_device_locked; break;
    case outcome_setting_not_recognised: text = setting_not_recognised; break;
    case outcome_setting_out_of_range: text = setting_out_of_range; break;
    case outcome_setting_read_only: text = setting_read_only; break;
    case outcome_out_of_memory: text = device_out_of_memory; break;
    case outcome_internal_error: text = device_internal_error; break;
    default: break;
    }
    return section().get_string(text);
}

void SettingsManager::send_control(uint1 action, uint4 timeout)
{
    session->add_transaction(this, make_control_message(security_code, action), request_retries, timeout);
}

// Sends one request and returns. The handlers of the answers call it again until the queue is
// empty, so there is one commit request under way at a time.
void SettingsManager::send_next_commit()
{
    // With the values sent, this control message asks for the commit itself, under a timeout of
    // its own.
    if (commit_queue.empty())
        return send_control(control_commit, commit_control_timeout);

    auto& [first_desc, first_buffer] = commit_queue.front();
    // The read index is the progress through the value, and read_bytes_to moves it on. With a
    // piece size of P, a value of P + 10 bytes goes out as a set-settings message with P bytes
    // marked as continuing, then as a fragment with sent = P, length 10 and no mark.
    uint4 sent = first_buffer->get_read_index() - Message::header_size;
    uint4 left = first_buffer->whats_left();
    SharedPtr<Message> request;
    if (sent > 0 || left > commit_piece_size) {
        // One piece of a long value: the first in a set-settings message,
        // the rest in fragments that say where they start.
        uint4 length = std::min(left, commit_piece_size);
        bool more = left > commit_piece_size;
        request.bind(new Message(sent > 0 ? Message::type_set_setting_fragment : Message::type_set_settings, 0));
        request->add_uint2(security_code);
        request->add_uint2(first_desc->get_identifier());
        if (sent > 0)
            request->add_uint4(sent);
        // Length and mark share one 16-bit field, so commit_piece_size has to stay clear of the
        // piece_continues bit.
        request->add_uint2(uint2(length | (more ? piece_continues : 0)));
        first_buffer->read_bytes_to(*request, length);
        // The entry stays at the front until its last piece is written, so no other setting's data
        // comes between the pieces.
        if (!more)
            commit_queue.pop_front();
    } else {
        request.bind(new Message(Message::type_set_settings, 0));
        request->add_uint2(security_code);
        uint4 total = 0;
        while (!commit_queue.empty()) {
            auto& [desc, buffer] = commit_queue.front();
            uint4 length = buffer->whats_left();
            // Short values share a message, and one that does not fit waits for the next call,
            // where it may go out in pieces. total is 0 for the first value, which is at most
            // commit_piece_size long, so that size must not exceed commit_pack_limit; otherwise a
            // message could go out without a record and the queue would never shrink.
            if (length + total > commit_pack_limit)
                break;
            request->add_uint2(desc->get_identifier());
            request->add_uint2(uint2(length));
            buffer->read_bytes_to(*request, length);
            total += length + commit_record_overhead;
            commit_queue.pop_front();
        }
    }
    session->add_transaction(this, request, request_retries, request_timeout);
}

void SettingsManager::on_set_settings(Message& response)
{
    if (state != state_committing)
        return;
    try {
        uint1 outcome = response.read_byte();
        if (outcome == control_invalid_security_code)
            return commit_failed(outcome_invalid_security_code);
        if (outcome == set_settings_locked)
            return commit_failed(outcome_device_locked);
        if (outcome != 1)
            return commit_failed(outcome_unrecognised);
        // The outcome is followed by records of three bytes, a two-byte identifier and a status; a
        // shorter remainder is ignored. A refused setting adds a message but does not stop the
        // commit, whereas lack of memory ends it at once.
        while (response.whats_left() >= 3) {
            uint2 identifier = response.read_uint2();
            uint1 status = response.read_byte();
            if (status == status_out_of_memory)
                return commit_failed(outcome_out_of_memory);
            uint4 text = 0;
            switch (status) {
            case status_not_recognised: text = SettingsManagerStrings::setting_not_recognised; break;
            case status_out_of_range: text = SettingsManagerStrings::setting_out_of_range; break;
            case status_read_only: text = SettingsManagerStrings::setting_read_only; break;
            default: continue;
            }
            // The message needs the setting's name, so a refusal of a setting that is not held
            // leaves none.
            auto held = find_setting(identifier);
            if (held == settings.end())
                continue;
            std::string number = std::to_string(identifier);
            messages.push_back(SettingsManagerStrings::section().format(
                text, {number.c_str(), (*held)->get_desc().get_name().c_str()}));
        }
    } catch (const std::exception&) {
        // An answer without even its outcome.
        return commit_failed(outcome_unrecognised);
    }
    send_next_commit();
}

void SettingsManager::on_set_fragment(Message& response)
{
    if (state != state_committing)
        return;
    // This handler catches nothing, so an empty body is tested for before the read.
    if (response.whats_left() == 0 || response.read_byte() != 1)
        return commit_failed(outcome_unrecognised);
    send_next_commit();
}

void SettingsManager::on_control(uint1 action, Message& response)
{
    // An answer without a body is no outcome the tables know.
    int4 outcome = response.whats_left() > 0 ? response.read_byte() : 0;

    // The scan's answer stays the scan's even when a commit or cancel was
    // started while it was under way.
    if (action == control_wifi_scan) {
        // A scan answer that arrives after the exchange has ended is dropped.
        if (outcome == control_wifi_scan_done && state != state_idle)
            tell_clients([this](SettingsManagerClient* client) { client->on_wifi_scan_complete(this); });
        return;
    }
    switch (state) {
    case state_committing:
        switch (outcome) {
        case 1:
        case 3: return commit_complete(false);
        case control_invalid_security_code: return commit_failed(outcome_invalid_security_code);
        case control_locked: return commit_failed(outcome_device_locked);
        case control_system_error: return commit_failed(outcome_internal_error);
        default: return commit_failed(outcome_unrecognised);
        }
    case state_reverting:
        if (reload_after_revert)
            return;   // the defaults are being read already
        switch (outcome) {
        case control_open:
            // Settings handed out earlier stop being the held ones here; unmark_device_value
            // notices that by comparing addresses.
            settings.clear();
            reload_after_revert = true;
            return send_get_settings(false, 0);
        case control_invalid_security_code: return load_failed(failure_invalid_security_code);
        case control_locked: return load_failed(failure_device_locked);
        default: return load_failed(0);
        }
    // A cancel can take up to three control messages. control_open_cancel_pending leads to a
    // second cancel, an answer of 3 or 4 to that leads to a commit, and 1, 3 or 4 to the commit
    // completes the cancel. The state records which step is waiting, since the same number means
    // different things at different steps.
    case state_cancelling:
        switch (outcome) {
        case 1:
        case 3:
        case 4: return commit_complete(true);
        case control_invalid_security_code: return commit_failed(outcome_invalid_security_code);
        case control_open_cancel_pending:
            state = state_second_cancel;
            return send_control(control_cancel);
        default: return commit_failed(outcome_unrecognised);
        }
    case state_second_cancel:
        switch (outcome) {
        case 1: return commit_complete(true);
        case 3:
        case 4:
            state = state_commit_after_cancel;
            return send_control(control_commit);
        default: return commit_failed(outcome_unrecognised);
        }
    case state_commit_after_cancel:
        switch (outcome) {
        case 1:
        case 3:
        case 4: return commit_complete(true);
        default: return commit_failed(outcome_unrecognised);
        }
    // In the other states no control answer is awaited, so a late one has no effect.
    default:
        return;
    }
}

void SettingsManager::send_get_settings(bool continued, uint2 last_identifier)
{
    SharedPtr<Message> request(new Message(Message::type_get_settings, 0));
    request->add_uint2(security_code);
    // The first request carries the security code alone. A follow-up adds the last identifier
    // received, with the record_continues bit set to mark it, so identifiers have to leave that
    // bit free.
    if (continued)
        request->add_uint2(uint2(last_identifier | record_continues));
    session->add_transaction(this, request, request_retries, request_timeout);
}

void SettingsManager::send_get_fragment()
{
    auto& [desc, buffer] = fragment_list.front();
    SharedPtr<Message> request(new Message(Message::type_get_setting_fragment, 0));
    request->add_uint2(security_code);
    request->add_uint2(desc->get_identifier());
    // The bytes gathered so far give the offset of the next fragment: with 100 bytes of the value
    // in the buffer, the device is asked to go on from 100.
    request->add_uint4(buffer->length() - Message::header_size);
    session->add_transaction(this, request, request_retries, request_timeout);
}

void SettingsManager::on_get_settings(Message& response)
{
    if (state != state_loading && state != state_reverting)
        return;
    bool more = false;
    bool any_record = false;
    uint2 last_identifier = 0;
    try {
        uint1 outcome = response.read_byte();
        if (outcome == 2)
            return load_failed(failure_invalid_security_code);
        if (outcome != 1)
            return load_failed(failure_communication);
        device_type = response.read_uint2();
        major_version = response.read_byte();
        minor_version = response.read_byte();
        more = response.read_bool();
        // Has to come before the records, because read_record looks each identifier up in the
        // catalogue.
        if (int4 failure = find_catalog())
            return load_failed(failure);
        while (response.whats_left() >= 2) {
            // Read without moving the read index, as read_record reads it again. It is noted for
            // records that read_record skips too, so the next request continues after them.
            last_identifier = response.read_uint2_at(response.get_read_index());
            any_record = true;
            read_record(response);
        }
    } catch (const std::exception&) {
        return load_failed(failure_communication);
    }
    // The rest of long values is fetched after the last answer with records; until then their
    // first parts wait in fragment_list.
    if (more)
        send_get_settings(true, any_record ? last_identifier : 0);
    else if (!fragment_list.empty())
        send_get_fragment();
    else
        finish_load();
}

int4 SettingsManager::find_catalog()
{
    // A catalogue found once is kept, so later answers and reloads skip the lookup.
    if (!catalog.is_null())
        return 0;
    auto found = library->find_device_type(device_type);
    if (found == library->end())
        return failure_unknown_device_type;
    if (description.get_rep() != found->get_rep())
        description = *found;
    // Caught here so that an unreadable description gets its own failure number; the handler in
    // on_get_settings would report it as a communication failure.
    try {
        description->load();
    } catch (const std::exception&) {
        return failure_description_unreadable;
    }
    auto it = description->find_catalog(major_version);
    if (it == description->catalogs_end())
        return failure_unknown_major_version;
    catalog = *it;
    return 0;
}

void SettingsManager::read_record(Message& response)
{
    uint2 identifier = response.read_uint2();
    uint2 flags = response.read_uint2();
    SharedPtr<Message> buffer(new Message);
    // The value is taken out before any check, so a record that is skipped below still leaves the
    // read index at the start of the next one.
    response.read_bytes_to(*buffer, flags & record_length_mask);

    auto desc_it = catalog->find_setting(identifier);
    // Settings the catalogue does not know are skipped, and of records repeated within a load the
    // first one counts.
    if (desc_it == catalog->end() || seen_ids.count(identifier) != 0)
        return;
    const SharedPtr<SettingDesc>& desc = *desc_it;
    if (!factory_mode && desc->get_factory_only())
        return;
    SharedPtr<Setting> setting(new Setting(desc));
    // The device's read-only flag is applied first and factory mode may then lift it. In the other
    // order the flag would win over the factory's right to write.
    if (!setting->get_read_only() && (flags & record_read_only) != 0)
        setting->set_read_only(true);
    if (setting->get_read_only() && factory_mode && desc->get_factory_write())
        setting->set_read_only(false);
    setting->set_version(major_version, minor_version);

    // A setting read before a failed load is replaced where it stands, so
    // starting again does not list it twice.
    auto held = find_setting(identifier);
    if (held != settings.end())
        *held = setting;
    else
        settings.push_back(setting);
    seen_ids.insert(identifier);
    // The setting is listed already, but a value that continues is not read yet: its first part is
    // kept and on_get_fragment reads the value once it is whole.
    if ((flags & record_continues) != 0)
        fragment_list.emplace_back(desc, buffer);
    else
        setting->read_message(buffer);
}

void SettingsManager::on_get_fragment(Message& response)
{
    if ((state != state_loading && state != state_reverting) || fragment_list.empty())
        return;
    try {
        if (response.read_byte() != 1)
            return load_failed(failure_invalid_security_code);
        uint2 flags = response.read_uint2();
        auto& [desc, buffer] = fragment_list.front();
        // Fragments are appended to one buffer, whose growing length is the offset that
        // send_get_fragment asks for next.
        response.read_bytes_to(*buffer, flags & fragment_length_mask);
        if ((flags & fragment_more) != 0)
            return send_get_fragment();
        auto held = find_setting(desc->get_identifier());
        if (held != settings.end())
            (*held)->read_message(buffer);
        // desc and buffer refer into the front entry, so it may go only after their last use.
        fragment_list.pop_front();
    } catch (const std::exception&) {
        return load_failed(failure_communication);
    }
    if (!fragment_list.empty())
        send_get_fragment();
    else
        finish_load();
}

void SettingsManager::finish_load()
{
    // Set before the clients are told, so that a client may start a commit or another operation
    // from within its call.
    state = state_ready;
    // After a revert the settings stay in the order in which they arrived. Otherwise they are
    // sorted, and those with equal sort orders keep their order of arrival.
    if (!reload_after_revert)
        std::stable_sort(settings.begin(), settings.end(), [](const SharedPtr<Setting>& a, const SharedPtr<Setting>& b) {
            return a->get_desc_ptr()->get_sort_order() < b->get_desc_ptr()->get_sort_order();
        });
    // Keeps the text of each value as loaded, which unmark_device_value later compares with. The
    // marks are cleared because a value just read is not an edit.
    device_values.clear();
    for (auto& setting : settings) {
        setting->clear_has_changed();
        device_values[setting->get_desc_ptr()->get_identifier()] = plain_text(*setting);
    }
    if (reload_after_revert)
        changed = true;
    // Copied and reset before the calls, so that an operation started by a client does not meet
    // the old flag while the report still uses it.
    bool reverted = reload_after_revert;
    reload_after_revert = false;

    // The exchange goes on (the editor commits later), so the clients stay.
    // A client that cannot take the settings read (a page missing one it
    // needs) fails the read, so the session ends with a report rather than
    // the exception leaving the event loop.
    try {
        tell_clients([this, reverted](SettingsManagerClient* client) {
            if (reverted)
                client->on_reverted(this);
            else
                client->on_started(this);
        });
    } catch (const std::exception&) {
        load_failed(failure_communication);
    }
}

template <typename Call>
void SettingsManager::tell_clients(Call call)
{
    // A client may add or remove clients while it is being told, which must not disturb the loop,
    // so the loop gets a copy.
    std::list<SettingsManagerClient*> told(clients);
    call_each(told, call);
}

template <typename Call>
void SettingsManager::call_each(const std::list<SettingsManagerClient*>& told, Call call)
{
    // A client may destroy the manager during its call. The watch is tested after the call, and
    // the list belongs to the caller's stack frame, so the loop can end without touching a member.
    auto alive = life.watch();
    for (auto* client : told) {
        // A client told earlier in the round may have destroyed this one, so the pointer is tested
        // just before its use.
        if (!InstanceValidator::is_valid_instance<SettingsManagerClient>(client))
            continue;
        call(client);
        if (!alive)
            return;
    }
}

template <typename Call>
void SettingsManager::end_exchange(Call call)
{
    std::list<SettingsManagerClient*> told;
    // The clients are taken out, the session dropped and the state set to idle before the first
    // call, so that a client can add itself and call start again from within its report without
    // this code undoing it.
    told.swap(clients);
    session.clear();
    state = state_idle;
    call_each(told, call);
}

void SettingsManager::load_failed(int4 failure)
{
    // The settings stay, so that a later start replaces them one by one. Half-read values have to
    // go, or the next load would ask for the rest of them.
    commit_queue.clear();
    fragment_list.clear();
    reload_after_revert = false;
    end_exchange([this, failure](SettingsManagerClient* client) { client->on_failure(this, failure); });
}

void SettingsManager::commit_complete(bool cancelled)
{
    // The session's messages are joined to the commit's own here, before end_exchange drops the
    // session.
    if (!session.is_null())
        messages.insert(messages.end(), session->messages.begin(), session->messages.end());
    settings.clear();
    fragment_list.clear();
    commit_queue.clear();
    changed = false;
    end_exchange([this, cancelled](SettingsManagerClient* client) { client->on_complete(this, cancelled); });
}

void SettingsManager::commit_failed(int4 outcome)
{
    // A failed commit discards the settings and their edits, so going on needs a new load. The
    // messages gathered about refused settings stay until the next start_commit.
    settings.clear();
    fragment_list.clear();
    commit_queue.clear();
    end_exchange([this, outcome](SettingsManagerClient* client) { client->on_commit_failure(this, outcome); });
}

uint1 SettingsManager::control_action_of(const SharedPtr<Message>& request)
{
    // Body: security code, then the action.
    if (request.is_null() || request->get_message_type() != Message::type_control ||
        request->length() < Message::header_size + 3)
        return 0;
    // The offset of 2 skips the two-byte security code, and the length test above makes sure that
    // the action byte is there. The 0 returned otherwise lets callers pass a null or unrelated
    // request.
    return request->read_byte_at(Message::header_size + 2);
}

} // namespace Tev::Tunevo
