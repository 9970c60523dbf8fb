// What the sessions that answer Tunevo requests themselves share: the node
// of a Pelgram router whose settings a session holds as a cache, and the
// offline session that plays a device from a saved summary. Both read a
// request's head the same way, answer with the same response head, look
// settings up in a list kept in ascending order of identifier, write a
// setting's value in its binary form, and hand every answer to a live client
// at once; a request they cannot serve is reported to its client as failed
// rather than left unanswered, so no caller waits for ever.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "tunevo/protocol/message.h"
#include "tunevo/protocol/session.h"
#include "tunevo/settings/setting.h"

#include <algorithm>
#include <functional>

namespace Tev::Tunevo::CachedAnswers {

// The fields every request starts with: its header's type and transaction
// number and the body's security code.
struct RequestHead {
    uint1 type = 0;
    uint1 tran_no = 0;
    uint2 security_code = 0;
};

// Reads the head and leaves the request's read position after the security
// code. A body too short for it throws Stream::ReadException.
RequestHead read_head(Message& request);
// A response to the request: its type with the response bit, its
// transaction number, an empty body.
SharedPtr<Message> make_response(const RequestHead& head);

// The binary form of a setting's value (as write_message writes it) in a
// scratch message whose body is just that form. Written from a copy: the
// setting keeps its change marks, which write_message would clear.
SharedPtr<Message> value_of(const Setting& setting);

// Searches over [from, end) of a range kept in ascending order of
// identifier; id_of gives an element's identifier.
template <typename Iterator, typename IdOf>
Iterator first_at_least(Iterator from, Iterator end, uint2 identifier, IdOf id_of)
{
    return std::partition_point(from, end, [&](const auto& element) { return id_of(element) < identifier; });
}
// The first element of that identifier, or end.
template <typename Iterator, typename IdOf>
Iterator match_search(Iterator from, Iterator end, uint2 identifier, IdOf id_of)
{
    Iterator found = first_at_least(from, end, identifier, id_of);
    return found != end && id_of(*found) == identifier ? found : end;
}
// The element just after the run of that identifier, or end when the
// identifier does not occur.
template <typename Iterator, typename IdOf>
Iterator after_run_search(Iterator from, Iterator end, uint2 identifier, IdOf id_of)
{
    Iterator found = match_search(from, end, identifier, id_of);
    if (found == end)
        return end;
    return std::partition_point(found, end, [&](const auto& element) { return id_of(element) <= identifier; });
}

// Serves one request: answer builds the response from the request (read
// position after the head), or gives null when the session answers it later
// by itself. The client (when live) gets on_complete with the response, or
// on_failure(request, failure_link) when answer threw; the exception's text
// goes to the trace after trace_prefix. A request that is empty is dropped.
// The client may destroy the caller: take a LifeToken watch before calling.
void serve(TransactionClient* client, const SharedPtr<Message>& request, const char* trace_prefix,
           const std::function<SharedPtr<Message>(Message& request, const RequestHead& head)>& answer);

// Calls the client when it is a live TransactionClient.
void deliver(TransactionClient* client, SharedPtr<Message> request, SharedPtr<Message> response);
void deliver_failure(TransactionClient* client, SharedPtr<Message> request);

// The exception that answers a request type the session does not serve.
void refuse_type(const RequestHead& head);

} // namespace Tev::Tunevo::CachedAnswers
