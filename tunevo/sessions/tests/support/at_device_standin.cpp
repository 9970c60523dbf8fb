#include "tunevo/sessions/tests/support/at_device_standin.h"

#include "foundation/number_format.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"
#include "tunevo/protocol/serial_session_driver.h"

#include <chrono>
#include <sstream>

namespace Tev::Testing {

void AtRecordingClient::on_complete(SharedPtr<Tunevo::Message>&, SharedPtr<Tunevo::Message>& response)
{
    // The response's bytes are copied out, so a result stays valid after the message is gone. Each
    // result gets an entry in times as well, 0 without a clock, which keeps both lists in step by
    // index.
    results.push_back({std::string(reinterpret_cast<const char*>(response->get_storage()), response->length()), 0});
    times.push_back(clock ? clock->now() : 0);
}

void AtRecordingClient::on_failure(SharedPtr<Tunevo::Message>&, int4 failure)
{
    results.push_back({std::string(), failure});
    times.push_back(clock ? clock->now() : 0);
}

AtDeviceFixture::~AtDeviceFixture()
{
    // The stand-in goes first, so no session hears its pty go.
    peer.reset();
}

SharedPtr<Tunevo::DeviceDesc> AtDeviceFixture::write_description(const std::string& settings, const std::string& map)
{
    dir.write("map.xml", map);
    // The settings text is pasted in as it is, so it must already be well-formed XML. Both files
    // have to be on disk before the description object is made from them.
    dir.write("device.dd", "<device-description model-no='AT31' device-type='31' config-protocol='at-commands' "
                           "at-command-map='map.xml'><setting-catalog major-version='1'>" + settings +
                           "</setting-catalog></device-description>");
    return SharedPtr<Tunevo::DeviceDesc>(
        new Tunevo::DeviceDesc(StrAsc((dir / "device.dd").string().c_str()), StrAsc(dir.str().c_str())));
}

void AtDeviceFixture::start_device(const std::string& model, const std::vector<std::string>& options)
{
    // The -u switch turns off Python's output buffering; without it, the lines awaited below could
    // sit in the child's buffer until the wait runs out.
    std::vector<std::string> argv{python_program(), "-u", std::string(TEV_AT_DEVICE_DIR) + "/at_device.py", "--model",
                                  dir.write("model.json", model).string()};
    argv.insert(argv.end(), options.begin(), options.end());
    start_program(argv);
    std::string line = await_peer("pty ", 0, 20000);
    ASSERT_NE(line, "") << "the AT device stand-in did not start";
    // Drops the four characters of "pty ", so "pty /dev/pts/3" leaves "/dev/pts/3". The assertions
    // here leave only this function, so a test that must not go on has to check for the failure
    // itself.
    pty_path = line.substr(4);
    ASSERT_TRUE(pty_holds.hold(pty_path)) << pty_path;
    ASSERT_NE(await_peer("ready", 0, 20000), "");
}

SharedPtr<Tunevo::AtCommandSession> AtDeviceFixture::make_session(const SharedPtr<Tunevo::DeviceDesc>& description,
                                                                  bool real_time)
{
    // The real timer service is made on first use and then shared by later real-time sessions. The
    // other sessions share the virtual one, so advancing it moves time for all of them.
    if (real_time && real_timer.is_null())
        real_timer.bind(new OneShot());
    SharedPtr<Tunevo::SessionDriverBase> driver(new Tunevo::SerialSessionDriver(pty_path.c_str(), 115200));
    return SharedPtr<Tunevo::AtCommandSession>(
        new Tunevo::AtCommandSession(driver, real_time ? real_timer : virtual_timers.service, description));
}

std::vector<AtLogEntry> AtDeviceFixture::log(const std::string& kind)
{
    std::vector<AtLogEntry> entries;
    for (const auto& line : peer->lines()) {
        if (line.rfind(kind + " ", 0) != 0)
            continue;
        std::istringstream words(line.substr(kind.size() + 1));
        AtLogEntry entry;
        entry.kind = kind;
        std::string seconds, hex;
        // A line "cmd 1.25 4154" gives 1.25 seconds and the bytes "AT".
        words >> seconds >> hex;
        entry.seconds = Tev::str_to_double(seconds.c_str());
        entry.bytes = bytes_from_hex(hex);
        entries.push_back(entry);
    }
    return entries;
}

std::vector<std::string> AtDeviceFixture::commands_run()
{
    std::vector<std::string> texts;
    for (auto& entry : log("cmd"))
        texts.push_back(entry.bytes);
    return texts;
}

bool AtDeviceFixture::await_log(const std::string& kind, std::size_t count, uint4 timeout_ms)
{
    return pump_until([&] { return log(kind).size() >= count; }, timeout_ms);
}

std::string AtDeviceFixture::device_value(const std::string& name, const char* which)
{
    // The line count is taken before the command is sent, so the search cannot pick up an older
    // answer about the same parameter.
    std::size_t skip = peer->line_count();
    if (!command(std::string(which) + " " + name))
        return "?";
    std::string line = peer->find("value " + name + " ", skip);
    return bytes_from_hex(line.substr(std::string("value " + name + " ").size()));
}

AtRecordingClient::Result AtDeviceFixture::exchange(Tunevo::AtCommandSession& session,
                                                    const SharedPtr<Tunevo::Message>& request, uint4 step)
{
    AtRecordingClient client;
    session.add_transaction(&client, request, 3, 3000);
    // The client is new, so a count of 1 can only mean this request. Running out of time gives -1
    // with a text of its own, unlike a recorded failure, whose text is empty.
    if (!await_results(client, 1, step, &session))
        return {"(no result)", -1};
    return client.results.front();
}

bool AtDeviceFixture::await_results(AtRecordingClient& client, std::size_t count, uint4 step,
                                    const Tunevo::AtCommandSession* session, uint4 timeout_ms)
{
    auto done = [&] { return client.results.size() >= count; };
    if (step == 0)
        return pump_until(done, timeout_ms);
    // The deadline runs on the real clock even though step moves the virtual one, so a silent
    // device cannot keep the loop going for ever.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // Each step gives the device stand-in up to 20 ms of real time to answer
    // before the virtual clock moves on: a clock that ran ahead of it would
    // meet the session's time-outs before its replies.
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        if (pump_until(done, 20))
            break;
        bool timer_driven = true;
        if (session != nullptr) {
            const auto& command = session->get_current_command();
            // With no current command the clock stands still. The comparison relies on the order
            // of the state values: whatever is declared from state_escape_1 on counts as waiting
            // for a timer, so a new state must be placed with that in mind.
            timer_driven = !command.is_null() &&
                           (command->get_optional_reply() || command->get_state() >= Tunevo::AtCommandSession::Command::state_escape_1);
        }
        if (timer_driven)
            virtual_timers.advance(step);
    }
    // Asked afresh, because the last clock step may have brought the result just as the deadline
    // passed.
    return done();
}

