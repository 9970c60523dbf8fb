// Clients of the three bases that record what they hear, as lines:
// "ready", "failure N", "session failure", "snapshot".
#pragma once

#include "veyra/broker/broker_base.h"
#include "veyra/client_base.h"
#include "veyra/device/device_base.h"

#include <string>
#include <vector>

namespace Veyra::Testing {

struct Heard {
    std::vector<std::string> events;
    void add(const std::string& event) { events.push_back(event); }
    void failure(uint4 code) { add("failure " + std::to_string(code)); }
};

class RecordingClient : public ClientBase, public Heard {
protected:
    void on_clientbase_ready() override { add("ready"); }
    void on_clientbase_failure(uint4 code) override { failure(code); }
    void on_snapshot_restored() override { add("snapshot"); }
};

class RecordingDevice : public Device::DeviceBase, public Heard {
protected:
    void on_devicebase_ready() override { add("ready"); }
    void on_devicebase_failure(uint4 code) override { failure(code); }
    void on_devicebase_session_failure() override
    {
        add("session failure");
        DeviceBase::on_devicebase_session_failure();
    }
};

class RecordingBroker : public Broker::BrokerBase, public Heard {
protected:
    void on_brokerbase_ready() override { add("ready"); }
    void on_brokerbase_failure(uint4 code) override { failure(code); }
    void on_brokerbase_session_failure() override { add("session failure"); }
};

} // namespace Veyra::Testing
