#include "foundation/file_stream.h"

#include "foundation/exceptions.h"
#include "foundation/tests/support/text_forms.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Tev::Testing::path_text;
using Tev::Testing::read_file;
using Tev::Testing::TempDir;
using Tev::Win32::ReadWriteFile;

TEST(ReadWriteFile, ClosedFilesAndSecondOpensAreInvalidStates)
{
    TempDir dir;
    ReadWriteFile file;
    EXPECT_FALSE(file.is_open());
    std::vector<std::pair<const char*, std::function<void()>>> closed_operations = {
        {"write", [&] { file.write("x", 1); }},
        {"flush", [&] { file.flush(); }},
        {"seek", [&] { file.seek(0, ReadWriteFile::from_start); }},
        {"tell", [&] { file.tell(); }},
        {"sync", [&] { file.sync(); }},
    };
    for (auto& [what, operation] : closed_operations) {
        try {
            operation();
            ADD_FAILURE() << what << " on a closed file";
        } catch (const ReadWriteFile::exc_invalid_state& e) {
            EXPECT_STREQ(e.what(), "Invalid state for Tev::Win32::ReadWriteFile object");
        }
    }
    EXPECT_NO_THROW(file.close()) << "closing a closed file does nothing";

    file.open_for_append(path_text(dir / "a.log"));
    EXPECT_THROW(file.open_for_append(path_text(dir / "b.log")), ReadWriteFile::exc_invalid_state);
    EXPECT_THROW(file.open_for_write(path_text(dir / "b.log")), ReadWriteFile::exc_invalid_state);
    EXPECT_EQ(file.get_file_name().to_string(), path_text(dir / "a.log").to_string());
    file.close();
    EXPECT_FALSE(fs::exists(dir / "b.log"));
    for (auto& [what, operation] : closed_operations)
        EXPECT_THROW(operation(), ReadWriteFile::exc_invalid_state) << what << " after close";

    try {
        file.open_for_write(path_text(dir / "missing" / "c.log"));
        ADD_FAILURE() << "opened in a missing folder";
    } catch (const Tev::Win32::OsException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Failed to open file", 0), 0u) << e.what();
        EXPECT_FALSE(file.is_open());
    }
}

TEST(ReadWriteFile, WritesSeeksAndTellsAcrossTheBuffer)
{
    TempDir dir;
    fs::path path = dir / "data.log";
    ReadWriteFile file;
    file.open_for_write(path_text(path));
    std::string block(3000, 'a');
    file.write(block.data(), uint4(block.size()));
    EXPECT_EQ(file.tell(), 3000);
    EXPECT_EQ(fs::file_size(path), 2048u) << "a full buffer went out, the rest waits";
    EXPECT_EQ(file.seek(100, ReadWriteFile::from_start), 100) << "seek writes what waits first";
    EXPECT_EQ(fs::file_size(path), 3000u);
    file.write("XY", 2);
    EXPECT_EQ(file.tell(), 102);
    EXPECT_EQ(file.seek(-10, ReadWriteFile::from_end), 2990);
    EXPECT_EQ(file.seek(5, ReadWriteFile::from_current), 2995);
    file.write("end", 3);
    file.close();
    std::string expected = block;
    expected.replace(100, 2, "XY");
    expected.replace(2995, 3, "end");
    EXPECT_EQ(read_file(path), expected);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write)
        << "a new file is the user's alone";

    // Appending moves to the end once; the position can still be moved.
    file.open_for_append(path_text(path));
    EXPECT_EQ(file.tell(), 3000);
    file.write("+", 1);
    file.seek(0, ReadWriteFile::from_start);
    file.write("#", 1);
    file.close();
    std::string appended = read_file(path);
    EXPECT_EQ(appended.size(), 3001u);
    EXPECT_EQ(appended.front(), '#');
    EXPECT_EQ(appended.back(), '+');

    file.open_for_write(path_text(path));
    file.close();
    EXPECT_EQ(fs::file_size(path), 0u) << "open for writing empties the file";
}

TEST(ReadWriteFile, AFullDiskIsAFlushFailure)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ReadWriteFile file;
    file.open_for_append("/dev/full");
    file.write("abc", 3);
    try {
        file.flush();
        ADD_FAILURE() << "a full device took the bytes";
    } catch (const Tev::Win32::OsException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Tev::Win32::ReadWriteFile::flush failed", 0), 0u) << e.what();
    }
    EXPECT_NO_THROW(file.flush()) << "the failed bytes are not tried again";
    file.write("d", 1);
    EXPECT_THROW(file.close(), Tev::Win32::OsException);
    EXPECT_FALSE(file.is_open()) << "closed even though its last flush failed";
}

TEST(OFileStream, WritesSeeksAndTurnsFailuresIntoBits)
{
    TempDir dir;
    {
        Tev::OFileStream out(path_text(dir / "s.log"), std::ios_base::out);
        ASSERT_TRUE(out.good());
        out << "hello " << 42 << '!';
        EXPECT_EQ(static_cast<long long>(out.tellp()), 9);
        out.seekp(0);
        out << 'H';
        out.flush();
        EXPECT_TRUE(out.good());
    }
    EXPECT_EQ(read_file(dir / "s.log"), "Hello 42!");
    {
        Tev::OFileStream out(path_text(dir / "s.log"), std::ios_base::out | std::ios_base::app);
        out << "\r\nmore";
    }
    EXPECT_EQ(read_file(dir / "s.log"), "Hello 42!\r\nmore");

    Tev::OFileStream missing(path_text(dir / "no" / "s.log"), std::ios_base::out);
    EXPECT_TRUE(missing.bad()) << "no exception: the bad bit";
    EXPECT_FALSE(missing.is_open());
    missing.clear();
    missing << "lost";
    EXPECT_TRUE(missing.bad());
    missing.clear();
    missing.flush();
    EXPECT_TRUE(missing.bad()) << "a sync on a closed file fails";

    if (fs::exists("/dev/full")) {
        Tev::OFileStream full("/dev/full", std::ios_base::out | std::ios_base::app);
        ASSERT_TRUE(full.good());
        full << std::string(5000, 'x');
        full.flush();
        EXPECT_TRUE(full.bad()) << "a full disk shows in the stream";
    }
}
