// Three small device operations about the communication link to one
// device, each on its device session:
//
// ProtocolIdentifier: which logger protocol answers on the device's link.
//   1003 {tran, uint4 baud rate[, byte 255 from servers "1.3.4.31"]}
//   1004 {tran, uint4 status}        a probing stage, reported as it comes
//   1006 {tran, uint4 outcome, ...}  1: uint4 protocol[, uint2 address];
//                                    2: uint4 protocol[, uint2 address],
//                                    uint4 model (address from "1.3.4.31")
//
// CommResourceManager: holds the device's communication resources while it
// runs. From servers "1.3.1":
//   356 {tran, uint4 resource value}  357 held (not read), 359 {tran, uint4
//                                     reason} released by the server
// Older servers hold them through a ConnectionManager (273/274/278).
//
// LinkCloser: asks the server to close its link to the device.
//   1059 {tran, byte flag (255 set, else 0)}  1060 {tran, uint4 outcome}
#pragma once

#include "foundation/shared_ptr.h"
#include "veyra/device/connection_manager.h"
#include "veyra/device/device_transaction.h"

#include <ostream>

namespace Veyra::Device {

class ProtocolIdentifier;
class CommResourceManager;
class LinkCloser;

class ProtocolIdentifierClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_protocol_identified = 1,
        outcome_model_identified = 2,
        outcome_server_outcome_4 = 3,
        outcome_server_outcome_3 = 4,
        outcome_invalid_logon = 5,
        outcome_session_failed = 6,
        outcome_unsupported = 7,
        outcome_server_security = 8,
        outcome_invalid_device_name = 9,
        outcome_link_failed = 10,
    };
    // Protocol codes: 1 mixed array, 2 BMP1, 3 BMP3, 4 Pelgram. Fields the
    // answer does not carry are 0.
    virtual void on_complete(ProtocolIdentifier* identifier, uint4 outcome, uint4 protocol, uint4 model,
                             uint2 address) = 0;
    // Probing stages: 1 carriage returns for a prompt, 2 BMP1, 3 Pelgram.
    virtual void on_status(ProtocolIdentifier* identifier, uint4 status) { (void)identifier, (void)status; }
};

class CommResourceManagerClient : public Tev::InstanceValidator {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_session = 1,
        failure_logon = 2,
        failure_server_security = 3,
        failure_invalid_device_name = 4,
        failure_server_reason_3 = 5,
        failure_server_reason_4 = 6,
        failure_unsupported = 7,
        failure_unreachable = 8,   // the connection manager's failure 8
        failure_online_time_exceeded = 9,   // has a text; no failure here gives it
    };
    virtual void on_started(CommResourceManager* manager) { (void)manager; }
    virtual void on_failure(CommResourceManager* manager, uint4 failure) = 0;
};

class LinkCloserClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_failed = 0,
        outcome_closed = 1,
        outcome_invalid_logon = 2,
        outcome_session_failed = 3,
        outcome_unsupported = 4,
        outcome_server_security = 5,
        outcome_invalid_device_name = 6,
    };
    virtual void on_complete(LinkCloser* closer, uint4 outcome) = 0;
};

class ProtocolIdentifier : public DeviceTransaction<ProtocolIdentifierClient> {
public:
    ~ProtocolIdentifier() override;

    // Only in standby; 9600 at first.
    void set_baud_rate(uint4 rate);
    uint4 get_baud_rate() const { return baud_rate; }

    void start(ProtocolIdentifierClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_complete(uint4 outcome, uint4 protocol = 0, uint4 model = 0, uint2 address = 0);

    uint4 baud_rate = 9600;
};

class CommResourceManager : public DeviceTransaction<CommResourceManagerClient>, public ConnectionManagerClient {
public:
    ~CommResourceManager() override;

    // Only in standby; 0 at first.
    void set_resource_value(uint4 value);
    uint4 get_resource_value() const { return resource_value; }

    void start(CommResourceManagerClient* client, ClientBase* other_client);
    // Logs on over a router of its own (set the log-on first); clients
    // started beside it then share the log-on and the held resources.
    void start(CommResourceManagerClient* client, Tev::SharedPtr<Router> router);
    // Also lets the connection manager go (it closes its sessions).
    void finish() override;

    // Writes the text of a failure outcome and nothing else (no number, no
    // line end): outcomes 1 to 4 as the device base words the failures
    // behind them, 5 to 9 from the section "Veyra::Device::CommResourceManager"
    // (which begin in lower case, for the caller's sentence), every other
    // outcome as an unrecognised failure. Each text is looked up as it is
    // written, so a translation loaded later is used.
    static void format_outcome(std::ostream& out, int4 outcome);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

    // The connection manager's reports, for servers before "1.3.1".
    void on_started(ConnectionManager* manager) override;
    void on_failure(ConnectionManager* manager, uint4 failure, const StrUni& text) override;

    // Whether the resources are held through a connection manager.
    bool uses_connection_manager() const { return connection_manager.get_rep() != nullptr; }

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_started();
    void post_failure(uint4 failure);

    uint4 resource_value = 0;
    Tev::SharedPtr<ConnectionManager> connection_manager;
};

class LinkCloser : public DeviceTransaction<LinkCloserClient> {
public:
    ~LinkCloser() override;

    // Only in standby; false at first.
    void set_flag(bool value);
    bool get_flag() const { return flag; }

    void start(LinkCloserClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_complete(uint4 outcome);

    bool flag = false;
};

} // namespace Veyra::Device
