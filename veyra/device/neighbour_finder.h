// Veyra::Device::PelgramNeighbourFinder: asks the server to search the link
// of one device of its network map for Pelgram neighbours, and keeps the
// search going until it is finished. The neighbours show as new nodes and
// links of the server's router (a network tracker reports them).
//   1012 {tran}                  on the device session: start the search
//   1013 (body unread)           the search runs
//   1015 {tran, uint4 outcome}   it failed: outcomes 3 to 5 are failures 5 to 7
#pragma once

#include "foundation/event_names.h"
#include "veyra/device/device_transaction.h"

namespace Veyra::Device {

class PelgramNeighbourFinder;

class PelgramNeighbourFinderClient : public Tev::InstanceValidator {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_session = 1,
        failure_logon = 2,
        failure_invalid_device_name = 4,
        failure_server_3 = 5,
        failure_server_4 = 6,
        failure_server_5 = 7,
    };
    virtual void on_started(PelgramNeighbourFinder* finder) { (void)finder; }
    virtual void on_failure(PelgramNeighbourFinder* finder, uint4 failure) = 0;
};

namespace PelgramNeighbourFinderHelpers {
constexpr std::string_view class_name = "Veyra::Device::PelgramNeighbourFinder";
constexpr uint4 event_started = Tev::register_event_type(class_name, "event_started");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");
} // namespace PelgramNeighbourFinderHelpers

class PelgramNeighbourFinder : public DeviceTransaction<PelgramNeighbourFinderClient> {
public:
    ~PelgramNeighbourFinder() override;
    // Throws exc_invalid_state outside standby, std::invalid_argument
    // "invalid client pointer" unless the client is live.
    void start(PelgramNeighbourFinderClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_failure(uint4 failure);
};

} // namespace Veyra::Device
