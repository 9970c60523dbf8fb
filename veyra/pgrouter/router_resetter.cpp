#include "veyra/pgrouter/router_resetter.h"

namespace Veyra::PgRouter {

namespace {

namespace ResetType {
constexpr uint4 reset_routing = 512;
constexpr uint4 reset_routing_ack = 513;
} // namespace ResetType

using ResetClient = RouterResetterClient;

} // namespace

RouterResetter::~RouterResetter()
{
    RouterResetter::finish();
}

void RouterResetter::set_pelgram_address(uint2 address)
{
    check_setter();
    pelgram_address = address;
}

void RouterResetter::set_reset(bool value)
{
    check_setter();
    reset = value;
}

void RouterResetter::start(ResetClient* new_client, Tev::SharedPtr<Router> router)
{
    check_start(new_client);
    begin_transaction(new_client, [&] { PgRouterBase::start(router); });
}

void RouterResetter::start(ResetClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void RouterResetter::on_pgrouterbase_ready()
{
    Message command = router_command(ResetType::reset_routing);
    command.add_uint2(pelgram_address);
    command.add_byte(reset ? 255 : 0);
    send_command(command);
}

void RouterResetter::on_pgrouterbase_failure(uint4 code)
{
    post_complete(RouterOutcome::of_router_failure(code));
}

bool RouterResetter::on_router_message(Router*, Message& message)
{
    if (!is_answer(message, ResetType::reset_routing_ack))
        return false;
    uint4 transaction = 0;
    uint4 code = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(code)) {
        post_complete(RouterOutcome::unknown);
        return true;
    }
    static const uint4 outcomes[] = {RouterOutcome::unknown, RouterOutcome::success,
                                     RouterOutcome::invalid_address, RouterOutcome::comm_failed};
    post_complete(by_code(outcomes, code));
    return true;
}

void RouterResetter::post_complete(uint4 outcome)
{
    post_outcome(RouterResetterHelpers::event_complete,
                 [this, outcome](ResetClient* to) { to->on_complete(this, outcome); });
}

} // namespace Veyra::PgRouter
