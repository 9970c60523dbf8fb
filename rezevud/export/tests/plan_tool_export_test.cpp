// The plan tool's export, run as a process against the stand-in server
// process: the change description without --yes and nothing changed, the
// branch on the server with it, and each failure's text with status 1.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/model.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/station.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/harvex/harvex_models.h"
#include "rezevud/models/harvex/harvex_ports.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/kv9/kv9_models.h"
#include "rezevud/models/kv36xpg/dev_kv36xpg.h"
#include "rezevud/models/kv36xpg/kv36xpg_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;

// The path is joined from adjacent literals when compiled, so TEV_BINARY_DIR has to be a string
// literal.
const std::string tool = TEV_BINARY_DIR "/rezevud/export/tools/rezevud-plan";

class PlanToolExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the system pick a free one, so tests running side by side do not collide;
        // the process then prints the port it got.
        server_process = std::make_unique<Tev::Testing::PeerProcess>(std::vector<std::string>{
            TEV_BINARY_DIR "/standins/engine/harvex-standin", "--port", "0", "--account", "planner:pw"});
        const std::string line = server_process->wait_for("port ", 0, 30000);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_FALSE(line.empty()) << "harvex-standin did not start";
        address = "127.0.0.1:" + line.substr(5);
        register_device_types();
        register_harvex_models();
        register_kv9_models();
        plan = write_plan(true);
    }

    // A plan file whose server computer reaches one logger (with_server),
    // or of the logger alone.
    std::string write_plan(bool with_server)
    {
        // The model lives only for this call; what the tests use is the file written from it.
        Model model;
        model.set_model_prefix("Net");
        DevKv9& logger = dynamic_cast<DevKv9&>(add_device(model, Kv9Type::kv9, "North", "Logger"));
        logger.set_pelgram_address(12);
        if (with_server) {
            auto& server = dynamic_cast<DevHarvex&>(add_device(model, harvex_type_code, "Hill", "Server"));
            Tev::SharedPtr<DeviceLink> link =
                model.add_link(server.make_stack(DevHarvex::serial_port), logger.port(Kv9Port::cpi));
            EXPECT_TRUE(link);
            dynamic_cast<MySerialPort&>(*link->get_first()->get_members().front()).set_port_name("COM1");
        }
        // The two kinds of plan get different names, so writing the lone one leaves the plan made
        // in SetUp alone.
        const std::string xml = (dir / (with_server ? "plan.xml" : "lone.xml")).string();
        {
            // The inner block closes the stream, so the whole text is on disk before Python opens
            // it.
            std::ofstream out(xml, std::ios::binary);
            write_plan_xml(out, model);
        }
        const std::string file = (dir / (with_server ? "plan.plw" : "lone.plw")).string();
        // A plan file is a zip archive with the plan under the entry name model.xml, whatever the
        // file on disk is called.
        auto zipped = Tev::Testing::run_python("import sys, zipfile\n"
                                               "with zipfile.ZipFile(sys.argv[2], 'w') as z:\n"
                                               "    z.write(sys.argv[1], 'model.xml')\n",
                                               {xml, file});
        EXPECT_EQ(zipped.exit_code, 0) << zipped.err;
        return file;
    }

    // Takes the model as an argument, since each plan is built in its own local one. The model
    // holds the station, and so the returned device, after the call.
    static DeviceBase& add_device(Model& model, uint4 type, const char* station, const char* device)
    {
        Tev::SharedPtr<Station> made = add_test_station(model, {type});
        made->set_name(station);
        DeviceBase& added = *made->get_devices().front();
        added.set_name(device);
        return added;
    }

    // The stand-in's reply to a script line.
    std::string command(const std::string& line)
    {
        // Counted before the line is sent. Counted after, a quick reply could already be among the
        // lines skipped, and the loop would wait for one that never comes.
        const std::size_t before = server_process->line_count();
        server_process->send(line);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Looks every 5 ms for up to 30 seconds. Either kind of reply ends the wait, so a refused
        // command comes back as its error line and callers judge it themselves.
        while (std::chrono::steady_clock::now() < until) {
            for (const char* prefix : {"ok", "error"})
                if (std::string reply = server_process->find(prefix, before); !reply.empty())
                    return reply;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // No reply in time gives an empty string, which fails a check for a leading "ok".
        return {};
    }

    // Runs the export with the fixture's plan unless another file is named. The password is handed
    // over apart from the arguments, so it does not appear on the command line.
    Tev::Testing::ProcessResult export_plan(const std::vector<std::string>& options, const std::string& password,
                                            const std::string& file = {})
    {
        std::vector<std::string> argv{tool, "export", file.empty() ? plan : file};
        argv.insert(argv.end(), options.begin(), options.end());
        return Tev::Testing::run_process(argv, password);
    }

    Tev::Testing::TestSecretKey key;
    Tev::Testing::TempDir dir;
    std::unique_ptr<Tev::Testing::PeerProcess> server_process;
    std::string address;
    std::string plan;
};

} // namespace

