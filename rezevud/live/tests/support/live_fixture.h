// The fixture of the live setup's headless tests: the stand-in engine
// library loaded in process by the code under test (its script and message
// log reached through the library's own test controls, looked up by name),
// a planner working folder of its own, the device stand-in on a pty when a
// test needs one, and the timer service on the device fixture's virtual
// clock, so that the 30 s wait costs no time.
#pragma once

#include "foundation/shared_ptr.h"
#include "platform/shared_library.h"
#include "rezevud/live/temp_server_branch.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/temp_dir.h"

#include <memory>
#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

std::string engine_library();
std::string lacking_engine_library(const std::string& export_name);
std::string partial_engine_library(const std::string& variant);

// The engine's script and log, by name, on the loaded library.
class EngineControls {
public:
    EngineControls();
    ~EngineControls();
    EngineControls(const EngineControls&) = delete;
    EngineControls& operator=(const EngineControls&) = delete;

    bool set_option(const std::string& name, const std::string& value);
    std::string command(const std::string& line);
    std::vector<std::string> log();
    // The set-up calls of the engine's last start, "name argument".
    std::vector<std::string> setup_calls();
    // The bodies (hex) of the log's lines of that direction and type.
    std::vector<std::string> bodies(const std::string& direction, uint4 type);

private:
    void* symbol(const char* name);
    std::vector<std::string> lines(const char* control);
    Platform::LibraryHandle module = nullptr;
};

// The hex of a wide string as messages carry it.
std::string wide_hex(const std::u16string& text);
// The hex of a narrow string as a setting 15 or 130 carries it (its length
// first).
std::string text_setting_hex(const std::string& text);

// The texts the tests give the branch: each names its report.
TempServerBranch::Texts test_texts();

class LiveFixture : public Tev::Testing::DeviceFixture, public TempServerBranchOwner {
protected:
    LiveFixture();
    ~LiveFixture() override;

    // The parameters of the live setup for a port, on the stand-in engine.
    TempServerBranch::Params branch_params(const std::string& port, bool pelgram);
    // A new branch started with the parameters, the engine's log on.
    void start_branch(const TempServerBranch::Params& params);
    bool await_state(int4 state, uint4 timeout_ms = 30000);
    // The engine's map without its version: "name/type/level ...".
    std::string map_devices();
    // "ok HEX" of a map device's setting, else the engine's error.
    std::string device_setting(const std::string& device, uint4 id);

    // The owner: a failure ends the branch, as the dialogs do.
    void on_branch_failure(const std::string& text) override;
    void on_branch_status(const std::string& text) override { statuses.push_back(text); }
    void start_session() override { ++sessions; }

    Tev::Testing::TempDir work;
    EngineControls engine;
    std::unique_ptr<TempServerBranch> branch;
    std::vector<std::string> failures;
    std::vector<std::string> statuses;
    int sessions = 0;
};

} // namespace Tev::Rezevud::Testing
