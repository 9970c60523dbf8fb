// The fixture of the tests that run Tunevo sessions against the device
// stand-in (tunevo_device.py): it starts the stand-in on a TCP port or a
// pty, scripts it with command lines, reads its log, and keeps the timer
// service on a virtual clock so that time-outs, the keep-alive and the
// session start cost no real time.
#pragma once

#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/tests/support/gui_loop.h"
#include "foundation/timer_clock.h"
#include "testsupport/pty.h"
#include "tunevo/protocol/message.h"
#include "tunevo/protocol/session.h"
#include "tunevo/settings/setting.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Tev::Testing {

enum class DeviceLink { tcp, pty };

std::string link_name(DeviceLink link);
void PrintTo(DeviceLink link, std::ostream* out);

// The stand-in's script and its models folder.
std::string device_standin_script();
std::string device_model_path(const std::string& name);

// The security code of the "basic" model (models/basic.json).
constexpr uint2 basic_security_code = 4321;

// A line of the stand-in's traffic log: "rx", "tx", "in", "out", "drop".
struct DeviceLogEntry {
    std::string kind;
    double seconds = 0;   // since the stand-in started
    std::string bytes;    // the message (rx, tx) or the raw bytes
    std::string reason;   // for "drop"

    uint1 type() const { return bytes.size() > 1 ? uint1(bytes[1]) : 0; }
    uint1 tran_no() const { return bytes.size() > 2 ? uint1(bytes[2]) : 0; }
    std::string body() const { return bytes.size() > 3 ? bytes.substr(3) : std::string(); }
};

// Records what a session tells it.
class RecordingClient : public Tunevo::TransactionClient {
public:
    struct Result {
        std::string request;    // as the client got it back (nullifier in place)
        std::string response;   // empty for a failure
        int4 failure = 0;       // 0 for a completion
    };

    void on_complete(SharedPtr<Tunevo::Message>& request, SharedPtr<Tunevo::Message>& response) override;
    void on_failure(SharedPtr<Tunevo::Message>& request, int4 failure) override;

    std::vector<Result> results;
    std::vector<uint4> times;   // the virtual clock at each result, when one is set
    VirtualTimerClock* clock = nullptr;
    // Called after each result is recorded.
    std::function<void()> then;
};

class DeviceFixture : public GuiLoop {
public:
    DeviceFixture();
    ~DeviceFixture() override;

    // Starts the stand-in on the link with a model of its models/ folder.
    // With an input file (/dev/null, as a launcher starts it) the stand-in
    // reads that instead of this fixture's commands and takes none.
    void start_device(DeviceLink link, const std::string& model = "basic.json", const std::string& input = {});
    // A fresh driver for the running stand-in: the serial driver on the
    // pty at 115200, or the TCP test driver.
    SharedPtr<Tunevo::SessionDriverBase> make_driver();
    // A session over a fresh driver on this fixture's timer.
    SharedPtr<Tunevo::Session> make_session(int4 session_start_retries = -1, int4 session_start_timeout = -1);

    // Sends a command and waits for the stand-in's answer; true for "ok".
    bool command(const std::string& line) { return peer_command(line); }
    // The device's stored value of a setting, as hex (empty when it never
    // says).
    std::string device_value(uint2 id);
    // What set-settings and control requests asked since the last call, in
    // order: "set <id> <hex value>, control <action>" (empty when nothing).
    std::string take_requests();
    // Every log entry of that kind so far.
    std::vector<DeviceLogEntry> log(const std::string& kind);
    // How many log lines of that kind there are so far.
    std::size_t log_count(const std::string& kind);
    // Pumps until the log holds at least count entries of the kind.
    bool await_log(const std::string& kind, std::size_t count, uint4 timeout_ms = 20000);
    // Waits until every log line the stand-in wrote before now has been
    // read: its output comes through a pipe and can trail what the link
    // carried.
    bool sync_log() { return command("sync"); }
    // Requests (rx) seen so far.
    std::vector<DeviceLogEntry> requests() { return log("rx"); }
    bool await_requests(std::size_t count) { return await_log("rx", count); }

    // Pumps until the timer thread sleeps on the virtual clock and nothing
    // is queued: whatever the last clock move set off has happened here.
    void settle();
    // Settles, moves the virtual clock on and settles again.
    void advance(uint4 ms);

    PtyHolds pty_holds;
    DeviceLink link = DeviceLink::tcp;
    uint2 port = 0;
    std::string pty_path;
    VirtualTimerClock* clock;
    SharedPtr<OneShot> timer;

private:
    bool without_commands = false;
};

// A TCP or pty link as the test's parameter.
class DeviceLinkTest : public DeviceFixture, public ::testing::WithParamInterface<DeviceLink> {
protected:
    void SetUp() override { start_device(GetParam()); }
};

std::string hex_message(Tunevo::Message& message);

// A setting's plain text without the line end that closes it.
std::string plain_text_of(const Tunevo::Setting& setting);

} // namespace Tev::Testing
