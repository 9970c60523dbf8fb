/*
 * Writes each planned run out as short text lines and compares them with the expected list, so
 * that order, versions and image paths are checked together. The states are built from JSON
 * offers, and a fixed function answers whether the program must stop. Further tests check whose
 * version that question receives, that steps share the state's objects and that a malformed change
 * log is refused.
 */
#include "apps/tunevo/manage_os/update_plan.h"
#include "apps/tunevo/manage_os/tests/support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DevKvu::ManageOsHelpers;
using ManageOsTest::offer;
using ManageOsTest::version_list;
namespace Json = Tev::Json;

namespace {

using States = std::vector<Tev::SharedPtr<OsState>>;

// Builds a system that runs the given version. The offers are version objects joined by commas; an
// empty string gives an empty array and so a system with nothing to install.
Tev::SharedPtr<OsState> state(const char* name, const char* running, const std::string& offers, bool daughter = false)
{
    OsRecord made;
    made.name = name;
    made.version = running;
    made.daughter = daughter;
    return Tev::SharedPtr<OsState>(new OsState(made, version_list("[" + offers + "]")));
}

// One flag is the JSON value true and the other the text "1"; the expected runs need both to count
// as set.
const char* const bridge = R"({"bridge": true})";
const char* const new_driver = R"({"new_usb_driver": "1"})";

// One line a step, with what the step is given.
std::vector<std::string> lines(const std::vector<UpdateStep>& run)
{
    std::vector<std::string> out;
    for (const auto& step : run) {
        // Each kind adds one line, so lines and steps match one to one. Beside the kind, a line
        // shows what the step uses: system and version, image path, or expected version.
        switch (step.kind) {
        case StepKind::cancel_settings: out.push_back("cancel settings"); break;
        case StepKind::install_usb_drivers: out.push_back("install usb drivers"); break;
        case StepKind::get_current_program: out.push_back("get program"); break;
        case StepKind::stop_program: out.push_back("stop program"); break;
        case StepKind::retrieve_os:
            out.push_back("retrieve " + step.state->get_name().to_string() + " " +
                          step.version->get_property_str("version_str").to_string());
            break;
        case StepKind::send_file:
            out.push_back("send " + step.state->get_name().to_string() + " " +
                          step.version->get_property_str("version_str").to_string());
            break;
        case StepKind::start_os:
            out.push_back("start " + step.image_path.to_string() + (step.new_usb_driver ? " new driver" : ""));
            break;
        case StepKind::check_daughter_os:
            out.push_back("check " + step.state->get_name().to_string() + " " + step.expected.to_str().to_string());
            break;
        case StepKind::choose_serial_port: out.push_back("choose port"); break;
        case StepKind::restore_program: out.push_back("restore program"); break;
        }
    }
    return out;
}

bool always(const Tev::VersionNumber&) { return true; }
bool never(const Tev::VersionNumber&) { return false; }

} // namespace

