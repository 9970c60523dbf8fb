// The scalar components, one number or boolean of a setting: the kinds
// "int1", "uint1", "int2", "uint2", "int4", "uint4", "float", "double" and
// "bool", and the serial number, a 32-bit number whose readable text can
// carry a letter.
//
//   kind   T       binary form        default limits
//   int1   int1    1 byte             -128 .. 127
//   uint1  uint1   1 byte             0 .. 255
//   int2   int2    2 bytes            -32768 .. 32767
//   uint2  uint2   2 bytes            0 .. 65535
//   int4   int4    4 bytes            -2147483648 .. 2147483647
//   uint4  uint4   4 bytes            0 .. 4294967295 (also "serial-no")
//   float  float   4 bytes IEEE 754   smallest positive normal .. largest finite
//   double double  8 bytes IEEE 754   smallest positive normal .. largest finite
//   bool   bool    1 byte, 0 or 1     false .. true (any non-zero byte reads true)
// Multi-byte values are big-endian. The limits are enforced (by text parsing
// and the typed setters) only when the catalogue gives "min" or "max"; a new
// component starts at the minimum. Text is decimal ("1" and "0" for bool,
// which also reads the words "true" and "false" in any letter case);
// floating kinds write `digits` significant digits (7 for float and 15 for
// double unless "digits" says otherwise) and INF, -INF and NAN, and read
// their text in the classic locale, as it is written. Text naming a number
// the kind's type cannot hold (an integer beyond its range, a finite number
// beyond the largest finite value) is out of range whether or not limits are
// enforced; it is never cut or rounded to fit.
#pragma once

#include "foundation/int_types.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settingcomp/desc_base.h"

namespace Tev::Tunevo::SettingComp {

template <typename T>
class CompScalarDesc : public DescBase {
public:
    // The kind's own type code and first values.
    CompScalarDesc();

    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
    // The common vocabulary, then "min", "max" and (floating kinds) "digits".
    void read_xml(Xml::Element& element, const StrAsc& library_dir) override;
    bool has_max_min() const override { return enforced; }
    void format_max(std::ostream& out) const override;
    void format_min(std::ostream& out) const override;
    int4 get_digits() const override { return digits; }
    // The common members, then "min_value", "max_value", "has_max_min", "digits".
    void write_json(Json::Object& object) const override;

    T get_min_value() const { return min_value; }
    T get_max_value() const { return max_value; }

protected:
    explicit CompScalarDesc(uint4 component_type);

    T min_value;
    T max_value;
    bool enforced;
    int4 digits;
};

template <typename T, typename D = CompScalarDesc<T>>
class CompScalar : public CompBase {
public:
    // Starts at the description's minimum; a description of another class
    // than D throws std::bad_cast.
    explicit CompScalar(const SharedPtr<DescBase>& desc);

    uint4 read_json(const Json::Array& array, uint4 index) override;
    void write_json(Json::Array& array) const override;
    void read_message(const SharedPtr<Message>& message) override;
    void write_message(const SharedPtr<Message>& message) const override;
    void format_wide(std::wostream& out, bool readable) const override;
    void format(std::ostream& out, bool readable) const override;
    void read_formatted(std::istream& in, bool readable) override;

    uint1 get_uint1() const override;
    void set_uint1(uint1 value) override;
    int2 get_int2() const override;
    void set_int2(int2 value) override;
    uint2 get_uint2() const override;
    void set_uint2(uint2 value) override;
    int4 get_int4() const override;
    void set_int4(int4 value) override;
    uint4 get_uint4() const override;
    void set_uint4(uint4 value) override;
    float get_float() const override;
    void set_float(float value) override;
    double get_double() const override;
    void set_double(double value) override;

    void copy_from(const CompBase& other) override;

    T get_value() const { return value; }

protected:
    // Checks value against the enforced limits (std::out_of_range), stores it
    // and marks the component changed.
    void store(T new_value);
    template <typename A>
    void set_converted(A argument);

    T value;
    SharedPtr<D> scalar_desc;
};

class CompSerialNoDesc;

// A serial number keeps an optional letter (a character code) in its top 8
// bits and the number in its low 24 bits. Its readable text is the letter
// followed by the number ("A291"), or the plain number when the top bits are
// clear; the plain form is the whole 32-bit value in decimal.
class CompSerialNo : public CompScalar<uint4, CompSerialNoDesc> {
public:
    explicit CompSerialNo(const SharedPtr<DescBase>& desc);

    void format_wide(std::wostream& out, bool readable) const override;
    void format(std::ostream& out, bool readable) const override;
    // Readable: a leading digit reads the text as a number; any other first
    // character is the letter, followed by a number (0 when none can be read;
    // out of range when negative or beyond 24 bits, where it would change the
    // letter), stored through set_uint4 with the letter in the top bits.
    void read_formatted(std::istream& in, bool readable) override;
};

class CompSerialNoDesc : public CompScalarDesc<uint4> {
public:
    CompSerialNoDesc();
    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
};

extern template class CompScalarDesc<int1>;
extern template class CompScalarDesc<uint1>;
extern template class CompScalarDesc<int2>;
extern template class CompScalarDesc<uint2>;
extern template class CompScalarDesc<int4>;
extern template class CompScalarDesc<uint4>;
extern template class CompScalarDesc<float>;
extern template class CompScalarDesc<double>;
extern template class CompScalarDesc<bool>;
extern template class CompScalar<int1>;
extern template class CompScalar<uint1>;
extern template class CompScalar<int2>;
extern template class CompScalar<uint2>;
extern template class CompScalar<int4>;
extern template class CompScalar<uint4>;
extern template class CompScalar<float>;
extern template class CompScalar<double>;
extern template class CompScalar<bool>;
extern template class CompScalar<uint4, CompSerialNoDesc>;

} // namespace Tev::Tunevo::SettingComp
