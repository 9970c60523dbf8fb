// What each file command asks of the logger: the operation lists of Send,
// Retrieve (with files already there), View, Delete, Format, every key of
// the run-options decision table and the three forms of Stop.
#include "apps/tunevo/logger/core/file_commands.h"

#include "apps/tunevo/logger/core/tests/support/file_records.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace PanelFileControlHelpers;
using namespace PanelFileControlHelpers::Testing;

namespace {

// "code:name:start text" for commands, "send:path", "receive:name>path",
// "view:name" for transfers.
std::vector<std::string> command_list(const operations_type& operations)
{
    // Flattens the operations into strings, so a test compares the whole list, order included, and
    // a failure prints it readably.
    std::vector<std::string> out;
    for (const OperationSpec& op : operations) {
        switch (op.kind) {
        case OperationSpec::control:
            // Failure and success texts are left out, so these tests do not pin them. An empty
            // name leaves two colons together, as in "2::42", and a bare drive name does the same
            // through its own colon, as in "5:CPU::54".
            out.push_back(std::to_string(op.code) + ":" + op.file_name.to_string() + ":" +
                          std::to_string(op.start_text));
            break;
        case OperationSpec::send:
            // The drive name brings its own colon, so drive and path are joined directly:
            // "send:CPU:/home/u/prog.cr8".
            out.push_back("send:" + op.drive_name.to_string() + op.local_path.to_string());
            break;
        case OperationSpec::receive:
            out.push_back("receive:" + op.file.name.to_string() + ">" + op.local_path.to_string());
            break;
        case OperationSpec::view:
            out.push_back("view:" + op.file.name.to_string());
            break;
        }
    }
    return out;
}

using ops = std::vector<std::string>;

} // namespace

TEST(FileCommands, DeleteClearsPowerUpThenStopsBeforeDeleting)
{
    // The flags given to with_state are running, then power-up. A file with both needs two
    // commands ahead of its delete; files with neither are just deleted, in the order they were
    // selected and not sorted by name or drive.
    EXPECT_EQ(command_list(delete_operations({with_state(listed_file("CPU:run.cr8"), true, true)})),
              (ops{"2::42", "8::29", "4:CPU:run.cr8:24"}));
    EXPECT_EQ(command_list(delete_operations({listed_file("CPU:b.dat"), listed_file("USB:a.dat")})),
              (ops{"4:CPU:b.dat:24", "4:USB:a.dat:24"}));
    // Power-up alone needs the clearing command 2 but not the stop command 8.
    EXPECT_EQ(command_list(delete_operations({with_state(listed_file("CPU:p.cr8"), false, true)})), (ops{"2::42", "4:CPU:p.cr8:24"}));

    // The confirmation escapes the names the logger gave.
    const std::string html = delete_confirmation_html({listed_file("CPU:<b>x&y</b>.dat")}).to_string();
    EXPECT_NE(html.find("<p>Do you want to delete the following files?</p>"), std::string::npos) << html;
    EXPECT_NE(html.find("CPU:&lt;b&gt;x&amp;y&lt;/b&gt;.dat"), std::string::npos) << html;
    // Finding the escaped name is not enough, since the raw one could still appear elsewhere in
    // the text. This makes sure it does not.
    EXPECT_EQ(html.find("<b>x"), std::string::npos) << html;
    EXPECT_NE(html.find("Delete Confirmation"), std::string::npos) << html;
}

