// The fixture of the tests that run the satellite-transmitter session
// against its stand-in (standins/transmitter/transmitter.py) on a pty: it
// starts the stand-in with a firmware version and satellite kind, scripts
// it, reads back the wake-ups and command lines it received, and keeps the
// session's timers on a virtual clock, so wake-ups, time-outs and pauses
// pass only when a test moves the clock.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/tests/support/gui_loop.h"
#include "foundation/tests/support/virtual_timers.h"
#include "testsupport/pty.h"
#include "tunevo/protocol/message.h"
#include "tunevo/protocol/session.h"
#include "tunevo/sessions/qs7xx_session.h"

#include <functional>
#include <string>
#include <vector>

namespace Tev::Testing {

std::string transmitter_script();
// The device library of standins/device_library, as a program opens it.
std::string standin_library_folder();

// What a session tells its client, one entry a result.
class TxResults : public Tunevo::TransactionClient {
public:
    struct Result {
        std::string request;    // the request as it came back
        std::string response;   // header and body; empty for a failure
        int4 failure = 0;
    };

    void on_complete(SharedPtr<Tunevo::Message>& request, SharedPtr<Tunevo::Message>& response) override;
    void on_failure(SharedPtr<Tunevo::Message>& request, int4 failure) override;

    std::vector<Result> results;
};

// One thing the stand-in received: a wake-up ("" as text) or a line.
struct TxReceived {
    double seconds = 0;
    bool wake = false;
    std::string text;
};

class TransmitterFixture : public GuiLoop {
public:
    ~TransmitterFixture() override;

    void start_transmitter(const std::string& firmware = "7.03", const std::string& satellite = "GOES");
    // A session over the serial driver on the stand-in's pty.
    SharedPtr<Tunevo::Qs7xxSession> make_session();

    // Sends a command; true when the stand-in answers "ok".
    bool command(const std::string& line);
    // Everything received so far: with up_to_now, once the stand-in's log
    // is read up to now (which pumps: not from inside a pump's condition).
    std::vector<TxReceived> received(bool up_to_now = true);
    // Only the command lines, in order.
    std::vector<std::string> lines(bool up_to_now = true);
    // The command lines after the first `skip`.
    std::vector<std::string> lines_after(std::size_t skip, bool up_to_now = true);
    std::size_t wake_count(bool up_to_now = true);
    // The wake-up count once it reaches `count`, or what it is at the
    // time-out: a wake-up nothing answers may still be on its way through
    // the port's thread when the session has given up.
    std::size_t wake_count_reaching(std::size_t count, uint4 timeout_ms = 10000);
    // The stand-in's "value" answer for a key.
    std::string show(const std::string& key);

    // Pumps until done() holds; a pause under way has its time passed on
    // the virtual clock, since nothing else ends it.
    bool run_until(const std::function<bool()>& done, uint4 timeout_ms = 20000);
    // Moves the clock by `step` until done() holds, at most `steps` times,
    // then waits a while for what the last move set off.
    bool advance_until(const std::function<bool()>& done, uint4 step, uint4 steps);
    // Queues a request with the session's client and waits for its result.
    TxResults::Result exchange(const SharedPtr<Tunevo::Message>& request);

    PtyHolds pty_holds;
    VirtualTimers timers;
    std::string pty_path;
    SharedPtr<Tunevo::Qs7xxSession> session;
    TxResults client;
};

// Requests as the settings manager makes them.
SharedPtr<Tunevo::Message> tx_get_settings(int first = -1, int last = -1);
SharedPtr<Tunevo::Message> tx_control(uint1 action);
// A set-settings request of records {id, value bytes}.
SharedPtr<Tunevo::Message> tx_set_settings(const std::vector<std::pair<uint2, std::string>>& records);

// The records of a get-settings response: identifier and value bytes.
std::vector<std::pair<uint2, std::string>> tx_records(const std::string& response);
std::string tx_uint2(uint2 value);

} // namespace Tev::Testing
