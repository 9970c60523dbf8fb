// Two operations on one Pelgram router of the server, on the router session
// (numbers big-endian, wstr = uint4 count and UTF-16 units):
//   507 {tran}   enumerate links: 508 {tran, uint4 count, count links}, then
//                509 {tran, uint2 kind (1 added, 2 deleted, 3 changed),
//                link} for every change until finished; 511 (body unread)
//                ends it with failure 0. A link is {uint2 address, uint4
//                device, bool router} for each end, then uint4 value (ms).
//   501 {tran}   list nodes: 502 {tran, uint4 count, count nodes {uint2
//                address, uint2 via, uint4 value, wstr name}}
// A 508 or 502 that is cut short, or whose count promises more than
// follows, is read whole or not at all: the enumerator fails (0) and the
// lister completes with 0. Nothing is reserved from a count alone.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/strings.h"
#include "veyra/pgrouter/pgrouter_base.h"

#include <vector>

namespace Veyra::PgRouter {

class LinksEnumerator;
class NodesLister;

// One end of a router's link, as the router reports it.
struct LinkEnd {
    uint2 address = 0;
    uint4 device_id = 0;   // the end's device in the server's network map, 0 for none
    bool router = false;
};

struct LinkRecord {
    LinkEnd end1;
    LinkEnd end2;
    uint4 value = 0;   // response time, ms
};

struct NodeRecord {
    uint2 address = 0;
    uint2 via = 0;     // the node's own address when the router reaches it directly
    uint4 value = 0;
    StrUni name;
};
using NodeRecords = std::vector<NodeRecord>;

class LinksEnumeratorClient : public Tev::InstanceValidator {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_session = 1,
        failure_logon = 2,
        failure_security = 3,
        failure_no_router = 4,
        failure_session_lost = 5,
        failure_unsupported = 6,
    };
    // After the links of the first list.
    virtual void on_started(LinksEnumerator* enumerator) { (void)enumerator; }
    virtual void on_failure(LinksEnumerator* enumerator, uint4 failure) = 0;
    virtual void on_link_added(LinksEnumerator* enumerator, uint2 end1, uint4 end1_device, bool end1_router,
                               uint2 end2, uint4 end2_device, bool end2_router, uint4 value)
    {
        (void)enumerator, (void)end1, (void)end1_device, (void)end1_router;
        (void)end2, (void)end2_device, (void)end2_router, (void)value;
    }
    virtual void on_link_deleted(LinksEnumerator* enumerator, uint2 end1, uint4 end1_device, uint2 end2,
                                 uint4 end2_device)
    {
        (void)enumerator, (void)end1, (void)end1_device, (void)end2, (void)end2_device;
    }
    virtual void on_link_changed(LinksEnumerator* enumerator, uint2 end1, uint4 end1_device, bool end1_router,
                                 uint2 end2, uint4 end2_device, bool end2_router, uint4 value)
    {
        (void)enumerator, (void)end1, (void)end1_device, (void)end1_router;
        (void)end2, (void)end2_device, (void)end2_router, (void)value;
    }
};

class NodesListerClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_no_router = 3,
        outcome_security_blocked = 4,
        outcome_unsupported = 5,
        outcome_session_failed = 6,
    };
    // The nodes in the order the router sent them (none unless outcome 1).
    virtual void on_complete(NodesLister* lister, uint4 outcome, const NodeRecords& nodes) = 0;
};

namespace LinksEnumeratorHelpers {
constexpr std::string_view class_name = "Veyra::PgRouter::LinksEnumerator";
constexpr uint4 event_start = Tev::register_event_type(class_name, "event_start");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");
constexpr uint4 event_link_not = Tev::register_event_type(class_name, "event_link_not");
enum link_notice_kind { link_added = 1, link_deleted = 2, link_changed = 3 };
} // namespace LinksEnumeratorHelpers
namespace NodesListerHelpers {
constexpr uint4 event_complete = Tev::register_event_type("Veyra::PgRouter::NodesLister", "event_complete");
}

// Reports the router's links, then on_started, then every change until it is
// finished. A client that has gone ends it at the next report.
class LinksEnumerator : public RouterTransaction<LinksEnumeratorClient> {
public:
    ~LinksEnumerator() override;
    void start(LinksEnumeratorClient* client, ClientBase* other_client);
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_pgrouterbase_ready() override;
    void on_pgrouterbase_failure(uint4 code) override;
    bool on_router_message(Router* router, Message& message) override;

private:
    void post_notice(uint2 kind, const LinkRecord& link);
    void post_failure(uint4 failure);
};

// Asks the router once for the nodes it knows.
class NodesLister : public RouterTransaction<NodesListerClient> {
public:
    ~NodesLister() override;
    void start(NodesListerClient* client, ClientBase* other_client);
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_pgrouterbase_ready() override;
    void on_pgrouterbase_failure(uint4 code) override;
    bool on_router_message(Router* router, Message& message) override;

private:
    void post_complete(uint4 outcome, const NodeRecords& nodes = {});
};

} // namespace Veyra::PgRouter
