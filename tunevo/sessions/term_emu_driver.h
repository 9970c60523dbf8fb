// TermEmuDriver: the link of a device-configuration session (framed Tunevo
// or AT commands) to a device whose port an in-process server engine owns:
// the session's bytes go through the server's terminal emulator on one
// device of its network map, unchanged both ways, so the session's framing,
// retries and time-outs work as on a direct link.
//
// States: closed (no emulator), opening (an emulator started, no start
// notice yet), open (started). start makes and starts an emulator only
// when none is held; suspend lets it go. Bytes sent while not open are
// dropped. A block whose flag is clear, and every emulator failure, are a
// failed link and never data: by default the session hears one driver
// failure and the driver's state stays (the session decides what follows);
// a program may end the link there instead (on_link_failed). Callbacks
// come on the GUI thread, only while the driver lives.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/protocol/session.h"
#include "veyra/device/terminal_emulator.h"

namespace Tev::Tunevo {

class TermEmuDriver : public Veyra::Device::TerminalEmulatorClient, public SessionDriverBase {
public:
    // The client whose router the emulator shares (not owned), and the map
    // device whose terminal carries the bytes.
    explicit TermEmuDriver(Veyra::ClientBase* router_client, const StrUni& device_name = StrUni(u"root"));
    ~TermEmuDriver() override;

    // Throws what the emulator's start throws (a router client that has
    // gone); nothing is kept then.
    void start(Session* session) override;
    bool is_connected(Session* session) override;
    void suspend(Session* session) override;
    void send(Session* session, const void* bytes, uint4 length) override;

    void on_started(Veyra::Device::TerminalEmulator* emulator) override;
    void on_received(Veyra::Device::TerminalEmulator* emulator, bool flag, const StrBin& bytes) override;
    void on_failure(Veyra::Device::TerminalEmulator* emulator, uint4 failure) override;

    const StrUni& get_device_name() const { return device_name; }
    // Whether an emulator exists (opening or open).
    bool has_emulator() const { return emulator.get_rep() != nullptr; }

protected:
    // The client whose router a new emulator shares, asked at each start.
    virtual Veyra::ClientBase* get_router_client() { return router_client; }
    // The link failed: the session hears a driver failure.
    virtual void on_link_failed();

    SharedPtr<Veyra::Device::TerminalEmulator> emulator;
    bool started = false;

private:
    Veyra::ClientBase* router_client;
    StrUni device_name;
};

} // namespace Tev::Tunevo
