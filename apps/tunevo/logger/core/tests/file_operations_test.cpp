// The file control page's operations and their queue against the stand-in
// server, over TCP and in process: a list stops at its first failure with
// the texts the user reads, sends and receives move the bytes, a failed
// fetch leaves the old local file alone, refused names fetch nothing, views
// open the file through the opener (or the fall-back viewer), and answers
// that come after the queue is gone are dropped.
#include "apps/tunevo/logger/core/file_operations.h"

#include "apps/tunevo/logger/core/tests/support/file_records.h"

#include "testsupport/temp_dir.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace PanelFileControlHelpers;
using namespace PanelFileControlHelpers::Testing;
using Tev::Testing::TempDir;

namespace {

// Reads without newline translation, so contents compare byte for byte. A file that does not exist
// reads as an empty string, which lets a test poll for one that another process has yet to write.
std::string op_file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Splits at "\r\n" only, so a bare "\n" inside a failure text stays within its line. A closing
// "\r\n" adds no empty line at the end, while a last line without one is still kept.
std::vector<std::string> op_log_lines(const StrAsc& log)
{
    std::vector<std::string> lines;
    std::string text = log.to_string();
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

struct Shown {
    std::string log;
    uint4 range;
    uint4 value;
    bool ended;
};

// Keeps a copy of every update in order. The fixture shares one view among all queues of a test,
// so back() is the latest update of whichever queue reported last.
class RecordingView : public QueueView {
public:
    void show_queue(const StrAsc& log, uint4 range, uint4 value, bool ended) override
    {
        shown.push_back({log.to_string(), range, value, ended});
    }
    std::vector<Shown> shown;
};

// Does not set kind, so it relies on control being the default of an OperationSpec. The last three
// numbers pick the texts for start, failure and success.
OperationSpec control_spec(uint4 code, const char* name, uint4 start, uint4 failure, uint4 success)
{
    OperationSpec spec;
    spec.code = code;
    spec.file_name = name;
    spec.start_text = start;
    spec.failure_text = failure;
    spec.success_text = success;
    return spec;
}

OperationSpec send_spec(const std::string& path)
{
    OperationSpec spec;
    spec.kind = OperationSpec::send;
    spec.drive_name = "CPU:";
    spec.local_path = StrAsc(path.c_str());
    return spec;
}

// The size in the file record is what the gauge measures progress against, so tests vary it
// separately from the real length. The local path is used as given, without the name check that
// plan_retrieve makes.
OperationSpec receive_spec(const file_type& file, const std::string& path)
{
    OperationSpec spec;
    spec.kind = OperationSpec::receive;
    spec.file = file;
    spec.local_path = StrAsc(path.c_str());
    return spec;
}

// Has no local path: the file is stored in services.view_dir under a name made from its logger
// name.
OperationSpec view_spec(const file_type& file)
{
    OperationSpec spec;
    spec.kind = OperationSpec::view;
    spec.file = file;
    return spec;
}

class Operations : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        // The server is started before the services are filled in. Each run passes services to
        // make_operations, so a test may change them between two runs.
        start_at("1.3.14.2");
        services.other_client = &owner;
        // The space in the folder name is on purpose useful: a path that was split on its way to
        // the opener would be recorded as two lines. The folder is created here, before any view
        // stores a file in it.
        services.view_dir = StrAsc((temp.str() + "/view files").c_str());
        std::filesystem::create_directories(temp / "view files");
        services.opener = recorder("opened.txt").string();
    }
    std::vector<std::string> server_objects() const override
    {
        // The contents of data.dat are the five bytes that the tests read back as "Hello", which
        // is why its records mostly claim size 5.
        return {"device logger", "file logger CPU:", "file logger CPU:data.dat 48656c6c6f",
                "file logger CPU:empty.dat", "file-state logger CPU:prog.cr8 run-now power-up"};
    }

    // A script that appends each argument it is given to the file, one a line.
    std::filesystem::path recorder(const std::string& record) const
    {
        // Appends, so two openers can both leave their lines in one file. The quoted "$@" keeps an
        // argument with spaces on one line.
        std::filesystem::path script = temp.write(
            record + ".sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + temp.str() + "/" +
                                record + "'\n");
        // The script must be executable, or starting it would fail and the view would take the
        // fall-back path.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script;
    }

