// The plumbing every device transaction shares: its client, its transaction
// state and the start checks; the events that carry outcomes back on the GUI
// thread are the transaction's own.
#pragma once

#include "foundation/events.h"
#include "veyra/device/device_base.h"

#include <stdexcept>

namespace Veyra::Device {

template <typename Client>
class DeviceTransaction : public DeviceBase, public Tev::EventReceiver {
public:
    // State 3 is the sender's last fragment sent, the collect-area lister's
    // first list received.
    enum transaction_state_type {
        tran_standby = 0,
        tran_starting = 1,
        tran_sent = 2,
        tran_last_sent = 3,
        tran_watching = 3,
    };

    uint4 get_transaction_state() const { return transaction_state; }
    Client* get_client() const { return client; }

    void finish() override
    {
        client = nullptr;
        transaction_state = tran_standby;
        DeviceBase::finish();
    }

protected:
    ~DeviceTransaction() override = default;

    void check_setter() const
    {
        if (transaction_state != tran_standby)
            throw exc_invalid_state();
    }
    // The checks and steps every start shares, around the class's own check.
    template <typename ExtraCheck>
    void start_transaction(Client* new_client, ClientBase* other_client, ExtraCheck extra_check)
    {
        if (transaction_state != tran_standby)
            throw exc_invalid_state();
        if (!Tev::InstanceValidator::is_valid_instance<Client>(new_client))
            throw std::invalid_argument("Invalid client pointer");
        extra_check();
        client = new_client;
        transaction_state = tran_starting;
        DeviceBase::start(other_client);
    }

    transaction_state_type transaction_state = tran_standby;
    Client* client = nullptr;
};

} // namespace Veyra::Device
