// Configuration sessions: how a Tunevo request reaches one device and how its
// response comes back to the object that asked.
//
// SessionBase is what every kind of session offers its clients (queue a
// request; its TransactionClient hears the result later). Session is the
// framed session over a byte link (SessionDriverBase): one request in flight
// at a time, transaction numbers 129..255 then 1..255, time-outs and resends,
// the session-start control when the link comes up, a keep-alive control
// every 15 s while the device keeps the exchange open, raw terminal bytes
// passed through, suspension, and link failure reported to every queued
// request. Everything runs on the GUI thread; results are always posted to
// the session first and delivered later, so a client never hears of its
// request inside the call that made it and may destroy the session (or
// itself) from its callback.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/life_token.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/protocol/frame.h"
#include "tunevo/protocol/message.h"

#include <list>

namespace Tev::Tunevo {

class Session;

// The receiver of a request's result. Called only while it is a live
// instance, on the GUI thread.
class TransactionClient : public InstanceValidator {
public:
    enum Failure : int4 {
        failure_link = 1,          // the link failed
        failure_no_response = 2,   // no matching response after every resend
    };

    // request: the message as it was sent (transaction number and nullifier
    // in place); null for a transaction queued without one.
    virtual void on_complete(SharedPtr<Message>& request, SharedPtr<Message>& response) = 0;
    virtual void on_failure(SharedPtr<Message>& request, int4 failure) = 0;
};

class SessionBase {
public:
    virtual ~SessionBase() = default;

    // Queues a request. client may be null (nobody is told); tran_no 0 lets
    // the session choose the number. The client learns the result only
    // through its callbacks.
    virtual void add_transaction(TransactionClient* client, const SharedPtr<Message>& message, uint4 max_retries,
                                 uint4 timeout_ms, uint1 tran_no = 0) = 0;
    virtual bool supports_defaults() { return true; }
    virtual void suspend() {}
    // Only the offline session that plays a device from a saved summary.
    virtual bool is_emulated() { return false; }

    // Texts for the user that a session collects as it runs (device replies).
    std::list<StrAsc> messages;
};

// The byte link under a Session. A driver reports to the session that its
// constructor gave it: on_driver_connected once the link is up,
// on_driver_data with each chunk received, on_driver_failure when the link
// breaks or cannot be brought up; always on the GUI thread.
class SessionDriverBase {
public:
    virtual ~SessionDriverBase() = default;

    // Brings the link up.
    virtual void start(Session* session) = 0;
    virtual bool is_connected(Session* session) = 0;
    // Lets the link go without a failure report.
    virtual void suspend(Session* session) = 0;
    // One call per frame or block of terminal bytes.
    virtual void send(Session* session, const void* bytes, uint4 length) = 0;

    // The session this driver reports to; set by that session's constructor
    // and cleared by its destructor.
    Session* session = nullptr;
};

namespace SessionHelpers {

// Receives the raw bytes of a terminal window's exchange with the device.
class TerminalBase : public InstanceValidator {
public:
    virtual void on_terminal_data(const void* bytes, uint4 length) = 0;
    virtual void on_session_failure() {}
};

// One queued request.
struct Transaction {
    Transaction(TransactionClient* client, const SharedPtr<Message>& message, uint4 max_retries, uint4 timeout)
        : client(client), message(message), max_retries(max_retries), timeout(timeout)
    {
    }

    TransactionClient* client;    // not owned; may be null
    SharedPtr<Message> message;   // may be null: the transaction then takes any response
    uint4 max_retries;            // resends after the first send
    uint4 timeout;                // ms to wait after each send
    uint4 retry_count = 0;        // time-outs so far
    bool session_start = false;   // the session's own start control
};

} // namespace SessionHelpers

class Session : public SessionBase, public OneShotClient, public EventReceiver {
public:
    using Transaction = SessionHelpers::Transaction;
    using TerminalBase = SessionHelpers::TerminalBase;

