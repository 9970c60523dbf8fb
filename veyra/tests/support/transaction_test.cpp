#include "veyra/tests/support/transaction_test.h"

#include "foundation/hex_text.h"
#include "testsupport/process.h"

#include <cstdio>
#include <sstream>

namespace Veyra::Testing {

std::string u4_hex(uint4 value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

std::string str_hex(const std::string& text)
{
    return u4_hex(uint4(text.size())) + Tev::hex_text(text.data(), text.size());
}

void expect_zlib_crc32(const std::vector<std::pair<uint4, std::string>>& names)
{
    std::vector<std::string> texts;
    for (const auto& [id, name] : names)
        texts.push_back(name);
    auto result = Tev::Testing::run_python(
        "import sys, zlib\nfor name in sys.argv[1:]: print(zlib.crc32(name.encode()))\n", texts);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::istringstream lines(result.out);
    for (const auto& [id, name] : names) {
        uint8 expected = 0;
        lines >> expected;
        EXPECT_EQ(id, expected) << name;
    }
}

void TransactionTest::start_owner(const ServerSetup& setup)
{
    if (owner.get_state() != ClientBase::state_standby)
        owner.finish();
    owner.events.clear();
    start_server(setup);
    router = new_router();
    owner.set_logon_name(u"Admin");
    owner.set_logon_password(u"Secret");
    owner.set_application_name(u"tests");
    // Servers older than the challenge log-on take the password in clear.
    owner.set_allow_plain_logon(true);
    owner.start(router);
    ASSERT_TRUE(await_events(owner.events, 1));
    ASSERT_EQ(owner.events, std::vector<std::string>{"ready"});
}

void TransactionTest::start_at(const char* version)
{
    ServerSetup setup;
    setup.interface_version = version;
    start_owner(setup);
    script(server_objects());
}

std::vector<std::string> TransactionTest::bodies(const std::string& direction, uint4 type, std::size_t skip)
{
    std::vector<std::string> found;
    for (const std::string& line : log_lines(direction + " ", skip)) {
        std::istringstream words(line);
        std::string dir, session, message_type, body;
        words >> dir >> session >> message_type >> body;
        if (message_type == std::to_string(type))
            found.push_back(body);
    }
    return found;
}

std::vector<std::string> TransactionTest::settled_bodies(const std::string& direction, uint4 type, std::size_t skip)
{
    log_mark();
    return bodies(direction, type, skip);
}

std::vector<std::string> TransactionTest::await_bodies(const std::string& direction, uint4 type,
                                                       std::size_t skip, std::size_t n)
{
    poll_until([&] { return bodies(direction, type, skip).size() >= n; }, 30000);
    return bodies(direction, type, skip);
}

} // namespace Veyra::Testing
