// The data recovery wizard's rules as tables: the data files' names, the
// collection's options and progress, the program list and the programs that
// show a collected file.
#include "apps/tunevo/logger/core/recovery_rules.h"
#include "apps/tunevo/logger/core/recovery_strings.h"

#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

using namespace DataRecoveryHelpers;
namespace lister = Veyra::Device::FileListerHelpers;

namespace {

TEST(RecoveryRules, DataFileNamesStayInsideTheFolder)
{
    // The name is folder, station, underscore, table and .dat. A trailing slash on the folder is
    // not doubled, and an empty folder falls back to the working directory given as second
    // argument. Slashes inside a station or table name become underscores, so Hour/ly cannot open
    // a subfolder, and other letters are written as UTF-8.
    struct Case {
        const char* folder;
        const char16_t* station;
        const char16_t* table;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", u"Site1", u"Hourly", "/data/Site1_Hourly.dat"},
        {"/data/", u"Site1", u"Hourly", "/data/Site1_Hourly.dat"},
        {"/data", u"", u"Hourly", "/data/_Hourly.dat"},
        {"", u"Site1", u"Hourly", "/work/dir/Site1_Hourly.dat"},
        {"/data", u"Site/1", u"Hour/ly", "/data/Site_1_Hour_ly.dat"},
        {"/data", u"Site1", u"T\u00e4gliche", "/data/Site1_T\xc3\xa4gliche.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(recovery_file_name(c.folder, "/work/dir", StrUni(c.station), StrUni(c.table)).to_string(),
                  c.expected);
    }
    // The null character is appended by hand because a literal would end at it. It becomes an
    // underscore like a slash does; left in, it would cut the path short at the first C call.
    StrUni with_nul(u"A");
    with_nul += char16_t(0);
    with_nul += u'B';
    EXPECT_EQ(recovery_file_name("/data", "/w", u"S", with_nul).to_string(), "/data/S_A_B.dat");
    // Long names are kept in full: 300 characters go in and 300 come out, so two tables that
    // differ only near the end do not share a file.
    const std::string long_name(300, 'x');
    EXPECT_EQ(recovery_file_name("/data", "/w", u"S", StrUni(long_name.c_str(), true)).to_string(),
              "/data/S_" + long_name + ".dat");
    // Two dots in a row are refused wherever they stand, even in a..b, and in the station as well
    // as the table. The check cannot be left to the slash replacement, since .. holds no slash.
    for (const char16_t* bad : {u"..", u"../etc", u"a..b"}) {
        EXPECT_THROW(recovery_file_name("/data", "/w", u"S", bad), std::invalid_argument);
        EXPECT_THROW(recovery_file_name("/data", "/w", bad, u"T"), std::invalid_argument);
    }
}

// A table whose collection did not end keeps its records beside the data
// file of an earlier run, never over it.
TEST(RecoveryRules, AnIncompleteTableHasAFileOfItsOwn)
{
    // The suffix goes before the last dot of the file name itself. The dot in the folder data.d
    // does not count, only the final ending of Hourly.v2.dat moves behind the suffix, and the
    // leading dot of .dat starts a name and not an ending, so there the suffix comes last.
    struct IncompleteCase {
        const char* file;
        const char* expected;
    };
    const IncompleteCase cases[] = {
        {"/data/Site1_Hourly.dat", "/data/Site1_Hourly-incomplete.dat"},
        {"/data.d/Site1_Hourly", "/data.d/Site1_Hourly-incomplete"},
        {"/data/_Hourly.v2.dat", "/data/_Hourly.v2-incomplete.dat"},
        {"/data/.dat", "/data/.dat-incomplete"},
        {"Hourly.dat", "Hourly-incomplete.dat"},
    };
    for (const IncompleteCase& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(incomplete_file_name(c.file).to_string(), c.expected);
    }
}

// Cancel asks once the logger has been asked to stop its program for the
// compile, until the last page has it running again.
TEST(RecoveryRules, CancelAsksWhileTheProgramIsLeftStopped)
{
    // The question is the identifier of the text to ask, and 0 means cancelling without asking.
    // Collecting takes precedence over the plain stopped question, and the third flag, once set,
    // silences both although the first is still set.
    struct CancelCase {
        const char* name;
        RecoveryProgress progress;
        uint4 question;
    };
    const CancelCase cases[] = {
        {"nothing asked of the logger", {false, false, false}, 0},
        {"compiled for the recovery", {true, false, false}, RecoveryText::cancel_stopped},
        {"collecting", {true, true, false}, RecoveryText::cancel_collecting},
        {"resumed or recompiled", {true, false, true}, 0},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cancel_question(c.progress), c.question);
    }
}

