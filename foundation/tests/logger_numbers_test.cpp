// The decimal logger formats as text and numbers, FP4 both ways, the
// single-value readers and the data-type names.
#include "foundation/number_format.h"

#include "foundation/exceptions.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string fs2_text(uint1 a, uint1 b)
{
    const uint1 bytes[] = {a, b};
    Tev::StrAsc out("old");
    return Tev::fs2_to_text(out, bytes);
}

std::string fp4_hex(const std::array<uint1, 4>& bytes)
{
    char text[12];
    std::snprintf(text, sizeof text, "%02x %02x %02x %02x", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

} // namespace

TEST(LoggerNumbers, Fp2AndFs3Texts)
{
    struct Fp2Row {
        uint1 a, b;
        const char* text;
    } fp2[] = {
        {0x20, 0x05, ".5"}, {0xA0, 0x05, "-.5"}, {0x80, 0x00, "0"}, {0x9F, 0xFE, "NaN"}, {0x9F, 0xFF, "-INF"},
        {0x1F, 0xFF, "+INF"}, {0x40, 0x05, ".05"}, {0x60, 0x05, ".005"}, {0x1F, 0x3F, "7999"},
        {0x7F, 0x3F, "7.999"}, {0xE0, 0x00, ".000"}, {0x00, 0x00, "0"},
    };
    for (const Fp2Row& row : fp2)
        EXPECT_EQ(fs2_text(row.a, row.b), row.text) << std::hex << int(row.a) << " " << int(row.b);

    struct Fs3Row {
        uint1 bytes[3];
        const char* text;
    } fs3[] = {
        {{0x80, 0x00, 0x00}, "-0"},   // the sign without a mantissa
        {{0x00, 0x00, 0x00}, "0"},
        {{0x1F, 0xFF, 0xFF}, "104857.5"},
        {{0x70, 0x00, 0x05}, ".0000005"},
        {{0xF0, 0x00, 0x01}, "-.0000001"},
        {{0x20, 0x30, 0x39}, "123.45"},
    };
    for (const Fs3Row& row : fs3) {
        Tev::StrAsc out;
        EXPECT_STREQ(Tev::fs3_to_text(out, row.bytes), row.text);
        EXPECT_EQ(Tev::fs3_to_double(row.bytes), std::strtod(row.text, nullptr)) << row.text;
        EXPECT_EQ(Tev::fs3_to_float(row.bytes), float(std::strtod(row.text, nullptr))) << row.text;
    }
}

// FS3 with every count of decimals against a decoder written in Python from
// the layout (byte 0: sign, 3 bits of decimals, the mantissa's top 4 bits).
TEST(LoggerNumbers, Fs3AgainstAnIndependentDecoder)
{
    std::vector<std::array<uint1, 3>> cases;
    for (uint1 decimals = 0; decimals < 8; ++decimals)
        for (uint4 mantissa : {0u, 1u, 5u, 10u, 99u, 12345u, 1048575u})
            for (uint1 sign : {0, 1})
                cases.push_back({uint1(sign << 7 | decimals << 4 | mantissa >> 16), uint1(mantissa >> 8),
                                 uint1(mantissa)});
    std::string input;
    for (const auto& c : cases) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x%02x%02x\n", c[0], c[1], c[2]);
        input += hex;
    }
    auto peer = Tev::Testing::run_python(R"(
import sys
for line in sys.stdin.read().split()[:]:
    b = bytes.fromhex(line)
    sign = b[0] >> 7
    decimals = (b[0] >> 4) & 7
    mantissa = ((b[0] & 0x0F) << 16) | (b[1] << 8) | b[2]
    digits = str(mantissa).rjust(decimals, '0')
    text = digits[:len(digits) - decimals] + '.' + digits[len(digits) - decimals:] if decimals else digits
    print(('-' if sign else '') + text, repr(float(('-' if sign else '') + text)))
)",
                                         {}, input);
    ASSERT_EQ(peer.exit_code, 0) << peer.err;
    std::istringstream lines(peer.out);
    for (const auto& c : cases) {
        std::string text, number;
        lines >> text >> number;
        Tev::StrAsc out;
        EXPECT_EQ(std::string(Tev::fs3_to_text(out, c.data())), text);
        EXPECT_EQ(Tev::fs3_to_double(c.data()), std::strtod(number.c_str(), nullptr)) << text;
    }
}