TEST(FileCommands, FormatStopsTheRunningProgramFirstAndSaysSo)
{
    // A drive is an ordinary file record whose name is only the drive and its colon.
    const file_type drive = listed_file("CPU:");
    FormatPlan plain = plan_format({listed_file("CPU:a.dat"), listed_file("CPU:b.dat")}, drive);
    EXPECT_EQ(plain.question.to_string(),
              "Formatting will delete all data on the selected device\nAre you sure you want to proceed?");
    EXPECT_EQ(command_list(plain.operations), (ops{"5:CPU::54"}));

    // The two attributes sit on different files here, so the plan has to look through the whole
    // list. Only the running file is named in the question, though the power-up one also adds a
    // command.
    FormatPlan running = plan_format({with_state(listed_file("CPU:up.cr8"), false, true), with_state(listed_file("CPU:run.cr8"), true, false)}, drive);
    EXPECT_EQ(running.question.to_string(), "Stopping program CPU:run.cr8 and formatting will delete all data on the "
                                            "selected device\nAre you sure you want to proceed?");
    // The stop (8) comes before clearing power-up (2), the reverse of the order delete uses.
    EXPECT_EQ(command_list(running.operations), (ops{"8::29", "2::42", "5:CPU::54"}));
}

TEST(FileCommands, RetrieveAsksBeforeOverwritingAndReceivesTheMissingFirst)
{
    const files_type selected = {listed_file("CPU:one.dat"), listed_file("CPU:two.dat"), listed_file("CPU:three.dat")};
    const std::set<std::string> present = {"/d/one.dat", "/d/three.dat"};
    // Stands in for the disk. The set holds full paths, so the plan has to ask with the folder
    // already joined to the name.
    auto exists = [&](const StrAsc& path) { return present.count(path.to_string()) > 0; };
    RetrievePlan plan = plan_retrieve(selected, "/d", exists);
    EXPECT_EQ(command_list(plan.operations), (ops{"receive:CPU:two.dat>/d/two.dat"}));
    ASSERT_EQ(plan.existing.size(), 2u);

    // The answers line up by index with plan.existing, which holds one.dat and three.dat. So
    // {false, true} leaves one.dat alone and adds three.dat after the download that needed no
    // question.
    EXPECT_EQ(command_list(confirm_retrieve(plan, "/d", true, {false, true})),
              (ops{"receive:CPU:two.dat>/d/two.dat", "receive:CPU:three.dat>/d/three.dat"}));
    // Refusing the question cancels everything, even two.dat, which was not in the way of any
    // file.
    EXPECT_TRUE(confirm_retrieve(plan, "/d", false, {true, true}).empty());

    // Nothing there: no question.
    RetrievePlan fresh = plan_retrieve(selected, "/d/", [](const StrAsc&) { return false; });
    EXPECT_TRUE(fresh.existing.empty());
    // With nothing to ask, the false answer is not looked at and all three files are received. The
    // folder's trailing slash makes no difference to that.
    EXPECT_EQ(confirm_retrieve(fresh, "/d/", false, {}).size(), 3u);

    // A name that would leave the folder gets no path: its receive fails.
    RetrievePlan hostile = plan_retrieve({listed_file("CPU:../../etc/x")}, "/d", exists);
    // The operation stays in the list with an empty path instead of being dropped, so the refusal
    // can be reported to the user when it runs.
    EXPECT_EQ(command_list(hostile.operations), (ops{"receive:CPU:../../etc/x>"}));
}

TEST(FileCommands, SendStartsOperatingSystemImagesAfterSendingThem)
{
    // Accepts the ending in all lower or all upper case only, and needs at least one character
    // before it.
    auto is_os = [](const StrAsc& path) {
        std::string text = path.to_string();
        return text.size() > 4 && (text.substr(text.size() - 4) == ".obj" || text.substr(text.size() - 4) == ".OBJ");
    };
    // The extra command names the file as it is on the logger, drive plus last path part, so
    // /home/u/ is gone from it. It has to follow its send, because the file must be there before
    // it can be started.
    EXPECT_EQ(command_list(send_operations("CPU:", {"/home/u/prog.cr8", "/home/u/new OS.OBJ"}, is_os)),
              (ops{"send:CPU:/home/u/prog.cr8", "send:CPU:/home/u/new OS.OBJ", "1:CPU:new OS.OBJ:73"}));
    EXPECT_TRUE(send_operations("CPU:", {}, is_os).empty());
    EXPECT_EQ(command_list(view_operations({listed_file("CPU:b"), listed_file("CPU:a")})), (ops{"view:CPU:b", "view:CPU:a"}));
}

