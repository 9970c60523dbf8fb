#include "tunevo/sessions/tests/support/transmitter_standin.h"

#include "foundation/number_format.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"
#include "tunevo/protocol/control_tran.h"
#include "tunevo/protocol/serial_session_driver.h"

#include <sstream>

namespace Tev::Testing {

std::string transmitter_script() { return std::string(TEV_SOURCE_DIR) + "/standins/transmitter/transmitter.py"; }

std::string standin_library_folder() { return std::string(TEV_SOURCE_DIR) + "/standins/device_library/en/v2"; }

namespace {

std::string tx_message_bytes(SharedPtr<Tunevo::Message>& message)
{
    if (message.is_null())
        return std::string();
    return std::string(reinterpret_cast<const char*>(message->get_storage()), message->length());
}

} // namespace

void TxResults::on_complete(SharedPtr<Tunevo::Message>& request, SharedPtr<Tunevo::Message>& response)
{
    results.push_back({tx_message_bytes(request), tx_message_bytes(response), 0});
}

void TxResults::on_failure(SharedPtr<Tunevo::Message>& request, int4 failure)
{
    results.push_back({tx_message_bytes(request), std::string(), failure});
}

TransmitterFixture::~TransmitterFixture()
{
    // The stand-in goes first: the driver would otherwise hear it hang up
    // while the session goes.
    peer.reset();
}

void TransmitterFixture::start_transmitter(const std::string& firmware, const std::string& satellite)
{
    // A session of an earlier stand-in goes before that stand-in does.
    session.clear();
    start_program({python_program(), "-u", transmitter_script(), "--firmware", firmware, "--satellite", satellite});
    std::string line = await_peer("pty ", 0, 20000);
    ASSERT_NE(line, "") << "the transmitter stand-in did not start";
    pty_path = line.substr(4);
    ASSERT_TRUE(pty_holds.hold(pty_path)) << pty_path;
    ASSERT_NE(await_peer("ready", 0, 20000), "");
}

SharedPtr<Tunevo::Qs7xxSession> TransmitterFixture::make_session()
{
    SharedPtr<Tunevo::SessionDriverBase> driver(new Tunevo::SerialSessionDriver(pty_path.c_str(), 9600));
    session.bind(new Tunevo::Qs7xxSession(driver, timers.service));
    return session;
}

bool TransmitterFixture::command(const std::string& line)
{
    std::size_t skip = peer->line_count();
    peer->send(line);
    std::string answer;
    pump_until([&] {
        answer = peer->find("ok " + line, skip);
        if (answer.empty())
            answer = peer->find("error " + line, skip);
        return !answer.empty();
    }, 20000);
    EXPECT_EQ(answer, "ok " + line);
    return answer == "ok " + line;
}

std::vector<TxReceived> TransmitterFixture::received(bool up_to_now)
{
    if (up_to_now)
        command("sync");
    std::vector<TxReceived> found;
    for (const auto& line : peer->lines()) {
        bool wake = line.rfind("wake ", 0) == 0;
        if (!wake && line.rfind("line ", 0) != 0)
            continue;
        std::istringstream words(line.substr(5));
        std::string seconds, hex;
        words >> seconds >> hex;
        found.push_back({Tev::str_to_double(seconds.c_str()), wake, bytes_from_hex(hex)});
    }
    return found;
}

std::vector<std::string> TransmitterFixture::lines(bool up_to_now) { return lines_after(0, up_to_now); }

std::vector<std::string> TransmitterFixture::lines_after(std::size_t skip, bool up_to_now)
{
    std::vector<std::string> texts;
    for (const auto& entry : received(up_to_now))
        if (!entry.wake)
            texts.push_back(entry.text);
    if (skip >= texts.size())
        return {};
    return std::vector<std::string>(texts.begin() + std::ptrdiff_t(skip), texts.end());
}

std::size_t TransmitterFixture::wake_count(bool up_to_now)
{
    std::size_t count = 0;
    for (const auto& entry : received(up_to_now))
        count += entry.wake ? 1 : 0;
    return count;
}

std::size_t TransmitterFixture::wake_count_reaching(std::size_t count, uint4 timeout_ms)
{
    pump_until([&] { return wake_count() >= count; }, timeout_ms);
    return wake_count();
}

std::string TransmitterFixture::show(const std::string& key)
{
    std::size_t skip = peer->line_count();
    if (!command("show " + key))
        return std::string();
    std::string prefix = "value " + key + " ";
    std::string line = peer->find(prefix, skip);
    return line.empty() ? std::string() : line.substr(prefix.size());
}

bool TransmitterFixture::run_until(const std::function<bool()>& done, uint4 timeout_ms)
{
    return pump_until([&] {
        if (done())
            return true;
        const Tunevo::Qs7xxHelpers::Command* current = session.is_null() ? nullptr : session->get_current();
        if (current != nullptr && current->get_state() == Tunevo::Qs7xxHelpers::Command::state_pausing)
            timers.clock->advance(Tunevo::Qs7xxHelpers::Command::pause_interval);
        return false;
    }, timeout_ms);
}

bool TransmitterFixture::advance_until(const std::function<bool()>& done, uint4 step, uint4 steps)
{
    for (uint4 i = 0; i < steps && !done(); ++i)
        timers.advance(step);
    // What the last step set off may still be on its way from the stand-in.
    return run_until(done, 5000);
}

TxResults::Result TransmitterFixture::exchange(const SharedPtr<Tunevo::Message>& request)
{
    std::size_t before = client.results.size();
    session->add_transaction(&client, request, 3, 3000);
    if (!run_until([&] { return client.results.size() > before; }))
        return {std::string(), std::string(), -1};
    return client.results.back();
}

SharedPtr<Tunevo::Message> tx_get_settings(int first, int last)
{
    SharedPtr<Tunevo::Message> request(new Tunevo::Message(Tunevo::Message::type_get_settings, 0));
    request->add_uint2(0);
    if (first >= 0)
        request->add_uint2(uint2(first));
    if (last >= 0)
        request->add_uint2(uint2(last));
    return request;
}

SharedPtr<Tunevo::Message> tx_control(uint1 action) { return Tunevo::make_control_message(0, action); }

SharedPtr<Tunevo::Message> tx_set_settings(const std::vector<std::pair<uint2, std::string>>& records)
{
    SharedPtr<Tunevo::Message> request(new Tunevo::Message(Tunevo::Message::type_set_settings, 0));
    request->add_uint2(0);
    for (const auto& [id, value] : records) {
        request->add_uint2(id);
        request->add_uint2(uint2(value.size()));
        request->add_bytes(value.data(), uint4(value.size()));
    }
    return request;
}

std::vector<std::pair<uint2, std::string>> tx_records(const std::string& response)
{
    // Header (3), outcome, device type, major, minor, continuation flag.
    std::vector<std::pair<uint2, std::string>> records;
    std::size_t at = 3 + 1 + 2 + 1 + 1 + 1;
    while (at + 4 <= response.size()) {
        uint2 id = uint2(uint1(response[at]) << 8 | uint1(response[at + 1]));
        std::size_t length = std::size_t(uint1(response[at + 2]) << 8 | uint1(response[at + 3])) & 0x3FFF;
        records.emplace_back(id, response.substr(at + 4, length));
        at += 4 + length;
    }
    return records;
}

std::string tx_uint2(uint2 value) { return std::string{char(value >> 8), char(value & 0xFF)}; }

} // namespace Tev::Testing
