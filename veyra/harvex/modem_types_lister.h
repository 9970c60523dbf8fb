// Lists the server's modem types with their dial commands, on a running
// client's log-on:
//   128 to server   uint4 transaction
//   129 from server uint4 transaction, uint4 count, count wstr names
//   130 to server   uint4 transaction, wstr name (one name at a time)
//   131 from server uint4 transaction, bool found, when found: str reset,
//                   str init, bool custom (added to the server, not built in)
// A name not found is left out. Transactions of answers are not compared.
// The client hears once, through a posted event, with the records read so
// far still held: 1 listed, 2 to 5 the base's failures 1 to 4, 0 anything
// else (an answer cut short included).
#pragma once

#include "foundation/event_names.h"
#include "foundation/strings.h"
#include "veyra/transaction.h"

#include <list>
#include <vector>

namespace Veyra::Harvex {

struct ModemTypeInfo {
    StrUni name;   // as asked for
    StrAsc reset;
    StrAsc init;
    bool custom = false;
};

class ModemTypesLister;

class ModemTypesListerClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_failure = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_session_failed = 3,
        outcome_unsupported = 4,
        outcome_security_blocked = 5,
    };
    virtual void on_complete(ModemTypesLister* lister, uint4 outcome) = 0;
};

class ModemTypesLister : public Transaction<ClientBase, ModemTypesListerClient> {
public:
    using event_complete =
        OutcomeEvent<ModemTypesListerClient,
                     Tev::register_event_type("Veyra::Harvex::ModemTypesLister", "event_complete")>;

    ModemTypesLister() = default;
    ~ModemTypesLister() override;

    // Throws exc_invalid_state unless standing by, std::invalid_argument
    // "invalid client object" unless the client is live; empties the results.
    void start(ModemTypesListerClient* client, ClientBase* other_client);

    // The records in the server's order; kept until the next start.
    const std::vector<ModemTypeInfo>& get_results() const { return results; }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

protected:
    void on_clientbase_ready() override;
    void on_clientbase_failure(uint4 code) override;

private:
    // The completion is on its way: nothing more is taken.
    static constexpr uint4 tran_completing = 3;

    void on_names(Message& message);
    void on_details(Message& message);
    void ask_next();
    void complete(uint4 outcome);

    std::vector<ModemTypeInfo> results;
    std::list<StrUni> pending;
};

} // namespace Veyra::Harvex
