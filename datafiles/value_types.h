// The value classes of Veyra::Broker::ValueTypes, one per family of logger
// data types (codes of foundation/number_format.h):
//
//   VByte 1, VSignedByte 4           one byte, unsigned / signed
//   VUInt2 2 (21 Lsf), VInt2 5 (19)  two bytes
//   VUInt4 3 (22), VInt4 6 (20)      four bytes
//   VInt8 32 (33)                    eight bytes, signed
//   VFs2 7                           the logger's two-byte decimal float (FP2)
//   VFloat 9 (24), VDouble 18 (25)   IEEE 754 single and double
//   VBool 10, VBool2 30, VBool4 31   booleans: 0 false, all bits set true;
//                                    any non-zero byte reads as true
//   VBool8 17                        eight flags in one byte
//   VAscii 11                        NUL-padded characters, one byte each
//   VStamp 13, 14 (23), 28, 29       time stamps since 1990-01-01:
//     13 six-byte count of 10-microsecond units, most significant first
//     14/23 uint4 seconds then uint4 nanoseconds, big / little endian
//     28/29 the signed 64-bit nanosecond count, little / big endian
//
// The codes without "Lsf" are stored most significant byte first; the
// classes swap between that and host order. Text is written without the
// process locale; text is read the way the 32-bit C library reads it, floating
// text through Tev::str_to_double (unreadable text gives NaN, an empty field
// NaN too, for a missing reading is not 0).
#pragma once

#include "datafiles/value.h"
#include "foundation/number_format.h"
#include "foundation/zir_date.h"

namespace Veyra::Broker::ValueTypes {

// How an integer class reads text: as strtoul, strtol or strtoll.
enum class IntegerText { unsigned_long, signed_long, long_long };

// The integer classes: T is the stored type; big_code is the data type code
// stored most significant byte first (0: one byte, no order), native_code
// the one whose bytes already are the binary form (0: none). The SQL type
// follows from the size: VARCHAR(1), DECIMAL(5,0), DECIMAL(10,0), DECIMAL(20,0).
template <typename T, uint4 big_code, uint4 native_code, IntegerText text_form>
class IntegerValue : public Value {
public:
    explicit IntegerValue(const ValueDescHandle& desc) : Value(desc) {}

    // The stored number in host order.
    T get_value() const;
    void set_value(T value);

    void set_text(const char* text) override;
    using Value::format;
    void format(std::ostream& out, bool plain_number = false, const char* time_format = nullptr,
                const uint4* time_options = nullptr, bool specials_as_7999 = false, bool printf_form = false,
                bool clean_text = false) const override;
    void read_json(const Tev::Json::ValueBase& json) override;
    Tev::Json::ValueHandle to_json() const override;
    using Value::format_sql_type;
    void format_sql_type(std::ostream& out) const override;
    uint4 get_size() const override { return sizeof(T); }
    ValueHandle clone() const override;
    bool read_number(double& value) const override;
    void write_binary(StrBin& out) const override;
    bool is_binary_native() const override;
    void clear() override;

private:
    bool is_big() const;
};

// The two-byte classes read text as strtoul does, signed or not.
using VByte = IntegerValue<uint1, 0, 0, IntegerText::unsigned_long>;
using VSignedByte = IntegerValue<int1, 0, 0, IntegerText::signed_long>;
using VUInt2 = IntegerValue<uint2, Tev::TevUInt2, Tev::TevUInt2Lsf, IntegerText::unsigned_long>;
using VInt2 = IntegerValue<int2, Tev::TevInt2, Tev::TevInt2Lsf, IntegerText::unsigned_long>;
using VUInt4 = IntegerValue<uint4, Tev::TevUInt4, Tev::TevUInt4Lsf, IntegerText::unsigned_long>;
using VInt4 = IntegerValue<int4, Tev::TevInt4, Tev::TevInt4Lsf, IntegerText::signed_long>;
using VInt8Base = IntegerValue<int8, Tev::TevInt8, 0, IntegerText::long_long>;

extern template class IntegerValue<uint1, 0, 0, IntegerText::unsigned_long>;
extern template class IntegerValue<int1, 0, 0, IntegerText::signed_long>;
extern template class IntegerValue<uint2, Tev::TevUInt2, Tev::TevUInt2Lsf, IntegerText::unsigned_long>;
extern template class IntegerValue<int2, Tev::TevInt2, Tev::TevInt2Lsf, IntegerText::unsigned_long>;
extern template class IntegerValue<uint4, Tev::TevUInt4, Tev::TevUInt4Lsf, IntegerText::unsigned_long>;
extern template class IntegerValue<int4, Tev::TevInt4, Tev::TevInt4Lsf, IntegerText::signed_long>;
extern template class IntegerValue<int8, Tev::TevInt8, 0, IntegerText::long_long>;

// 64-bit integers read from text exactly, and have a numeric reading (exact
// up to 2^53). Their binary form is 4 bytes, limited to +-2147483647.
class VInt8 : public VInt8Base {
public:
    explicit VInt8(const ValueDescHandle& desc) : VInt8Base(desc) {}
    ValueHandle clone() const override;
    void read_json(const Tev::Json::ValueBase& json) override;
    void write_binary(StrBin& out) const override;
};

// The floating classes: text through Tev::float_to_stream with the class's
// precision (NaN and infinities quoted, or as 7999 when asked), read through
// Tev::str_to_double; JSON numbers; SQL type FLOAT.
class FloatingValue : public Value {
public:
    // The stored number as a double.
    virtual double get_value() const = 0;

