// Veyra::Device::ConnectionManager: asks the server to bring up and hold the
// communication path to one device, then reports the path's state as it
// changes until it is finished. On a device session:
//   273 {tran, uint4 resource value, byte first flag, byte second flag}
//                                    (a flag is 0xFF when set, else 0)
//   278 {tran, outcome[, wstr text when 4]}
//                                    1 started; 2, 3, 4 refusals (failures 1,
//                                    7 and 8, the last with the server's text)
//   274 {tran, bool ended, bool connected}
//                                    a state change; ended: failure 6 after it
// A failure finishes the manager when it is delivered, so the state changes
// posted before it still reach the client first.
#pragma once

#include "foundation/event_names.h"
#include "foundation/strings.h"
#include "veyra/device/device_transaction.h"

namespace Veyra::Device {

class ConnectionManager;

class ConnectionManagerClient : public Tev::InstanceValidator {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_refused = 1,          // the server's refusal 2
        failure_session = 2,          // server communication lost
        failure_logon = 3,
        failure_not_defined = 5,
        failure_path_ended = 6,       // a state notice with its ended flag
        failure_refused_3 = 7,        // the server's refusal 3
        failure_refused_text = 8,     // the server's refusal 4, with its text
    };

    virtual void on_started(ConnectionManager* manager) { (void)manager; }
    virtual void on_state_change(ConnectionManager* manager, bool connected) { (void)manager, (void)connected; }
    // text: the server's explanation for failure 8, empty otherwise.
    virtual void on_failure(ConnectionManager* manager, uint4 failure, const StrUni& text) = 0;
};

namespace ConnectionManagerHelpers {

// The registered names keep the spelling peers know them by.
constexpr std::string_view class_name = "Veyra::Device::ConnectionMangagerHelpers";
constexpr uint4 event_on_started_id = Tev::register_event_type(class_name, "event_on_started");
constexpr uint4 event_on_state_change_id = Tev::register_event_type(class_name, "event_on_state_change");
constexpr uint4 event_on_failure_id = Tev::register_event_type(class_name, "event_on_failure");

} // namespace ConnectionManagerHelpers

class ConnectionManager : public DeviceTransaction<ConnectionManagerClient> {
public:
    ~ConnectionManager() override;

    // Only in standby.
    void set_resource_value(uint4 value);
    void set_first_flag(bool flag);
    void set_second_flag(bool flag);
    uint4 get_resource_value() const { return resource_value; }
    bool get_first_flag() const { return first_flag; }
    bool get_second_flag() const { return second_flag; }

    void start(ConnectionManagerClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_failure(uint4 failure, const StrUni& text = StrUni());

    uint4 resource_value = 0;
    bool first_flag = true;
    bool second_flag = true;
};

} // namespace Veyra::Device
