// The multi-dimensional float array component ("md-float-array"): a table of
// 32-bit floats with any number of dimensions (a sensor's calibration table),
// the dimension sizes outermost first and the values in row-major order.
//
// Binary form (big-endian): each size as uint4, a uint4 0 that ends them,
// then product-of-sizes IEEE 754 singles (one value without dimensions); an
// array without values, which that form cannot hold, is sent as no sizes
// and one value 0.
// Text form: nested brackets, "[[1 2 3]\r\n[4 5 6]]", values with 7
// significant digits; an array without values is "[]" (read back as one
// dimension of size 0); values without dimensions are each after a space
// (" 1.5") and read back so, without brackets, up to the end of the text.
// A value beyond a float is an infinity. The text reader holds the values to
// the sizes; the
// binary and JSON readers take what they are given, but the binary reader
// never reads, or makes room for, more values than the message holds.
#pragma once

#include "foundation/int_types.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settingcomp/desc_base.h"

#include <vector>

namespace Tev::Tunevo::SettingComp {

class MdFloatArrayDesc : public DescBase {
public:
    MdFloatArrayDesc() : DescBase(type_md_float_array) {}
    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
};

class MdFloatArray : public CompBase {
public:
    explicit MdFloatArray(const SharedPtr<DescBase>& desc) : CompBase(desc) {}

    // An object with the number arrays "dimensions" (zeros left out) and
    // "values".
    uint4 read_json(const Json::Array& array, uint4 index) override;
    void write_json(Json::Array& array) const override;
    // Sizes whose product passes what the message still holds are
    // Stream::ReadException, as a message that runs short.
    void read_message(const SharedPtr<Message>& message) override;
    void write_message(const SharedPtr<Message>& message) const override;
    void format_wide(std::wostream& out, bool readable) const override;
    void format(std::ostream& out, bool readable) const override;
    // std::invalid_argument "array syntax error", "dimensions conflict" (a
    // value at another depth than the innermost) or "array dimensions
    // conflict" (values and sizes disagree); a word that is no number is
    // str_to_double's error.
    void read_formatted(std::istream& in, bool readable) override;
    void copy_from(const CompBase& other) override;

    const std::vector<float>& get_values() const { return values; }
    const std::vector<uint4>& get_dimensions() const { return dimensions; }

private:
    template <typename Stream>
    void write_text(Stream& out) const;

    std::vector<float> values;
    std::vector<uint4> dimensions;
};

} // namespace Tev::Tunevo::SettingComp
