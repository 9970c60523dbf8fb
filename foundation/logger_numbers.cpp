// The decimal logger formats (FP2, FS3, FSF) as text and numbers, the 4-byte
// logger float FP4 both ways, single-value readers and the type names of the
// data-type table.
#include "foundation/number_format.h"

#include "foundation/exceptions.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace Tev {

namespace {

// The mantissa in decimal with a "." before its last `decimals` digits.
void decimal_text(StrAsc& out, uint4 mantissa, uint4 decimals, bool minus)
{
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%u", mantissa);
    std::string text(digits, std::size_t(n));
    while (text.size() < decimals)
        text.insert(text.begin(), '0');
    if (decimals != 0)
        text.insert(text.size() - decimals, ".");
    if (minus)
        text.insert(text.begin(), '-');
    out = StrAsc(text.c_str(), uint4(text.size()));
}

uint2 word_at(const uint1* b) { return uint2((b[0] << 8) | b[1]); }

struct DecimalParts {
    uint4 mantissa = 0;
    uint4 decimals = 0;
    bool minus = false;
};

DecimalParts low_resolution(uint2 w) { return {uint4(w & 0x1FFF), uint4((w >> 13) & 3), (w & 0x8000) != 0}; }

DecimalParts high_resolution(uint2 w1, uint2 w2)
{
    DecimalParts parts;
    parts.minus = (w1 & 0x4000) != 0;
    parts.decimals = (uint4((w1 >> 8) & 3) << 1) | uint4((w1 >> 15) & 1);
    parts.mantissa = (uint4((w2 >> 8) & 1) << 16) | (uint4(w1 & 0xFF) << 8) | uint4(w2 & 0xFF);
    return parts;
}

DecimalParts fs3_parts(const uint1* b)
{
    return {(uint4(b[0] & 0x0F) << 16) | (uint4(b[1]) << 8) | b[2], uint4((b[0] >> 4) & 7), (b[0] & 0x80) != 0};
}

float decimal_float(const DecimalParts& parts)
{
    float value = float(parts.mantissa);
    for (uint4 i = 0; i < parts.decimals; ++i)
        value /= 10.0f;
    return parts.minus ? -value : value;
}

const char not_enough[] = "Not enough characters for FSF conversion";

} // namespace

const char* fs2_to_text(StrAsc& out, const void* bytes)
{
    uint2 w = word_at(static_cast<const uint1*>(bytes));
    if (w == fp2_nan)
        out = "NaN";
    else if (w == fp2_neg_inf)
        out = "-INF";
    else if (w == fp2_pos_inf)
        out = "+INF";
    else {
        DecimalParts parts = low_resolution(w);
        decimal_text(out, parts.mantissa, parts.decimals, parts.minus && parts.mantissa != 0);
    }
    return out.c_str();
}

const char* fs3_to_text(StrAsc& out, const void* bytes)
{
    DecimalParts parts = fs3_parts(static_cast<const uint1*>(bytes));
    decimal_text(out, parts.mantissa, parts.decimals, parts.minus);
    return out.c_str();
}

double fs3_to_double(const void* bytes)
{
    StrAsc text;
    return str_to_double(fs3_to_text(text, bytes));
}

float fs3_to_float(const void* bytes) { return narrow_to_float(fs3_to_double(bytes)); }

const char* fsf_to_text(StrAsc& out, const void* bytes, uint4 available, int& used)
{
    if (available < 2)
        throw MsgExcept(not_enough);
    const auto* b = static_cast<const uint1*>(bytes);
    uint2 w = word_at(b);
    used = 2;
    if ((w & 0xFC00) == 0xFC00) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%u", unsigned(w & 0x03FF));
        out = digits;
    } else if ((w & 0x3C00) == 0x3C00) {
        if ((w >> 8) != 0x7F)
            throw MsgExcept("Need first two bytes of a four byte value");
        out.clear();
    } else if ((w & 0x1C00) == 0x1C00) {
        if (available < 4)
            throw MsgExcept(not_enough);
        DecimalParts parts = high_resolution(w, word_at(b + 2));
        decimal_text(out, parts.mantissa, parts.decimals, parts.minus);
        used = 4;
    } else {
        DecimalParts parts = low_resolution(w);
        decimal_text(out, parts.mantissa, parts.decimals, parts.minus);
    }
    return out.c_str();
}

