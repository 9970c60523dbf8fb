// The lines of a text data file read through the reader's own buffer, which
// starts small and grows with the file and with long lines: every line comes
// whole and at its position, whatever its length against the buffer's.
#include "datafiles/text_lines.h"

#include "foundation/csv.h"
#include "foundation/file_system.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Veyra::Broker::TextLines;

struct LinesCase {
    const char* what;
    std::vector<std::string> lines;   // each written with its line feed
};

// A line of n characters "a".."z" over and over, so that a shifted or
// repeated piece shows.
std::string letters(std::size_t n)
{
    std::string text(n, ' ');
    for (std::size_t i = 0; i < n; ++i)
        text[i] = char('a' + i % 26);
    return text;
}

TEST(TextLines, EveryLineWholeAndInPlaceWhateverItsLength)
{
    std::vector<std::string> many_short;
    for (int i = 0; i < 20000; ++i)
        many_short.push_back(std::to_string(i) + "," + letters(std::size_t(i % 13)));
    const LinesCase cases[] = {
        {"a short file", {"1,2", "x"}},
        {"lines that fill the first room exactly", {letters(4095), letters(4095)}},
        {"one line longer than the usual room", {"head", letters(150000), "tail"}},
        {"many short lines past the usual room", many_short},
    };
    Tev::Testing::TempDir dir;
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string content;
        for (const std::string& line : c.lines)
            content += line + "\n";
        dir.write("lines.dat", content);
        Tev::FilePtr file(Tev::open_file(StrAsc((dir / "lines.dat").c_str()), StrAsc("rb")));
        ASSERT_TRUE(file);
        TextLines lines;
        lines.attach(file.get());
        Tev::CsvRec rec;
        int8 position = 0;
        for (const std::string& line : c.lines) {
            ASSERT_EQ(lines.tell(), position);
            bool complete = false;
            lines.read(rec, -1, complete);
            ASSERT_TRUE(complete);
            std::string joined;
            for (std::size_t i = 0; i < rec.size(); ++i)
                joined += (i ? "," : "") + rec[i].to_string();
            ASSERT_EQ(joined, line);
            position += int8(line.size() + 1);
        }
        EXPECT_TRUE(lines.at_end());
        lines.attach(nullptr);
    }
}

// A logger appends while the file is read: the last line waits for its end,
// and what follows is read as it comes.
TEST(TextLines, AFileThatGrowsIsReadOnAsItGrows)
{
    Tev::Testing::TempDir dir;
    const std::string path = (dir / "growing.dat").string();
    dir.write("growing.dat", "1,a\n2,b");
    Tev::FilePtr file(Tev::open_file(StrAsc(path.c_str()), StrAsc("rb")));
    ASSERT_TRUE(file);
    TextLines lines;
    lines.attach(file.get());
    Tev::CsvRec rec;
    bool complete = false;
    lines.read(rec, -1, complete);
    EXPECT_TRUE(complete);
    lines.read(rec, -1, complete);
    EXPECT_FALSE(complete) << "the last line has no end yet";
    lines.seek(4);
    std::string more = "\n" + letters(100000) + "\n3,c\n";
    {
        Tev::FilePtr append(Tev::open_file(StrAsc(path.c_str()), StrAsc("ab")));
        std::fwrite(more.data(), 1, more.size(), append.get());
    }
    lines.read(rec, -1, complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(rec[1].to_string(), "b");
    lines.read(rec, -1, complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(rec[0].to_string(), letters(100000));
    lines.read(rec, -1, complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(rec[0].to_string(), "3");
    EXPECT_TRUE(lines.at_end());
    lines.attach(nullptr);
}

} // namespace
