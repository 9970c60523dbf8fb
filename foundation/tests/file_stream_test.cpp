/*
 * Drives ReadWriteFile and OFileStream against real files in a temporary folder and compares what
 * each object reports with what the file system sees. Bytes written to a ReadWriteFile wait in a
 * buffer, so many checks depend on the order of write, seek, read, flush and close. ReadWriteFile
 * reports misuse and system errors by throwing, while OFileStream turns failed opens, writes and
 * flushes into its bad bit. The full-disk checks use a device instead of a file and run only where
 * that device exists.
 */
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
    // Each callable holds the file by reference, so the same list runs first on a file that was
    // never opened and again after a close. Both states must refuse all seven operations alike.
    std::vector<std::pair<const char*, std::function<void()>>> closed_operations = {
        {"write", [&] { file.write("x", 1); }},
        {"flush", [&] { file.flush(); }},
        {"seek", [&] { file.seek(0, ReadWriteFile::from_start); }},
        {"tell", [&] { file.tell(); }},
        {"sync", [&] { file.sync(); }},
        {"read", [&] { char byte; file.read(&byte, 1); }},
        {"flush_to_disk", [&] { file.flush_to_disk(); }},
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
    // A second open is refused whatever its mode, even for the path that is already open. The
    // refusal must come before anything touches the disk: the name stays a.log, and b.log must not
    // exist afterwards.
    EXPECT_THROW(file.open_for_append(path_text(dir / "b.log")), ReadWriteFile::exc_invalid_state);
    EXPECT_THROW(file.open_for_write(path_text(dir / "b.log")), ReadWriteFile::exc_invalid_state);
    EXPECT_THROW(file.open_existing(path_text(dir / "a.log")), ReadWriteFile::exc_invalid_state);
    EXPECT_EQ(file.get_file_name().to_string(), path_text(dir / "a.log").to_string());
    file.close();
    EXPECT_FALSE(fs::exists(dir / "b.log"));
    for (auto& [what, operation] : closed_operations)
        EXPECT_THROW(operation(), ReadWriteFile::exc_invalid_state) << what << " after close";

    try {
        file.open_for_write(path_text(dir / "missing" / "c.log"));
        ADD_FAILURE() << "opened in a missing folder";
    } catch (const Tev::Win32::OsException& e) {
        // Searching backward from position 0 can only match at 0, so this tests that the message
        // starts with the text and leaves the system's own wording open.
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
    // Of the 3000 bytes, one full buffer of 2048 is on disk and 952 still wait. tell counts both
    // parts, which is why it already gave 3000.
    EXPECT_EQ(fs::file_size(path), 2048u) << "a full buffer went out, the rest waits";
    EXPECT_EQ(file.seek(100, ReadWriteFile::from_start), 100) << "seek writes what waits first";
    EXPECT_EQ(fs::file_size(path), 3000u);
    file.write("XY", 2);
    EXPECT_EQ(file.tell(), 102);
    // The end is 3000, so this lands on 2990 and the next seek on 2995. "end" then covers 2995 to
    // 2997 and the file does not grow.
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
    // The "+" went to offset 3000. The "#" must replace byte 0, giving 3001 bytes; a file opened
    // so that the system forces each write to the end would give 3002.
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

TEST(ReadWriteFile, AnExistingFileIsReadMeasuredAndFlushedToDisk)
{
    TempDir dir;
    ReadWriteFile file;
    // Asking a closed file for its size gives 0 and does not throw, unlike the operations listed
    // in the first test.
    EXPECT_EQ(file.get_size(), 0u) << "closed";
    try {
        file.open_existing(path_text(dir / "missing.dat"));
        ADD_FAILURE() << "opened a file that does not exist";
    } catch (const Tev::Win32::OsException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Failed to open file", 0), 0u) << e.what();
    }
    EXPECT_FALSE(file.is_open());
    EXPECT_FALSE(fs::exists(dir / "missing.dat")) << "nothing created";
    EXPECT_THROW(file.open_existing(path_text(dir.path())), Tev::Win32::OsException) << "a folder";

    fs::path four = dir.write("four.dat", "wxyz");
    file.open_existing(path_text(four));
    EXPECT_EQ(file.tell(), 0) << "at the start";
    EXPECT_EQ(file.get_size(), 4u);
    char dest[10] = {};
    try {
        // A short read throws, but only after the four bytes it could get have been stored, so a
        // caller that catches the exception can still use them.
        file.read(dest, sizeof dest);
        ADD_FAILURE() << "read 10 bytes of 4";
    } catch (const Tev::MsgExcept& e) {
        EXPECT_STREQ(e.what(), "Tev::Win32::ReadWriteFile::read end of file");
    }
    EXPECT_EQ(std::string(dest, 4), "wxyz") << "the bytes that were there";
    file.close();

    // A read after a write sees the written bytes in their place: the buffer
    // goes out first, not later over what the read passed.
    fs::path ten = dir.write("ten.dat", "0123456789");
    file.open_existing(path_text(ten));
    // "AB" replaces bytes 0 and 1, the read then takes 2 to 4, and "!" lands on 5, which gives
    // AB234!6789. Written and read bytes share one position.
    file.write("AB", 2);
    EXPECT_EQ(fs::file_size(ten), 10u);
    char three[3];
    file.read(three, 3);
    EXPECT_EQ(std::string(three, 3), "234");
    file.write("!", 1);
    EXPECT_TRUE(file.flush_to_disk());
    EXPECT_EQ(read_file(ten), "AB234!6789");
    file.close();
    EXPECT_EQ(fs::status(ten).permissions() & fs::perms::owner_write, fs::perms::owner_write);

    // The size on disk leaves out what still waits in the buffer.
    fs::path fresh = dir / "fresh.dat";
    file.open_for_write(path_text(fresh));
    std::string hundred(100, 'h');
    file.write(hundred.data(), 100);
    // 100 bytes do not fill the 2048-byte buffer, so nothing has reached the disk before
    // flush_to_disk.
    EXPECT_EQ(file.get_size(), 0u);
    EXPECT_TRUE(file.flush_to_disk());
    EXPECT_EQ(file.get_size(), 100u);
    file.close();
    EXPECT_EQ(file.get_size(), 0u);
}

TEST(ReadWriteFile, AFullDiskIsAFlushFailure)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ReadWriteFile file;
    file.open_for_append("/dev/full");
    // Three bytes fit in the buffer, so this write succeeds and the device's refusal shows only in
    // flush.
    file.write("abc", 3);
    try {
        file.flush();
        ADD_FAILURE() << "a full device took the bytes";
    } catch (const Tev::Win32::OsException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Tev::Win32::ReadWriteFile::flush failed", 0), 0u) << e.what();
    }
    EXPECT_NO_THROW(file.flush()) << "the failed bytes are not tried again";
    // The failed flush dropped its bytes, so close needs a new one to write before it can fail.
    // Its exception must not leave the file open.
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
        // "hello 42!" is nine characters. Going back to 0 then replaces only the first letter.
        EXPECT_EQ(static_cast<long long>(out.tellp()), 9);
        out.seekp(0);
        out << 'H';
        out.flush();
        EXPECT_TRUE(out.good());
    }
    EXPECT_EQ(read_file(dir / "s.log"), "Hello 42!");
    {
        Tev::OFileStream out(path_text(dir / "s.log"), std::ios_base::out | std::ios_base::app);
        // The carriage return and line feed must arrive as two unchanged bytes, without any
        // translation of line ends.
        out << "\r\nmore";
    }
    EXPECT_EQ(read_file(dir / "s.log"), "Hello 42!\r\nmore");

    Tev::OFileStream missing(path_text(dir / "no" / "s.log"), std::ios_base::out);
    EXPECT_TRUE(missing.bad()) << "no exception: the bad bit";
    EXPECT_FALSE(missing.is_open());
    // The bad bit from the failed open is cleared first; otherwise it would satisfy the next check
    // without the write having failed. The same holds for the flush below.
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
