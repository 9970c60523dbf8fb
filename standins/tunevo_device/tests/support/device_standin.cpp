#include "standins/tunevo_device/tests/support/device_standin.h"

#include "foundation/number_format.h"
#include "platform/message_queue.h"
#include "standins/tunevo_device/tests/support/socket_session_driver.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"
#include "tunevo/protocol/serial_session_driver.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sstream>

namespace Tev::Testing {

std::string link_name(DeviceLink link) { return link == DeviceLink::tcp ? "tcp" : "pty"; }

void PrintTo(DeviceLink link, std::ostream* out) { *out << link_name(link); }

std::string device_standin_script() { return std::string(TEV_TUNEVO_DEVICE_DIR) + "/tunevo_device.py"; }

std::string device_model_path(const std::string& name)
{
    // A test may write a model of its own and name it by its whole path.
    if (!name.empty() && name[0] == '/')
        return name;
    return std::string(TEV_TUNEVO_DEVICE_DIR) + "/models/" + name;
}

std::string hex_message(Tunevo::Message& message) { return hex_of(message.get_storage(), message.length()); }

std::string plain_text_of(const Tunevo::Setting& setting)
{
    std::ostringstream out;
    setting.format(out, false);
    std::string text = out.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

void RecordingClient::on_complete(SharedPtr<Tunevo::Message>& request, SharedPtr<Tunevo::Message>& response)
{
    Result result;
    if (request)
        result.request = std::string(reinterpret_cast<const char*>(request->get_storage()), request->length());
    result.response = std::string(reinterpret_cast<const char*>(response->get_storage()), response->length());
    results.push_back(result);
    times.push_back(clock ? clock->now() : 0);
    if (then)
        then();
}

void RecordingClient::on_failure(SharedPtr<Tunevo::Message>& request, int4 failure)
{
    Result result;
    if (request)
        result.request = std::string(reinterpret_cast<const char*>(request->get_storage()), request->length());
    result.failure = failure;
    results.push_back(result);
    times.push_back(clock ? clock->now() : 0);
    if (then)
        then();
}

DeviceFixture::DeviceFixture()
    : clock(new VirtualTimerClock(1000)), timer(new OneShot(SharedPtr<TimerClock>(clock)))
{
}

DeviceFixture::~DeviceFixture()
{
    // The stand-in goes first: a driver still open on its pty or socket
    // would otherwise hear it hang up while the test's objects go. One that
    // reads no commands does not end with our end of its input.
    if (peer && without_commands)
        peer->signal(SIGTERM);
    peer.reset();
}

void DeviceFixture::start_device(DeviceLink new_link, const std::string& model, const std::string& input)
{
    link = new_link;
    std::vector<std::string> argv{python_program(), "-u", device_standin_script(), "--model", device_model_path(model),
                                  "--" + link_name(link)};
    if (!input.empty())
        argv.insert(argv.begin(), {"sh", "-c", "exec \"$@\" < \"$0\"", input});
    without_commands = !input.empty();
    start_program(argv);
    std::string line = await_peer(link_name(link) + " ", 0, 20000);
    ASSERT_NE(line, "") << "the device stand-in did not start";
    std::string where = line.substr(link_name(link).size() + 1);
    if (link == DeviceLink::tcp)
        port = uint2(std::stoul(where));
    else {
        pty_path = where;
        ASSERT_TRUE(pty_holds.hold(pty_path)) << pty_path;
    }
    ASSERT_NE(await_peer("ready", 0, 20000), "");
}

SharedPtr<Tunevo::SessionDriverBase> DeviceFixture::make_driver()
{
    if (link == DeviceLink::pty)
        return SharedPtr<Tunevo::SessionDriverBase>(new Tunevo::SerialSessionDriver(pty_path.c_str(), 115200));
    return SharedPtr<Tunevo::SessionDriverBase>(new SocketSessionDriver("127.0.0.1", port));
}

SharedPtr<Tunevo::Session> DeviceFixture::make_session(int4 session_start_retries, int4 session_start_timeout)
{
    return SharedPtr<Tunevo::Session>(
        new Tunevo::Session(make_driver(), timer, session_start_retries, session_start_timeout));
}

std::string DeviceFixture::device_value(uint2 id)
{
    std::size_t skip = peer->line_count();
    peer->send("show " + std::to_string(id));
    std::string prefix = "value " + std::to_string(id) + " ";
    std::string line = await_peer(prefix, skip, 20000);
    return line.substr(std::min(line.size(), prefix.size()));
}

std::string DeviceFixture::take_requests()
{
    std::size_t skip = peer->line_count();
    peer->send("requests");
    std::string line = await_peer("requests", skip, 20000);
    return line.size() > 9 ? line.substr(9) : std::string();
}

std::vector<DeviceLogEntry> DeviceFixture::log(const std::string& kind)
{
    std::vector<DeviceLogEntry> entries;
    for (const auto& line : peer->lines()) {
        if (line.rfind(kind + " ", 0) != 0)
            continue;
        std::istringstream words(line.substr(kind.size() + 1));
        DeviceLogEntry entry;
        entry.kind = kind;
        std::string seconds, hex;
        words >> seconds;
        if (kind == "drop")
            words >> entry.reason;
        words >> hex;
        entry.seconds = Tev::str_to_double(seconds.c_str());
        entry.bytes = bytes_from_hex(hex);
        entries.push_back(entry);
    }
    return entries;
}

std::size_t DeviceFixture::log_count(const std::string& kind)
{
    std::string prefix = kind + " ";
    std::size_t count = 0;
    for (const auto& line : peer->lines())
        if (line.compare(0, prefix.size(), prefix) == 0)
            ++count;
    return count;
}

bool DeviceFixture::await_log(const std::string& kind, std::size_t count, uint4 timeout_ms)
{
    return pump_until([&] { return log_count(kind) >= count; }, timeout_ms);
}

void DeviceFixture::settle()
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        bool asleep = clock->sleepers() > 0;
        if (EventLoop::pump_queued() == 0 && asleep)
            return;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the timer thread did not settle";
        Platform::wait_message(2);
    }
}

void DeviceFixture::advance(uint4 ms)
{
    // A timer armed just now must have had its expiry pass first: a pass
    // that runs after the move finds it due within the polling window, and
    // the timer thread then polls until the clock moves again.
    settle();
    clock->advance(ms);
    settle();
}

} // namespace Tev::Testing
