/*
 * Runs one request through a fixed course: serve reads the head, lets the session's function build
 * the response from the same message, and hands the result to deliver, or a std::exception on the
 * way to deliver_failure. Whether the client is live is checked just before it is called, after
 * the answer has been built.
 */
#include "tunevo/sessions/cached_answers.h"

#include "foundation/trace.h"

#include <stdexcept>
#include <string>

namespace Tev::Tunevo::CachedAnswers {

RequestHead read_head(Message& request)
{
    RequestHead head;
    head.type = request.get_message_type();
    head.tran_no = request.get_tran_no();
    // The type and number come from header getters, so this line alone decides where reading of
    // the body starts, even when the message was read before.
    request.set_read_index(Message::header_size);
    head.security_code = request.read_uint2();
    return head;
}

SharedPtr<Message> make_response(const RequestHead& head)
{
    return SharedPtr<Message>(new Message(Message::response_to(head.type), head.tran_no));
}

SharedPtr<Message> value_of(const Setting& setting)
{
    SharedPtr<Message> scratch(new Message);
    setting.clone()->write_message(scratch);
    return scratch;
}

void deliver(TransactionClient* client, SharedPtr<Message> request, SharedPtr<Message> response)
{
    if (InstanceValidator::is_valid_instance<TransactionClient>(client))
        client->on_complete(request, response);
}

void deliver_failure(TransactionClient* client, SharedPtr<Message> request)
{
    if (InstanceValidator::is_valid_instance<TransactionClient>(client))
        client->on_failure(request, TransactionClient::failure_link);
}

void refuse_type(const RequestHead& head)
{
    throw std::invalid_argument("unsupported request type " + std::to_string(head.type));
}

void serve(TransactionClient* client, const SharedPtr<Message>& request, const char* trace_prefix,
           const std::function<SharedPtr<Message>(Message& request, const RequestHead& head)>& answer)
{
    if (request.get_rep() == nullptr)
        return;
    SharedPtr<Message> response;
    try {
        Message& read = *request;
        RequestHead head = read_head(read);
        response = answer(read, head);
        if (response.get_rep() == nullptr)
            return;
    } catch (const std::exception& error) {
        TEV_TRACE(events, "%s -- %s", trace_prefix, error.what());
        // Unanswered, the client would wait for ever.
        deliver_failure(client, request);
        return;
    }
    // Outside the try block, so an exception thrown by on_complete does not lead to a second call,
    // on_failure, for the same request.
    deliver(client, request, response);
}

} // namespace Tev::Tunevo::CachedAnswers
