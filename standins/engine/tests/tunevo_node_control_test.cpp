// The engine's Tunevo node answering control requests from its model file:
// the outcome of each action, what each does to the pending and stored
// values, and the security code's guard.
#include "foundation/hex_text.h"
#include "standins/engine/server_tunevo_node.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two settings: a read-only serial number and a station name, each with a
// value and a default.
const char* const node_model = R"({"device-type": 63, "major": 5, "minor": 0, "security-code": 7, "settings": [
  {"id": 1, "value": "000004b1", "default": "00000000", "read-only": true},
  {"id": 2, "value": "aa", "default": "dd"}]})";

std::string request(uint2 code, int action = -1)
{
    std::string body{char(code >> 8), char(code & 0xFF)};
    if (action >= 0)
        body += char(action);
    return body;
}

std::string stored(const Standin::TunevoNodeDevice& node, uint2 id)
{
    std::string bytes;
    return node.value(id, bytes) ? Tev::hex_text(bytes.data(), bytes.size()) : "none";
}

} // namespace

TEST(TunevoNodeControl, EachActionAnswersItsOutcomeAndLeavesTheValuesAsTheLoggerWould)
{
    struct Row {
        const char* what;
        uint2 code;
        int action;           // -1: a body cut short before the action
        std::string outcome;  // the reply as hex
        std::string station;  // setting 2 afterwards, a pending "ee" set first
        std::string serial;   // setting 1 afterwards
    } rows[] = {
        {"commit stores the pending value", 7, 1, "01", "ee", "000004b1"},
        {"cancel drops it", 7, 2, "01", "aa", "000004b1"},
        {"revert takes the defaults but not what the logger reports", 7, 3, "05", "dd", "000004b1"},
        {"keep open", 7, 4, "05", "aa", "000004b1"},
        {"the alternate cancel drops it", 7, 5, "01", "aa", "000004b1"},
        {"Wi-Fi scan", 7, 6, "0a", "aa", "000004b1"},
        {"an unknown action", 7, 9, "00", "aa", "000004b1"},
        {"a wrong code to commit", 8, 1, "02", "aa", "000004b1"},
        {"a wrong code to revert", 8, 3, "02", "aa", "000004b1"},
        {"a wrong code to cancel still cancels", 8, 2, "01", "aa", "000004b1"},
        {"a request cut short", 7, -1, "00", "aa", "000004b1"},
    };
    Tev::Testing::TempDir dir;
    const std::string path = dir.write("node.json", node_model).string();
    constexpr auto answered = Standin::TunevoNodeDevice::Answer::answered;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Standin::TunevoNodeDevice node = Standin::TunevoNodeDevice::load(path);
        std::string reply;
        // Set settings: code, then setting 2 with one byte.
        ASSERT_EQ(node.answer(16, request(7) + std::string{0, 2, 0, 1, char(0xEE)}, reply), answered);
        ASSERT_EQ(Tev::hex_text(reply.data(), reply.size()), "01000201");
        ASSERT_EQ(node.answer(19, request(row.code, row.action), reply), answered);
        EXPECT_EQ(Tev::hex_text(reply.data(), reply.size()), row.outcome);
        EXPECT_EQ(stored(node, 2), row.station);
        EXPECT_EQ(stored(node, 1), row.serial);
    }
}