double fsf_to_double(const void* bytes, uint4 available, int& used)
{
    StrAsc text;
    return str_to_double(fsf_to_text(text, bytes, available, used));
}

float fsf_to_float(const void* bytes, uint4 available, int& kind)
{
    if (available < 2) {
        kind = 6;
        return 0;
    }
    const auto* b = static_cast<const uint1*>(bytes);
    kind = final_storage_word_type(b);
    switch (kind) {
    case 1:
        return decimal_float(low_resolution(word_at(b)));
    case 2:
        if (available < 4) {
            kind = 6;
            return 0;
        }
        return decimal_float(high_resolution(word_at(b), word_at(b + 2)));
    case 3:
        return float(word_at(b) & 0x03FF);
    default:
        return 0;
    }
}

float fp4_to_double(const void* bytes)
{
    const auto* b = static_cast<const uint1*>(bytes);
    uint4 word = (uint4(b[0]) << 24) | (uint4(b[1]) << 16) | (uint4(b[2]) << 8) | b[3];
    if (word == 0)
        return 0.0f;
    if (word == 0x7FFFFFFFu)
        return std::bit_cast<float>(0x7F800000u);
    if (word == 0xFFFFFFFFu)
        return std::bit_cast<float>(0xFF800000u);
    uint4 sign = uint4(b[0] & 0x80) << 24;
    uint4 exponent = uint4(b[0] & 0x7F) + 62;
    return std::bit_cast<float>(sign | (exponent << 23) | (word & 0x7FFFFF));
}

void fp4_to_text(StrAsc& out, const void* bytes)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    float_to_stream(text, fp4_to_double(bytes), 7);
    std::string written = text.str();
    out = StrAsc(written.c_str(), uint4(written.size()));
}

std::array<uint1, 4> float_to_fp4(float value)
{
    uint4 bits = std::bit_cast<uint4>(value);
    if (bits == 0)
        return {0, 0, 0, 0};
    uint4 exponent = (bits >> 23) & 0xFF;
    if (exponent < 63 || exponent > 189)
        throw std::out_of_range("conversion to TevFp4 invalid");
    uint4 fraction = 0x800000u | (bits & 0x7FFFFF);
    return {uint1(((bits >> 24) & 0x80) | (exponent - 62)), uint1(fraction >> 16), uint1(fraction >> 8),
            uint1(fraction)};
}

std::array<uint1, 4> double_to_fp4(double value) { return float_to_fp4(narrow_to_float(value)); }

float native_to_float(const void* bytes)
{
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

float be_to_float(const void* bytes) { return std::bit_cast<float>(be_to_uint4(bytes)); }

double native_to_double(const void* bytes)
{
    double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

uint1 bool8_to_byte(const void* bytes) { return static_cast<const uint1*>(bytes)[7]; }

int1 int1_at(const void* bytes) { return static_cast<int1>(*static_cast<const uint1*>(bytes)); }

int2 native_to_int2(const void* bytes)
{
    int2 value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

uint2 native_to_uint2(const void* bytes)
{
    uint2 value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

uint8 native_to_uint8(const void* bytes)
{
    uint8 value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

bool bool1_at(const void* bytes) { return *static_cast<const uint1*>(bytes) != 0; }

const char* data_type_name(int code)
{
    for (const DataTypeInfo* row = data_type_table(); row->code != 0; ++row)
        if (int(row->code) == code)
            return row->type_name;
    return "unknown";
}

const char* data_type_name_by_alt(int alternate_code)
{
    for (const DataTypeInfo* row = data_type_table(); row->code != 0; ++row)
        if (int(row->logger_code) == alternate_code)
            return row->type_name;
    return "unknown";
}

} // namespace Tev
