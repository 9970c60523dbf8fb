// A fixture for the transactions that share a logged-on client's log-on:
// the server started, a router, and `owner` ready on it; helpers that read
// message bodies from the server's log; hex of the body forms for expected
// bytes.
#pragma once

#include "veyra/tests/support/recording_client.h"
#include "veyra/tests/support/server_fronts.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Veyra::Testing {

// Hex of a uint4 as messages carry it (big-endian, lower-case digits).
std::string u4_hex(uint4 value);
// Hex of a str field: uint4 length, then the bytes.
std::string str_hex(const std::string& text);

// Checks each event identifier against Python's zlib.crc32 of its
// registered name, in one run of the interpreter.
void expect_zlib_crc32(const std::vector<std::pair<uint4, std::string>>& names);

// The text a transaction class gives for one of its outcomes.
template <typename Transaction>
std::string outcome_text(uint4 outcome)
{
    std::ostringstream out;
    Transaction::format_outcome(out, outcome);
    return out.str();
}

class TransactionTest : public ServerTest {
protected:
    // Starts the server and logs `owner` on, over a new router.
    void start_owner(const ServerSetup& setup = ServerSetup());
    // Starts the server at that interface version with `owner` logged on,
    // then scripts the fixture's server_objects().
    void start_at(const char* version);
    virtual std::vector<std::string> server_objects() const { return {}; }

    // The bodies (hex) of the logged messages of that type in that direction
    // ("in", "out"), after the first `skip` log lines.
    std::vector<std::string> bodies(const std::string& direction, uint4 type, std::size_t skip);
    // bodies() once every line the server logged so far has come in.
    std::vector<std::string> settled_bodies(const std::string& direction, uint4 type, std::size_t skip);
    // bodies(), waiting until there are at least n.
    std::vector<std::string> await_bodies(const std::string& direction, uint4 type, std::size_t skip,
                                          std::size_t n = 1);

    Tev::SharedPtr<Tev::Messaging::Router> router;
    RecordingClient owner;
};

} // namespace Veyra::Testing