    void set_text(const char* text) override;
    using Value::format;
    void format(std::ostream& out, bool plain_number = false, const char* time_format = nullptr,
                const uint4* time_options = nullptr, bool specials_as_7999 = false, bool printf_form = false,
                bool clean_text = false) const override;
    void read_json(const Tev::Json::ValueBase& json) override;
    Tev::Json::ValueHandle to_json() const override;
    using Value::format_sql_type;
    void format_sql_type(std::ostream& out) const override;
    bool read_number(double& value) const override;

protected:
    // plain_numbers: whether the plain-number flag hands the number to the
    // stream's own output.
    FloatingValue(const ValueDescHandle& desc, unsigned precision, bool plain_numbers);
    // Stores a number read from text or JSON in the class's form.
    virtual void store(double value) = 0;

private:
    unsigned precision;
    bool plain_numbers;
};

class VFloat : public FloatingValue {
public:
    explicit VFloat(const ValueDescHandle& desc) : FloatingValue(desc, 7, true) { number_form = NumberForm::single; }
    // The stored single widened to double; signalling NaNs become the quiet
    // NaN 0x7FC00000, every other pattern (quiet NaNs too) stays as it is.
    double get_value() const override;
    // The same, without a second call through the table.
    bool read_number(double& value) const override;
    uint4 get_size() const override { return 4; }
    ValueHandle clone() const override;
    void write_binary(StrBin& out) const override;
    bool is_binary_native() const override;
    void clear() override;

protected:
    // Rounded to single precision; beyond its range an infinity.
    void store(double value) override;
};

class VDouble : public FloatingValue {
public:
    explicit VDouble(const ValueDescHandle& desc) : FloatingValue(desc, 15, true) { number_form = NumberForm::twin; }
    // The stored double; every NaN pattern reads as 0x7FF8000000000000.
    double get_value() const override;
    bool read_number(double& value) const override;
    void set_value(double value) { store(value); }
    uint4 get_size() const override { return 8; }
    ValueHandle clone() const override;
    void write_binary(StrBin& out) const override;
    void clear() override;

protected:
    void store(double value) override;
};

// The logger's two-byte decimal float, kept most significant byte first in
// every form; it ignores the plain-number flag and takes no JSON input.
class VFs2 : public FloatingValue {
public:
    explicit VFs2(const ValueDescHandle& desc) : FloatingValue(desc, 5, false) {}
    double get_value() const override;
    void read_json(const Tev::Json::ValueBase& json) override;
    uint4 get_size() const override { return 2; }
    ValueHandle clone() const override;
    bool is_binary_native() const override { return true; }
    void clear() override;

protected:
    void store(double value) override;
};

// Booleans of one, two or four bytes. Text: VBool and VBool4 write -1 or 0,
// VBool2 the stream's boolean form (1 or 0); all read "T..."/"F..." (any
// case) or a number, non-zero true. Binary form: VBool its byte, the wider
// ones one byte 0xFF or 0.
class BoolValue : public Value {
public:
    BoolValue(const ValueDescHandle& desc, uint4 size);
    bool get_value() const;
    void set_value(bool value);
    void set_text(const char* text) override;
    using Value::format;
    void format(std::ostream& out, bool plain_number = false, const char* time_format = nullptr,
                const uint4* time_options = nullptr, bool specials_as_7999 = false, bool printf_form = false,
                bool clean_text = false) const override;
    void format_json(std::ostream& out) const override;
    void read_json(const Tev::Json::ValueBase& json) override;
    Tev::Json::ValueHandle to_json() const override;
    using Value::format_sql_type;
    void format_sql_type(std::ostream& out) const override;
    uint4 get_size() const override { return size; }
    bool read_number(double& value) const override;
    void write_binary(StrBin& out) const override;
    bool is_binary_native() const override { return size == 1; }
    void clear() override;

private:
    uint4 size;
};

class VBool : public BoolValue {
public:
    explicit VBool(const ValueDescHandle& desc) : BoolValue(desc, 1) {}
    ValueHandle clone() const override;
};

class VBool2 : public BoolValue {
public:
    explicit VBool2(const ValueDescHandle& desc) : BoolValue(desc, 2) {}
    ValueHandle clone() const override;
};

class VBool4 : public BoolValue {
public:
    explicit VBool4(const ValueDescHandle& desc) : BoolValue(desc, 4) {}
    ValueHandle clone() const override;
};

// Eight flags in one byte, written as eight digits 1 or 0 from bit 0 to
// bit 7; text and JSON are read in that same order (character i is bit i),
// so what is written reads back unchanged.
class VBool8 : public Value {
public:
    explicit VBool8(const ValueDescHandle& desc);
    void set_text(const char* text) override;
    using Value::format;
    void format(std::ostream& out, bool plain_number = false, const char* time_format = nullptr,
                const uint4* time_options = nullptr, bool specials_as_7999 = false, bool printf_form = false,
                bool clean_text = false) const override;
    void format_json(std::ostream& out) const override;
    void read_json(const Tev::Json::ValueBase& json) override;
    using Value::format_sql_type;
    void format_sql_type(std::ostream& out) const override;
    uint4 get_size() const override { return 1; }
    ValueHandle clone() const override;
    bool read_number(double& value) const override;
    bool needs_quotes(const uint4*) const override { return true; }
    bool is_binary_native() const override { return true; }
    void clear() override;
};

class VStamp : public Value {
public:
    explicit VStamp(const ValueDescHandle& desc);
    // The stored stamp (the zero date for a code that is no stamp form; 12,
    // four bytes of seconds, is read and written too).
    Tev::ZirDate get_stamp() const;
    // Stores the stamp, truncated to the form's resolution.
    void set_stamp(const Tev::ZirDate& stamp);
    // Date text through Tev::ZirDate::from_str; unreadable text stores 1990-01-01.
    void set_text(const char* text) override;
    void format(std::wostream& out, bool plain_number = false, const char16_t* time_format = nullptr,
                const uint4* time_options = nullptr, bool specials_as_7999 = false, bool printf_form = false,
                bool clean_text = false) const override;
    void format(std::ostream& out, bool plain_number = false, const char* time_format = nullptr,
                const uint4* time_options = nullptr, bool specials_as_7999 = false, bool printf_form = false,
                bool clean_text = false) const override;
    void format_json(std::ostream& out) const override;
    void read_json(const Tev::Json::ValueBase& json) override;
    Tev::Json::ValueHandle to_json() const override;
    using Value::format_sql_type;
    void format_sql_type(std::ostream& out) const override;
    uint4 get_size() const override;
    ValueHandle clone() const override;
    void write_binary(StrBin& out) const override;
    bool needs_quotes(const uint4* time_options) const override;
    bool is_binary_native() const override;
    void clear() override;
};

// A NUL-padded string of buffer_size bytes. A record description may list a
// string as one description per character; the first takes over the rest
// (absorb_desc) and the value then spans them all.
class VAscii : public Value {
public:
    explicit VAscii(const ValueDescHandle& desc);
    // Zero-fills the buffer and copies at most buffer_size - 1 bytes of text,
    // so the string always ends with a NUL.
    void set_text(const char* text) override;
    using Value::format;
    void format(std::ostream& out, bool plain_number = false, const char* time_format = nullptr,
                const uint4* time_options = nullptr, bool specials_as_7999 = false, bool printf_form = false,
                bool clean_text = false) const override;
    void format_json(std::ostream& out) const override;
    void read_json(const Tev::Json::ValueBase& json) override;
    using Value::format_sql_type;
    void format_sql_type(std::ostream& out) const override;
    uint4 get_size() const override { return uint4(buffer_size); }
    ValueHandle clone() const override;
    // Takes a description with subscripts whose last subscript is not 1 (the
    // next character of this string): one byte more, and the name loses its
    // last subscript.
    bool absorb_desc(const ValueDescHandle& next) override;
    bool needs_quotes(const uint4*) const override { return true; }
    bool is_binary_native() const override { return true; }
    void clear() override;

    // The text up to the first NUL or the end of the buffer.
    StrAsc get_text() const;

private:
    int4 buffer_size = 1;
};

} // namespace Veyra::Broker::ValueTypes
