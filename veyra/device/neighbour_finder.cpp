#include "veyra/device/neighbour_finder.h"

namespace Veyra::Device {

namespace {

namespace NeighbourType {
constexpr uint4 find = 1012;
constexpr uint4 started = 1013;
constexpr uint4 failed = 1015;
} // namespace NeighbourType

} // namespace

PelgramNeighbourFinder::~PelgramNeighbourFinder()
{
    PelgramNeighbourFinder::finish();
}

void PelgramNeighbourFinder::start(PelgramNeighbourFinderClient* new_client, ClientBase* other_client)
{
    // Lower case: the text callers have always been given.
    check_start(new_client, "invalid client pointer");
    begin_transaction(new_client, [&] { DeviceBase::start(other_client); });
}

void PelgramNeighbourFinder::on_devicebase_ready()
{
    Message command(get_device_session_no(), NeighbourType::find);
    command.add_uint4(next_transaction_no());
    send_command(command);
}

void PelgramNeighbourFinder::on_devicebase_failure(uint4 code)
{
    static const uint4 failures[] = {0, 2, 1, 4};
    post_failure(by_code(failures, code));
}

void PelgramNeighbourFinder::on_message(Router* router, Message& message)
{
    uint4 type = message.get_message_type();
    if (transaction_state != tran_sent || (type != NeighbourType::started && type != NeighbourType::failed)) {
        Transaction::on_message(router, message);
        return;
    }
    if (type == NeighbourType::started) {
        post_report(PelgramNeighbourFinderHelpers::event_started,
                    [this](PelgramNeighbourFinderClient* to) { to->on_started(this); });
        return;
    }
    uint4 transaction = 0;
    uint4 outcome = 0;
    message.read_uint4(transaction);
    message.read_uint4(outcome);
    static const uint4 failures[] = {0, 0, 0, 5, 6, 7};
    post_failure(by_code(failures, outcome));
}

void PelgramNeighbourFinder::post_failure(uint4 failure)
{
    post_outcome(PelgramNeighbourFinderHelpers::event_failure,
                 [this, failure](PelgramNeighbourFinderClient* to) { to->on_failure(this, failure); });
}

} // namespace Veyra::Device