TEST(RecoveryRules, OptionsAndProgress)
{
    // The two results differ by 4 alone: 7 is 3 with that bit added, so the argument must leave
    // the lower two bits as they are.
    EXPECT_EQ(format_options(true), 7u);
    EXPECT_EQ(format_options(false), 3u);
    struct Case {
        // A positive size gives a percentage, 250 of 1000 being 25%. With a size of 0 or less
        // there is nothing to divide by, so the count of records is shown instead. The huge size
        // of the last case still counts as a size, and 7 records of it come to 0%.
        double written;
        double size;
        const char* expected;
    };
    const Case cases[] = {
        {250, 1000, "25%"},   {1000, 1000, "100%"},     {0, 1000, "0%"},
        {250, 0, "250 records"}, {250, -1, "250 records"}, {7, 4294967295.0, "0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(progress_text(c.written, c.size).to_string(), c.expected);
    }
}

// Sets the two fields that the list tests vary; run_now marks the file the logger starts.
lister::file_type listed(const char* name, bool run_now = false)
{
    lister::file_type f;
    f.name = name;
    f.run_now = run_now;
    return f;
}

// The search ignores case, so b.KV2 passes. When nothing is found the result is npos, which is
// larger than any length, so the one comparison covers that case too.
bool is_kv2_program(const StrAsc& name)
{
    return name.rfind(".kv2", StrAsc::npos, false) < name.length();
}

TEST(RecoveryRules, ProgramList)
{
    // chosen is the program name held before listing, and selected is an index into the filtered
    // items, not into files, with -1 for no selection. An earlier choice beats the run-now file
    // and keeps its own spelling: cpu:a.KV2 selects the item CPU:A.kv2 but stays the program name
    // as typed. With no choice, the first run-now file is taken.
    struct Case {
        const char* label;
        lister::files_type files;
        const char* chosen;
        std::vector<std::string> items;
        int selected;
        const char* program;
    };
    const Case cases[] = {
        {"only programs are listed", {listed("CPU:a.kv2"), listed("CPU:data.dat"), listed("CPU:b.KV2")}, "",
         {"CPU:a.kv2", "CPU:b.KV2"}, -1, ""},
        {"the run-now file becomes the program", {listed("CPU:a.kv2"), listed("CPU:b.kv2", true)}, "",
         {"CPU:a.kv2", "CPU:b.kv2"}, 1, "CPU:b.kv2"},
        {"a second run-now file does not replace it", {listed("CPU:b.kv2", true), listed("CPU:c.kv2", true)}, "",
         {"CPU:b.kv2", "CPU:c.kv2"}, 0, "CPU:b.kv2"},
        {"an earlier choice in another case is selected", {listed("CPU:A.kv2"), listed("CPU:b.kv2", true)},
         "cpu:a.KV2", {"CPU:A.kv2", "CPU:b.kv2"}, 0, "cpu:a.KV2"},
        // The logger runs it, so it is a program, whatever its name ends in.
        {"the running program of another extension is listed and chosen",
         {listed("CPU:data.dat"), listed("CPU:Main.CR1", true)}, "", {"CPU:Main.CR1"}, 0, "CPU:Main.CR1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The filter is passed in as a function, so the list rule itself knows no extension; a
        // run-now file is listed even when the filter turns it down.
        ProgramList list = list_programs(c.files, c.chosen, is_kv2_program);
        std::vector<std::string> items;
        for (const StrAsc& item : list.items)
            items.push_back(item.to_string());
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(list.selected, c.selected);
        EXPECT_EQ(list.program_name.to_string(), c.program);
    }
}

TEST(RecoveryRules, SentProgramIsSelectedOnce)
{
    // Only the last part of the path is kept, with the CPU: drive put before it, so the local
    // folder makes no difference.
    EXPECT_EQ(logger_side_name("/home/u/progs/test.kv2").to_string(), "CPU:test.kv2");
    EXPECT_EQ(logger_side_name("test.kv2").to_string(), "CPU:test.kv2");

    ProgramList list = list_programs({listed("CPU:a.kv2"), listed("CPU:TEST.kv2")}, "", is_kv2_program);
    // CPU:TEST.kv2 is already listed and matches without regard to case, so no second entry
    // appears: index 1 is selected, and the program name takes the spelling that was sent.
    select_sent_program(list, "CPU:test.kv2");
    EXPECT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.selected, 1);
    EXPECT_EQ(list.program_name.to_string(), "CPU:test.kv2");

    select_sent_program(list, "CPU:new.kv2");
    // A name not yet listed is appended and selected. The size is asserted because the next line
    // indexes the third item.
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[2].to_string(), "CPU:new.kv2");
    EXPECT_EQ(list.selected, 2);
    EXPECT_EQ(list.program_name.to_string(), "CPU:new.kv2");
}

