// The stand-in server's list of data brokers, as clients follow it:
//   146 {tran} on a logged-on session   147 {tran, outcome 1, count, per
//        broker {uint4 change 1, uint4 id, uint4 type, wstr name}}; the
//        session then hears of brokers added (change 1), renamed (2, with the
//        new name) and deleted (3) as further 147 {tran, 1, count, entries}
//        until it closes. An outcome fault answers {tran, outcome, 0} and
//        nothing follows.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_objects.h"

#include <vector>

namespace Standin {

class ServerBrokers {
public:
    explicit ServerBrokers(ServerObjects& objects) : objects(objects) {}

    // Adds (or replaces) a broker; the listing sessions hear of a new one.
    void add(ServerCore& core, const ServerObjects::Broker& broker);
    // False when there is no broker of that name.
    bool rename(ServerCore& core, const StrUni& name, const StrUni& new_name);
    bool remove(ServerCore& core, const StrUni& name);

    void install(ServerCore& core);

private:
    struct Watcher {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
    };

    void list(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // One 147 with one entry to every listing session.
    void tell(ServerCore& core, uint4 change, const ServerObjects::Broker& broker);
    static void add_entry(Message& message, uint4 change, const ServerObjects::Broker& broker);

    ServerObjects& objects;
    std::vector<Watcher> watchers;
};

} // namespace Standin
