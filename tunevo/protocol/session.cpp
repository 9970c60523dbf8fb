/*
 * Runs a queue of transactions over a driver: send_next sends the front one, and a matching
 * answer, its last timeout or a link failure takes it off. add_transaction sets an empty queue
 * going; the driver's and the timer's reports carry it on. Clients get their results from posted
 * events, handled in receive, not from within the call that ended the transaction. Calls out to a
 * driver or a terminal may destroy the session, so a life watch is tested before members are used
 * after them.
 */
#include "tunevo/protocol/session.h"

#include "foundation/exceptions.h"
#include "tunevo/protocol/control_tran.h"

#include <cstring>
#include <new>

namespace Tev::Tunevo {

namespace {

// Decides whether keep-alives go on once a response has emptied the queue. A response of another
// type than control keeps the exchange open; a control response does so with outcome 5 or 6, and
// one without a body does not.
bool keeps_exchange_open(Message& response)
{
    if (response.get_message_type() != Message::response_to(Message::type_control))
        return true;
    // Read in place: the receivers get the response as it came.
    if (response.length() <= Message::header_size)
        return false;
    uint1 outcome = response.read_byte_at(Message::header_size);
    return outcome == control_open || outcome == control_open_cancel_pending;
}

} // namespace

Session::Session(const SharedPtr<SessionDriverBase>& driver, const SharedPtr<OneShot>& timer,
                 int4 session_start_retries, int4 session_start_timeout)
    : driver(driver), timer(timer), session_start_retries(session_start_retries),
      session_start_timeout(session_start_timeout)
{
    SessionDriverBase& link = *this->driver;   // a null driver throws here
    link.session = this;
}

Session::~Session()
{
    // Ended first, so a method of this session still on the stack finds its watch false when
    // control returns to it.
    life.end();
    if (!timer.is_null()) {
        timer->disarm(keep_alive_timer);
        timer->disarm(transaction_timer);
    }
    // The driver's back pointer is cleared only while it still names this session, since another
    // session may have taken the driver over.
    if (!driver.is_null() && driver->session == this)
        driver->session = nullptr;
}

void Session::add_transaction(TransactionClient* client, const SharedPtr<Message>& message, uint4 max_retries,
                              uint4 timeout_ms, uint1 tran_no)
{
    // The message is made ready first, so a message that cannot be written
    // leaves the session as it was.
    uint1 number = tran_no;
    // After 255 the sum 256 wraps to 0 as a uint1 and becomes 1, because 0 asks for a number to be
    // chosen.
    if (number == 0) {
        number = uint1(last_tran_no + 1);
        if (number == 0)
            number = 1;
    }
    if (!message.is_null()) {
        message->set_tran_no(number);
        // Must follow set_tran_no: the signature covers the number.
        message->append_nullifier();
    }
    SharedPtr<Transaction> transaction(new Transaction(client, message, max_retries, timeout_ms));
    // A number given by the caller leaves the counter alone, and an allocation that throws above
    // uses none up.
    if (tran_no == 0)
        last_tran_no = number;
    timer->disarm(keep_alive_timer);
    bool was_empty = transactions.empty();
    transactions.push_back(transaction);
    // In a longer queue the front is already under way, and send_next would send it a second time.
    if (was_empty)
        send_next();
}

void Session::suspend()
{
    if (!transactions.empty())
        throw MsgExcept("Tunevo Session cannot be suspended with pending transactions");
    timer->disarm(keep_alive_timer);
    driver->suspend(this);
    // Makes the next on_driver_connected skip the session start; that call or a link failure
    // clears it again.
    suspended = true;
}

void Session::send_terminal_data(TerminalBase* new_terminal, const void* bytes, uint4 length)
{
    if (!transactions.empty())
        throw MsgExcept("Cannot do terminal data while transactions are active");
    if (!InstanceValidator::is_valid_instance<TerminalBase>(new_terminal))
        return;
    auto alive = life.watch();
    bool started = false;
    if (keep_alive_timer != 0) {
        // The exchange is idle but open: the device leaves it before it
        // takes terminal bytes.
        add_transaction(nullptr, make_control_message(0, control_cancel), own_control_retries, own_control_timeout);
        if (!alive)
            return;
        // With the link down, add_transaction has already started the driver through send_next, so
        // it is not started again below.
        started = !driver->is_connected(this);
    }
    terminal = new_terminal;
    if (driver->is_connected(this)) {
        driver->send(this, bytes, length);
        return;
    }
    // Held until the link is up; a link that fails to come up drops them.
    pending_terminal_bytes.append(bytes, length);
    if (!started)
        driver->start(this);
}

void Session::on_driver_connected()
{
    // Half a frame left from the earlier connection would otherwise join the first bytes of this
    // one.
    reader.reset();
    if (!suspended && session_start_retries != 0) {
        if (!transactions.empty() && transactions.front()->session_start) {
            // A link that comes up twice starts the session once.
            transactions.front()->retry_count = 0;
        } else {
            // Keeps transaction number 0, so the answer must carry 0 too, and last_tran_no does
            // not move.
            SharedPtr<Message> start = make_control_message(0, control_keep_open);
            start->append_nullifier();
            // A negative setting selects the default. Zero retries never get here: they turn the
            // session start off altogether.
            uint4 retries = session_start_retries < 0 ? default_session_start_retries : uint4(session_start_retries);
            uint4 wait = session_start_timeout < 0 ? default_session_start_timeout : uint4(session_start_timeout);
            SharedPtr<Transaction> transaction(new Transaction(nullptr, start, retries, wait));
            transaction->session_start = true;
            // Goes ahead of the transactions that were waiting for the link, so they are sent
            // after the start is answered or given up.
            transactions.push_front(transaction);
        }
    }
    // Held terminal bytes go out before the front of the queue.
    if (!send_pending_terminal_bytes())
        return;
    suspended = false;
    send_next();
}

void Session::on_driver_data(const void* bytes, uint4 length)
{
    auto alive = life.watch();
    if (terminal != nullptr) {
        if (InstanceValidator::is_valid_instance<TerminalBase>(terminal)) {
            terminal->on_terminal_data(bytes, length);
            if (!alive)
                return;
        } else {
            terminal = nullptr;
        }
    }
    reader.feed(bytes, length, [&](const SharedPtr<Message>& message) {
        on_message(message);
        // False makes feed return without touching the reader again, which is a member of the
        // destroyed session.
        return bool(alive);
    });
}

void Session::on_driver_failure()
{
    std::list<SharedPtr<Transaction>> failed;
    // Emptied before anyone is told, so transactions added from on_session_failure form a new
    // queue and do not fail with the old one.
    failed.swap(transactions);
    timer->disarm(keep_alive_timer);
    timer->disarm(transaction_timer);
    // The failure events are addressed to this session, so none may be posted once the terminal
    // has destroyed it.
    if (!end_terminal())
        return;
    for (const auto& transaction : failed)
        post_failed(transaction, TransactionClient::failure_link);
    suspended = false;
    pending_terminal_bytes.clear();
}

bool Session::send_pending_terminal_bytes()
{
    if (pending_terminal_bytes.empty())
        return true;
    // Moved to a local buffer that stays valid during send, even if the link fails there and the
    // member is cleared.
    StrBin bytes(std::move(pending_terminal_bytes));
    pending_terminal_bytes.clear();
    auto alive = life.watch();
    driver->send(this, bytes.data(), bytes.length());
    return bool(alive);
}

bool Session::end_terminal()
{
    TerminalBase* told = terminal;
    // Cleared before the call, so a failure reported again from inside it does not tell the same
    // terminal twice.
    terminal = nullptr;
    if (told == nullptr || !InstanceValidator::is_valid_instance<TerminalBase>(told))
        return true;
    auto alive = life.watch();
    told->on_session_failure();
    return bool(alive);
}

void Session::on_one_shot_fired(uint4 id)
{
    if (id == keep_alive_timer) {
        keep_alive_timer = 0;
        if (transactions.empty())
            add_transaction(nullptr, make_control_message(0, control_keep_open), own_control_retries,
                            own_control_timeout);
        return;
    }
    // Ignores a firing of a timer that has been replaced since.
    if (id != transaction_timer)
        return;
    transaction_timer = 0;
    if (transactions.empty())
        return;
    SharedPtr<Transaction> head = transactions.front();
    // With max_retries 1 the first timeout counts 1 and resends; the second counts 2 and fails the
    // transaction, after two sendings in all.
    if (++head->retry_count > head->max_retries) {
        transactions.pop_front();
        post_failed(head, TransactionClient::failure_no_response);
        if (transactions.empty())
            arm_keep_alive();
    }
    send_next();
}

void Session::receive(SharedPtr<Event>& event)
{
    Event& delivered = *event;
    // Only what the event holds is touched once the client has been called:
    // the client may destroy this session.
    if (auto* complete = dynamic_cast<event_tran_complete*>(&delivered)) {
        SharedPtr<Transaction> transaction = complete->transaction;
        SharedPtr<Message> response = complete->response;
        TransactionClient* client = transaction->client;
        // The client is held by plain pointer and may have gone between the post and this
        // delivery.
        if (InstanceValidator::is_valid_instance<TransactionClient>(client)) {
            SharedPtr<Message> request = transaction->message;
            client->on_complete(request, response);
        }
    } else if (auto* failed = dynamic_cast<event_tran_failed*>(&delivered)) {
        SharedPtr<Transaction> transaction = failed->transaction;
        int4 failure = failed->failure;
        TransactionClient* client = transaction->client;
        if (InstanceValidator::is_valid_instance<TransactionClient>(client)) {
            SharedPtr<Message> request = transaction->message;
            client->on_failure(request, failure);
        }
    }
}

void Session::send_next()
{
    if (transactions.empty())
        return;
    SessionDriverBase& link = *driver;
    if (!link.is_connected(this)) {
        // The transaction stays at the front; on_driver_connected calls send_next again when the
        // link is up.
        link.start(this);
        return;
    }
    SharedPtr<Transaction> head = transactions.front();
    timer->disarm(transaction_timer);
    // Without a message nothing is sent, and the transaction just waits for its timeout or the
    // next message.
    if (!head->message.is_null()) {
        Message& message = *head->message;
        encode_frame(transmit, message.get_storage(), message.length());
        auto alive = life.watch();
        link.send(this, transmit.data(), transmit.length());
        // A link that failed inside send has emptied the queue.
        if (!alive || transactions.empty() || !(transactions.front() == head))
            return;
    }
    // Reached only while the transaction just sent is still at the front, so its timeout cannot
    // replace the timer of another.
    transaction_timer = timer->arm(this, head->timeout);
}

void Session::on_message(const SharedPtr<Message>& message)
{
    if (transactions.empty())
        return;
    SharedPtr<Transaction> head = transactions.front();
    if (!head->message.is_null()) {
        Message& request = *head->message;
        // For a control request of type 19 and number 7, a response of type 147 and number 7
        // matches, as 147 without the response bit is 19. Others are dropped and the timer runs
        // on.
        if (message->get_tran_no() != request.get_tran_no() ||
            uint1(message->get_message_type() & ~Message::response_bit) != request.get_message_type())
            return;
        // A line that echoes (a loop-back plug, a modem with echo on) gives
        // the request back: the very same bytes are no answer to it. The
        // reader took the nullifier off; the request carries its own.
        uint4 length = message->length();
        // A control request is 3 header, 3 body and 2 nullifier bytes, 8 in all; its echo arrives
        // as 6, and those 6 are compared.
        if (request.length() == length + 2 && std::memcmp(message->get_storage(), request.get_storage(), length) == 0)
            return;
    }
    timer->disarm(transaction_timer);
    post_complete(head, message);
    transactions.pop_front();
    if (!transactions.empty()) {
        send_next();
        return;
    }
    if (keeps_exchange_open(*message))
        arm_keep_alive();
}

void Session::post_complete(const SharedPtr<Transaction>& transaction, const SharedPtr<Message>& response)
{
    // An exception let through here would leave on_message before its pop_front, with the answered
    // transaction still queued.
    try {
        (new event_tran_complete(this, transaction, response))->post(true);
    } catch (const Event::BadPost&) {
    } catch (const std::bad_alloc&) {
    }
}

void Session::post_failed(const SharedPtr<Transaction>& transaction, int4 failure)
{
    try {
        (new event_tran_failed(this, transaction, failure))->post(true);
    } catch (const Event::BadPost&) {
    } catch (const std::bad_alloc&) {
    }
}

void Session::arm_keep_alive()
{
    // Disarmed first, so the interval counts from the latest exchange and one keep-alive timer
    // runs at a time.
    timer->disarm(keep_alive_timer);
    keep_alive_timer = timer->arm(this, keep_alive_interval);
}

} // namespace Tev::Tunevo
