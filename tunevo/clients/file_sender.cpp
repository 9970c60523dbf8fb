/*
 * Sends a file as a chain of fragments with one transaction at a time, each step started by the
 * session's report on the one before. The start call checks its arguments and queues the first
 * fragment; on_complete and on_failure then either move on through send_next or end through
 * finish. The state decides which reports count: an idle sender ignores them, a sending one
 * expects the answer to its fragment, and a waiting one expects the device's ready notice or a
 * time-out. Since finish hands control to the derived class, which may restart or destroy the
 * sender, no member is touched after it.
 */
#include "tunevo/clients/file_sender.h"

#include "foundation/exceptions.h"
#include "tunevo/clients/client_texts.h"

#include <stdexcept>

namespace Tev::Tunevo {

namespace {

// String ids of the section by outcome.
uint4 file_sender_text_id(int4 outcome)
{
    // Outcome 0 and any number not listed share text 6.
    switch (outcome) {
    case FileSender::outcome_success: return 1;
    case FileSender::outcome_invalid_file_name: return 2;
    case FileSender::outcome_link_failed: return 3;
    case FileSender::outcome_timed_out: return 4;
    case FileSender::outcome_bad_fragment: return 5;
    case FileSender::outcome_corrupt: return 7;
    case FileSender::outcome_incompatible: return 8;
    case FileSender::outcome_refused_at_start: return 9;
    default: return 6;
    }
}

// The fragment head after the message header: code, offset, last flag.
void add_fragment_head(Message& message, uint2 code, uint4 offset, bool last)
{
    message.add_uint2(code);
    message.add_uint4(offset);
    message.add_byte(last ? 1 : 0);
}

} // namespace

// The state turns to sending only after the checks and the first read have passed, so an exception
// from read_fragment reaches the caller with the sender still idle.
void FileSender::start(const StrAsc& name, const SharedPtr<SessionBase>& new_session, uint2 code)
{
    if (state != state_idle)
        throw MsgExcept("file sender already started");
    if (name.length() > max_file_name_length)
        throw std::invalid_argument("File name is too long");
    if (new_session.is_null())
        throw std::invalid_argument("Invalid session");

    // The name shares the first fragment's space, and the length check above keeps this unsigned
    // subtraction from wrapping. A name of 8 characters leaves 982 bytes; one of 7 also leaves
    // 982, as an odd length costs one more; one of 990 leaves none.
    uint4 max_length = max_fragment_length - name.length();
    if (name.length() % 2 == 1 && name.length() != max_file_name_length)
        max_length = max_fragment_length - 1 - name.length();
    fragment.clear();
    last_fragment = false;
    read_fragment(fragment, last_fragment, max_length, 0);
    if (!fragment_fits(max_length)) {
        fragment.clear();
        throw std::invalid_argument("File fragment is too long");
    }

    session = new_session;
    security_code = code;
    file_name = name;
    offset = 0;
    tran_no = 0;
    // Set before the transaction is queued, because reports that reach an idle sender are dropped.
    state = state_sending;
    SharedPtr<Message> message(new Message(Message::type_file_fragment, 0));
    add_fragment_head(*message, security_code, 0, last_fragment);
    message->add_asciiz(file_name.c_str());
    message->add_bytes(fragment.data(), fragment.length());
    session->add_transaction(this, message, fragment_retries, fragment_timeout, 0);
}

// Runs only once the device has taken the current fragment, so last_fragment and the fragment's
// length still describe the accepted one here.
void FileSender::send_next()
{
    if (last_fragment)
        return finish(outcome_success);
    // The step is the length really sent, not the maximum: after a first fragment of 982 bytes the
    // next offset is 982, and after a full one of 990 it is 1972.
    offset += fragment.length();
    fragment.clear();
    try {
        read_fragment(fragment, last_fragment, max_fragment_length, offset);
    } catch (const std::exception&) {
        // This runs inside a session report, so a failed read becomes an outcome here instead of
        // an exception passing through the session.
        return finish(outcome_unrecognised);
    }
    if (!fragment_fits(max_fragment_length))
        return finish(outcome_bad_fragment);
    SharedPtr<Message> message(new Message(Message::type_file_fragment, 0));
    // The security code goes out with the first fragment only; later ones carry 0 in its place.
    add_fragment_head(*message, 0, offset, last_fragment);
    message->add_bytes(fragment.data(), fragment.length());
    session->add_transaction(this, message, fragment_retries, fragment_timeout, tran_no);
}

void FileSender::on_complete(SharedPtr<Message>& request, SharedPtr<Message>& response)
{
    // Nothing is queued for an idle sender: an answer now belongs to no transfer.
    if (state == state_idle || response.is_null())
        return;
    Message& answer = *response;
    uint1 type = answer.get_message_type();
    if (state == state_waiting && type == Message::type_file_fragment_ready) {
        // Back to sending first, or the answer to the next fragment would fail the state test
        // below.
        state = state_sending;
        return send_next();
    }
    // Any other message ends the transfer, including a fragment answer that comes while waiting.
    // The request is needed as well, since on_answer takes the transaction number from it.
    if (state != state_sending || type != Message::response_to(Message::type_file_fragment) || request.is_null())
        return finish(outcome_timed_out);
    on_answer(*request, answer);
}

void FileSender::on_answer(Message& request, Message& answer)
{
    uint1 outcome;
    uint4 answer_offset;
    uint2 wait_seconds;
    StrAsc device_message;
    try {
        // The three fields must be read in this order, and before any text, because each read
        // moves the answer's position on.
        outcome = answer.read_byte();
        answer_offset = answer.read_uint4();
        wait_seconds = answer.read_uint2();
        // A refusal may say why; an answer that goes on names no text.
        const bool refused = outcome != device_accepted && outcome != device_complete &&
                             outcome != device_complete_with_value;
        if (refused && answer.whats_left() > 0) {
            // A text without its NUL ends with the answer.
            while (answer.whats_left() > 0) {
                char c = char(answer.read_byte());
                if (c == 0)
                    break;
                device_message.append(c);
            }
        }
    } catch (const std::exception&) {
        return finish(outcome_timed_out);
    }
    switch (outcome) {
    case device_accepted:
        // An answer for another offset would leave the transfer waiting for
        // nothing: it ends the transfer.
        if (answer_offset != offset)
            return finish(outcome_timed_out);
        // Kept for the fragments that follow and for the wait, which all go out under this number.
        tran_no = request.get_tran_no();
        if (wait_seconds == 0)
            return send_next();
        state = state_waiting;
        // The device's wait is in seconds and the session's time-out in milliseconds: a wait of 5
        // becomes 5000.
        session->add_transaction(this, SharedPtr<Message>(), wait_retries, uint4(wait_seconds) * 1000, tran_no);
        return;
    case device_complete: return finish(outcome_success);
    // For this outcome the field that otherwise holds the wait carries the device's value, passed
    // on with the flag set.
    case device_complete_with_value: return finish(outcome_success, true, wait_seconds);
    // A text sent with this outcome or the next is read but not passed on; the table's own text
    // serves for both.
    case device_bad_file_name: return finish(outcome_invalid_file_name);
    case device_corrupt: return finish(outcome_corrupt);
    case device_incompatible: return finish(outcome_incompatible, false, 0, device_message);
    default:
        // "An unrecognized error" says nothing; at the first fragment the
        // likely reason can be named.
        if (offset == 0 && device_message.empty())
            return finish(outcome_refused_at_start);
        return finish(outcome_unrecognised, false, 0, device_message);
    }
}

void FileSender::on_failure(SharedPtr<Message>&, int4 failure)
{
    if (state == state_idle)
        return;
    // Silence after a wait is no failure: the time asked for has passed, so the next fragment goes
    // out. Silence after a fragment ends the transfer below.
    if (state == state_waiting && failure == failure_no_response) {
        state = state_sending;
        return send_next();
    }
    if (failure == failure_link)
        return finish(outcome_link_failed);
    finish(failure == failure_no_response ? outcome_timed_out : outcome_unrecognised);
}

void FileSender::abort(int4 outcome)
{
    if (state != state_idle)
        finish(outcome);
}

// Every ending passes through here, and the sender is made idle before the derived class hears of
// it. The offset is left alone until the next start, so get_offset still gives the start of the
// last fragment sent.
void FileSender::finish(int4 outcome, bool flag, uint4 value, const StrAsc& device_message)
{
    state = state_idle;
    session.clear();
    security_code = 0;
    // The derived class may start again, or go, from here.
    on_send_complete(outcome, flag, value, device_message);
}

// Outcome 8 or 0 with a device text gives that text unchanged. Without one, or for any other
// outcome, the section's text is used: outcome 3 gives string 2.
void FileSender::describe_failure(StrAsc& out, int4 outcome, const StrAsc& device_message)
{
    // The device's own words say more than ours where it gave them.
    if ((outcome == outcome_incompatible || outcome == outcome_unrecognised) && !device_message.empty()) {
        out = device_message;
        return;
    }
    out = ClientTexts::file_sender().get_string(file_sender_text_id(outcome));
}

} // namespace Tev::Tunevo
