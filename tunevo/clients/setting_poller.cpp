/*
 * Polls a list of settings from a device, one request at a time, and lets each setting read its
 * own value from the answer. Sorted pending settings are asked for in runs of consecutive
 * identifiers; values too long for one answer move to a second list and are fetched piece by piece
 * once nothing is pending. Each answer leads back to send_next, which picks the next request from
 * what the two lists still hold and finishes when both are empty. A refused or omitted setting is
 * dropped without ending the poll.
 */
#include "tunevo/clients/setting_poller.h"

#include "tunevo/clients/client_texts.h"

#include <stdexcept>

namespace Tev::Tunevo {

namespace {

uint4 setting_poller_text_id(int4 outcome)
{
    switch (outcome) {
    case SettingPoller::outcome_success: return 2;
    case SettingPoller::outcome_link_failed: return 3;
    case SettingPoller::outcome_timed_out: return 4;
    case SettingPoller::outcome_protocol_error: return 5;
    default: return 1;
    }
}

// The setting must not be null; add_setting keeps null ones out of the list.
uint2 polled_identifier(const SharedPtr<Setting>& setting) { return setting->get_desc().get_identifier(); }

// Moves count value bytes of the answer to the end of the buffer; a count
// that runs past the answer's end throws before anything moves.
void take_polled_bytes(Message& answer, Message& buffer, uint4 count)
{
    if (count > answer.whats_left())
        throw std::length_error("a value runs past the end of the answer");
    answer.read_bytes_to(buffer, count);
}

} // namespace

// A call during a poll does nothing. With no settings added, send_next finishes at once, so
// on_poll_complete can run before this returns.
void SettingPoller::start(const SharedPtr<SessionBase>& new_session, uint2 code)
{
    if (is_polling())
        return;
    if (new_session.is_null())
        throw std::invalid_argument("Invalid session");
    session = new_session;
    security_code = code;
    // send_next finds its runs by looking at neighbours only, so the list must be in identifier
    // order.
    pending.sort([](const SharedPtr<Setting>& a, const SharedPtr<Setting>& b) {
        return polled_identifier(a) < polled_identifier(b);
    });
    send_next();
}

// Settings are taken only between polls, which keeps the order made by start intact while runs are
// being asked for.
void SettingPoller::add_setting(const SharedPtr<Setting>& setting)
{
    if (is_polling() || setting.is_null())
        return;
    pending.push_back(setting);
}

void SettingPoller::send_next()
{
    SharedPtr<Message> request;
    if (!pending.empty()) {
        auto it = pending.begin();
        run_first = polled_identifier(*it);
        // The end is one past the last identifier. Pending 5, 6, 7 and 9 give a run from 5 to 8,
        // and 9 waits for a later request. A duplicate also ends the run, because it is not equal
        // to run_end.
        run_end = run_first + 1;
        for (++it; it != pending.end() && polled_identifier(*it) == run_end; ++it)
            ++run_end;
        request = SharedPtr<Message>(new Message(Message::type_get_settings, 0));
        request->add_uint2(security_code);
        request->add_uint2(uint2(run_first));
        request->add_uint2(uint2(run_end));
    } else if (!partials.empty()) {
        PartialValue& first = partials.front();
        request = SharedPtr<Message>(new Message(Message::type_get_setting_fragment, 0));
        request->add_uint2(security_code);
        request->add_uint2(polled_identifier(first.setting));
        // The fragment wanted starts where the bytes held end. The buffer is a message whose
        // length counts its header, so the header is taken off: with 500 value bytes held, offset
        // 500 is asked for.
        request->add_uint4(first.buffer->length() - Message::header_size);
    } else {
        // Success means that nothing is left to ask, not that every setting got a value.
        return finish(outcome_success);
    }
    session->add_transaction(this, request, request_retries, request_timeout, 0);
}

void SettingPoller::on_complete(SharedPtr<Message>&, SharedPtr<Message>& response)
{
    if (!is_polling() || response.is_null())
        return;
    Message& answer = *response;
    try {
        switch (answer.get_message_type()) {
        case Message::response_to(Message::type_get_settings):
            on_settings(answer);
            break;
        case Message::response_to(Message::type_get_setting_fragment):
            on_fragment(answer);
            break;
        default:
            // Nothing else was asked for; waiting on would wait for ever.
            return finish(outcome_protocol_error);
        }
    } catch (const std::exception&) {
        // Covers a value that runs past the answer's end as well as an exception from a setting's
        // read_message.
        return finish(outcome_link_failed);
    }
}

void SettingPoller::on_settings(Message& answer)
{
    if (answer.read_byte() != 1)
        return finish(outcome_link_failed);
    answer.read_uint2();   // device type
    answer.read_byte();    // major version
    answer.read_byte();    // minor version
    // Read only to step over it; whether to ask again depends on what is still pending.
    answer.read_byte();    // more settings
    bool took_any = false;
    while (answer.whats_left() > 0 && !pending.empty()) {
        uint2 identifier = answer.read_uint2();
        uint2 word = answer.read_uint2();
        SharedPtr<Message> buffer(new Message);
        // The bytes are taken before the identifier is looked up, so a record nobody asked for is
        // stepped over and the next one is still read from its right place.
        take_polled_bytes(answer, *buffer, word & record_length_mask);
        SharedPtr<Setting> setting = take_pending(identifier);
        if (setting.is_null())
            continue;
        took_any = true;
        // The record holds only the start of the value. The setting leaves the pending list but
        // does not read its buffer until the rest has come.
        if ((word & record_continues) != 0)
            partials.push_back(PartialValue{setting, buffer});
        else
            setting->read_message(buffer);
    }
    if (!took_any) {
        // The device left out every setting of the run: asking again would
        // get the same answer for ever, so they keep their old values.
        pending.remove_if([this](const SharedPtr<Setting>& setting) {
            // Only the run just asked for goes: after a run from 5 to 8, settings 5, 6 and 7 are
            // dropped and 9 stays. When a run was answered in part, its other settings stay
            // pending and are asked for again.
            uint4 identifier = polled_identifier(setting);
            return identifier >= run_first && identifier < run_end;
        });
    }
    send_next();
}

void SettingPoller::on_fragment(Message& answer)
{
    if (partials.empty())
        return finish(outcome_protocol_error);
    uint1 outcome = answer.read_byte();
    PartialValue& first = partials.front();
    if (outcome != 1) {
        // Only this value is given up: its setting reads nothing, and the poll goes on with the
        // next one.
        partials.pop_front();
        return send_next();
    }
    uint2 word = answer.read_uint2();
    uint4 length = word & fragment_length_mask;
    // Appending moves the next offset on: 500 bytes held and 300 more make the next request ask
    // from 800.
    take_polled_bytes(answer, *first.buffer, length);
    if ((word & fragment_more) == 0) {
        // Both pointers are copied because pop_front destroys the entry that first refers to.
        SharedPtr<Setting> setting = first.setting;
        SharedPtr<Message> buffer = first.buffer;
        partials.pop_front();
        setting->read_message(buffer);
    } else if (length == 0) {
        // More promised and nothing given: the same request would get the
        // same answer for ever.
        partials.pop_front();
    }
    send_next();
}

// Takes out one setting per record, the first that matches, so a setting added twice needs two
// records. Null tells the caller that the identifier is not pending.
SharedPtr<Setting> SettingPoller::take_pending(uint2 identifier)
{
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (polled_identifier(*it) == identifier) {
            SharedPtr<Setting> setting = *it;
            pending.erase(it);
            return setting;
        }
    }
    return SharedPtr<Setting>();
}

void SettingPoller::on_failure(SharedPtr<Message>&, int4)
{
    if (is_polling())
        finish(outcome_link_failed);
}

// The lists are emptied before the derived class is told, so settings it adds from
// on_poll_complete belong to the next poll. Each poll needs its settings added afresh.
void SettingPoller::finish(int4 outcome)
{
    session.clear();
    pending.clear();
    partials.clear();
    // The derived class may start again, or go, from here.
    on_poll_complete(outcome);
}

void SettingPoller::describe_failure(StrAsc& out, int4 outcome)
{
    out = ClientTexts::setting_poller().get_string(setting_poller_text_id(outcome));
}

} // namespace Tev::Tunevo