TEST(LoggerNumbers, FinalStorageValues)
{
    struct FsfRow {
        std::vector<uint1> bytes;
        uint4 available;
        const char* text;   // null: refused with `failure`
        const char* failure;
        int used;
        float value;
        int kind;
    } rows[] = {
        {{0xFC, 0x07}, 2, "7", nullptr, 2, 7.0f, 3},
        {{0xFF, 0xFF}, 2, "1023", nullptr, 2, 1023.0f, 3},
        {{0x20, 0x05}, 2, ".5", nullptr, 2, 0.5f, 1},
        {{0xA0, 0x05, 0x99}, 3, "-.5", nullptr, 2, -0.5f, 1},
        {{0x80, 0x00}, 2, "-0", nullptr, 2, -0.0f, 1},
        // High resolution: w1 0x1C12 (decimals 0), w2 0x0134: mantissa 1 12 34.
        {{0x1C, 0x12, 0x01, 0x34}, 4, "70196", nullptr, 4, 70196.0f, 2},
        // Sign bit 14, decimals bits 9-8 (3 -> 6) plus bit 15 (1): 7 decimals.
        {{0xDF, 0x12, 0x00, 0x34}, 4, "-.0004660", nullptr, 4, -0.000466f, 2},
        {{0x1C, 0x12}, 2, nullptr, "Not enough characters for FSF conversion", 0, 0.0f, 6},
        {{0x1C, 0x12, 0x01}, 3, nullptr, "Not enough characters for FSF conversion", 0, 0.0f, 6},
        {{0x3D, 0x00}, 2, nullptr, "Need first two bytes of a four byte value", 0, 0.0f, 5},
        {{0x7F, 0x00}, 2, "", nullptr, 2, 0.0f, 4},
        {{0x20}, 1, nullptr, "Not enough characters for FSF conversion", 0, 0.0f, 6},
        {{}, 0, nullptr, "Not enough characters for FSF conversion", 0, 0.0f, 6},
    };
    for (const FsfRow& row : rows) {
        std::string label = std::to_string(row.bytes.size()) + " bytes" +
                            (row.bytes.empty() ? std::string() : ", first " + std::to_string(row.bytes[0]));
        Tev::StrAsc out;
        int used = 0;
        const uint1* bytes = row.bytes.empty() ? nullptr : row.bytes.data();
        if (row.text) {
            EXPECT_STREQ(Tev::fsf_to_text(out, bytes, row.available, used), row.text) << label;
            EXPECT_EQ(used, row.used) << label;
            EXPECT_EQ(Tev::fsf_to_double(bytes, row.available, used), std::strtod(row.text, nullptr)) << label;
        } else {
            try {
                Tev::fsf_to_text(out, bytes, row.available, used);
                ADD_FAILURE() << label << ": no failure";
            } catch (const Tev::MsgExcept& e) {
                EXPECT_STREQ(e.what(), row.failure) << label;
            }
        }
        int kind = 0;
        float value = Tev::fsf_to_float(bytes, row.available, kind);
        EXPECT_EQ(kind, row.kind) << label;
        EXPECT_FLOAT_EQ(value, row.value) << label;
    }
}

TEST(LoggerNumbers, Fp4Decoding)
{
    struct Fp4Row {
        uint1 bytes[4];
        float value;
    } rows[] = {
        {{0x41, 0x80, 0x00, 0x00}, 1.0f},
        {{0xC1, 0x80, 0x00, 0x00}, -1.0f},
        {{0x40, 0x80, 0x00, 0x00}, 0.5f},
        {{0x42, 0xC0, 0x00, 0x00}, 3.0f},
        {{0x00, 0x00, 0x00, 0x00}, 0.0f},
        {{0x7F, 0xFF, 0xFF, 0xFF}, std::numeric_limits<float>::infinity()},
        {{0xFF, 0xFF, 0xFF, 0xFF}, -std::numeric_limits<float>::infinity()},
        {{0x01, 0x80, 0x00, 0x00}, std::ldexp(1.0f, -64)},
    };
    for (const Fp4Row& row : rows) {
        EXPECT_EQ(Tev::fp4_to_double(row.bytes), row.value) << row.value;
        Tev::StrAsc text;
        Tev::fp4_to_text(text, row.bytes);
        if (row.value == 1.0f) {
            EXPECT_EQ(text.to_string(), "1");
        }
        if (row.value == 0.5f) {
            EXPECT_EQ(text.to_string(), "0.5");
        }
    }
    const uint1 third[] = {0x3F, 0xAA, 0xAA, 0xAB};   // 1/3 as the nearest float
    Tev::StrAsc text;
    Tev::fp4_to_text(text, third);
    EXPECT_EQ(text.to_string(), "0.3333333") << "7 significant digits";
    // Every pattern decodes without a fault; most as finite floats.
    for (uint4 top = 0; top < 256; ++top) {
        const uint1 any[] = {uint1(top), 0x12, 0x34, 0x56};
        EXPECT_TRUE(std::isfinite(Tev::fp4_to_double(any))) << top;
    }
}

