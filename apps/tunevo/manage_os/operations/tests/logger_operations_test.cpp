// The logger steps of an update against the stand-in server, over TCP and
// in process: what each logs, what the logger's file store and settings hold
// afterwards, and how a failed command ends the step.
#include "apps/tunevo/manage_os/operations/logger_operations.h"
#include "apps/tunevo/manage_os/operations/service_operations.h"
#include "apps/tunevo/manage_os/page_model.h"

#include "testsupport/temp_dir.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace DevKvu::ManageOsHelpers;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Json = Tev::Json;
namespace fs = std::filesystem;

namespace {

class QuietPage : public PageView {
public:
    void show_page(const StrAsc&) override {}
    void append_log(const StrAsc&, const StrAsc&) override {}
    void clear_log() override {}
    void show_gauges(const Gauges& value) override { gauges.push_back(value.operation_value); }
    void enable_buttons(bool, bool) override {}
    void show_progress_area() override {}
    bool mark_tab(bool) override { return false; }
    void remove_other_pages() override {}
    void show_summary(const SharedPtr<Tev::Html::Document>&) override {}
    std::vector<int> gauges;
};

class NoSteps : public OperationFactory {
public:
    SharedPtr<OperationBase> make_check(OperationHost&, const OsRecord&) override { return {}; }
    SharedPtr<OperationBase> make_change_log(OperationHost&, const SharedPtr<OsState>&,
                                             const SharedPtr<Json::Object>&) override
    {
        return {};
    }
    SharedPtr<OperationBase> make_step(OperationHost&, const UpdateStep&) override { return {}; }
};

class LoggerSteps : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        start_at("1.3.14.2");
        access.other_client = &owner;
        access.timer.bind(new OneShot);
        access.work_dir = StrAsc(work.str().c_str());
        access.uses_ip_connection = [this] { return over_ip; };
        access.choose_serial_port = [this] { return chosen; };
        access.keep_serial_port = [this](const StrAsc& port) { kept = port.to_string(); };
        fs::create_directories(work.path() / "OperatingSystems");
        std::ofstream image(work.path() / "OperatingSystems" / "KV9.3.01.obj", std::ios::binary);
        for (int i = 0; i < 5000; ++i)
            image.put(char(i * 7));
    }
    std::vector<std::string> server_objects() const override
    {
        return {"device logger", "device path_0", "program logger 1 CPU:run.CR9 CPU:power.CR9 compiled_fine",
                "file logger CPU:run.CR9 00", "file logger CPU:power.CR9 00"};
    }

    // Runs one step on the page's queue until it ends; its success.
    bool run(OperationBase* step)
    {
        SharedPtr<OperationBase> held(step);
        int before = model.get_gauges().overall_value;
        model.add_operation(held);
        EXPECT_TRUE(poll_until([&] { return !model.is_busy(); }, 30000));
        return model.get_gauges().overall_value > before;
    }
    std::string log_since(std::size_t from) const { return model.get_log().to_string().substr(from); }
    // The file commands the logger was given (command number and file).
    std::vector<std::string> commands(std::size_t skip)
    {
        std::vector<std::string> found;
        for (const std::string& body : settled_bodies("in", 386, skip))
            found.push_back(body.substr(8));
        return found;
    }

    SharedPtr<OsState> kv9() const
    {
        OsRecord record;
        record.name = "KV9";
        record.version = "3.0";
        return SharedPtr<OsState>(new OsState(record, offered_versions()));
    }
    static SharedPtr<Json::Array> offered_versions()
    {
        Json::Object holder;
        std::istringstream in(
            R"({"v": [{"version": "3.1", "build": "", "release_date": "2026-01-01", "file_size": 5000, "checksum": "x"}]})");
        holder.parse(in);
        return SharedPtr<Json::Array>(holder.get_value("v"));
    }

    Tev::Testing::TempDir work;
    LoggerAccess access;
    QuietPage view;
    NoSteps steps;
    PageModel model{view, steps};
    bool over_ip = false;
    std::optional<StrAsc> chosen;
    std::string kept = "unset";
};

