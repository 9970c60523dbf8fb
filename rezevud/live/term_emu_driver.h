// TermEmuDriver: the link of a device-configuration session (framed Tunevo
// or AT commands) to a device on the serial port that the in-process server
// engine owns: the session's bytes go through the server's terminal
// emulator on the map device "root" (TempServerBranch), unchanged both
// ways, so the session's framing, retries and time-outs work as on a
// direct link.
//
// States: closed (no emulator), opening (an emulator started, no start
// notice yet), open (started). start makes and starts an emulator only
// when none is held; suspend lets it go. Bytes sent while not open are
// dropped. A block whose flag is clear, and every emulator failure, reach
// the session as one driver failure and never as data; the driver's state
// stays (the session decides what follows). Callbacks come on the GUI
// thread, only while the driver lives.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/protocol/session.h"
#include "veyra/device/terminal_emulator.h"

namespace Tev::Rezevud {

class TermEmuDriver : public Veyra::Device::TerminalEmulatorClient, public Tunevo::SessionDriverBase {
public:
    // The client whose router the emulator shares (the branch's network
    // mapper); not owned.
    explicit TermEmuDriver(Veyra::ClientBase* router_client, const StrUni& device_name = StrUni(u"root"));
    ~TermEmuDriver() override;

    // Throws what the emulator's start throws (a router client that has
    // gone); nothing is kept then.
    void start(Tunevo::Session* session) override;
    bool is_connected(Tunevo::Session* session) override;
    void suspend(Tunevo::Session* session) override;
    void send(Tunevo::Session* session, const void* bytes, uint4 length) override;

    void on_started(Veyra::Device::TerminalEmulator* emulator) override;
    void on_received(Veyra::Device::TerminalEmulator* emulator, bool flag, const StrBin& bytes) override;
    void on_failure(Veyra::Device::TerminalEmulator* emulator, uint4 failure) override;

    bool has_emulator() const { return emulator.get_rep() != nullptr; }

private:
    SharedPtr<Veyra::Device::TerminalEmulator> emulator;
    Veyra::ClientBase* router_client;
    StrUni device_name;
    bool started = false;
};

} // namespace Tev::Rezevud