    // Runs the list to its end; the queue for a look at its lists.
    std::unique_ptr<FileOperationQueue> run(const operations_type& specs)
    {
        auto queue = std::make_unique<FileOperationQueue>(u"logger", make_operations(specs, services), &view);
        // Started once by hand; the queue moves through the rest of the list itself while
        // poll_until waits. The result is returned alive so that its log and lists can be read,
        // and a caller that ignores it destroys the queue at the end of that statement.
        queue->start_next();
        EXPECT_TRUE(poll_until([&] { return queue->has_ended(); }, 30000));
        return queue;
    }

    // The commands the server was sent after the first `skip` log lines.
    std::vector<uint4> commands_sent(std::size_t skip)
    {
        std::vector<uint4> codes;
        // The code is the second group of eight hex digits in a message body, so "00000002" at
        // that place gives 2.
        for (const std::string& body : settled_bodies("in", 386, skip))
            codes.push_back(uint4(std::stoul(body.substr(8, 8), nullptr, 16)));
        return codes;
    }

    // Defined further down, after the ListingClient it needs.
    Listing list_logger();

    TempDir temp;
    OperationServices services;
    RecordingView view;
};

// Each TEST_P below runs once per front, so every text and byte it expects must be the same over
// TCP and in process.
INSTANTIATE_TEST_SUITE_P(Fronts, Operations, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST(FileOperationPercent, IsTruncatedAndZeroWithoutAKnownSize)
{
    // Fractions are cut, so 99.9 gives 99 and the gauge shows 100 only when all bytes are there. A
    // total of zero or less gives 0 instead of dividing by it, and more bytes than announced stay
    // at 100.
    struct Row {
        double done, total;
        uint4 percent;
    } rows[] = {{0, 0, 0}, {10, 0, 0}, {5, -1, 0}, {50, 100, 50}, {99.9, 100, 99}, {100, 100, 100}, {200, 100, 100}};
    for (const Row& row : rows)
        EXPECT_EQ(transfer_percent(row.done, row.total), row.percent) << row.done << " of " << row.total;
}

TEST_P(Operations, AListStopsAtItsFirstFailure)
{
    const std::string local = temp.write("new.dat", "fresh bytes").string();
    // Remembers the length of the log so that the check further down looks only at messages from
    // this run.
    std::size_t before = log().size();
    auto queue = run({send_spec(local), control_spec(4, "CPU:missing.dat", 24, 25, 26),
                      receive_spec(listed_file("CPU:data.dat", 5), (temp / "data.dat").string())});
    EXPECT_EQ(op_log_lines(queue->log_text()),
              (std::vector<std::string>{"Sent \"" + local + "\" to CPU:",
                                        "Delete \"CPU:missing.dat\" failed: \"invalid file name\""}));
    // The failed operation counts as completed, next to the send. The receive behind it never
    // started and is gone from the pending list too.
    EXPECT_EQ(queue->get_completed().size(), 2u);
    EXPECT_TRUE(queue->get_pending().empty());
    EXPECT_EQ(queue->gauge_range(), 100u);
    // The gauge ends at 100 of 100 even after a failure, so only has_failed and the log tell the
    // two endings apart.
    EXPECT_EQ(queue->gauge_value(), 100u);
    EXPECT_TRUE(view.shown.back().ended);
    EXPECT_TRUE(queue->has_failed());
    // No message 295, the request a receive would send, went out, so the third operation was not
    // merely left unreported.
    EXPECT_TRUE(settled_bodies("in", 295, before).empty());
    EXPECT_FALSE(std::filesystem::exists(temp / "data.dat"));
}

TEST_P(Operations, AListThatSucceedsEndsWithEverySuccessText)
{
    const std::string first = temp.write("one.dat", "first").string();
    const std::string second = temp.write("two.dat", std::string(5000, 'x')).string();
    std::size_t before = log().size();
    auto queue = run({send_spec(first), send_spec(second), control_spec(2, "CPU:two.dat", 45, 46, 47),
                      receive_spec(listed_file("CPU:data.dat", 5), (temp / "fetched.dat").string())});
    EXPECT_EQ(op_log_lines(queue->log_text()),
              (std::vector<std::string>{"Sent \"" + first + "\" to CPU:", "Sent \"" + second + "\" to CPU:",
                                        "Set run on power up: \"CPU:two.dat\" complete.",
                                        "Received file \"CPU:data.dat\" to \"" + (temp / "fetched.dat").string() +
                                            "\""}));
    EXPECT_EQ(queue->gauge_value(), 100u);
    EXPECT_FALSE(queue->has_failed());
    EXPECT_EQ(op_file_bytes(temp / "fetched.dat"), "Hello");
    // Sends and receives use other messages, so the only code found here is that of the one
    // control command.
    EXPECT_EQ(commands_sent(before), (std::vector<uint4>{2}));
    EXPECT_EQ(front->command("digest logger CPU:two.dat").substr(0, 8), "ok 5000 ");
    // Once moving, the gauge spans the four operations and grows with them.
    uint4 last = 0;
    // Skips the first update and the last one, which has already gone back to a range of 100.
    // Those between have 100 for each of the four operations, and the value may never fall.
    // Comparing i + 1 avoids an unsigned wrap if the view was never called.
    for (std::size_t i = 1; i + 1 < view.shown.size(); ++i) {
        EXPECT_EQ(view.shown[i].range, 400u);
        EXPECT_GE(view.shown[i].value, last);
        last = view.shown[i].value;
    }
    // The full 400 has to be shown before the closing update; this also fails if the loop had
    // nothing to look at.
    EXPECT_EQ(last, 400u);
}

TEST_P(Operations, EmptyAndUnsizedTransfersCountNothingUntilTheEnd)
{
    const std::string empty = temp.write("nothing.dat", "").string();
    // The record says the size was not reported, so the receive has no total to measure against.
    // The empty send has a total of 0, and transfer_percent gives 0 for both.
    auto queue = run({send_spec(empty), receive_spec(listed_file("CPU:data.dat", 0, nullptr, false),
                                                     (temp / "unsized.dat").string())});
    ASSERT_FALSE(view.shown.empty());
    for (const Shown& shown : view.shown) {
        // Updates whose log already has the receive's success text are left out, since the gauge
        // may be full by then.
        if (shown.log.find("Received file") == std::string::npos) {
            EXPECT_EQ(shown.value, 0u) << shown.log;
        }
    }
    EXPECT_EQ(view.shown.back().value, 100u);
    EXPECT_EQ(view.shown.back().range, 100u);
    EXPECT_EQ(op_file_bytes(temp / "unsized.dat"), "Hello");
    EXPECT_EQ(front->command("digest logger CPU:nothing.dat").substr(0, 5), "ok 0 ");
}

TEST_P(Operations, FailureTextsFillTheirPlaceholdersByNumber)
{
    // Makes the server answer command message 386 with outcome 3, which the log has to turn into
    // its readable reason.
    script({"fault 386 outcome 3"});
    auto queue = run({control_spec(11, "CPU:prog.cr8", 57, 58, 59)});
    // The reason comes before the file name in this text, while the delete failure above names the
    // file first. Filling the values in by position would swap them.
    EXPECT_EQ(queue->log_text().to_string(),
              "Stop program failed: \"datalogger communication is disabled\"CPU:prog.cr8\r\n");
}

TEST_P(Operations, AFailedFetchLeavesTheOldFileAndNoLeftovers)
{
    const std::filesystem::path kept = temp.write("kept/data.dat", "old contents");
    // The fetch aims at a file that already exists. Its bytes must survive, so the target may not
    // be emptied before the transfer has succeeded.
    auto failed = run({receive_spec(listed_file("CPU:gone.dat", 10), kept.string())});
    EXPECT_NE(failed->log_text().find("Failed to receive \"CPU:gone.dat\" to \""), StrAsc::npos)
        << failed->log_text().c_str();
    EXPECT_EQ(op_file_bytes(kept), "old contents");

    run({receive_spec(listed_file("CPU:data.dat", 5), kept.string())});
    EXPECT_EQ(op_file_bytes(kept), "Hello");
    // One entry in the folder means that neither the failed fetch nor the good one left a partial
    // file beside data.dat.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "kept"), std::filesystem::directory_iterator()),
              1);

    // A folder that is not there fails with the system's reason.
    auto nowhere = run({receive_spec(listed_file("CPU:data.dat", 5), (temp / "no/such/x.dat").string())});
    // The operation still finishes and is counted, so a folder that cannot be written to does not
    // leave the queue waiting.
    EXPECT_EQ(nowhere->get_completed().size(), 1u);
    EXPECT_NE(nowhere->log_text().find("Failed to receive"), StrAsc::npos);
}