TEST(LoggerNumbers, Fp4Encoding)
{
    struct EncodeRow {
        float value;
        const char* bytes;   // null: refused
    } rows[] = {
        {1.0f, "41 80 00 00"},
        {-1.0f, "c1 80 00 00"},
        {0.5f, "40 80 00 00"},
        {0.0f, "00 00 00 00"},
        {std::ldexp(1.0f, -64), "01 80 00 00"},
        {std::ldexp(1.0f, 62) * 1.5f, "7f c0 00 00"},
        {-0.0f, nullptr},
        {std::numeric_limits<float>::infinity(), nullptr},
        {-std::numeric_limits<float>::infinity(), nullptr},
        {std::numeric_limits<float>::quiet_NaN(), nullptr},
        {std::ldexp(1.0f, 63), nullptr},
        {std::ldexp(1.0f, -65), nullptr},
        {std::numeric_limits<float>::denorm_min(), nullptr},
    };
    for (const EncodeRow& row : rows) {
        if (row.bytes) {
            EXPECT_EQ(fp4_hex(Tev::float_to_fp4(row.value)), row.bytes) << row.value;
            continue;
        }
        try {
            Tev::float_to_fp4(row.value);
            ADD_FAILURE() << row.value << " was encoded";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "conversion to TevFp4 invalid");
        }
    }
    // A sweep of bit patterns in range: the encoding is exact.
    for (uint4 bits = 63u << 23; bits < (190u << 23); bits += 0x12345) {
        for (uint4 sign : {0u, 0x80000000u}) {
            float value = std::bit_cast<float>(bits | sign);
            std::array<uint1, 4> bytes = Tev::float_to_fp4(value);
            uint4 word = uint4(bytes[0]) << 24 | uint4(bytes[1]) << 16 | uint4(bytes[2]) << 8 | bytes[3];
            if ((word & 0x7FFFFFFF) == 0x7FFFFFFF)
                continue;   // the largest magnitudes read back as infinities
            ASSERT_EQ(Tev::fp4_to_double(bytes.data()), value) << std::hex << (bits | sign);
        }
    }
    std::array<uint1, 4> tenth = Tev::double_to_fp4(0.1);
    EXPECT_EQ(Tev::fp4_to_double(tenth.data()), 0.1f) << "the float nearest 0.1";
    EXPECT_NE(double(Tev::fp4_to_double(tenth.data())), 0.1);
    EXPECT_THROW(Tev::double_to_fp4(1e300), std::out_of_range);
}

TEST(LoggerNumbers, SingleValueReaders)
{
    const uint1 be_one[] = {0x3F, 0x80, 0x00, 0x00};
    EXPECT_EQ(Tev::be_to_float(be_one), 1.0f);
    float native = 2.5f;
    EXPECT_EQ(Tev::native_to_float(&native), 2.5f);
    double wide = -3.25;
    EXPECT_EQ(Tev::native_to_double(&wide), -3.25);
    const uint1 bool8[] = {0, 0, 0, 0, 0, 0, 0, 0x81};
    EXPECT_EQ(Tev::bool8_to_byte(bool8), 0x81);
    const uint1 minus[] = {0xFE};
    EXPECT_EQ(Tev::int1_at(minus), -2);
    int2 i2 = -300;
    EXPECT_EQ(Tev::native_to_int2(&i2), -300);
    uint2 u2 = 0xBEEF;
    EXPECT_EQ(Tev::native_to_uint2(&u2), 0xBEEF);
    uint8 u8 = 0x0123456789ABCDEFull;
    EXPECT_EQ(Tev::native_to_uint8(&u8), 0x0123456789ABCDEFull);
    const uint1 flags[] = {0, 1, 0x80};
    EXPECT_FALSE(Tev::bool1_at(flags));
    EXPECT_TRUE(Tev::bool1_at(flags + 1));
    EXPECT_TRUE(Tev::bool1_at(flags + 2));
}

TEST(DataTypeNames, ByCodeAndByAlternateCode)
{
    struct NameRow {
        int code;
        const char* by_code;
        const char* by_alt;
    } rows[] = {
        {1, "TevUInt1", "TevUInt1"},
        {26, "TevFs4", "TevFs4"},
        {0, "unknown", "TevInt8"},
        {34, "unknown", "unknown"},
        {-1, "unknown", "unknown"},
        {27, "TevFsf", "TevBool2"},
        {28, "TevZirDateLsf", "TevBool4"},
        {29, "TevZirDate", "unknown"},
        {30, "TevBool2", "unknown"},
        {31, "TevBool4", "unknown"},
        {32, "TevInt8", "unknown"},
        {33, "TevInt8Lsf", "unknown"},
        {9, "TevIeee4", "TevIeee4"},
    };
    for (const NameRow& row : rows) {
        EXPECT_STREQ(Tev::data_type_name(row.code), row.by_code) << row.code;
        EXPECT_STREQ(Tev::data_type_name_by_alt(row.code), row.by_alt) << row.code;
    }
}
