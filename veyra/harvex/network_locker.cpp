/*
 * Asks the server for the map lock once the session is ready and turns the answer into a posted
 * report. A grant leaves the locker running, because the lock lasts only as long as its session. A
 * refusal or a failed log-on goes through fail(), which carries the holder's names if the server
 * gave them.
 */
#include "veyra/harvex/network_locker.h"

#include "veyra/harvex/harvex_strings.h"

namespace Veyra::Harvex {

namespace {

namespace Type {
constexpr uint4 lock = 901;
constexpr uint4 locked = 902;
constexpr uint4 refused = 904;
} // namespace Type

// The one reason after which the names of the holder are read.
constexpr uint4 reason_held_by_other = 4;

} // namespace

NetworkLocker::~NetworkLocker()
{
    NetworkLocker::finish();
}

void NetworkLocker::start(NetworkLockerClient* new_client, Tev::SharedPtr<Router> router)
{
    check_start(new_client);
    begin_transaction(new_client, [&] { ClientBase::start(router); });
}

void NetworkLocker::start(NetworkLockerClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void NetworkLocker::on_clientbase_ready()
{
    Message command(get_session_no(), Type::lock);
    command.add_uint4(next_transaction_no());
    send_command(command);
}

void NetworkLocker::on_clientbase_failure(uint4 code)
{
    // Codes map to themselves, as no outcome here stands for success: code 2 stays 2,
    // outcome_session_failed.
    static const uint4 outcomes[] = {0, 1, 2, 3, 4};
    fail(by_code(outcomes, code));
}

void NetworkLocker::fail(uint4 outcome, const StrUni& other_user, const StrUni& other_application)
{
    // The names are captured by value, since the report is delivered later, when the strings read
    // in on_message are gone.
    post_outcome(event_failure, [this, outcome, other_user, other_application](NetworkLockerClient* to) {
        to->on_failure(this, outcome, other_user, other_application);
    });
}

void NetworkLocker::on_message(Router* router, Message& message)
{
    uint4 const type = message.get_message_type();
    if (transaction_state != tran_sent || (type != Type::locked && type != Type::refused)) {
        Transaction::on_message(router, message);
        return;
    }
    if (type == Type::locked) {
        post_report(event_started, [this](NetworkLockerClient* to) { to->on_started(this); });
        return;
    }
    // Fields are read in the order sent, and the first failed test stops the chain. With a reason
    // of 7, say, no names are read and the outcome is outcome_unknown.
    uint4 transaction = 0;
    uint4 reason = 0;
    StrUni user;
    StrUni application;
    // A refusal cut short names nobody and is no known reason.
    if (!message.read_uint4(transaction) || !message.read_uint4(reason) || reason != reason_held_by_other ||
        !message.read_wstr(user) || !message.read_wstr(application)) {
        fail(NetworkLockerClient::outcome_unknown);
        return;
    }
    fail(NetworkLockerClient::outcome_already_locked, user, application);
}

void NetworkLocker::format_outcome(std::ostream& out, uint4 outcome, const StrUni& other_user,
                                   const StrUni& other_application)
{
    if (outcome == NetworkLockerClient::outcome_already_locked) {
        std::string const user = other_user.to_utf8().c_str();
        std::string const application = other_application.to_utf8().c_str();
        if (!user.empty())
            out << section(section_network_locker).format(1, {user.c_str(), application.c_str()}).c_str();
        else
            out << section(section_network_locker).format(2, {application.c_str()}).c_str();
        return;
    }
    // Outcome 5 was handled above, so anything over 4 is unknown here: 9 is formatted as 0.
    ClientBase::format_failure(out, outcome <= NetworkLockerClient::outcome_security_blocked ? outcome : 0);
}

} // namespace Veyra::Harvex