TEST(FileCommands, RunOptionsFollowTheDecisionTable)
{
    // The decision table as written: operations (S the file, E no name) and
    // the keys that give them.
    struct Row {
        ops operations;
        std::vector<uint4> keys;
    } table[] = {
        {{"2::42"}, {2, 7, 10, 15, 35, 43}},
        {{"7::29"}, {1, 3, 33, 51}},
        {{"7::29", "2:S:45"}, {19}},
        {{"2:S:45"}, {16, 17, 21, 24, 29, 49, 57}},
        {{"10:S:48"}, {4, 6}},
        {{"6:S:48"}, {12}},
        {{"2:S:45", "6:S:48"}, {28}},
        {{"1:S:48"}, {20, 22, 30}},
        {{"2::42", "6:S:48"}, {14}},
        {{"11::57"}, {9, 27}},
        {{"11::57", "2::42"}, {11}},
        {{"2:S:45", "11::57"}, {25}},
        {{"12::60"}, {45, 63}},
        {{"12::60", "2::42"}, {47}},
        {{"2:S:45", "12::60"}, {61}},
        {{"13:S:60"}, {53, 55}},
        {{"14:S:60"}, {37}},
        {{}, {0, 5, 8, 13, 18, 23, 26, 31, 32, 34, 36, 38, 39, 40, 41, 42, 44, 46, 48, 50, 52, 54, 56, 58, 59, 60, 62}},
    };
    // Collects the keys seen so far, so a key listed under two rows is caught at the second one.
    std::set<uint4> seen;
    for (const Row& row : table) {
        for (uint4 key : row.keys) {
            EXPECT_EQ(command_list(run_options_operations(key, "S")), row.operations) << "key " << key;
            EXPECT_TRUE(seen.insert(key).second) << "key " << key << " twice";
        }
    }
    // Six yes/no inputs make 2^6 = 64 keys, 0 to 63. With duplicates refused above, 64 entries
    // mean that the table leaves no key out, including those that send nothing.
    EXPECT_EQ(seen.size(), 64u);

    // The key from the file and the dialog's boxes.
    struct KeyRow {
        // The rows fix the bits: run_now adds 4, preserve 8, on_power_up 16 and paused 32, while
        // running and power_up together add 3. The fifth row is thus 3 + 4 + 8 + 16 = 31, and
        // pausing it gives 63.
        bool running, power_up, paused, run_now, preserve, on_power_up;
        uint4 key;
    } keys[] = {
        {false, false, false, true, false, false, 4},  {false, false, false, true, true, false, 12},
        {false, false, false, true, false, true, 20},  {false, false, false, true, true, true, 28},
        {true, true, false, true, true, true, 31},     {true, true, true, true, true, true, 63},
        {false, false, false, false, false, false, 0},
    };
    for (const KeyRow& k : keys) {
        file_type file = with_state(listed_file("CPU:p.cr8"), k.running, k.power_up, k.paused);
        EXPECT_EQ(run_options_key(file, k.run_now, k.preserve, k.on_power_up), k.key);
    }
    // Unreported attributes count as unset.
    file_type bare;
    bare.name = "CPU:p.cr8";
    // All three values are true, yet the key stays 0: a value counts only when the logger reported
    // it.
    bare.run_now = bare.run_on_power_up = bare.flag3 = true;
    EXPECT_EQ(run_options_key(bare, false, false, false), 0u);
}

TEST(FileCommands, StopHasThreeForms)
{
    // With the first argument false the second makes no difference. With it true, the second
    // decides between clearing power-up before stopping and the single command 14 without a name.
    EXPECT_EQ(command_list(stop_operations(false, true)), (ops{"11::29"}));
    EXPECT_EQ(command_list(stop_operations(false, false)), (ops{"11::29"}));
    EXPECT_EQ(command_list(stop_operations(true, true)), (ops{"2::42", "8::29"}));
    EXPECT_EQ(command_list(stop_operations(true, false)), (ops{"14::29"}));
}
