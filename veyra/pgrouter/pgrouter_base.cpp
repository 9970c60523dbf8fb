#include "veyra/pgrouter/pgrouter_base.h"

#include "foundation/local_strings.h"

#include <stdexcept>

namespace Veyra::PgRouter {

namespace {

namespace RouterType {
constexpr uint4 bind_by_address = 182;
constexpr uint4 bind_by_address_ack = 183;
constexpr uint4 bind_by_name = 197;
constexpr uint4 bind_by_name_ack = 198;
constexpr uint4 timeout = 520;
constexpr uint4 address = 521;
} // namespace RouterType

const Tev::LocalStringLoader::EnglishRow router_base_english[] = {
    {1, "The specified pelgram router does not exist", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader& router_base_strings()
{
    static const auto* section =
        new Tev::LocalStringLoader("veyratools", "1.38", "Veyra::PgRouter::PgRouterBase", router_base_english);
    return *section;
}

} // namespace

PgRouterBase::PgRouterBase()
    : router_timeout(default_server_value), router_session_no(0), router_state(router_standby), router_address(0)
{
}

PgRouterBase::~PgRouterBase()
{
    PgRouterBase::finish();
}

void PgRouterBase::set_router_name(const StrUni& name)
{
    if (get_state() != state_standby)
        throw exc_invalid_state();
    router_name = name;
}

template <typename StartBase>
void PgRouterBase::start_bound(StartBase start_base)
{
    if (get_state() != state_standby)
        throw exc_invalid_state();
    if (router_name.length() == 0)
        throw std::invalid_argument("Pelgram Router name not specified");
    router_state = router_logging_on;
    try {
        start_base();
    } catch (...) {
        router_state = router_standby;
        throw;
    }
}

void PgRouterBase::start(Tev::SharedPtr<Router> router)
{
    start_bound([&] { ClientBase::start(router); });
}

void PgRouterBase::start(ClientBase* other_client)
{
    start_bound([&] { ClientBase::start(other_client); });
}

void PgRouterBase::finish()
{
    if (router_session_no != 0) {
        close_session(router_session_no);
        router_session_no = 0;
    }
    router_address = 0;
    router_state = router_standby;
    ClientBase::finish();
}

PgRouterBase::Message PgRouterBase::router_command(uint4 type)
{
    Message command(router_session_no, type);
    command.add_uint4(next_transaction_no());
    return command;
}

uint2 PgRouterBase::address_of_name(const StrUni& name)
{
    uint4 i = 0;
    uint4 n = name.length();
    while (i < n && (name[i] == u' ' || name[i] == u'\t' || name[i] == u'\r' || name[i] == u'\n' ||
                     name[i] == u'\v' || name[i] == u'\f'))
        ++i;
    uint4 value = 0;
    for (; i < n && name[i] >= u'0' && name[i] <= u'9'; ++i)
        value = value * 10 + uint4(name[i] - u'0');
    return uint2(value & 0xFFFF);
}

void PgRouterBase::on_clientbase_ready()
{
    router_state = router_binding;
    router_session_no = open_session();
    if (router_session_no == 0) {
        // The router has lost its connection in the meantime.
        fail(failure_session);
        return;
    }
    bool by_address = get_server_interface_version() >= Tev::VersionNumber(address_version);
    Message bind(get_session_no(), by_address ? RouterType::bind_by_address : RouterType::bind_by_name);
    bind.add_uint4(next_transaction_no());
    if (by_address) {
        router_address = address_of_name(router_name);
        bind.add_uint2(router_address);
    } else {
        bind.add_wstr(router_name);
    }
    bind.add_uint4(router_session_no);
    send_message(bind);
}

void PgRouterBase::on_clientbase_failure(uint4 code)
{
    fail(object_failure(code));
}

void PgRouterBase::on_clientbase_session_failure()
{
    fail(failure_session);
}

void PgRouterBase::fail(uint4 code)
{
    // Each operation finishes when it reports the failure, or (the tracker)
    // when the report is delivered.
    on_pgrouterbase_failure(code);
}

void PgRouterBase::on_session_closed(Router* router, uint4 session_no, uint4 reason, const StrAsc& text)
{
    if (session_no != 0 && session_no == router_session_no) {
        router_session_no = 0;
        note_session_closed(reason);
        fail(failure_session);
        return;
    }
    ClientBase::on_session_closed(router, session_no, reason, text);
}

void PgRouterBase::on_message(Router* router, Message& message)
{
    uint4 type = message.get_message_type();
    if (router_state == router_binding && (type == RouterType::bind_by_address_ack || type == RouterType::bind_by_name_ack)) {
        uint4 transaction = 0;
        uint4 outcome = 0;
        message.read_uint4(transaction);
        message.read_uint4(outcome);
        if (outcome == 1) {
            router_state = router_ready;
            on_pgrouterbase_ready();
        } else {
            fail(outcome == 2 ? failure_no_router : failure_unknown);
        }
        return;
    }
    if (type == RouterType::address) {
        uint2 address = 0;
        if (message.read_uint2(address)) {
            router_address = address;
            if (router_state == router_ready)
                on_router_address_changed(address);
        }
        return;
    }
    if (type == RouterType::timeout) {
        uint4 timeout = 0;
        if (message.read_uint4(timeout))
            router_timeout = timeout;
        return;
    }
    if (!on_router_message(router, message))
        ClientBase::on_message(router, message);
}

void PgRouterBase::format_failure(std::ostream& out, uint4 code)
{
    out << object_failure_text(code, router_base_strings().get_string(1)).c_str();
}

} // namespace Veyra::PgRouter
