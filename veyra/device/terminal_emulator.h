// Veyra::Device::TerminalEmulator: a transparent byte link through the
// server to one logger's terminal, on a device session. What the client
// sends goes to the logger; what the logger answers comes back in blocks,
// in the order they arrived, neither buffered nor split.
//   268 {tran[, uint4 baud rate unless 0]}     opens the link
//   269 {tran, outcome}                        1 open, 2 refused (failure 5),
//                                              else failure 6
//   270 {tran of 268, uint4 length, bytes}     client to logger
//   271 {tran, bool flag, uint4 length, bytes} logger to client
//   284 {tran, code}                           link notice: 1 still good,
//                                              else lost (failure 7)
// The link stays open until the client finishes the emulator.
#pragma once

#include "foundation/event_names.h"
#include "foundation/strings.h"
#include "veyra/device/device_transaction.h"

namespace Veyra::Device {

class TerminalEmulator;

class TerminalEmulatorClient : public Tev::InstanceValidator {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_session = 1,
        failure_logon = 2,
        failure_not_defined = 4,
        failure_refused = 5,      // the server's 269 outcome 2
        failure_disabled = 6,     // any other refusal
        failure_link_lost = 7,    // 284 with a code other than 1
    };

    virtual void on_started(TerminalEmulator* emulator) { (void)emulator; }
    // flag: true for data; a user that drives a protocol over the link takes
    // false as the end of the link.
    virtual void on_received(TerminalEmulator* emulator, bool flag, const StrBin& bytes)
    {
        (void)emulator, (void)flag, (void)bytes;
    }
    virtual void on_failure(TerminalEmulator* emulator, uint4 failure) = 0;
};

namespace TerminalEmulatorHelpers {

constexpr std::string_view class_name = "Veyra::Device::TerminalEmulator";
constexpr uint4 event_start_id = Tev::register_event_type(class_name, "event_start");
constexpr uint4 event_received_id = Tev::register_event_type(class_name, "event_received");
constexpr uint4 event_failure_id = Tev::register_event_type(class_name, "event_failure");

} // namespace TerminalEmulatorHelpers

class TerminalEmulator : public DeviceTransaction<TerminalEmulatorClient> {
public:
    // Transaction state 2 (tran_sent) is the link open.
    ~TerminalEmulator() override;

    // Only in standby; 0 sends no rate with the command.
    void set_baud_rate(uint4 rate);
    uint4 get_baud_rate() const { return baud_rate; }

    // Only in standby. The client is not checked here: one that is gone by
    // the time a result arrives is skipped, and the emulator finished.
    void start(TerminalEmulatorClient* client, ClientBase* other_client);
    // Only while the link is open (exc_invalid_state otherwise).
    void send_bytes(const StrBin& bytes);
    void send_bytes(const void* bytes, uint4 count);
    void finish() override;

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_failure(uint4 failure);

    uint4 baud_rate = 0;
    uint4 link_transaction = 0;
};

} // namespace Veyra::Device
