/*
 * Checks that bytes turn into hex text and back, in both letter cases, and that malformed text is
 * refused with a message naming the fault.
 */
#include "foundation/hex_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(HexText, BothWaysAndRefusals)
{
    // The length is given because the first byte is zero and would otherwise end the string.
    const std::string bytes("\x00\x7f\x80\xff\x0a", 5);
    EXPECT_EQ(Tev::hex_text(bytes.data(), bytes.size()), "007f80ff0a");
    EXPECT_EQ(Tev::hex_text(bytes.data(), bytes.size(), true), "007F80FF0A");
    EXPECT_EQ(Tev::hex_text(nullptr, 0), "");
    EXPECT_EQ(Tev::bytes_from_hex_text("007F80ff0A"), bytes);
    EXPECT_EQ(Tev::bytes_from_hex_text(""), "");
    // The number is the offset of the bad pair: "00 1" fails at 2.
    struct Row {
        const char* text;
        const char* error;
    } rows[] = {
        {"abc", "odd number of hex digits in \"abc\""},
        {"0g", "not hex digits at 0 in \"0g\""},
        {"00 1", "not hex digits at 2 in \"00 1\""},
    };
    for (const Row& row : rows) {
        try {
            Tev::bytes_from_hex_text(row.text);
            ADD_FAILURE() << row.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), row.error);
        }
    }
}
