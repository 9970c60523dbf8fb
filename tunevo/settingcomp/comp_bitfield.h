// The bit-field component ("bitfield"): an unsigned number of a few bits that
// shares one integer of a setting with its neighbours. A run of bit fields
// within one repeat level is a group whose bits make one number in the
// message: up to 8 bits one byte, up to 16 two bytes, up to 32 four bytes,
// big-endian. The group's first field carries that number in the binary and
// JSON forms; the others read and write nothing there.
//
// Placement, field by field as the group is built: a plain field takes the
// lowest bits and pushes every earlier field up (so in a group of plain
// fields the first holds the highest bits); a "reverse" field goes just
// above the field before it (so in a reversed group the first holds the
// lowest bits).
#pragma once

#include "foundation/int_types.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settingcomp/desc_base.h"

namespace Tev::Tunevo::SettingComp {

class BitfieldDesc : public DescBase {
public:
    BitfieldDesc() : DescBase(type_bitfield), size(0), mask(0), reverse(false), hidden(false), min_minor(0) {}

    // previous is the component made just before in the same repeat level:
    // a bit field there makes this one join its group.
    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
    // The common vocabulary, then "size" (required; above 31 is
    // std::out_of_range "unsupported bitfield size"), "reverse", "hidden",
    // "min-minor".
    void read_xml(Xml::Element& element, const StrAsc& library_dir) override;
    bool has_max_min() const override { return true; }
    void format_max(std::ostream& out) const override;
    void format_min(std::ostream& out) const override;
    bool is_visible() const override { return !hidden; }
    void write_json(Json::Object& object) const override;

    uint4 get_size() const { return size; }
    uint4 get_mask() const { return mask; }
    bool get_reverse() const { return reverse; }
    // Kept for editors: the lowest catalogue minor version that offers the field.
    uint1 get_min_minor() const { return min_minor; }

private:
    uint4 size;
    uint4 mask;
    bool reverse;
    bool hidden;
    uint1 min_minor;
};

// The number a group of fields shares.
struct BitfieldBuffer {
    uint4 size = 0;    // bits of the group so far
    uint4 value = 0;
};

class Bitfield : public CompBase {
public:
    // Starts a group, or joins previous's when that is a bit field; a group
    // above 32 bits is std::out_of_range.
    Bitfield(const SharedPtr<DescBase>& desc, const SharedPtr<CompBase>& previous);

    uint4 read_json(const Json::Array& array, uint4 index) override;
    void write_json(Json::Array& array) const override;
    void read_message(const SharedPtr<Message>& message) override;
    void write_message(const SharedPtr<Message>& message) const override;
    void format_wide(std::wostream& out, bool readable) const override;
    void format(std::ostream& out, bool readable) const override;
    // An unsigned number (Tev::MsgExcept "stream read error" without one);
    // above the mask is std::out_of_range "bitfield value out of range".
    void read_formatted(std::istream& in, bool readable) override;

    uint1 get_uint1() const override { return uint1(get_uint4()); }
    int2 get_int2() const override { return int2(get_uint4()); }
    uint2 get_uint2() const override { return uint2(get_uint4()); }
    int4 get_int4() const override { return int4(get_uint4()); }
    uint4 get_uint4() const override;
    float get_float() const override { return float(get_uint4()); }
    double get_double() const override { return double(get_uint4()); }
    // Above the mask is std::out_of_range with the component's name; a
    // negative int2 widens with its sign and so is refused.
    void set_uint1(uint1 v) override { set_uint4(v); }
    void set_int2(int2 v) override { set_uint4(uint4(int4(v))); }
    void set_uint2(uint2 v) override { set_uint4(v); }
    void set_int4(int4 v) override { set_uint4(uint4(v)); }
    void set_uint4(uint4 v) override;
    void set_float(float v) override;
    void set_double(double v) override;
    // The bits of another field at the same place (std::invalid_argument
    // "Wrong bitfield shift value" at another); not marked changed.
    void copy_from(const CompBase& other) override;

    bool starts_group() const { return previous.is_null(); }
    int4 get_shift() const { return shift; }
    const SharedPtr<BitfieldBuffer>& get_buffer() const { return buffer; }

private:
    void store_bits(uint4 v);

    SharedPtr<CompBase> previous;
    SharedPtr<BitfieldDesc> bit_desc;
    int4 shift;
    SharedPtr<BitfieldBuffer> buffer;
};

} // namespace Tev::Tunevo::SettingComp
