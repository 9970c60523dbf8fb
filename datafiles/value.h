// Veyra::Broker::Value: one typed cell of a data record, laid over the bytes
// of the record's buffer in the form the logger or server delivered them, and
// Veyra::Broker::ValueFactory, which picks the value class for a description's
// data type code (the classes are in datafiles/value_types.h).
//
// A value never owns bytes: the record sets its data pointer (and may move
// it) before any other use. A value converts its bytes on access to text
// (byte or wide stream), JSON, an SQL column type, a double and a compact
// little-endian binary form, and reads them back from text and JSON.
//
// The six format arguments, in order:
//   plain_number      floating values use the stream's own number output
//   time_format       date format for stamps (null: the class's default)
//   time_options      pointer to the option word of stamps (null: none):
//                     0x20 format by time_format, else split fields with
//                     0x80 hour and minute, 0x40 seconds, 0x10 midnight as 2400
//   specials_as_7999  +INF as 7999, NaN and -INF as -7999
//   printf_form       "%.*G" form for floating values
//   clean_text        CR and LF of strings as a space, '"' as an apostrophe,
//                     a backslash doubled (for comma-separated lines)
#pragma once

#include "datafiles/record_desc.h"
#include "foundation/int_types.h"
#include "foundation/json.h"
#include "foundation/number_format.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <ostream>

namespace Veyra::Broker {

class Value;
using ValueHandle = Tev::SharedPtr<Value>;

class Value {
public:
    // Takes a share of the description; an empty one is allowed here and
    // refused by every operation that needs the data type.
    explicit Value(const ValueDescHandle& desc);
    virtual ~Value() = default;
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

    // Stores the value read from text. Base: Tev::MsgExcept
    // "Value->text conversion not implemented".
    virtual void set_text(const char* text);
    // Base: the byte form, written with the wide stream's locale and taken
    // as UTF-8.
    virtual void format(std::wostream& out, bool plain_number = false, const char16_t* time_format = nullptr,
                        const uint4* time_options = nullptr, bool specials_as_7999 = false, bool printf_form = false,
                        bool clean_text = false) const;
    virtual void format(std::ostream& out, bool plain_number = false, const char* time_format = nullptr,
                        const uint4* time_options = nullptr, bool specials_as_7999 = false, bool printf_form = false,
                        bool clean_text = false) const = 0;
    // Base: the byte format with the time format "%Y-%m-%dT%H:%M:%S%x" and
    // every flag off.
    virtual void format_json(std::ostream& out) const;
    // Base: Tev::MsgExcept "Cannot convert a JSON value to a record value."
    virtual void read_json(const Tev::Json::ValueBase& json);
    // Base: a JSON string of the format_json text (unquoted when that text is
    // itself a JSON string).
    virtual Tev::Json::ValueHandle to_json() const;
    // Base: the byte form.
    virtual void format_sql_type(std::wostream& out) const;
    virtual void format_sql_type(std::ostream& out) const = 0;
    // The bytes the value takes in the record.
    virtual uint4 get_size() const = 0;
    // A value of the same class on the same description, without data.
    virtual ValueHandle clone() const = 0;
    // Offered the next column's description while a record is built; true
    // when this value takes it over (only strings do).
    virtual bool absorb_desc(const ValueDescHandle& next);
    // True with the numeric reading in value; 0 and false for a value
    // without one. Singles and doubles in the host's byte order are read
    // here, without a call through the table: widening every value of a
    // data file comes this way (or through Record::get_doubles).
    bool to_double(double& value) const
    {
        if (data != nullptr) {
            switch (get_direct_width()) {
            case 4: {
                uint4 bits;
                std::memcpy(&bits, data, sizeof bits);
                value = widened_single(bits);
                return true;
            }
            case 8:
                std::memcpy(&value, data, sizeof value);
                value = quiet_double(value);
                return true;
            default:
                break;
            }
        }
        return read_number(value);
    }
    // The bytes to_double reads itself: 4 for a single, 8 for a double in
    // the host's byte order; 0 for a value whose class reads it.
    uint4 get_direct_width() const
    {
        const ValueDesc* type = desc.get();
        if (type == nullptr)
            return 0;
        if (number_form == NumberForm::single && type->data_type == Tev::TevIeee4Lsf)
            return 4;
        if (number_form == NumberForm::twin && type->data_type == Tev::TevIeee8Lsf)
            return 8;
        return 0;
    }
    // The to_double readings of `count` values of that width (4 or 8) laid
    // one after another from bytes, several at a time.
    static void widen_direct(const unsigned char* bytes, uint4 width, std::size_t count, double* out);
    // Appends the compact binary form; base: the stored bytes.
    virtual void write_binary(StrBin& out) const;
    // Whether comma-separated output quotes the text form; base: false.
    virtual bool needs_quotes(const uint4* time_options) const;
    // Whether the stored bytes already are the write_binary form; base: false.
    virtual bool is_binary_native() const;
    // Stores the empty or missing reading.
    virtual void clear() = 0;

    // The description's name: all subscripts, or for a merged string all but
    // the last (which counts its characters).
    void format_name(std::ostream& out, bool with_subscripts = true, const char* open = "(",
                     const char* separator = ",", const char* separator_prefix = "", const char* close = ")") const;
    const StrUni& get_process() const;

    const ValueDescHandle& get_desc() const { return desc; }
    // Tev::SharedPtrException<ValueDesc> without a description.
    uint4 get_data_type() const { return desc->data_type; }
    bool is_merged_string() const { return merged_string; }

    unsigned char* get_data() const { return data; }
    void set_data(unsigned char* bytes) { data = bytes; }

protected:
    // The stored bytes; Tev::MsgExcept "value has no data" before the record
    // has set them.
    unsigned char* bytes() const
    {
        if (data == nullptr)
            throw_no_data();
        return data;
    }
    [[noreturn]] static void throw_no_data();

    // to_double for every value it does not read itself; base: 0 and false.
    virtual bool read_number(double& value) const;

    // A single in host order widened to double; signalling NaNs become the
    // quiet NaN 0x7FC00000, every other pattern (quiet NaNs too) stays.
    static double widened_single(uint4 bits)
    {
        if ((bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0 && (bits & 0x00400000u) == 0)
            bits = 0x7FC00000u;
        return double(std::bit_cast<float>(bits));
    }
    // Every NaN pattern as 0x7FF8000000000000.
    static double quiet_double(double value)
    {
        return std::isnan(value) ? std::bit_cast<double>(uint8(0x7FF8000000000000ull)) : value;
    }

    // The classes whose bytes to_double reads itself say which form they hold.
    enum class NumberForm : unsigned char { other, single, twin };

    ValueDescHandle desc;
    NumberForm number_form = NumberForm::other;
    bool merged_string = false;

private:
    unsigned char* data = nullptr;
};

class ValueFactory {
public:
    class ExcUnsupportedValueType : public std::exception {
    public:
        const char* what() const noexcept override
        {
            return "Veyra::Broker::ValueFactory: Unsupported data type specified";
        }
    };

    // Derived factories may be held through this class.
    virtual ~ValueFactory() = default;

    // A new value of the class for the description's data type, without
    // data. An empty description throws Tev::SharedPtrException<ValueDesc>;
    // a code without a value class (0, 8, 12, 15, 16, 26, 27, above 33)
    // ExcUnsupportedValueType.
    virtual ValueHandle make_value(const ValueDescHandle& desc) const;
};

using ValueFactoryHandle = Tev::SharedPtr<ValueFactory>;

} // namespace Veyra::Broker
