// Veyra::PgRouter::PgRouterBase: the base of every operation through one of
// the server's Pelgram routers. Once the client base has logged on it opens
// a second session, bound to the router, and only then lets the operation
// send its command there.
//
// Messages (numbers big-endian, wstr = uint4 count and UTF-16 units):
//   182 to server, own session   uint4 tran, uint2 router address, uint4
//                                router session (servers from "1.3.4.7")
//   197 to server, own session   uint4 tran, wstr router name, uint4 router
//                                session (older servers)
//   183 / 198 from server        uint4 tran, uint4 outcome: 1 bound, 2 no
//                                such router; heeded while binding only
//   521 from server              uint2 the router's new address
//   520 from server              uint4 the router's time-out value
// The address of 182 is the router name read as a decimal number (current
// servers name their routers by their address).
#pragma once

#include "veyra/client_base.h"
#include "veyra/transaction.h"

#include <ostream>

namespace Veyra::PgRouter {

class PgRouterBase : public ClientBase {
public:
    enum router_state_type {
        router_standby = 0,
        router_logging_on = 1,
        router_binding = 2,
        router_ready = 3,
    };
    // Codes of on_pgrouterbase_failure: the object failures of the client
    // base (3: no such router; 2 also when the router session is lost).
    enum failure_type {
        failure_unknown = object_failure_unknown,
        failure_logon = object_failure_logon,
        failure_session = object_failure_session,
        failure_no_router = object_failure_not_found,
        failure_unsupported = object_failure_unsupported,
        failure_security = object_failure_security,
        failure_plain_logon_refused = object_failure_plain_logon_refused,
    };

    PgRouterBase();
    // Closes the router session and finishes the client.
    ~PgRouterBase() override;

    // Only in standby, else exc_invalid_state.
    void set_router_name(const StrUni& name);

    // As the client base's, after checking the state and the router name
    // (std::invalid_argument "Pelgram Router name not specified" when empty).
    void start(Tev::SharedPtr<Router> router) override;
    void start(ClientBase* other_client) override;
    // Closes the router session, then the client base's finish.
    void finish() override;

    void on_session_closed(Router* router, uint4 session_no, uint4 reason, const StrAsc& text) override;
    // The binding's answer, 521 and 520 here; then on_router_message; then
    // the client base.
    void on_message(Router* router, Message& message) final;

    // The text of a base failure code.
    static void format_failure(std::ostream& out, uint4 code);
    // The address a router name stands for: its leading decimal digits
    // (after white space), cut to 16 bits; 0 without digits.
    static uint2 address_of_name(const StrUni& name);

    const StrUni& get_router_name() const { return router_name; }
    uint4 get_router_timeout() const { return router_timeout; }
    uint4 get_router_session_no() const { return router_session_no; }
    router_state_type get_router_state() const { return router_state; }
    uint2 get_router_address() const { return router_address; }

    static constexpr const char* address_version = "1.3.4.7";

protected:
    // The router session is bound: send the command on it.
    virtual void on_pgrouterbase_ready() = 0;
    virtual void on_pgrouterbase_failure(uint4 code) = 0;
    // A 521 once the router session is bound.
    virtual void on_router_address_changed(uint2 address) { (void)address; }
    // The operation's own messages; false passes one on to the client base.
    virtual bool on_router_message(Router* router, Message& message) = 0;

    void on_clientbase_ready() override;
    void on_clientbase_failure(uint4 code) override;
    void on_clientbase_session_failure() override;

    // A command on the router session, its next transaction number written.
    Message router_command(uint4 type);

private:
    // The state and name checks, then the client base's start of that form.
    template <typename StartBase>
    void start_bound(StartBase start_base);
    void fail(uint4 code);

    StrUni router_name;
    uint4 router_timeout;
    uint4 router_session_no;
    router_state_type router_state;
    uint2 router_address;
};

// The transaction plumbing (transaction.h) on a router session.
template <typename Client>
using RouterTransaction = Transaction<PgRouterBase, Client>;
using Veyra::post_quietly;

} // namespace Veyra::PgRouter
