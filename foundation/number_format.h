// Numbers as text and in the binary forms of dataloggers: the one writer
// (float_to_stream) and the one reader (str_to_double) of doubles as text,
// the two-byte logger float FP2, the table of logger data types, the kinds of
// final-storage words, and comparison and rounding at decimal places.
//
// Digits are produced and parsed by our own locale-free code; the only thing
// taken from a locale is what the caller hands over explicitly: the imbued
// locale of the output stream (decimal point and grouping) and the locale
// argument of str_to_double. The system's string streams carry the classic
// locale, so data written through them never depends on the process locale.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <array>
#include <locale>
#include <ostream>
#include <string>

namespace Tev {

// Puts the classic locale on a stream for a scope, and the stream's own back
// afterwards, also when an error leaves the scope: for writers of number text
// in files and protocols into a caller's stream.
class ClassicLocale {
public:
    explicit ClassicLocale(std::ios_base& stream) : stream(stream), saved(stream.imbue(std::locale::classic())) {}
    ~ClassicLocale() { stream.imbue(saved); }
    ClassicLocale(const ClassicLocale&) = delete;
    ClassicLocale& operator=(const ClassicLocale&) = delete;

private:
    std::ios_base& stream;
    std::locale saved;
};

// ---- Writing doubles ---------------------------------------------------------

// Writes value to out:
//  - NaN: "-7999" with logger_limits, else NAN (in double quotes with
//    quote_specials); +INF: "7999" or INF; -INF: "-7999" or -INF.
//  - finite, fixed_decimals clear: use_printf gives the "%.*G" form with the
//    precision (upper-case exponent, always the classic form); otherwise the
//    stream's general form ("%g" rules) with that precision, using the
//    stream's decimal point and grouping.
//  - finite, fixed_decimals set: fixed notation with `decimals` digits after
//    the point (none and no point for 0), in the locale of the scratch stream
//    when one is passed, else of out. When that text has more than
//    precision + 1 digits it is written in scientific notation with precision
//    digits after the point instead. A negative value that shows as all zeros
//    loses its "-".
// The stream's field width is honoured; nothing else of its state changes.
std::ostream& float_to_stream(std::ostream& out, double value, unsigned precision = 15,
                              bool quote_specials = false, unsigned decimals = 0,
                              bool fixed_decimals = false, bool logger_limits = false,
                              bool use_printf = false, OStrAscStream* scratch = nullptr);

// The same characters on a wide stream.
std::wostream& float_to_stream(std::wostream& out, double value, unsigned precision = 15,
                               bool quote_specials = false, unsigned decimals = 0,
                               bool fixed_decimals = false, bool logger_limits = false,
                               bool use_printf = false, OStrUniStream* scratch = nullptr);

// What float_to_stream writes into a stream of the classic locale in the
// general form (fixed_decimals and use_printf clear), appended to text: the
// form of JSON numbers and data records, for writers that collect their text.
void append_classic_float(std::string& text, double value, unsigned precision = 15, bool quote_specials = false,
                          bool logger_limits = false);

// The precision at which the general form of a finite value reads back as a
// finite number of its type: `precision`, unless those digits round the value
// past the type's largest number (the largest double at 15 digits is
// 1.79769313486232e+308, beyond it); then the digits that read back exactly
// (17 for a double, 9 for a float). Every other value keeps its digits.
unsigned readable_precision(double value, unsigned precision);
unsigned readable_precision(float value, unsigned precision);

// float_to_stream in the printf form into a fresh classic stream; the text
// replaces dest's. Returns dest's text.
const char* float_to_string(StrAsc& dest, double value, unsigned precision = 15,
                            bool quote_specials = false, unsigned decimals = 0,
                            bool fixed_decimals = false, bool logger_limits = false);

// ---- Reading doubles -----------------------------------------------------------

// Reads a double from text:
//  - null or empty text gives 0.0;
//  - otherwise leading white space is skipped and the longest start of the
//    text that forms a decimal number is read (optional sign, digits with the
//    locale's decimal point and, when the locale groups, valid thousands
//    separators, an exponent only when digits follow the "e"); the rest is
//    ignored, so "12abc" gives 12, "1e" gives 1 and "0x10" gives 0. A value
//    too small for a double reads as 0 with its sign; one too large does not
//    read;
//  - when no number can be read: a text holding "-inf" (any case) gives -INF,
//    else one holding "inf" gives +INF; else with strict a text holding "nan"
//    gives NaN and any other throws std::invalid_argument "invalid floating
//    point conversion"; without strict the result is NaN.
double str_to_double(const char* text, const std::locale& locale, bool strict = false);
// The same in the classic locale, not strict.
double str_to_double(const char* text);
// Whether the whole text, less white space at both ends, is one number in
// the locale's form as str_to_double reads it (sign, digits, decimal point,
// valid thousands separators, exponent), or one of the words INF, +INF, -INF
// and NAN in any case; false for an empty text, a number with anything
// after it ("12abc", "1e") and a number too large for a double. value is set
// only when it is.
bool read_whole_double(const char* text, const std::locale& locale, double& value);
double str_to_double(const char16_t* text, const std::locale& locale = std::locale::classic(),
                     bool strict = false);

// A double rounded to the nearest float (ties to even). A finite value past
// the largest float by less than half its last step is the largest float;
// further out it is an infinity of its sign (a plain conversion leaves these
// undefined). NaN and the infinities stay what they are.
float narrow_to_float(double value);

// ---- Reading integers ------------------------------------------------------------

// Decimal integers as the 32-bit C library reads them with strtol, strtoul and
// strtoll (base 10), whatever the process locale: leading white space, an
// optional sign, then digits up to the first other character; no digits give
// 0. A value beyond the range saturates (strtol and strtoll at the limit of
// its sign, strtoul at 4294967295); the unsigned form negates what follows
// "-" within 32 bits, so "-1" reads as 4294967295.
int4 text_to_long(const char* text);
uint4 text_to_ulong(const char* text);
int8 text_to_int8(const char* text);

// ---- Binary forms ---------------------------------------------------------------

// FP2, the two-byte logger float, most significant byte first:
//   bit 15     sign (1 negative)
//   bits 14-13 decimal places d (0..3); the value is the magnitude / 10^d
//   bits 12-0  magnitude (at most 7999 is written)
// Special words: 0x1FFF +INF, 0x9FFF -INF, 0x9FFE NaN.
constexpr uint2 fp2_pos_inf = 0x1FFF;
constexpr uint2 fp2_neg_inf = 0x9FFF;
constexpr uint2 fp2_nan = 0x9FFE;

// The FP2 value at bytes (two bytes), rounded to single precision.
double fp2_to_double(const void* bytes);
// Writes the FP2 form of value to out (two bytes).
void double_to_fp2(void* out, double value);

// Big-endian integers at a byte pointer.
uint2 be_to_uint2(const void* bytes);
int4 be_to_int4(const void* bytes);
uint4 be_to_uint4(const void* bytes);

// Append the machine's own (little-endian) bytes of a value.
void append_native_int2(StrBin& dest, int2 value);
void append_native_int4(StrBin& dest, int4 value);
void append_native_float(StrBin& dest, float value);
void append_native_double(StrBin& dest, double value);

// The kind (1 to 8) of a big-endian word of the binary final-storage format;
// the first rule that holds gives it:
//   w & 0xFC00 == 0xFC00: 3     high byte 0x7F: 4     w & 0x7D00 == 0x7D00: 7
//   high byte 0xFF: 8           w & 0x1C00 != 0x1C00: 1
//   w & 0x3C00 == 0x3C00: 5     otherwise 2
int final_storage_word_type(const void* bytes);

// ---- Decimal logger formats as text and numbers --------------------------------
//
// Most significant byte first; the value is sign x mantissa / 10^decimals.
//   FS3 (3 bytes): byte 0 bit 7 sign, bits 6-4 decimals (0..7), bits 3-0 and
//     bytes 1-2 a 20-bit mantissa.
//   FSF (final storage, by the first word w1, second word w2):
//     bits 15-10 set: an array identifier (bits 9-0);
//     bits 13-10 set: the second word of a high-resolution value (high
//       byte 0x7F: a word that reads as empty text);
//     bits 12-10 set: the first word of a high-resolution value: sign bit
//       14 of w1, decimals bits 9-8 of w1 then bit 15 of w1 (0..7), the
//       17-bit mantissa bit 8 of w2, the low byte of w1, the low byte of w2;
//     otherwise a low-resolution value laid out as FP2.
// The text forms write the mantissa in decimal with a "." before the last
// `decimals` digits (zeros put in front as needed: ".5", ".05"), and "-"
// when the sign is set (FP2: only for a mantissa other than 0). Every
// decoder reads only the bytes it is given.

// FP2 as text: "NaN", "-INF", "+INF" for the special words.
const char* fs2_to_text(StrAsc& out, const void* bytes);
const char* fs3_to_text(StrAsc& out, const void* bytes);
// The nearest double (and float) to the text of fs3_to_text.
double fs3_to_double(const void* bytes);
float fs3_to_float(const void* bytes);
// The text of one FSF value of at most `available` bytes; `used` the bytes it
// took (2 or 4). Throws Tev::MsgExcept "Not enough characters for FSF
// conversion" (below 2 bytes, or a high-resolution value cut short) and
// "Need first two bytes of a four byte value" (a second word first).
const char* fsf_to_text(StrAsc& out, const void* bytes, uint4 available, int& used);
// The nearest double to fsf_to_text's text (empty text: 0); throws as it does.
double fsf_to_double(const void* bytes, uint4 available, int& used);
// The value as a float by float arithmetic (the mantissa divided by 10 once
// per decimal); `kind` the first word's final_storage_word_type, or 6 when
// fewer bytes are available than the value needs (the result then 0).
// Kinds other than 1, 2 and 3 give 0. Never throws.
float fsf_to_float(const void* bytes, uint4 available, int& kind);

// FP4, the 4-byte logger float: byte 0 bit 7 sign, bits 6-0 a binary
// exponent in excess 64; bytes 1-3 a 24-bit fraction whose top bit is the
// leading bit; value = sign x fraction / 2^24 x 2^(exponent - 64). 00 00 00 00
// is 0, 7F FF FF FF +INF, FF FF FF FF -INF.
float fp4_to_double(const void* bytes);
// fp4_to_double written with 7 significant digits (float_to_stream, classic).
void fp4_to_text(StrAsc& out, const void* bytes);
// The FP4 bytes of a float, exactly; 0 is four zero bytes. Throws
// std::out_of_range "conversion to TevFp4 invalid" for -0, subnormals,
// infinities, NaN and every magnitude below 2^-64 or from 2^63 up.
std::array<uint1, 4> float_to_fp4(float value);
// The same for a double rounded to the nearest float.
std::array<uint1, 4> double_to_fp4(double value);

// Single values at a pointer, without checks.
float native_to_float(const void* bytes);        // 4 bytes, machine order
float be_to_float(const void* bytes);            // 4 bytes, most significant first
double native_to_double(const void* bytes);      // 8 bytes, machine order
uint1 bool8_to_byte(const void* bytes);          // the eighth byte of an 8-byte boolean
int1 int1_at(const void* bytes);
int2 native_to_int2(const void* bytes);
uint2 native_to_uint2(const void* bytes);
uint8 native_to_uint8(const void* bytes);
bool bool1_at(const void* bytes);                // any byte but 0 is true

// ---- Data types ------------------------------------------------------------------

// The foundation's codes of logger data types. Names ending in Lsf are least
// significant byte first, the others most significant first.
enum DataType : uint4 {
    TevUInt1 = 1,
    TevUInt2 = 2,
    TevUInt4 = 3,
    TevInt1 = 4,
    TevInt2 = 5,
    TevInt4 = 6,
    TevFs2 = 7,
    TevFp4 = 8,
    TevIeee4 = 9,
    TevBool = 10,
    TevAscii = 11,
    TevSec = 12,
    TevUSec = 13,
    TevNSec = 14,
    TevFs3 = 15,
    TevAsciiZ = 16,
    TevBool8 = 17,
    TevIeee8 = 18,
    TevInt2Lsf = 19,
    TevInt4Lsf = 20,
    TevUInt2Lsf = 21,
    TevUInt4Lsf = 22,
    TevNSecLsf = 23,
    TevIeee4Lsf = 24,
    TevIeee8Lsf = 25,
    TevFs4 = 26,
    TevFsf = 27,
    TevZirDateLsf = 28,
    TevZirDate = 29,
    TevBool2 = 30,
    TevBool4 = 31,
    TevInt8 = 32,
    TevInt8Lsf = 33,
};

struct DataTypeInfo {
    uint4 code;               // DataType; 0 ends the table
    uint4 bytes;              // size in bytes
    uint4 bits;               // size in bits
    const char* type_name;    // "TevUInt1" ...
    const char* header_name;  // name in data-file headers; null for TevAsciiZ
    const char* schema_type;  // XML schema type
    uint4 logger_code;        // code of the logger protocol, 0 where it has none
};

// The whole table in its fixed order, ended by a row whose code is 0.
const DataTypeInfo* data_type_table();
// The row of a code; null when the code is not in the table.
const DataTypeInfo* data_type_info(uint4 code);

// The names the data writers describe columns with: the logger type name
// (the header_name column: "IEEE4", "SecNano", ...) and the XML-schema type
// name ("xsd:float", ...) of a code; null for a code not in the table, and
// the logger name of TevAsciiZ (16), which has none. The texts live for the
// whole run.
const char* data_type_logger_name(uint4 code);
const char* data_type_xsd_name(uint4 code);

// Size in bytes of a type code, 0 for a code not in the table.
uint4 data_type_size(uint4 code);
bool is_data_type(uint4 code);
// The type code of the first row with that logger code, 0 when none.
uint4 data_type_from_logger_code(uint4 logger_code);
// The type name of a code ("TevUInt1"), "unknown" for 0 and codes not in the
// table; of the first row with that alternate (logger) code, "unknown" when
// no row has it (0 is TevInt8's, the first row with 0). The texts live for
// the whole run.
const char* data_type_name(int code);
const char* data_type_name_by_alt(int alternate_code);

// Parses a data-file header type name such as "IEEE4", "ieee8b" or
// "ASCII(16)". The number after "(" goes to string_length (0 without one);
// the name is cut at "(" and at its first space and matched without regard
// to case against the header names, giving the logger code. An unknown name
// throws std::invalid_argument "Unknown data type specified".
void data_type_from_name(const char* name, uint4& logger_code, uint4& string_length);

// ---- Decimal places ---------------------------------------------------------------

// Negative, zero or positive as a is below, equal to or above b once both are
// rounded (half away from zero) to `places` decimal places. A NaN against a
// number gives 0 with unordered set; two NaNs 0 with unordered clear; an
// infinity against anything else the extreme 64-bit value of its sign.
// When either scaled value leaves the 64-bit range the two doubles are
// compared as they are (-1, 0 or 1); a difference beyond 64 bits saturates.
int8 compare_at_places(double a, double b, int places, bool& unordered);

// The value rounded half away from zero to `places` decimal places (-7 to 7;
// negative places round to tens, hundreds ...); other places, non-finite
// values and values too large to scale come back unchanged. A negative value
// that rounds to 0 gives +0.
double round_to_places(double value, int places);

// value * 0.0174532925 (pi/180 cut to ten places, as the antenna report uses).
double degrees_to_radians(double value);

} // namespace Tev
