// Scenario files of harvex-standin: run in order before it listens, the
// start refused at the first line that fails (naming the file, the line and
// the reason), and the same lines typed while it runs.
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Tev::Testing::PeerProcess;
using Tev::Testing::TempDir;

namespace {

const std::string standin_program = TEV_BINARY_DIR "/standins/engine/harvex-standin";
const std::string shipped_scenario = TEV_SOURCE_DIR "/standins/engine/scenarios/pelgram_network.txt";

// The reply line to a command typed on the running stand-in.
std::string typed(PeerProcess& standin, const std::string& line)
{
    std::size_t before = standin.line_count();
    standin.send(line);
    std::string reply = standin.wait_for("ok", before, 10000);
    return reply.empty() ? standin.wait_for("error", before, 1000) : reply;
}

} // namespace

TEST(Scenario, TheFirstLineThatFailsRefusesTheStart)
{
    TempDir dir;
    struct BadScenarioRow {
        const char* what;
        std::string text;
        std::string message;   // what standard error holds
    } rows[] = {
        {"an unknown command", "pelgram router 4094\n\nfrobnicate 3\npelgram router 5\n",
         "line 3: frobnicate 3: unknown command frobnicate"},
        {"a node of a router it does not define", "# routers\npelgram router 4094\npelgram node 17 3 3 0 x\n",
         "line 3: pelgram node 17 3 3 0 x: no such router or node"},
        {"a link on a router it dropped", "pelgram router 8\npelgram drop-router 8\npelgram drop-link 8 1 2\n",
         "line 3: pelgram drop-link 8 1 2: no such link"},
        {"a setting of a size the identifier does not have", "map add a 10\nsetting a 55 07\n",
         "line 2: setting a 55 07: not a setting of that identifier and size"},
        {"a line with CR LF and a bad number", "pelgram router 1\r\nserver-time soon\r\n",
         "line 2: server-time soon: the time must be a number of nanoseconds: soon"},
    };
    for (const BadScenarioRow& row : rows) {
        SCOPED_TRACE(row.what);
        std::string path = dir.write("bad.txt", row.text).string();
        auto result = Tev::Testing::run_process({standin_program, "--port", "0", "--scenario", path});
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.out, "") << "it never listened";
        EXPECT_NE(result.err.find("scenario " + path + " " + row.message), std::string::npos) << result.err;
    }
    auto missing = Tev::Testing::run_process(
        {standin_program, "--port", "0", "--scenario", (dir / "none.txt").string()});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("cannot read the scenario " + (dir / "none.txt").string()), std::string::npos)
        << missing.err;
    auto empty_option = Tev::Testing::run_process({standin_program, "--port", "0", "--scenario", ""});
    EXPECT_EQ(empty_option.exit_code, 2) << "no file named";
}

TEST(Scenario, TheShippedNetworkLoadsAndTypedLinesChangeIt)
{
    PeerProcess standin({standin_program, "--port", "0", "--scenario", shipped_scenario});
    ASSERT_FALSE(standin.wait_for("port ").empty()) << "the shipped scenario starts the server";
    EXPECT_EQ(typed(standin, "pelgram get-setting 4094 12 Model"), "ok KX100");
    EXPECT_EQ(typed(standin, "get-setting Ridge 55"), "ok 0009");
    EXPECT_NE(typed(standin, "map show").find(" Creek/10/2"), std::string::npos) << "under its port";
    // Each typed line is acknowledged once it has taken effect.
    EXPECT_EQ(typed(standin, "pelgram node 4094 12 9 450 Creek"), "ok");
    EXPECT_EQ(typed(standin, "pelgram drop-router 4094"), "ok");
    EXPECT_EQ(typed(standin, "pelgram get-setting 4094 12 Model"), "error no such setting");
    EXPECT_EQ(typed(standin, "pelgram node 4094 12 9 450 Creek"), "error no such router or node");
}

TEST(Scenario, TheShippedPelgramLoggersStart)
{
    PeerProcess standin({standin_program, "--port", "0", "--scenario",
                         TEV_SOURCE_DIR "/standins/engine/scenarios/pelgram_loggers.txt"});
    ASSERT_FALSE(standin.wait_for("port ").empty()) << "the scenario starts the server";
    EXPECT_EQ(typed(standin, "pelgram get-setting 4089 9 station-name"), "ok Creek");
    // Its KV9 node read its model from the file beside the scenario,
    // though the stand-in runs elsewhere: the station name "Summit".
    EXPECT_EQ(typed(standin, "pelgram tunevo-value 4089 20 2").substr(0, 3), "ok ");
    EXPECT_NE(typed(standin, "pelgram tunevo-value 4089 20 2").find("53756d6d6974"), std::string::npos);
}