TEST_P(Operations, NamesThatWouldLeaveTheFolderFetchNothing)
{
    std::size_t before = log().size();
    // The plan keeps the operation with an empty path, which is why the message below shows "" as
    // the destination.
    RetrievePlan plan = plan_retrieve({listed_file("CPU:../escape.dat", 5)}, StrAsc(temp.str().c_str()),
                                      [](const StrAsc&) { return false; });
    auto queue = run(plan.operations);
    EXPECT_EQ(queue->log_text().to_string(),
              "Failed to receive \"CPU:../escape.dat\" to \"\": \"the name cannot be a local file name\"\r\n");
    // A view does not pass through plan_retrieve, so it has to check the name itself.
    auto view_queue = run({view_spec(listed_file("CPU:..", 5))});
    EXPECT_EQ(view_queue->log_text().to_string(),
              "Failed to retrieve \"CPU:..\": \"the name cannot be a local file name\".\r\n");
    EXPECT_TRUE(settled_bodies("in", 295, before).empty());
    // Looks one level above the temporary folder, where "../escape.dat" would have landed.
    EXPECT_FALSE(std::filesystem::exists(temp.path().parent_path() / "escape.dat"));
}

TEST_P(Operations, ViewsOpenEachFileAndFallBackWhenTheOpenerCannotStart)
{
    const std::string viewed = temp.str() + "/view files/data.dat";
    auto queue = run({view_spec(listed_file("CPU:data.dat", 5)), view_spec(listed_file("CPU:empty.dat", 0))});
    EXPECT_EQ(op_log_lines(queue->log_text()),
              (std::vector<std::string>{"Retrieved \"CPU:data.dat\" and launched an application to view it.",
                                        "Retrieved \"CPU:empty.dat\" and launched an application to view it."}));
    // The two openers run side by side, so their lines may come in either order.
    auto opened_lines = [&] {
        std::vector<std::string> lines;
        std::istringstream in(op_file_bytes(temp / "opened.txt"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    // The queue ends once the openers are launched, not when they finish, so their output has to
    // be waited for.
    EXPECT_TRUE(poll_until([&] { return opened_lines().size() >= 2; }, 10000));
    std::vector<std::string> opened = opened_lines();
    EXPECT_EQ(opened, (std::vector<std::string>{viewed, temp.str() + "/view files/empty.dat"}));
    EXPECT_EQ(op_file_bytes(viewed), "Hello");

    // A path where no program exists makes the start itself fail, which is what hands the file to
    // the fall-back viewer.
    services.opener = (temp / "no such opener").string();
    services.fallback_viewer = recorder("fallback.txt").string();
    run({view_spec(listed_file("CPU:data.dat", 5))});
    EXPECT_TRUE(poll_until([&] { return !op_file_bytes(temp / "fallback.txt").empty(); }, 10000));
    EXPECT_EQ(op_file_bytes(temp / "fallback.txt"), viewed + "\n");

    // With no viewer left, the view reports that nothing could be started but does not count as a
    // failure: the restart behind it still runs.
    services.fallback_viewer.clear();
    auto none = run({view_spec(listed_file("CPU:data.dat", 5)), control_spec(12, "", 60, 61, 62)});
    EXPECT_EQ(op_log_lines(none->log_text()),
              (std::vector<std::string>{"Retrieved \"CPU:data.dat\" but no program could be started to view it.",
                                        "Restart complete"}));
}

TEST_P(Operations, StartsThatAreRefusedFailWithTheReason)
{
    auto missing = run({send_spec((temp / "not here.dat").string()), control_spec(12, "", 60, 61, 62)});
    // The system's reason is passed through, with error number 2 and its text. The "\n" in it does
    // not split the line, and there is no second line because the restart was not tried.
    EXPECT_EQ(op_log_lines(missing->log_text()),
              (std::vector<std::string>{"Failed to send \"" + (temp / "not here.dat").string() +
                                        ":\nfailed to open file\",\"2\",\"No such file or directory"}));
    // Without a client to work through, the command fails as soon as it starts. The queue must
    // still end and log a reason instead of waiting for an answer.
    services.other_client = nullptr;
    auto no_server = run({control_spec(12, "", 60, 61, 62)});
    EXPECT_EQ(no_server->get_completed().size(), 1u);
    EXPECT_EQ(no_server->log_text().find("Restart failed: \""), 0u) << no_server->log_text().c_str();
}

TEST_P(Operations, AnswersAfterTheQueueIsGoneAreDropped)
{
    // Delays both kinds of answer so that each queue below is destroyed while its request is still
    // open.
    script({"fault 386 delay 300", "fault 295 delay 300"});
    {
        FileOperationQueue queue(u"logger",
                                 make_operations({control_spec(8, "", 29, 30, 31)}, services), &view);
        queue.start_next();
    }
    {
        FileOperationQueue queue(
            u"logger", make_operations({receive_spec(listed_file("CPU:data.dat", 5), (temp / "late.dat").string())},
                                       services),
            &view);
        queue.start_next();
    }
    // Counted after both queues are gone, so any later update would have to come from an answer
    // that was not dropped.
    std::size_t shown = view.shown.size();
    // The condition is never true, so this simply keeps events running for 800, well past the
    // delay of 300, to let the late answers arrive.
    poll_until([] { return false; }, 800);
    EXPECT_EQ(view.shown.size(), shown);
    EXPECT_FALSE(std::filesystem::exists(temp / "late.dat"));
}

namespace {

// Lists the logger's files once.
class ListingClient : public Veyra::Device::FileListerClient {
public:
    void on_complete(Veyra::Device::FileLister*, uint4 outcome, const Veyra::Device::FileListerHelpers::files_type& got)
        override
    {
        // Zero means that no answer has come yet, so list_logger waits for any other outcome,
        // success or not.
        heard = outcome;
        files = got;
    }
    uint4 heard = 0;
    Veyra::Device::FileListerHelpers::files_type files;
};

} // namespace

// The logger's listing, grouped as the page groups it (empty on time-out).
Listing Operations::list_logger()
{
    // Declared before the lister so that it is destroyed after it; the lister holds a pointer to
    // it.
    ListingClient client;
    Tev::SharedPtr<Veyra::Device::FileLister> lister(new Veyra::Device::FileLister);
    lister->set_device_name(u"logger");
    lister->start(&client, &owner);
    EXPECT_TRUE(poll_until([&] { return client.heard != 0; }, 30000));
    return group_listing(client.files);
}

TEST_P(Operations, CommandsChangeWhatTheNextListingShows)
{
    script({"file logger CPU:other.cr8", "file-state logger USB: size=4096",
            "file-state logger CPU:odd.dat no-size modified=yesterday%20noon"});
    // The running program's state after each command, as the page shows it.
    struct Row {
        OperationSpec command;
        const char* prog_state;    // CPU:prog.cr8
        const char* other_state;   // CPU:other.cr8
    } rows[] = {
        {control_spec(11, "", 57, 58, 59), "Stopped, Power Up", ""},
        {control_spec(12, "", 60, 61, 62), "Running, Power Up", ""},
        {control_spec(8, "", 29, 30, 31), "Power Up", ""},
        {control_spec(13, "CPU:other.cr8", 60, 61, 62), "Power Up", "Running"},
        {control_spec(2, "", 42, 43, 44), "", "Running"},
        {control_spec(14, "CPU:prog.cr8", 60, 61, 62), "Running", ""},
        {control_spec(7, "", 29, 30, 31), "", ""},
        {control_spec(1, "CPU:other.cr8", 48, 49, 50), "", "Running"},
        {control_spec(14, "", 29, 30, 31), "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command.code);
        auto queue = run({row.command});
        ASSERT_TRUE(queue->get_pending().empty());
        Listing listing = list_logger();
        std::map<std::string, std::string> states;
        for (const file_type& file : listing.all_files)
            states[file.name.to_string()] = run_options_text(file).to_string();
        EXPECT_EQ(states["CPU:prog.cr8"], row.prog_state);
        EXPECT_EQ(states["CPU:other.cr8"], row.other_state);
        // Stops the test here if the USB: drive is missing, because the next check reads the
        // second drive.
        ASSERT_EQ(listing.drives.size(), 2u);
        EXPECT_EQ(size_text(listing.drives[1]).to_string(), "4.096 KB");
        const file_type& odd = *std::find_if(listing.all_files.begin(), listing.all_files.end(),
                                             [](const file_type& f) { return f.name.to_string() == "CPU:odd.dat"; });
        EXPECT_FALSE(odd.size_present);
        // The logger's own text is kept as sent even though it is no time; only the cell shown to
        // the user is blank.
        EXPECT_EQ(odd.last_modified.to_string(), "yesterday noon");
        EXPECT_EQ(last_modified_text(odd).to_string(), "");
    }
    // Formatting empties the drive but keeps its entry.
    run({control_spec(5, "CPU:", 54, 55, 56)});
    // USB: never had files, so an empty CPU: leaves no files at all, while both drives are still
    // listed.
    Listing listing = list_logger();
    EXPECT_EQ(listing.all_files.size(), 0u);
    EXPECT_EQ(listing.drives.size(), 2u);
}