TEST(RecoveryRules, ViewAndFolderCommands)
{
    // The program is expected inside its folder under its own name, with or without a trailing
    // slash on the folder. The first folder wins when both are set, and an empty result means
    // there is no viewer.
    EXPECT_EQ(viewer_program("/opt/lookwell", "/opt/glimsel"), "/opt/lookwell/lookwell");
    EXPECT_EQ(viewer_program("/opt/lookwell/", ""), "/opt/lookwell/lookwell");
    EXPECT_EQ(viewer_program("", "/opt/glimsel"), "/opt/glimsel/glimsel");
    EXPECT_EQ(viewer_program("", ""), "");

    // The space and quotes are there to show that the path is passed on unchanged as one argument,
    // with no shell quoting added.
    const StrAsc data("/data/Site \"1\"_Hourly.dat");
    const std::string path = data.to_string();
    using Commands = std::vector<ProgramCommand>;
    // The order of the commands is the order in which they are to be tried, and an empty program
    // is left out instead of giving a command that cannot start.
    EXPECT_EQ(view_commands("/opt/v", "xdg-open", "/usr/bin/fb", data),
              (Commands{{"/opt/v", path}, {"xdg-open", path}, {"/usr/bin/fb", path}}));
    EXPECT_EQ(view_commands("", "xdg-open", "", data), (Commands{{"xdg-open", path}}));
    EXPECT_EQ(folder_command("xdg-open", data), (ProgramCommand{"xdg-open", "/data"}));
    // A file directly under the root must give / and not an empty folder.
    EXPECT_EQ(folder_command("xdg-open", "/top.dat"), (ProgramCommand{"xdg-open", "/"}));
}

TEST(RecoveryRules, StartFirstTriesTheNextWhenOneCannotStart)
{
    Tev::Testing::TempDir dir;
    const std::filesystem::path record = dir.path() / "record.txt";
    const std::filesystem::path script = dir.path() / "opener.sh";
    {
        // The script records its argument count and its first argument, each followed by a bar,
        // because printf repeats its format for every argument. The block closes the stream, so
        // the script is complete before it is run.
        std::ofstream out(script);
        out << "#!/bin/sh\nprintf '%s|' \"$#\" \"$1\" > '" << record.string() << "'\n";
    }
    // The execute bit is needed for the script to start at all; without it both commands would
    // fail.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string data_path("/data/a b;c.dat");
    // The first program does not exist, so success here means that the second was tried. The
    // result tells only of the start, which is why the loops below wait for the script's output.
    EXPECT_TRUE(start_first({{(dir.path() / "missing").string(), data_path}, {script.string(), data_path}}));
    // Waits at most 200 times 50 ms, about ten seconds, and goes on as soon as the file appears.
    for (int i = 0; i < 200 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string seen;
    // The shell creates the output file before printf writes to it, so the file can exist and
    // still be empty. Reading is repeated until a line arrives.
    for (int i = 0; i < 200 && seen.empty(); ++i) {
        std::ifstream in(record);
        std::getline(in, seen);
        if (seen.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The count of 1 shows that the space and the semicolon did not split the path, as they would
    // if it went through a shell unquoted.
    EXPECT_EQ(seen, "1|/data/a b;c.dat|");
    // With no command that can start, and equally with an empty list, the answer is false, so the
    // caller learns that nothing was opened.
    EXPECT_FALSE(start_first({{(dir.path() / "missing").string(), data_path}}));
    EXPECT_FALSE(start_first({}));
}

} // namespace
