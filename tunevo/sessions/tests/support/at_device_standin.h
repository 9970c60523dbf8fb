// The fixture of the tests that run the AT-command session against the
// device stand-in (standins/at_device/at_device.py) on a pty: it writes a
// small device description and command map, starts the stand-in with a
// model, scripts it, and reads its time-stamped log. Timers run on a virtual
// clock (counted retries and time-outs) or on the real one (the escape
// sequence's guard times, which the stand-in measures).
#pragma once

#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/tests/support/gui_loop.h"
#include "foundation/tests/support/virtual_timers.h"
#include "testsupport/pty.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/device_desc.h"
#include "tunevo/protocol/message.h"
#include "tunevo/protocol/session.h"
#include "tunevo/sessions/at_command_session.h"

#include <functional>
#include <string>
#include <vector>

namespace Tev::Testing {

// A line of the stand-in's log: "rx", "tx", "cmd", "escape", "saved".
struct AtLogEntry {
    std::string kind;
    double seconds = 0;   // since the stand-in started
    std::string bytes;    // rx, tx: the bytes; cmd: the command line's text
};

// Records what a session tells it.
class AtRecordingClient : public Tunevo::TransactionClient {
public:
    struct Result {
        std::string response;   // the whole message; empty for a failure
        int4 failure = 0;       // 0 for a completion
    };
    void on_complete(SharedPtr<Tunevo::Message>& request, SharedPtr<Tunevo::Message>& response) override;
    void on_failure(SharedPtr<Tunevo::Message>& request, int4 failure) override;

    std::vector<Result> results;
    // The virtual clock at each result, when one is given.
    std::vector<uint4> times;
    VirtualTimerClock* clock = nullptr;
};

class AtDeviceFixture : public GuiLoop {
public:
    ~AtDeviceFixture() override;

    // Writes a description of device type 31 whose catalogue (major
    // version 1) holds `settings` (its "setting" elements) and whose map is
    // `map` (the whole file).
    SharedPtr<Tunevo::DeviceDesc> write_description(const std::string& settings, const std::string& map);
    // Starts the stand-in with a model (its JSON text) and further options.
    void start_device(const std::string& model, const std::vector<std::string>& options = {});
    // A session over the serial driver on the stand-in's pty, on the
    // virtual timers (or on `real_timer`, a service on the system clock).
    SharedPtr<Tunevo::AtCommandSession> make_session(const SharedPtr<Tunevo::DeviceDesc>& description,
                                                     bool real_time = false);

    // Sends a command and waits for the stand-in's answer; true for "ok".
    bool command(const std::string& line) { return peer_command(line); }
    std::vector<AtLogEntry> log(const std::string& kind);
    // The command lines the device ran, in order.
    std::vector<std::string> commands_run();
    // Pumps until the log holds at least count entries of the kind.
    bool await_log(const std::string& kind, std::size_t count, uint4 timeout_ms = 20000);
    // Waits until the stand-in's log lines said before now have been read.
    bool sync_log() { return command("sync"); }
    // How many lines the device has run so far; its log can trail the
    // answers, so it is synced first.
    std::size_t commands_count()
    {
        sync_log();
        return commands_run().size();
    }
    // A parameter's value on the stand-in.
    std::string device_value(const std::string& name, const char* which = "show");

    // Queues a request and pumps until the client has its result.
    AtRecordingClient::Result exchange(Tunevo::AtCommandSession& session, const SharedPtr<Tunevo::Message>& request,
                                       uint4 step = 0);
    // Pumps until the result count reaches count. With a step, moves the
    // virtual clock on by that much whenever the session waits for a timer
    // that no answer of the device can end early (an escape, an empty
    // command, a command whose answer is optional), or always when no
    // session is given (a device that answers nothing).
    bool await_results(AtRecordingClient& client, std::size_t count, uint4 step = 0,
                       const Tunevo::AtCommandSession* session = nullptr, uint4 timeout_ms = 20000);

    PtyHolds pty_holds;
    TempDir dir;
    std::string pty_path;
    VirtualTimers virtual_timers;
    SharedPtr<OneShot> real_timer;
};

// Requests of the kinds the settings manager sends.
SharedPtr<Tunevo::Message> get_settings_request(int4 first = -1, int4 last = -1);
// Records {identifier, value bytes}.
SharedPtr<Tunevo::Message> set_settings_request(const std::vector<std::pair<uint2, std::string>>& records);
SharedPtr<Tunevo::Message> control_request(uint1 action);

// The records of a get-settings answer: identifier and value bytes.
std::vector<std::pair<uint2, std::string>> get_settings_records(const std::string& response);

} // namespace Tev::Testing
