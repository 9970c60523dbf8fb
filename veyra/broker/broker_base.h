// Veyra::Broker::BrokerBase: the base of every broker transaction. Once the
// client base has logged on it opens a second session on a data broker of
// the server, by name or by identifier:
//   151 to server, client session  uint4 transaction, wstr broker name,
//                                  uint4 broker session
//   152 from server                uint4 transaction, uint4 outcome (1 opened)
//   149 to server, client session  uint4 transaction, uint4 broker id,
//                                  uint4 broker session, uint1 255
//   150 from server                uint4 transaction, uint4 outcome (1 opened),
//                                  wstr broker name (servers that send it)
//   146 to server, client session  uint4 transaction: list the brokers, when
//                                  a 150 gave no name to report
//   147 from server                uint4 transaction, uint4 outcome, uint4
//                                  count, then per broker uint4 change (1
//                                  added), uint4 id, uint4 type, wstr name
//   427 from server                uint4 reason (2 or 4 unsupported, 3 no access)
//   438 from server                uint4 broker server value (kept)
//
// Failures are reported with the object failure codes of the client base
// (3: no such broker). A start reports at most one failure: when the
// connection goes while the broker is being opened, the loss of the client
// session and of the broker session are one failure, not two.
#pragma once

#include "veyra/client_base.h"

namespace Veyra::Broker {

class BrokerBase : public ClientBase {
public:
    enum broker_state_type {
        broker_standby = 0,
        broker_starting = 1,
        broker_opening = 2,
        broker_open = 3,
    };

    BrokerBase();
    // Finishes the broker session and the client.
    ~BrokerBase() override;

    // Only in broker state 0, else exc_invalid_state. A name that is not
    // empty sets the identifier to 0.
    void set_broker_name(const StrUni& name);
    // Only in broker state 0, else exc_invalid_state. An identifier that is
    // not 0 sets both names to the name given (cleared when it is empty);
    // 0 leaves the names as they are.
    void set_broker_id(uint4 id, const StrUni& name = StrUni());

    // Throw exc_invalid_state outside broker state 0 and std::invalid_argument
    // "Broker identifier not specified" without name and identifier; then
    // broker state 1 and the client base's start (whose refusal leaves the
    // broker state at 1 until finish).
    void start(Tev::SharedPtr<Router> router) override;
    void start(ClientBase* other_client) override;
    // Closes the broker session, broker state 0, then the client base's finish.
    void finish() override;

    void on_session_closed(Router* router, uint4 session_no, uint4 reason, const StrAsc& text) override;
    void on_message(Router* router, Message& message) override;

    // The text of a broker-base failure code (the code 0 text for codes above 6).
    static void format_failure(std::ostream& out, uint4 code);

    broker_state_type get_broker_state() const { return broker_state; }
    const StrUni& get_broker_name() const { return broker_name; }
    uint4 get_broker_id() const { return broker_id; }
    const StrUni& get_reported_broker_name() const { return reported_broker_name; }
    uint4 get_broker_session_no() const { return broker_session_no; }
    uint4 get_broker_server_value() const { return broker_server_value; }

protected:
    // The broker is open: send the command on the broker session.
    virtual void on_brokerbase_ready() = 0;
    virtual void on_brokerbase_failure(uint4 code) = 0;
    // The broker session was lost after the broker opened.
    virtual void on_brokerbase_session_failure() = 0;

    void on_clientbase_ready() override;
    void on_clientbase_failure(uint4 code) override;
    void on_clientbase_session_failure() override;

private:
    void check_start();
    void on_open_answer(Message& message);
    void on_broker_list(Message& message);
    void opened();
    // Reports a failure of the start once.
    void fail_start(uint4 code);

    StrUni broker_name;
    uint4 broker_id;
    StrUni reported_broker_name;
    uint4 broker_server_value;
    broker_state_type broker_state;
    uint4 broker_session_no;
    // A failure of this start has been reported.
    bool start_failed;
    // 146 has gone out and 147 is awaited.
    bool awaiting_list;
};

} // namespace Veyra::Broker
