#include "veyra/harvex/server_time_estimator.h"

#include "foundation/text_helpers.h"
#include "platform/clock.h"

#include <limits>

namespace Veyra::Harvex {

namespace {

namespace TimeType {
constexpr uint4 follow_settings = 101;
constexpr uint4 settings = 102;
constexpr uint4 ask_clock = 144;
constexpr uint4 clock = 145;
} // namespace TimeType

using TimeClient = ServerTimeEstimatorClient;

} // namespace

ServerTimeEstimator::~ServerTimeEstimator()
{
    ServerTimeEstimator::finish();
}

void ServerTimeEstimator::set_refresh_interval(uint4 interval_ms)
{
    check_setter();
    refresh_interval = interval_ms;
}

void ServerTimeEstimator::start(TimeClient* new_client, Tev::SharedPtr<Router> router)
{
    check_start(new_client, "Invalid client specified");
    begin_transaction(new_client, [&] { ClientBase::start(router); });
}

void ServerTimeEstimator::start(TimeClient* new_client, ClientBase* other_client)
{
    check_start(new_client, "Invalid client specified");
    begin_transaction(new_client, [&] { ClientBase::start(other_client); });
}

void ServerTimeEstimator::on_clientbase_ready()
{
    Message follow(get_session_no(), TimeType::follow_settings);
    send_command(follow);
}

void ServerTimeEstimator::on_clientbase_failure(uint4 code)
{
    post_failure(code <= failure_plain_logon_refused ? code : uint4(failure_unknown));
}

void ServerTimeEstimator::on_clientbase_session_failure()
{
    post_failure(failure_session_broken);
}

void ServerTimeEstimator::ask_clock()
{
    Message ask(get_session_no(), TimeType::ask_clock);
    ask.add_uint4(next_transaction_no());
    send_message(ask);
}

void ServerTimeEstimator::on_message(Router* router, Message& message)
{
    bool following = transaction_state == state_waiting || transaction_state == state_ready;
    uint4 type = message.get_message_type();
    if (following && type == TimeType::settings)
        on_settings(message);
    else if (following && type == TimeType::clock)
        on_clock(message);
    else
        ClientBase::on_message(router, message);
}

void ServerTimeEstimator::on_settings(Message& message)
{
    uint4 count = 0;
    uint4 clock_entries = 0;
    bool whole = message.read_uint4(count);
    for (uint4 i = 0; whole && i < count; ++i) {
        uint4 id = 0;
        uint4 length = 0;
        whole = message.read_uint4(id) && message.read_uint4(length) && message.skip_bytes(length);
        if (whole && id == clock_setting)
            ++clock_entries;
    }
    if (!whole) {
        post_failure(failure_unknown);
        return;
    }
    for (uint4 i = 0; i < clock_entries; ++i)
        ask_clock();
}

void ServerTimeEstimator::on_clock(Message& message)
{
    uint4 transaction = 0;
    int8 time = 0;
    if (!message.read_uint4(transaction) || !message.read_int8(time)) {
        post_failure(failure_unknown);
        return;
    }
    server_time = time;
    reading_tick = Tev::Platform::tick_count();
    if (transaction_state == state_waiting) {
        transaction_state = state_ready;
        post_report(ServerTimeEstimatorHelpers::event_started, [this](TimeClient* to) { to->on_started(this); });
    }
}

Tev::ZirDate ServerTimeEstimator::get_server_time()
{
    if (transaction_state != state_ready)
        throw exc_invalid_state();
    if (::counter_elapsed(reading_tick) >= refresh_interval)
        ask_clock();
    // The wait for the answer is not counted: the estimate goes on from
    // the reading it has.
    uint4 elapsed = ::counter_elapsed(reading_tick);
    // A server clock near the end of the 64-bit range stays there rather
    // than wrapping to a date before the epoch.
    const int8 passed = int8(elapsed) * 1'000'000;
    int8 estimate = 0;
    if (__builtin_add_overflow(server_time, passed, &estimate))
        estimate = std::numeric_limits<int8>::max();
    return Tev::ZirDate(estimate);
}

void ServerTimeEstimator::post_failure(uint4 failure)
{
    post_outcome(ServerTimeEstimatorHelpers::event_failure,
                 [this, failure](TimeClient* to) { to->on_failure(this, failure); });
}

} // namespace Veyra::Harvex