TEST_F(PlanToolExport, PrintsTheChangesAndMakesThemOnlyWhenToldTo)
{
    // Without --yes the tool describes the changes and still ends with status 0, while the
    // server's map stays as it was. The description goes to standard output and the progress to
    // standard error.
    const auto shown = export_plan({"--server", address, "--user", "planner"}, "pw\n");
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_NE(shown.out.find("The following changes will be made"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Net_North"), std::string::npos) << shown.out;
    EXPECT_NE(shown.err.find("Loading the network map from " + address), std::string::npos) << shown.err;
    EXPECT_EQ(command("map show").find("Net_North"), std::string::npos);

    // The three runs end the password with a line feed, with a carriage return and line feed, and
    // with nothing; the tool has to take each as the same password.
    const auto applied = export_plan({"--server", address, "--user", "planner", "--yes"}, "pw\r\n");
    EXPECT_EQ(applied.exit_code, 0) << applied.err;
    EXPECT_NE(applied.err.find("the changes are made"), std::string::npos) << applied.err;
    // The logger sits at depth 2, below its Pelgram port, which is below the COM port.
    EXPECT_EQ(command("map show"), "ok 4 Net_COM1/11/0 Net_pel-4000/36/1 Net_North/63/2");

    // The server holds the branch now; the plan file is as it was.
    const auto again = export_plan({"--server", address, "--user", "planner", "--yes", "--device", "Server"}, "pw");
    // Having nothing to change counts as success even with --yes, and the unchanged map below
    // shows that the run added no second copy.
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_NE(again.out.find("already matches the plan"), std::string::npos) << again.out;
    EXPECT_EQ(again.out.find("The following changes will be made"), std::string::npos) << again.out;
    EXPECT_EQ(command("map show"), "ok 4 Net_COM1/11/0 Net_pel-4000/36/1 Net_North/63/2");
}

TEST_F(PlanToolExport, EachFailureEndsWithItsTextAndStatusOne)
{
    const std::string lone = write_plan(false);
    const struct {
        const char* what;
        std::vector<std::string> script;
        std::vector<std::string> options;
        std::string password;
        std::string file;
        std::string text;
    } rows[] = {
        {"wrong password", {}, {"--server", address, "--user", "planner", "--yes"}, "nope\n", {},
         "Invalid logon information supplied to the server"},
        {"no access", {"fault 901 reject 4"}, {"--server", address, "--user", "planner", "--yes"}, "pw\n", {},
         "The Harvex account does not have enough access"},
        {"reading cut", {"fault 104 close 2"}, {"--server", address, "--user", "planner"}, "pw\n", {},
         "Communication with the server has been lost"},
        {"another type on the server", {"map add Net_North 1"}, {"--server", address, "--user", "planner"}, "pw\n",
         {}, "The type of device"},
        {"applying refused", {"fault 106 reject 4"}, {"--server", address, "--user", "planner", "--yes"}, "pw\n", {},
         "access"},
        {"no host", {}, {"--server", ":7000"}, "", {}, "No server address given"},
        {"no server computer", {}, {"--server", address}, "", lone, "the plan holds no server computer"},
        {"another name", {}, {"--server", address, "--device", "Other"}, "", {},
         "the plan holds no server computer named \"Other\""},
        {"no plan", {}, {"--server", address}, "", (dir / "missing.plw").string(), "cannot open"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const std::string& line : row.script)
            EXPECT_EQ(command(line).rfind("ok", 0), 0u) << line;
        const auto ran = export_plan(row.options, row.password, row.file);
        // Status 1 and the text on standard error are checked together, so a failure for some
        // other reason does not pass for the expected one.
        EXPECT_EQ(ran.exit_code, 1) << ran.err;
        EXPECT_NE(ran.err.find(row.text), std::string::npos) << ran.err;
        // Every fault is cleared after every row, whichever was set, so none carries over into the
        // next.
        for (const char* undo : {"fault 901 none", "fault 104 none", "fault 106 none"})
            command(undo);
        // Removes the logger one row adds by hand. The reply is not looked at, since in the other
        // rows there may be nothing to delete.
        command("map delete Net_North");
    }
    // Nothing of the plan reached the server.
    EXPECT_EQ(command("map show").find("Net_North"), std::string::npos);
}

// A wrong command line gives status 2, which a script can tell from the 1 of an export that was
// tried and failed.
TEST_F(PlanToolExport, AMissingServerOptionIsAUsageError)
{
    // The cases are no option at all, a user without a server, --server without its value, and an
    // unknown option beside a good one. The first entry spells out its type because the type of
    // the list cannot be worked out from nested braces alone.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--user", "planner"}, {"--server"}, {"--server", address, "--colour", "red"}})
        EXPECT_EQ(export_plan(options, "").exit_code, 2);
}

// One unreadable device must not cost the user the rest of the plan: it is left out with a message
// and the station is still read.
TEST_F(PlanToolExport, APlanWhoseDeviceDoesNotLoadIsReadWithoutIt)
{
    // A KV36X-PG without its own element.
    register_kv36xpg_models();
    Model model;
    SharedPtr<Station> station = add_test_station(model, {Kv36xPgType::kv36x});
    station->set_name("North");
    station->get_devices().front()->set_name("Old");
    std::ostringstream text;
    write_plan_xml(text, model);
    std::string xml = text.str();
    const std::string own = "<KV36x-PG is-router=\"false\" />";
    // Checked first because erase throws when find gives npos. It also stops the test if the
    // written form of the element changes, as the damage below would then not be done.
    ASSERT_NE(xml.find(own), std::string::npos) << xml;
    // Takes out the device's own element and leaves the rest as written, so that element is the
    // only thing the reader misses.
    xml.erase(xml.find(own), own.size());
    const std::string xml_file = (dir / "old.xml").string();
    {
        std::ofstream out(xml_file, std::ios::binary);
        out << xml;
    }
    const std::string file = (dir / "old.plw").string();
    auto zipped = Tev::Testing::run_python("import sys, zipfile\n"
                                           "with zipfile.ZipFile(sys.argv[2], 'w') as z:\n"
                                           "    z.write(sys.argv[1], 'model.xml')\n",
                                           {xml_file, file});
    ASSERT_EQ(zipped.exit_code, 0) << zipped.err;
    // dump only reads the file, so it needs no server address or password.
    const auto dumped = Tev::Testing::run_process({tool, "dump", file});
    // Status 0, as a device left out is reported but does not make the run a failure.
    EXPECT_EQ(dumped.exit_code, 0) << dumped.err;
    EXPECT_NE(dumped.out.find("station "), std::string::npos) << dumped.out;
    EXPECT_EQ(dumped.out.find("device "), std::string::npos) << dumped.out;
    // The message names station and device, so the user can tell which one is missing from the
    // listing.
    EXPECT_NE(dumped.err.find("North:Old could not be read and was left out"), std::string::npos) << dumped.err;
}
