#include "veyra/harvex/pelgram_routers_enumerator.h"

#include <string>
#include <vector>

namespace Veyra::Harvex {

namespace {

namespace RoutersType {
constexpr uint4 list_by_address = 177;
constexpr uint4 address_list = 178;
constexpr uint4 address_change = 179;
constexpr uint4 address_list_ended = 181;
constexpr uint4 list_by_name = 192;
constexpr uint4 named_list_started = 193;
constexpr uint4 named_change = 194;
constexpr uint4 named_list_ended = 196;
} // namespace RoutersType

using RoutersClient = PelgramRoutersEnumeratorClient;

// An address as its name: unsigned decimal, no padding.
StrUni router_name_of(uint2 address)
{
    return StrUni(std::to_string(address).c_str(), true);
}

} // namespace

PelgramRoutersEnumerator::~PelgramRoutersEnumerator()
{
    PelgramRoutersEnumerator::finish();
}

void PelgramRoutersEnumerator::start(RoutersClient* new_client, Tev::SharedPtr<Router> router)
{
    check_start(new_client);
    begin_transaction(new_client, [&] { ClientBase::start(router); });
}

void PelgramRoutersEnumerator::start(RoutersClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void PelgramRoutersEnumerator::on_clientbase_ready()
{
    bool by_address = get_server_interface_version() <= Tev::VersionNumber(address_version);
    Message command(get_session_no(), by_address ? RoutersType::list_by_address : RoutersType::list_by_name);
    command.add_uint4(next_transaction_no());
    send_command(command);
}

void PelgramRoutersEnumerator::on_clientbase_failure(uint4 code)
{
    static const uint4 failures[] = {RoutersClient::failure_unknown,
                                     RoutersClient::failure_invalid_logon,
                                     RoutersClient::failure_session_failed,
                                     RoutersClient::failure_unsupported,
                                     RoutersClient::failure_server_security_blocked,
                                     RoutersClient::failure_plain_logon_refused};
    post_failure(by_code(failures, code));
}

void PelgramRoutersEnumerator::on_clientbase_session_failure()
{
    post_failure(RoutersClient::failure_session_failed);
}

void PelgramRoutersEnumerator::on_message(Router* router, Message& message)
{
    if (transaction_state != state_active) {
        ClientBase::on_message(router, message);
        return;
    }
    switch (message.get_message_type()) {
    case RoutersType::address_list:
        on_address_list(message);
        return;
    case RoutersType::address_change:
        on_address_change(message);
        return;
    case RoutersType::named_list_started:
        post_started();
        return;
    case RoutersType::named_change:
        on_named_change(message);
        return;
    case RoutersType::address_list_ended:
    case RoutersType::named_list_ended:
        post_failure(RoutersClient::failure_session_failed);
        return;
    default:
        ClientBase::on_message(router, message);
    }
}

void PelgramRoutersEnumerator::on_address_list(Message& message)
{
    uint4 transaction = 0;
    uint4 outcome = 0;
    std::vector<uint2> addresses;
    bool whole = message.read_uint4(transaction) && message.read_uint4(outcome);
    if (whole && outcome == 1)
        whole = message.read_counted(addresses, [&](uint2& address) { return message.read_uint2(address); });
    if (!whole || outcome != 1) {
        post_failure(RoutersClient::failure_unknown);
        return;
    }
    for (uint2 address : addresses)
        post_change(1, router_name_of(address));
    post_started();
}

void PelgramRoutersEnumerator::on_address_change(Message& message)
{
    uint4 transaction = 0;
    uint4 change = 0;
    uint2 address = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(change) || !message.read_uint2(address)) {
        post_failure(RoutersClient::failure_unknown);
        return;
    }
    post_change(change, router_name_of(address));
}

void PelgramRoutersEnumerator::on_named_change(Message& message)
{
    uint4 transaction = 0;
    uint4 change = 0;
    StrUni name;
    if (!message.read_uint4(transaction) || !message.read_uint4(change) || !message.read_wstr(name)) {
        post_failure(RoutersClient::failure_unknown);
        return;
    }
    post_change(change, name);
}

void PelgramRoutersEnumerator::post_change(uint4 change, const StrUni& name)
{
    post_report(PelgramRoutersEnumeratorHelpers::event_change, [this, change, name](RoutersClient* to) {
        if (change == 1)
            to->on_router_added(this, name);
        else
            to->on_router_deleted(this, name);
    });
}

void PelgramRoutersEnumerator::post_started()
{
    post_report(PelgramRoutersEnumeratorHelpers::event_started, [this](RoutersClient* to) { to->on_started(this); });
}

void PelgramRoutersEnumerator::post_failure(uint4 failure)
{
    post_outcome(PelgramRoutersEnumeratorHelpers::event_failure,
                 [this, failure](RoutersClient* to) { to->on_failure(this, failure); });
}

} // namespace Veyra::Harvex