TEST(UpdatePlan, QueuesTheStepsOfARun)
{
    struct Case {
        const char* context;
        States states;
        MustStopProgram must_stop;
        std::vector<std::string> run;
    };
    // In the bridge row 3.2, 3.4, 3.1 and 3.3 are offered: 3.1 and 3.3 are bridges and 3.4 is the
    // newest, so the climb is 3.1, 3.3, 3.4 and 3.2 is left out. In the driver row 3.2 is skipped
    // too, yet its flag marks the starts of 3.1 and 3.4 and adds a port choice after both. Build 7
    // of version 1.2 is written 1.2.7, while version 3.1 becomes 3.01 in the file name.
    const Case cases[] = {
        {"one system, one newer version",
         {state("KV9", "3.0", offer("3.1"))},
         always,
         {"cancel settings", "get program", "stop program", "retrieve KV9 3.1", "send KV9 3.1", "start CPU:KV9.3.01.obj",
          "restore program", "get program"}},
        {"the device keeps its program running",
         {state("KV9", "3.0", offer("3.1"))},
         never,
         {"cancel settings", "get program", "retrieve KV9 3.1", "send KV9 3.1", "start CPU:KV9.3.01.obj",
          "restore program", "get program"}},
        {"bridge versions are climbed oldest first, others skipped",
         {state("KV9", "3.0",
                offer("3.2") + "," + offer("3.4") + "," + offer("3.1", "", "d", bridge) + "," +
                    offer("3.3", "", "d", bridge))},
         never,
         {"cancel settings", "get program", "retrieve KV9 3.1", "send KV9 3.1", "start CPU:KV9.3.01.obj",
          "retrieve KV9 3.3", "send KV9 3.3", "start CPU:KV9.3.03.obj", "retrieve KV9 3.4", "send KV9 3.4",
          "start CPU:KV9.3.04.obj", "restore program", "get program"}},
        {"a new driver on a skipped version still counts",
         {state("KV9", "3.0",
                offer("3.1", "", "d", bridge) + "," + offer("3.2", "", "d", new_driver) + "," + offer("3.4"))},
         never,
         {"cancel settings", "install usb drivers", "get program", "retrieve KV9 3.1", "send KV9 3.1",
          "start CPU:KV9.3.01.obj new driver", "choose port", "retrieve KV9 3.4", "send KV9 3.4",
          "start CPU:KV9.3.04.obj new driver", "choose port", "restore program", "get program"}},
        {"a daughter board is waited for, never started",
         {state("KV9", "3.0", offer("3.1")), state("KV9-DB", "1.0", offer("1.2", "7"), true)},
         always,
         {"cancel settings", "get program", "stop program", "retrieve KV9 3.1", "send KV9 3.1", "start CPU:KV9.3.01.obj",
          "retrieve KV9-DB 1.2.7", "send KV9-DB 1.2.7", "check KV9-DB 1.2.7", "restore program", "get program"}},
        {"the first system decides the stop even with nothing new",
         {state("KV9", "3.0", offer("2.9")), state("KV9-DB", "1.0", offer("1.1"), true)},
         always,
         {"cancel settings", "get program", "stop program", "retrieve KV9-DB 1.1", "send KV9-DB 1.1",
          "check KV9-DB 1.1", "restore program", "get program"}},
        {"a name that names a drive is the path", {state("USR:KV9", "3.0", offer("3.1"))}, never,
         {"cancel settings", "get program", "retrieve USR:KV9 3.1", "send USR:KV9 3.1", "start USR:KV9.3.01.obj",
          "restore program", "get program"}},
        {"nothing newer queues nothing, not even the stop",
         {state("KV9", "3.0", offer("3.0")), state("KV9-DB", "1.0", "", true)},
         always,
         {}},
        {"no systems", {}, always, {}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(lines(build_update_run(row.states, row.must_stop)), row.run) << row.context;
}

TEST(UpdatePlan, AsksAboutTheStopWithTheFirstSystemsVersionOnly)
{
    std::vector<std::string> asked;
    // Records each version it is asked about. Both systems have an update, so a question about the
    // second one would show up as an extra "2.0".
    auto must_stop = [&](const Tev::VersionNumber& running) {
        asked.push_back(running.to_str().to_string());
        return false;
    };
    build_update_run({state("KV9", "9.0", offer("9.1")), state("KV9-DB", "2.0", offer("2.1"), true)}, must_stop);
    EXPECT_EQ(asked, std::vector<std::string>{"9.0"});
}

TEST(UpdatePlan, StepsShareTheStatesVersionObjects)
{
    auto kv9 = state("KV9", "3.0", offer("3.1"));
    auto run = build_update_run({kv9}, never);
    // With no stop and no driver, the run begins with cancel and get program, so the first
    // retrieve is at index 2. Pointers are compared, because an equal copy would not be the object
    // shared with the state.
    ASSERT_EQ(run.at(2).kind, StepKind::retrieve_os);
    EXPECT_EQ(run.at(2).version.get(), (*kv9->get_versions())[0].get());
    EXPECT_EQ(run.at(2).state.get(), kv9.get());
}

TEST(UpdatePlan, RefusesAChangeLogThatIsNotAnObject)
{
    for (const char* log : {"5", "\"bridge\"", "[true]", "null"}) {
        // The bad log belongs to 3.1, which is not the newest version, so the refusal shows that
        // older offers have their logs read too. A JSON null counts as present and is refused like
        // the other values.
        auto kv9 = state("KV9", "3.0", offer("3.2") + "," + offer("3.1", "", "d", log));
        try {
            build_update_run({kv9}, always);
            ADD_FAILURE() << "accepted the change log " << log;
        } catch (const MalformedReply& error) {
            EXPECT_STREQ(error.what(), "the change log of version 3.1 is not an object") << log;
        }
    }
}