SharedPtr<Tunevo::Message> get_settings_request(int4 first, int4 last)
{
    SharedPtr<Tunevo::Message> message(new Tunevo::Message(Tunevo::Message::type_get_settings, 0x81));
    message->add_uint2(0);
    // A negative bound is left out of the message. The fields have no labels, so last without
    // first would stand where first belongs; pass last only together with first.
    if (first >= 0)
        message->add_uint2(uint2(first));
    if (last >= 0)
        message->add_uint2(uint2(last));
    return message;
}

SharedPtr<Tunevo::Message> set_settings_request(const std::vector<std::pair<uint2, std::string>>& records)
{
    SharedPtr<Tunevo::Message> message(new Tunevo::Message(Tunevo::Message::type_set_settings, 0x82));
    message->add_uint2(0);
    for (auto& [identifier, bytes] : records) {
        message->add_uint2(identifier);
        // The length field has two bytes, so a value can be at most 65535 bytes long. An empty
        // value still sends its identifier and a length of 0.
        message->add_uint2(uint2(bytes.size()));
        message->add_bytes(bytes.data(), uint4(bytes.size()));
    }
    return message;
}

SharedPtr<Tunevo::Message> control_request(uint1 action)
{
    SharedPtr<Tunevo::Message> message(new Tunevo::Message(Tunevo::Message::type_control, 0x83));
    message->add_uint2(0);
    message->add_byte(action);
    return message;
}

std::vector<std::pair<uint2, std::string>> get_settings_records(const std::string& response)
{
    std::vector<std::pair<uint2, std::string>> records;
    // Header (3), outcome, device type (2), versions (2), more flag.
    std::size_t at = 3 + 1 + 2 + 2 + 1;
    // Records start at offset 9. There, 00 02 00 01 31 gives identifier 2 with the value "1", and
    // the next record starts at 14. Fewer than four bytes left over are ignored, a value cut short
    // yields the bytes present, and the empty response of a failure yields no records.
    while (at + 4 <= response.size()) {
        uint2 identifier = uint2((uint1(response[at]) << 8) | uint1(response[at + 1]));
        std::size_t length = (uint1(response[at + 2]) << 8) | uint1(response[at + 3]);
        records.emplace_back(identifier, response.substr(at + 4, length));
        at += 4 + length;
    }
    return records;
}

} // namespace Tev::Testing
