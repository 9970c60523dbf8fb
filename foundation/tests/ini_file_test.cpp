/*
 * Parses small INI texts and compares the result with an expected string. A helper flattens the
 * parsed sections and entries into one line of text, so a single comparison covers names, values,
 * order and repeats. Each text of the first table goes through both the stream reader and the
 * buffer reader, which must agree. Further tests cover a second read into the same object, raw and
 * oversized input, a stream that fails midway, and look-up by section and entry name.
 */
#include "foundation/ini_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using Tev::IniFile;

// The sections as "[name]" followed by "name=value" pairs in angle brackets.
std::string listing(const IniFile& ini)
{
    std::string out;
    for (const auto& section : ini.get_sections()) {
        out += "[" + section.name.to_string() + "]";
        for (const auto& entry : section.entries)
            out += "<" + entry.name.to_string() + "=" + entry.value.to_string() + ">";
    }
    return out;
}

std::string read_text(const std::string& text)
{
    IniFile ini;
    std::istringstream in(text);
    ini.read(in);
    return listing(ini);
}

TEST(IniFile, Texts)
{
    struct Row {
        const char* what;
        std::string text;
        std::string sections;
    } rows[] = {
        {"CR LF lines", "[A]\r\nx=1\r\ny=2\r\n", "[A]<x=1><y=2>"},
        {"a name without =", "[A]\nname\nx=1\n", "[A]<name=><x=1>"},
        {"blanks kept around names and values", "[ A ]\n x = 1 \n", "[ A ]< x = 1 >"},
        {"text before the first header ignored", "junk=1\nmore\n[A]\nx=1", "[A]<x=1>"},
        {"a value holding =", "[A]\nkey=a=b==\n", "[A]<key=a=b==>"},
        {"a value at the very end without a line end", "[A]\nx=1", "[A]<x=1>"},
        {"a name at the very end without = is dropped", "[A]\nx=1\ny", "[A]<x=1>"},
        {"a line starting with = skips to the next [", "[A]\nx=1\n=oops\ny=2\n[B]\nz=3\n", "[A]<x=1>[B]<z=3>"},
        {"a [ in a name line starts a header; the name goes on after it", "[A]\nab[B]\nc=1\n", "[A][B]<abc=1>"},
        {"the rest of a header line is skipped", "[A] comment=1\nx=1\n", "[A]<x=1>"},
        {"LF-only line ends", "[A]\nx=1\ny=2\n", "[A]<x=1><y=2>"},
        {"CR-only line ends", "[A]\rx=1\ry=2\r", "[A]<x=1><y=2>"},
        {"CR-only after a LF header line", "[A]\nx=1\ry=2\r", "[A]<x=1><y=2>"},
        {"repeated sections and entries kept in order", "[A]\nx=1\nx=2\n[A]\nx=3\n", "[A]<x=1><x=2>[A]<x=3>"},
        {"an empty header", "[]\nx=1\n", "[]<x=1>"},
        {"line ends inside a header are part of its name", "[A\nB]\nx=1\n", "[A\nB]<x=1>"},
        {"an empty value", "[A]\nx=\ny=1\n", "[A]<x=><y=1>"},
        {"nothing", "", ""},
    };
    // Each row is parsed twice into fresh objects, once from a stream and once from memory, so a
    // failure shows which reader departs from the expected listing.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(read_text(row.text), row.sections);
        IniFile ini;
        ini.read_buffer(row.text.data(), uint4(row.text.size()));
        EXPECT_EQ(listing(ini), row.sections) << "read_buffer agrees with read";
    }
}

// A reader that added to the old result would list "[A]<x=1>[B]<y=2>" here.
TEST(IniFile, ReadingTwiceReplacesTheFirstResult)
{
    IniFile ini;
    std::string first = "[A]\nx=1\n", second = "[B]\ny=2\n";
    ini.read_buffer(first.data(), uint4(first.size()));
    ini.read_buffer(second.data(), uint4(second.size()));
    EXPECT_EQ(listing(ini), "[B]<y=2>");
}