    class event_tran_complete : public Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("Tev::Tunevo::Session", "event_tran_complete");
        event_tran_complete(Session* session, const SharedPtr<Transaction>& transaction,
                            const SharedPtr<Message>& response)
            : Event(event_id, static_cast<EventReceiver*>(session)), transaction(transaction), response(response)
        {
        }
        SharedPtr<Transaction> transaction;
        SharedPtr<Message> response;
    };

    class event_tran_failed : public Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("Tev::Tunevo::Session", "event_tran_failed");
        event_tran_failed(Session* session, const SharedPtr<Transaction>& transaction, int4 failure)
            : Event(event_id, static_cast<EventReceiver*>(session)), transaction(transaction), failure(failure)
        {
        }
        SharedPtr<Transaction> transaction;
        int4 failure;
    };

    static constexpr uint4 keep_alive_interval = 15000;
    // The session's own controls (keep-alive, the cancel before terminal use).
    static constexpr uint4 own_control_retries = 3;
    static constexpr uint4 own_control_timeout = 1000;
    // What -1 means for the session start.
    static constexpr uint4 default_session_start_retries = 375;
    static constexpr uint4 default_session_start_timeout = 40;

    // session_start_retries: resends of the session-start control, 0 for
    // none, -1 for 375; session_start_timeout: ms per send, -1 for 40. A null
    // driver throws SharedPtrException<SessionDriverBase>.
    Session(const SharedPtr<SessionDriverBase>& driver, const SharedPtr<OneShot>& timer,
            int4 session_start_retries = -1, int4 session_start_timeout = -1);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Sets the number (when tran_no is 0, the next one), appends the
    // nullifier to the message and queues it; sends it when nothing else is
    // in flight. Disarms the keep-alive.
    void add_transaction(TransactionClient* client, const SharedPtr<Message>& message, uint4 max_retries,
                         uint4 timeout_ms, uint1 tran_no = 0) override;
    // Lets the link go; the next request brings it up without a
    // session-start control. Throws MsgExcept "Tunevo Session cannot be
    // suspended with pending transactions" while requests are queued.
    void suspend() override;
    // Passes a terminal's bytes to the device; from now on every received
    // chunk goes to the terminal first. Throws MsgExcept "Cannot do terminal
    // data while transactions are active" while requests are queued.
    void send_terminal_data(TerminalBase* terminal, const void* bytes, uint4 length);

    // The driver's reports.
    virtual void on_driver_connected();
    virtual void on_driver_data(const void* bytes, uint4 length);
    virtual void on_driver_failure();

    void on_one_shot_fired(uint4 id) override;
    void receive(SharedPtr<Event>& event) override;

    // State for diagnostics and tests.
    std::size_t queued_count() const { return transactions.size(); }
    bool keep_alive_armed() const { return keep_alive_timer != 0; }
    bool is_suspended() const { return suspended; }

protected:
    // Sends the head of the queue, or brings the link up first. Sessions
    // that carry requests another way start their own next step here.
    virtual void send_next();
    // A message that passed the frame check.
    virtual void on_message(const SharedPtr<Message>& message);
    // Queues the head's result for delivery; failures to post are ignored.
    void post_complete(const SharedPtr<Transaction>& transaction, const SharedPtr<Message>& response);
    void post_failed(const SharedPtr<Transaction>& transaction, int4 failure);
    void arm_keep_alive();
    // Forgets the terminal and tells it the link failed; false when that
    // ended the session.
    bool end_terminal();
    // Sends the terminal bytes held while the link came up; false when the
    // send ended the session.
    bool send_pending_terminal_bytes();

    SharedPtr<SessionDriverBase> driver;
    SharedPtr<OneShot> timer;
    std::list<SharedPtr<Transaction>> transactions;
    uint4 keep_alive_timer = 0;
    uint1 last_tran_no = 128;
    FrameReader reader;
    uint4 transaction_timer = 0;
    TerminalBase* terminal = nullptr;
    StrBin pending_terminal_bytes;
    bool suspended = false;
    StrBin transmit;
    int4 session_start_retries;
    int4 session_start_timeout;
    // Calls out (driver, terminal) may end the session.
    LifeToken life;
};

} // namespace Tev::Tunevo
