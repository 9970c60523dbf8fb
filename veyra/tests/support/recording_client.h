// What a test client heard, as lines: "ready", "failure N", "session
// failure", "snapshot"; and a client of the client base that records them.
#pragma once

#include "veyra/client_base.h"

#include <string>
#include <vector>

namespace Veyra::Testing {

struct Heard {
    std::vector<std::string> events;
    void add(const std::string& event) { events.push_back(event); }
    void failure(uint4 code) { add("failure " + std::to_string(code)); }
};

class RecordingClient : public ClientBase, public Heard {
protected:
    void on_clientbase_ready() override { add("ready"); }
    void on_clientbase_failure(uint4 code) override { failure(code); }
    void on_snapshot_restored() override { add("snapshot"); }
};

} // namespace Veyra::Testing
