// The enumeration components: a number that must be one of the items a
// catalogue lists, each item a name and a value, optionally only for devices
// whose catalogue minor version is at least the item's "min-minor".
//
//   kind    value                   binary form         item value in XML
//   enum    8 bits, shown 0 to 255  1 byte              16-bit number, low 8 bits kept
//   enumi2  signed 16 bits          2 bytes big-endian  signed 16-bit number
//   enumi4  signed 32 bits          4 bytes big-endian  signed 32-bit number
//
// The readable text is the item's name (the number when no item has the
// value); the plain text, the binary and the JSON forms are the number.
// Items are checked when a value comes from text, a typed setter or a copy,
// never when it comes from a device message or JSON, so a component can hold
// a value of no item. Where names or values repeat, the first item wins.
#pragma once

#include "foundation/int_types.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settingcomp/desc_base.h"

#include <vector>

namespace Tev::Tunevo::SettingComp {

template <typename V>
class CompEnumDescBase : public DescBase {
public:
    struct Item {
        StrAsc name;        // may be empty
        V value;
        uint1 min_minor;    // lowest catalogue minor version that takes the item; 0 for all
    };

    // The common vocabulary, then "case-sensitive" and the "item" children.
    void read_xml(Xml::Element& element, const StrAsc& library_dir) override;

    // With translate, the name of the first item with the value; else, or
    // when no item has it, the number.
    virtual void format_value(std::wostream& out, V value, bool translate) const;
    virtual void format_value(std::ostream& out, V value, bool translate) const;
    // With translate one line, trimmed, matched against the item names
    // (without regard to case unless "case-sensitive"); without, a number
    // (Tev::MsgExcept "stream read error" when there is none) matched against
    // the item values. No match, or an item newer than minor_version:
    // std::out_of_range with the component's name.
    virtual void parse_value(std::istream& in, V& result, bool translate, uint1 minor_version) const;

    const std::vector<Item>& get_items() const { return items; }
    bool get_case_sensitive() const { return case_sensitive; }
    // The first item with the value, or null.
    const Item* find_value(V value) const;
    // A new component's value: the first item's, 0 without items.
    V first_value() const { return items.empty() ? V(0) : items.front().value; }

protected:
    explicit CompEnumDescBase(uint4 component_type) : DescBase(component_type), case_sensitive(false) {}

    std::vector<Item> items;
    bool case_sensitive;
};

template <typename V, typename D>
class CompEnumBase : public CompBase {
public:
    uint4 read_json(const Json::Array& array, uint4 index) override;
    void write_json(Json::Array& array) const override;
    void read_message(const SharedPtr<Message>& message) override;
    void write_message(const SharedPtr<Message>& message) const override;
    void format_wide(std::wostream& out, bool readable) const override;
    void format(std::ostream& out, bool readable) const override;
    void read_formatted(std::istream& in, bool readable) override;
    float get_float() const override { return float(value); }
    double get_double() const override { return double(value); }

    V get_value() const { return value; }

protected:
    // Starts at the first item's value; a description of another class than
    // D throws std::bad_cast.
    explicit CompEnumBase(const SharedPtr<DescBase>& desc);

    enum class Lookup { found, no_item, item_too_new };
    Lookup look_up(V candidate) const;
    // Stores an item's value and marks the component changed; anything else
    // is refused with std::out_of_range.
    void set_item_value(V candidate);
    // copy_from's check of the other's value; changed tells whether the copy
    // marks the component changed.
    void copy_checked(const CompBase& other, bool changed, const char* no_item_text);

    V value;
    SharedPtr<D> enum_desc;
};

class CompEnumDesc;
class CompEnumI2Desc;
class CompEnumI4Desc;

class CompEnum : public CompEnumBase<uint1, CompEnumDesc> {
public:
    explicit CompEnum(const SharedPtr<DescBase>& desc) : CompEnumBase(desc) {}

    // Every integer getter gives the value zero-extended.
    uint1 get_uint1() const override { return value; }
    int2 get_int2() const override { return value; }
    uint2 get_uint2() const override { return value; }
    int4 get_int4() const override { return value; }
    uint4 get_uint4() const override { return value; }
    void set_uint1(uint1 v) override { set_item_value(v); }
    // Values outside 0 to 255 are refused: set_int2 with std::range_error,
    // the others with std::out_of_range (the component's name as text).
    void set_int2(int2 v) override;
    void set_uint2(uint2 v) override;
    void set_int4(int4 v) override;
    void set_uint4(uint4 v) override;
    void set_float(float v) override;
    void set_double(double v) override;
    // A value of no item is refused with "Attempt to set undefined value".
    void copy_from(const CompBase& other) override;
};

class CompEnumI2 : public CompEnumBase<int2, CompEnumI2Desc> {
public:
    explicit CompEnumI2(const SharedPtr<DescBase>& desc) : CompEnumBase(desc) {}

    int2 get_int2() const override { return value; }
    int4 get_int4() const override { return value; }
    void set_int2(int2 v) override { set_item_value(v); }
    // The low 16 bits.
    void set_int4(int4 v) override;
    void set_float(float v) override;
    void set_double(double v) override;
    // Unlike the other two kinds, a copy marks the component changed.
    void copy_from(const CompBase& other) override;
};

class CompEnumI4 : public CompEnumBase<int4, CompEnumI4Desc> {
public:
    explicit CompEnumI4(const SharedPtr<DescBase>& desc) : CompEnumBase(desc) {}

    int4 get_int4() const override { return value; }
    void set_int4(int4 v) override { set_item_value(v); }
    void set_float(float v) override;
    void set_double(double v) override;
    void copy_from(const CompBase& other) override;
};

class CompEnumDesc : public CompEnumDescBase<uint1> {
public:
    CompEnumDesc() : CompEnumDescBase(type_enum) {}
    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
};

class CompEnumI2Desc : public CompEnumDescBase<int2> {
public:
    CompEnumI2Desc() : CompEnumDescBase(type_enumi2) {}
    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
};

class CompEnumI4Desc : public CompEnumDescBase<int4> {
public:
    CompEnumI4Desc() : CompEnumDescBase(type_enumi4) {}
    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
};

extern template class CompEnumDescBase<uint1>;
extern template class CompEnumDescBase<int2>;
extern template class CompEnumDescBase<int4>;
extern template class CompEnumBase<uint1, CompEnumDesc>;
extern template class CompEnumBase<int2, CompEnumI2Desc>;
extern template class CompEnumBase<int4, CompEnumI4Desc>;

} // namespace Tev::Tunevo::SettingComp
