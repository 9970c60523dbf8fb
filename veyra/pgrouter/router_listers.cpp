#include "veyra/pgrouter/router_listers.h"

namespace Veyra::PgRouter {

namespace {

namespace ListerType {
constexpr uint4 list_nodes = 501;
constexpr uint4 nodes = 502;
constexpr uint4 enumerate_links = 507;
constexpr uint4 links = 508;
constexpr uint4 link_notice = 509;
constexpr uint4 links_failed = 511;
} // namespace ListerType

bool read_link_end(Tev::Messaging::Message& message, LinkEnd& end)
{
    return message.read_uint2(end.address) && message.read_uint4(end.device_id) && message.read_bool(end.router);
}

bool read_link_record(Tev::Messaging::Message& message, LinkRecord& link)
{
    return read_link_end(message, link.end1) && read_link_end(message, link.end2) && message.read_uint4(link.value);
}

} // namespace

// ---- LinksEnumerator

LinksEnumerator::~LinksEnumerator()
{
    LinksEnumerator::finish();
}

void LinksEnumerator::start(LinksEnumeratorClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void LinksEnumerator::on_pgrouterbase_ready()
{
    Message command = router_command(ListerType::enumerate_links);
    send_command(command);
}

void LinksEnumerator::on_pgrouterbase_failure(uint4 code)
{
    static const uint4 failures[] = {0, 2, 5, 4, 6, 3};
    post_failure(by_code(failures, code));
}

bool LinksEnumerator::on_router_message(Router*, Message& message)
{
    if (transaction_state != tran_sent)
        return false;
    uint4 transaction = 0;
    switch (message.get_message_type()) {
    case ListerType::links: {
        std::vector<LinkRecord> links;
        bool whole = message.read_uint4(transaction) &&
                     message.read_counted(links, [&](LinkRecord& link) { return read_link_record(message, link); });
        if (!whole) {
            post_failure(LinksEnumeratorClient::failure_unknown);
            return true;
        }
        for (const LinkRecord& link : links)
            post_notice(LinksEnumeratorHelpers::link_added, link);
        post_report(LinksEnumeratorHelpers::event_start, [this](LinksEnumeratorClient* to) { to->on_started(this); });
        return true;
    }
    case ListerType::link_notice: {
        uint2 kind = 0;
        LinkRecord link;
        // A notice cut short cannot be told apart from another link: dropped.
        if (message.read_uint4(transaction) && message.read_uint2(kind) && read_link_record(message, link))
            post_notice(kind, link);
        return true;
    }
    case ListerType::links_failed:
        post_failure(LinksEnumeratorClient::failure_unknown);
        return true;
    default:
        return false;
    }
}

void LinksEnumerator::post_notice(uint2 kind, const LinkRecord& link)
{
    post_report(LinksEnumeratorHelpers::event_link_not, [this, kind, link](LinksEnumeratorClient* to) {
        const LinkEnd& a = link.end1;
        const LinkEnd& b = link.end2;
        switch (kind) {
        case LinksEnumeratorHelpers::link_added:
            to->on_link_added(this, a.address, a.device_id, a.router, b.address, b.device_id, b.router, link.value);
            return;
        case LinksEnumeratorHelpers::link_deleted:
            to->on_link_deleted(this, a.address, a.device_id, b.address, b.device_id);
            return;
        case LinksEnumeratorHelpers::link_changed:
            to->on_link_changed(this, a.address, a.device_id, a.router, b.address, b.device_id, b.router, link.value);
            return;
        default:
            return;
        }
    });
}

void LinksEnumerator::post_failure(uint4 failure)
{
    post_outcome(LinksEnumeratorHelpers::event_failure,
                 [this, failure](LinksEnumeratorClient* to) { to->on_failure(this, failure); });
}

// ---- NodesLister

NodesLister::~NodesLister()
{
    NodesLister::finish();
}

void NodesLister::start(NodesListerClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void NodesLister::on_pgrouterbase_ready()
{
    Message command = router_command(ListerType::list_nodes);
    send_command(command);
}

void NodesLister::on_pgrouterbase_failure(uint4 code)
{
    static const uint4 outcomes[] = {0, 2, 6, 3, 5, 4};
    post_complete(by_code(outcomes, code));
}

bool NodesLister::on_router_message(Router*, Message& message)
{
    if (transaction_state != tran_sent || message.get_message_type() != ListerType::nodes)
        return false;
    uint4 transaction = 0;
    NodeRecords nodes;
    bool whole = message.read_uint4(transaction) && message.read_counted(nodes, [&](NodeRecord& node) {
        return message.read_uint2(node.address) && message.read_uint2(node.via) && message.read_uint4(node.value) &&
               message.read_wstr(node.name);
    });
    if (!whole)
        post_complete(NodesListerClient::outcome_unknown);
    else
        post_complete(NodesListerClient::outcome_success, nodes);
    return true;
}

void NodesLister::post_complete(uint4 outcome, const NodeRecords& nodes)
{
    post_outcome(NodesListerHelpers::event_complete,
                 [this, outcome, nodes](NodesListerClient* to) { to->on_complete(this, outcome, nodes); });
}

} // namespace Veyra::PgRouter
