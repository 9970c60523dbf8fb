// Fuzzing entry point of the clients that follow a server's routers and
// clock: the routers enumerator, the server time estimator, the pinger (from
// the server and, through its PelCtrl sender, from a node) and the router
// resetter. Each is started and logged on through a router whose connection
// only keeps what is sent; then any bodies, of the types the client reads
// and of others, reach its on_message on its own or its router session.
//
// Input: byte 0 picks the client; then messages, each a byte whose low bits
// pick the type from the client's list and whose high bit the router
// session, a length byte and that many body bytes. Nothing may escape
// on_message or an event's delivery; a client reports its end once, in
// standby; the pinger and the resetter report at most once a start.
#include "foundation/events.h"
#include "foundation/message_window.h"
#include "foundation/win32_dispatch.h"
#include "platform/message_queue.h"
#include "transport/messaging_router.h"
#include "veyra/harvex/pelgram_routers_enumerator.h"
#include "veyra/harvex/server_time_estimator.h"
#include "veyra/pgrouter/pinger.h"
#include "veyra/pgrouter/router_resetter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Tev::Messaging::Message;
using Tev::Messaging::Router;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Keeps nothing: the clients' commands go nowhere.
class Silent : public Tev::Messaging::Connection {
public:
    void send_message(Message&) override {}
};

void set_up_once()
{
    static bool done = [] {
        Tev::MessageWindow::initialise("RouterClientsFuzz");
        Tev::EventDispatcher::set_dispatcher(new Tev::Win32Dispatch(true));
        // The connections' timer thread lives while any connection does: one
        // kept for the run spares a thread start and join per input.
        static Silent* const keeps_the_timer_thread = new Silent;
        (void)keeps_the_timer_thread;
        return true;
    }();
    (void)done;
}

void pump()
{
    Tev::Platform::Message message;
    while (Tev::Platform::peek_message(message))
        Tev::Platform::dispatch_message(message);
}

void deliver(Tev::Messaging::Node& to, Router& router, uint4 session, uint4 type, const std::uint8_t* body,
             std::size_t length)
{
    Message message(session, type);
    message.add_bytes(body, uint4(length));
    message.set_read_index(Message::header_size);
    to.on_message(&router, message);
    pump();
}

// Logs a client on: the server's name and interface version, then the
// plain log-on's acceptance.
void log_on(Veyra::ClientBase& client, Router& router, const char16_t* version)
{
    Message identified(client.get_session_no(), 6);
    identified.add_wstr(u"fuzz");
    identified.add_wstr(version);
    identified.set_read_index(Message::header_size);
    client.on_message(&router, identified);
    Message accepted(client.get_session_no(), 125);
    accepted.add_uint4(1);
    accepted.add_bool(true);
    accepted.set_read_index(Message::header_size);
    client.on_message(&router, accepted);
    pump();
}

// Binds a router client's session to its router.
void bind(Veyra::PgRouter::PgRouterBase& client, Router& router)
{
    Message bound(client.get_session_no(), 183);
    bound.add_uint4(client.get_transaction_no());
    bound.add_uint4(1);
    bound.set_read_index(Message::header_size);
    client.on_message(&router, bound);
    pump();
}

struct Ends {
    int count = 0;
    bool in_standby = true;
};

class EnumeratorEnds : public Veyra::Harvex::PelgramRoutersEnumeratorClient {
public:
    Ends ends;
    void on_router_added(Veyra::Harvex::PelgramRoutersEnumerator*, const StrUni&) override { check(ends.count == 0); }
    void on_failure(Veyra::Harvex::PelgramRoutersEnumerator* from, uint4) override
    {
        ++ends.count;
        ends.in_standby = ends.in_standby && from->get_transaction_state() == 0;
    }
};

class EstimatorEnds : public Veyra::Harvex::ServerTimeEstimatorClient {
public:
    Ends ends;
    int starts = 0;
    void on_started(Veyra::Harvex::ServerTimeEstimator* from) override
    {
        ++starts;
        from->get_server_time();
    }
    void on_failure(Veyra::Harvex::ServerTimeEstimator* from, uint4) override
    {
        ++ends.count;
        ends.in_standby = ends.in_standby && from->get_transaction_state() == 0;
    }
};

class PingEnds : public Veyra::PgRouter::PingerClient {
public:
    Ends ends;
    void on_complete(Veyra::PgRouter::Pinger* from, uint4 outcome, uint4, uint2) override
    {
        ++ends.count;
        ends.in_standby = ends.in_standby && from->get_transaction_state() == 0 && outcome <= 10;
    }
};