// Every byte of a literal that holds zeros, without the terminating one.
template <std::size_t N>
std::string literal_bytes(const char (&text)[N])
{
    // The length is given because a string built from the pointer alone would stop at the first
    // zero: "k\0\xfe" would become just "k".
    return std::string(text, N - 1);
}

// A stream buffer that hands out its text and then fails.
class FailingBuffer : public std::streambuf {
public:
    // The get area must point into the member. The parameter of the same name hides it and has
    // been moved from, hence this->text.
    explicit FailingBuffer(std::string text) : text(std::move(text)) { setg(this->text.data(), this->text.data(), this->text.data() + this->text.size()); }

protected:
    // Called once the get area is used up, so the whole text is delivered before the exception.
    int_type underflow() override { throw std::runtime_error("the disk went away"); }

private:
    std::string text;
};

TEST(IniFile, BadInput)
{
    struct Row {
        const char* what;
        std::string text;
        std::size_t sections;
    } rows[] = {
        {"bytes 0x00 and 0x80 to 0xFF", literal_bytes("[A\x80\xff]\nk\0\xfe=v\x01\0\x80\n"), 1},
        {"a [ never closed", "[A]\nx=1\n[never closed", 1},
        {"megabytes without a line end", "[A]\nx=" + std::string(4 << 20, 'v'), 1},
        {"a megabyte header never closed", "[" + std::string(1 << 20, 'h'), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        IniFile ini;
        ini.read_buffer(row.text.data(), uint4(row.text.size()));
        EXPECT_EQ(ini.get_sections().size(), row.sections);
    }
    IniFile nul;
    const std::string with_nul = literal_bytes("[A\x80\xff]\nk\0\xfe=v\x01\0\x80\n");
    nul.read_buffer(with_nul.data(), uint4(with_nul.size()));
    // These size checks are fatal because front() on an empty container is undefined.
    ASSERT_EQ(nul.get_sections().size(), 1u);
    // The bytes are A, 0x80, 0xff in the header; k, 0x00, 0xfe in the entry name; v, 0x01, 0x00,
    // 0x80 in the value: lengths 3, 3 and 4.
    EXPECT_EQ(nul.get_sections().front().name.length(), 3u);
    ASSERT_EQ(nul.get_sections().front().entries.size(), 1u);
    EXPECT_EQ(nul.get_sections().front().entries.front().name.length(), 3u) << "a zero byte is a byte";
    EXPECT_EQ(nul.get_sections().front().entries.front().value.length(), 4u);

    // The text breaks off right after "y=". The = has completed the name, so the entry stays with
    // an empty value, whereas a last name without = is dropped.
    FailingBuffer failing("[A]\nx=1\n[B]\ny=");
    std::istream in(&failing);
    IniFile half;
    half.read(in);
    EXPECT_EQ(listing(half), "[A]<x=1>[B]<y=>") << "what was read before the failure stays";
}

} // namespace

// An absent section, an absent entry and an entry without a value all give the same empty text, so
// a caller cannot tell them apart by the result. Port/Stop stays empty although the later [port]
// holds Stop=2, because the search ends with the first section that matches.
TEST(IniFile, ValueLookupTakesTheFirstSectionAndEntryOfAName)
{
    const std::string text = "[Port]\r\nBaud=9600\r\nbaud=1200\r\nParity=\r\n"
                             "[port]\r\nStop=2\r\n"
                             "[Portable]\r\nStop=1\r\n";
    IniFile ini;
    ini.read_buffer(text.data(), uint4(text.size()));
    struct ValueRow {
        const char* section;
        const char* entry;
        const char* value;
    } rows[] = {
        {"Port", "Baud", "9600"},
        {"PORT", "BAUD", "9600"},   // names match without regard to case; the first entry wins
        {"port", "Parity", ""},
        {"Port", "Stop", ""},       // only the first section named Port is searched
        {"Portable", "Stop", "1"},
        {"Por", "Baud", ""},        // same length needed
        {"Port", "Bau", ""},
        {"Other", "Baud", ""},
        {"", "", ""},
    };
    for (const ValueRow& row : rows)
        EXPECT_EQ(ini.get_value(row.section, row.entry).to_string(), row.value) << row.section << "/" << row.entry;
}