INSTANTIATE_TEST_SUITE_P(Fronts, LoggerSteps, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(LoggerSteps, TheProgramIsReadStoppedAndRestoredAroundASentAndStartedImage)
{
    SharedPtr<OsState> state = kv9();
    SharedPtr<Json::Object> version((*state->get_versions())[0]);
    std::size_t skip = log().size();

    EXPECT_TRUE(run(new OpGetCurrentProgram(&model, access)));
    EXPECT_EQ(model.get_program().current_program.to_string(), "CPU:run.CR9");
    EXPECT_EQ(model.get_program().power_up_program.to_string(), "CPU:power.CR9");
    EXPECT_EQ(model.get_program().compile_results.to_string(), "compiled_fine");
    EXPECT_TRUE(run(new OpStopProgram(&model, access)));
    EXPECT_TRUE(run(new OpSendFile(&model, access, state, version)));
    EXPECT_TRUE(run(new OpStartOs(&model, access, "CPU:KV9.3.01.obj", false)));
    EXPECT_TRUE(run(new OpRestoreProgram(&model, access)));

    EXPECT_EQ(model.get_log().to_string(),
              "Getting current program information ... done\n"
              "Stopping the current program ... done\n"
              "Sending file KV9.3.01.obj ... done\n"
              "Starting the operating system CPU:KV9.3.01.obj ... done\n"
              "Restoring power up program CPU:power.CR9 ... done\n"
              "Restoring program CPU:run.CR9 ... done\n");
    using Veyra::Testing::str_hex;
    using Veyra::Testing::u4_hex;
    EXPECT_EQ(commands(skip), (std::vector<std::string>{u4_hex(8) + str_hex("") + u4_hex(0),
                                                        u4_hex(1) + str_hex("CPU:KV9.3.01.obj") + u4_hex(0),
                                                        u4_hex(2) + str_hex("CPU:power.CR9") + u4_hex(0),
                                                        u4_hex(6) + str_hex("CPU:run.CR9") + u4_hex(0)}));
    std::string digest = front->command("digest logger CPU:KV9.3.01.obj");
    EXPECT_EQ(digest.rfind("ok 5000 ", 0), 0u) << digest;
    EXPECT_EQ(view.gauges.back(), 100);
    EXPECT_GT(view.gauges.size(), 2u);
}

TEST_P(LoggerSteps, AFailedCommandEndsItsStepWithTheControllersText)
{
    struct Case {
        const char* context;
        bool expect_link_loss;   // the run brings a new USB driver
        bool succeeds;
        const char* log;
    } cases[] = {
        {"the link drops without a new driver", false, false,
         "Starting the operating system CPU:KV9.3.01.obj ...datalogger communication failed\n"},
        {"the link drops as the new driver comes", true, true,
         "Starting the operating system CPU:KV9.3.01.obj ... done\n"},
    };
    script({"file logger CPU:KV9.3.01.obj 00", "fault 386 outcome 2"});
    for (const Case& row : cases) {
        SCOPED_TRACE(row.context);
        std::size_t from = model.get_log().length();
        EXPECT_EQ(run(new OpStartOs(&model, access, "CPU:KV9.3.01.obj", row.expect_link_loss)), row.succeeds);
        EXPECT_EQ(log_since(from), row.log);
    }
    script({"fault 386 none"});

    // The restore stops at its first failing command.
    script({"program logger 1 CPU:run.CR9 CPU:gone.CR9 -"});
    ASSERT_TRUE(run(new OpGetCurrentProgram(&model, access)));
    std::size_t from = model.get_log().length();
    EXPECT_FALSE(run(new OpRestoreProgram(&model, access)));
    EXPECT_EQ(log_since(from), "Restoring power up program CPU:gone.CR9 ...invalid file name\n");
}

TEST_P(LoggerSteps, ANewSerialPortGoesToTheControlsAndTheServersPort)
{
    struct Case {
        const char* context;
        bool over_ip;
        std::optional<StrAsc> chosen;
        bool succeeds;
        const char* log;
        const char* kept;
    } cases[] = {
        {"over IP there is nothing to change", true, std::nullopt, true, "", "unset"},
        {"the user cancels", false, std::nullopt, false, "", "unset"},
        {"no port chosen is never sent", false, StrAsc(""), false, "no serial port was chosen\n", "unset"},
        {"the chosen port", false, StrAsc("/dev/ttyACM3"), true, "Picking a new serial port ... done\n",
         "/dev/ttyACM3"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.context);
        over_ip = row.over_ip;
        chosen = row.chosen;
        kept = "unset";
        std::size_t from = model.get_log().length();
        EXPECT_EQ(run(new OpChooseSerialPort(&model, access)), row.succeeds);
        EXPECT_EQ(log_since(from), row.log);
        EXPECT_EQ(kept, row.kept);
    }
    EXPECT_EQ(front->command("get-setting path_0 15"), "ok " + Veyra::Testing::str_hex("/dev/ttyACM3"));
}

TEST_P(LoggerSteps, TheUsbDriverStepSaysNoDriverIsNeeded)
{
    EXPECT_TRUE(run(new OpInstallUsbDrivers(&model)));
    EXPECT_EQ(model.get_log().to_string(),
              "Installing USB drivers: serial adapters need no driver on this system ... done\n");
}

TEST_P(LoggerSteps, TheDaughterBoardWaitEndsAtTheRecordWithTheExpectedVersion)
{
    script({"broker 91 logger", "table logger Status 0 OSVersion:11:40", "area logger Status 1 1"});
    // The device type reads "NAME VERSION" for each board.
    access.parse_os_records = [](const StrAsc& text) {
        std::string whole = text.to_string();
        std::size_t blank = whole.find(' ');
        OsRecord found;
        found.name = StrAsc(whole.substr(0, blank).c_str());
        found.version = blank == std::string::npos ? "" : whole.substr(blank + 1).c_str();
        return std::vector<OsRecord>{found};
    };
    OsRecord board;
    board.name = "KV9-DB";
    board.daughter = true;
    auto* step = new OpCheckDaughterOs(&model, access, board, Tev::VersionNumber("3.1"));
    SharedPtr<OperationBase> held(step);
    model.add_operation(held);
    ASSERT_TRUE(poll_until([&] { return step->get_polls() >= 2; }, 10000));
    // An older version, and another board's, keep the wait going; the name
    // is matched without regard to case, and a newer version also ends it.
    script({"table-records logger Status 1 0 KV9-DB%203.0", "table-records logger Status 1 0 OTHER%203.5"});
    const uint4 polls = step->get_polls();
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(poll_until([&] { return step->get_polls() >= polls + 2; }, 10000));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(400))
        << "a poll about every 250 ms";
    EXPECT_TRUE(model.is_busy());
    script({"table-records logger Status 1 0 kv9-db%203.2"});
    ASSERT_TRUE(poll_until([&] { return !model.is_busy(); }, 10000));
    EXPECT_EQ(model.get_gauges().overall_value, 1) << model.get_log().to_string();
    EXPECT_EQ(model.get_log().to_string(), "Waiting for the daughter board to update ... done\n");

    // A board that never reports ends the wait at the time-out.
    access.daughter_timeout_ms = 1000;
    std::size_t from = model.get_log().length();
    EXPECT_FALSE(run(new OpCheckDaughterOs(&model, access, board, Tev::VersionNumber("4.0"))));
    EXPECT_EQ(log_since(from), "Waiting for the daughter board to update ...the daughter board did not report version "
                               "4.00 within 1 seconds\n");
}