class ResetEnds : public Veyra::PgRouter::RouterResetterClient {
public:
    Ends ends;
    void on_complete(Veyra::PgRouter::RouterResetter* from, uint4 outcome) override
    {
        ++ends.count;
        ends.in_standby = ends.in_standby && from->get_transaction_state() == 0 && outcome <= 8;
    }
};

// Feeds the messages of the input to `to`, on its own session or (high
// bit) on the router session, with types from the list.
void feed(Tev::Messaging::Node& to, Router& router, uint4 own_session, uint4 router_session,
          const std::vector<uint4>& types, const std::uint8_t* data, std::size_t size)
{
    std::size_t at = 0;
    while (at + 2 <= size) {
        std::uint8_t pick = data[at];
        std::size_t length = data[at + 1];
        at += 2;
        if (length > size - at)
            length = size - at;
        uint4 session = (pick & 0x80) != 0 && router_session != 0 ? router_session : own_session;
        deliver(to, router, session, types[(pick & 0x7F) % types.size()], data + at, length);
        at += length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    set_up_once();
    Tev::SharedPtr<Router> router(new Router(new Silent));
    const std::uint8_t* messages = data + 1;
    std::size_t left = size - 1;
    switch (data[0] % 6) {
    case 0:
    case 1: {
        // The list by address (up to "1.3.4.7") or by name.
        Veyra::Harvex::PelgramRoutersEnumerator enumerator;
        EnumeratorEnds client;
        enumerator.set_allow_plain_logon(true);
        enumerator.start(&client, router);
        log_on(enumerator, *router, data[0] % 6 == 0 ? u"1.3.4.7" : u"1.3.4.8");
        check(enumerator.get_transaction_state() == 2);
        feed(enumerator, *router, enumerator.get_session_no(), 0, {178, 179, 181, 192, 193, 194, 196, 4, 189, 6},
             messages, left);
        check(client.ends.count <= 1 && client.ends.in_standby);
        break;
    }
    case 2: {
        Veyra::Harvex::ServerTimeEstimator estimator;
        EstimatorEnds client;
        estimator.set_allow_plain_logon(true);
        estimator.set_refresh_interval(0);
        estimator.start(&client, router);
        log_on(estimator, *router, u"1.3.4.8");
        feed(estimator, *router, estimator.get_session_no(), 0, {102, 145, 4, 189, 101, 144, 6}, messages, left);
        check(client.starts <= 1 && client.ends.count <= 1 && client.ends.in_standby);
        if (client.ends.count == 0 && client.starts == 1)
            estimator.get_server_time();
        break;
    }
    case 3: {
        Veyra::PgRouter::Pinger pinger;
        PingEnds client;
        pinger.set_router_name(u"4094");
        pinger.set_allow_plain_logon(true);
        pinger.set_target_address(7);
        pinger.start(&client, router);
        log_on(pinger, *router, u"1.3.4.8");
        bind(pinger, *router);
        feed(pinger, *router, pinger.get_session_no(), pinger.get_router_session_no(), {515, 183, 520, 521, 4, 513},
             messages, left);
        check(client.ends.count <= 1 && client.ends.in_standby);
        break;
    }
    case 4: {
        // From a node: the bodies go to the pinger's sender.
        Veyra::PgRouter::Pinger pinger;
        PingEnds client;
        pinger.set_router_name(u"4094");
        pinger.set_allow_plain_logon(true);
        pinger.set_target_address(9);
        pinger.set_originator_address(7);
        pinger.start(&client, router);
        Veyra::PgRouter::PelctrlMessageSender& sender = *pinger.get_sender();
        log_on(sender, *router, u"1.3.4.8");
        bind(sender, *router);
        feed(sender, *router, sender.get_session_no(), sender.get_router_session_no(), {523, 183, 4, 521, 520},
             messages, left);
        check(client.ends.count <= 1 && client.ends.in_standby);
        break;
    }
    default: {
        Veyra::PgRouter::RouterResetter resetter;
        ResetEnds client;
        resetter.set_router_name(u"4094");
        resetter.set_allow_plain_logon(true);
        resetter.start(&client, router);
        log_on(resetter, *router, u"1.3.4.8");
        bind(resetter, *router);
        feed(resetter, *router, resetter.get_session_no(), resetter.get_router_session_no(), {513, 183, 515, 4, 520},
             messages, left);
        check(client.ends.count <= 1 && client.ends.in_standby);
        break;
    }
    }
    pump();
    return 0;
}
