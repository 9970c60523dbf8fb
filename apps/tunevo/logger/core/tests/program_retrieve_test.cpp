// A retrieved program reaches the chosen name only whole: what an aborted
// or failed retrieve wrote is gone, and a file already there stays as it was.
#include "apps/tunevo/logger/core/program_retrieve.h"

#include "testsupport/link_writes.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Tev::Tunevo;

namespace {

using Tev::Testing::read_file;

// The stream is a temporary that closes at the end of the statement, so the bytes can be read back
// on the next line. An existing file is emptied first, and binary mode keeps the bytes as given.
void put_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(RetrieveTarget, AWholeProgramReplacesTheChosenFile)
{
    Tev::Testing::TempDir dir;
    const std::string chosen = dir.str() + "/run.kv9";
    put_file(chosen, "old program");
    {
        // The inner block ends the target's life before the last checks, so they see what is left
        // after its destructor as well as after keep.
        RetrieveTarget target(StrAsc(chosen.c_str()));
        // The temporary sits in the chosen file's own folder, and the caller writes to it by name;
        // the target itself supplies the name and the final move.
        EXPECT_EQ(target.get_temporary().to_string(), chosen + ".part");
        put_file(target.get_temporary().to_string(), "new program");
        EXPECT_EQ(read_file(chosen), "old program") << "untouched while the retrieve runs";
        // An empty optional means success; a failure would carry the error.
        EXPECT_FALSE(target.keep().has_value());
    }
    EXPECT_EQ(read_file(chosen), "new program");
    EXPECT_FALSE(std::filesystem::exists(chosen + ".part"));
}

TEST(RetrieveTarget, AnAbandonedRetrieveLeavesNothingUnderEitherName)
{
    // Both starting states are needed: without an earlier file the chosen name must stay absent,
    // and with one its old bytes must survive.
    struct Case {
        const char* what;
        bool existing;
    } cases[] = {{"no file chosen before", false}, {"a file already there", true}};
    for (const Case& c : cases) {
        Tev::Testing::TempDir dir;
        const std::string chosen = dir.str() + "/run.kv9";
        if (c.existing)
            put_file(chosen, "old program");
        {
            // keep is not called in this block, so leaving it is what abandons the retrieve, and
            // the destructor has to remove the half-written temporary.
            RetrieveTarget target(StrAsc(chosen.c_str()));
            put_file(target.get_temporary().to_string(), "half a prog");
        }
        EXPECT_EQ(std::filesystem::exists(chosen), c.existing) << c.what;
        if (c.existing) {
            EXPECT_EQ(read_file(chosen), "old program") << c.what;
        }
        EXPECT_FALSE(std::filesystem::exists(chosen + ".part")) << c.what;
    }
}

TEST(RetrieveTarget, ATemporaryNameInUseIsNotTaken)
{
    Tev::Testing::TempDir dir;
    const std::string chosen = dir.str() + "/run.kv9";
    // With .part already taken, the target moves on to .part2. Its destructor must then leave the
    // first file alone, which the read after the block proves.
    put_file(chosen + ".part", "someone's file");
    {
        RetrieveTarget target(StrAsc(chosen.c_str()));
        EXPECT_EQ(target.get_temporary().to_string(), chosen + ".part2");
    }
    EXPECT_EQ(read_file(chosen + ".part"), "someone's file");
}

TEST(RetrieveTarget, ARenameThatFailsGivesTheReasonAndCleansUp)
{
    Tev::Testing::TempDir dir;
    // A folder under the chosen name, holding a file: no rename replaces it.
    const std::string chosen = dir.str() + "/taken";
    std::filesystem::create_directories(chosen);
    put_file(chosen + "/inside", "x");
    // No inner block here: the target is still alive during the checks below, so the temporary's
    // absence after the failed rename is the work of keep and not of the destructor.
    RetrieveTarget target(StrAsc(chosen.c_str()));
    put_file(target.get_temporary().to_string(), "program");
    const auto reason = target.keep();
    // Stops the test on an empty optional, which the next line would dereference.
    ASSERT_TRUE(reason.has_value());
    EXPECT_FALSE(reason->message().empty());
    EXPECT_FALSE(std::filesystem::exists(target.get_temporary().to_string()));
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
}

// Through symbolic links the program goes beside the file they lead to and
// replaces it; the links stay.
TEST(RetrieveTarget, ThroughSymbolicLinksTheFileTheyLeadToIsReplaced)
{
    // The callback does one complete write to the path it is handed and reports 0 or an error
    // number. The text and permissions passed after it are the ones the callback itself writes and
    // sets.
    Tev::Testing::check_writes_through_links(
        [](const std::string& at) {
            RetrieveTarget target(StrAsc(at.c_str()));
            // As the server writes the program arriving.
            std::FILE* file = std::fopen(target.get_temporary().c_str(), "wb");
            // errno is returned at once, before another call can change it. It is an int like the
            // value returned at the end, as the lambda's deduced return type requires.
            if (file == nullptr)
                return errno;
            std::fputs("retrieved program", file);
            // Closing flushes the buffered text, so the file is complete before keep gives it the
            // chosen name.
            std::fclose(file);
            // The mode is set on the temporary, before the move, so the check covers permissions
            // that arrive with the new file.
            std::filesystem::permissions(target.get_temporary().to_string(),
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            const auto failure = target.keep();
            return failure ? failure->value() : 0;
        },
        "retrieved program", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(RetrieveFileName, IsTheRunningProgramsNameWithoutItsDriveElseTheOneSentLast)
{
    // Folders go along with the drive: USR:dir/field.kv9 gives field.kv9, and the running name
    // wins over the one sent last. CPU: alone leaves nothing after the drive, so it counts as no
    // name and falls back to the sent one. With neither, the proposal is empty.
    struct NameCase {
        const char* running;
        const char* last_sent;
        const char* proposed;
    } cases[] = {
        {"run.kv9", "", "run.kv9"},
        {"CPU:Main.CR1", "", "Main.CR1"},
        {"USR:dir/field.kv9", "other.kv9", "field.kv9"},
        {"", "sent.kv9", "sent.kv9"},
        {"CPU:", "sent.kv9", "sent.kv9"},
        {"", "", ""},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(Tev::Tunevo::retrieve_file_name(c.running, c.last_sent).to_string(), c.proposed) << c.running;
}
