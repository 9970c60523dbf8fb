#include "foundation/colour.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using Tev::RgbaColour;

namespace {

std::string written(const RgbaColour& colour)
{
    std::ostringstream out;
    colour.format(out);
    std::wostringstream wide;
    colour.format(wide);
    std::string narrow = out.str();
    EXPECT_EQ(std::wstring(narrow.begin(), narrow.end()), wide.str()) << "both streams alike";
    return narrow;
}

} // namespace

TEST(RgbaColour, Writes)
{
    struct WriteRow {
        RgbaColour colour;
        const char* text;
    } rows[] = {
        {RgbaColour(255, 128, 0, 255), "RGBA(255,128,0,1)"},
        {RgbaColour(255, 128, 0, 0), "RGBA(255,128,0,0)"},
        {RgbaColour(255, 128, 0, 128), "RGBA(255,128,0,0.5019608)"},
        {RgbaColour(1, 2, 3, 1), "RGBA(1,2,3,0.003921569)"},
    };
    for (const WriteRow& row : rows)
        EXPECT_EQ(written(row.colour), row.text);
    EXPECT_EQ(RgbaColour(0x11, 0x22, 0x33, 0x44).get_value(), 0x44112233u) << "0xAARRGGBB";
}

TEST(RgbaColour, ReadsAsBytesAndAsUnits)
{
    const RgbaColour before(0x11, 0x22, 0x33, 0x44);
    struct ReadRow {
        const char* text;
        RgbaColour after;
    } rows[] = {
        {"RGBA(10,20,30,0.5)", RgbaColour(10, 20, 30, 127)},
        {"rgba (10, 20, 30)", RgbaColour(10, 20, 30, 0x44)},   // alpha kept
        {"RGBA(1,2,3, 0.5)", RgbaColour(1, 2, 3, 0)},          // the blank ends the alpha
        {"RGBA(300,0,0)", RgbaColour(44, 0, 0, 0x44)},
        {"RGBA(1,2,3,7)", RgbaColour(1, 2, 3, 255)},             // limited to 1
        {"RGBA(1,2,3,)", RgbaColour(1, 2, 3, 0)},
        {"255", RgbaColour(255, 0, 0, 255)},
        {"  65535", RgbaColour(255, 255, 0, 255)},
        {"99999999999", RgbaColour(255, 255, 255, 255)},        // the largest 32-bit value
        {"0x10203", RgbaColour(1, 2, 3, 255)},
        {"0x102zz", RgbaColour(0, 1, 2, 255)},                  // up to the first non-digit
        {"0x", RgbaColour(0, 0, 0, 255)},
        {"12x", before},
        {"RG(", before},
        {"RGBX(1,2,3)", before},
        {"", before},
        {"RGBA(7,8", RgbaColour(7, 0x22, 0x33, 0x44)},
        {"RGBA(7,8,9", RgbaColour(7, 8, 0x33, 0x44)},
        {"RGBA(1;2,3)", before},
    };
    for (const ReadRow& row : rows) {
        RgbaColour colour = before;
        colour.parse(row.text);
        EXPECT_EQ(colour.get_value(), row.after.get_value()) << row.text;
        std::u16string units(row.text, row.text + std::char_traits<char>::length(row.text));
        RgbaColour wide = before;
        wide.parse(units.c_str());
        EXPECT_EQ(wide.get_value(), row.after.get_value()) << row.text << " as UTF-16";
    }
    RgbaColour untouched = before;
    untouched.parse(static_cast<const char*>(nullptr));
    EXPECT_EQ(untouched, before);
    // A unit beyond a byte is no character of the forms.
    RgbaColour beyond = before;
    beyond.parse(u"RGBA(1\u0662,2,3)");
    EXPECT_EQ(beyond, before);
}

// Every colour written reads back as itself: the 7 digits of the alpha
// fraction fall just short of the byte for many values (2/255 is written
// 0.007843137, 1.99999994 x 255), which a plain cut would lose.
TEST(RgbaColour, EveryAlphaWrittenReadsBack)
{
    for (int alpha = 0; alpha < 256; ++alpha) {
        RgbaColour colour(9, 99, 199, uint1(alpha));
        RgbaColour back;
        back.parse(written(colour).c_str());
        EXPECT_EQ(back, colour) << written(colour);
    }
}

TEST(RgbaColour, LongTextsAreReadSafely)
{
    std::string digits(1 << 20, '7');
    struct LongRow {
        std::string text;
        uint4 value;
    } rows[] = {
        {"RGBA(" + digits + ",1,2)", RgbaColour(255, 1, 2, 0).get_value()},   // saturates at 2^32 - 1
        {digits, 0xFFFFFFFFu},
        {"0x" + digits, 0xFFFFFFFFu},
        {"RGBA(1,2,3,0." + digits + ")", RgbaColour(1, 2, 3, 198).get_value()},
        {std::string(1 << 20, ' ') + "RGBA(4,5,6)", RgbaColour(4, 5, 6, 0).get_value()},
    };
    for (const LongRow& row : rows) {
        RgbaColour colour;
        colour.parse(row.text.c_str());
        EXPECT_EQ(colour.get_value(), row.value) << row.text.substr(0, 20);
    }
}
