#include "tunevo/settingcomp/comp_enum.h"

#include "foundation/exceptions.h"
#include "platform/text.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settingcomp/conversions.h"

#include <stdexcept>
#include <type_traits>
#include <typeinfo>

namespace Tev::Tunevo::SettingComp {

namespace {

// "enum" reads a 16-bit number and compares its low 8 bits; the wider kinds
// read and compare 32-bit numbers.
template <typename V>
using Extracted = std::conditional_t<std::is_same_v<V, uint1>, int2, int4>;

template <typename V>
bool number_matches(V item_value, Extracted<V> number)
{
    if constexpr (std::is_same_v<V, uint1>)
        return uint1(number) == item_value;
    else
        return int4(item_value) == int4(number);
}

template <typename V, typename Stream>
void write_number(Stream& out, V value)
{
    if constexpr (std::is_same_v<V, uint1>)
        out << uint4(value);
    else
        out << int4(value);
}

// The item's name, or the number when there is no item.
template <typename Stream, typename Item, typename V>
void write_value(Stream& out, const Item* item, V value)
{
    if (item)
        out << item->name;
    else
        write_number(out, value);
}

template <typename V>
V item_value_of(Xml::Element& item)
{
    if constexpr (std::is_same_v<V, uint1>)
        return uint1(item.get_attr_uint2(u"value"));
    else if constexpr (std::is_same_v<V, int2>)
        return item.get_attr_int2(u"value");
    else
        return item.get_attr_int4(u"value");
}

StrAsc trimmed(const StrAsc& text)
{
    uint4 begin = 0, end = text.length();
    while (begin < end && Platform::is_space(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && Platform::is_space(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.sub(begin, end - begin);
}

} // namespace

// ---- descriptions ---------------------------------------------------------------------

template <typename V>
void CompEnumDescBase<V>::read_xml(Xml::Element& element, const StrAsc& library_dir)
{
    DescBase::read_xml(element, library_dir);
    case_sensitive = element.has_attr(u"case-sensitive") ? element.get_attr_bool(u"case-sensitive") : false;
    for (const SharedPtr<Xml::Element>& child : element) {
        if (child->get_name() != StrUni(u"item"))
            continue;
        Item item;
        item.min_minor = child->has_attr(u"min-minor") ? uint1(child->get_attr_uint2(u"min-minor")) : 0;
        child->get_attr_str(item.name, u"name");
        item.value = item_value_of<V>(*child);
        items.push_back(item);
    }
}

template <typename V>
const typename CompEnumDescBase<V>::Item* CompEnumDescBase<V>::find_value(V value) const
{
    for (const Item& item : items)
        if (item.value == value)
            return &item;
    return nullptr;
}

template <typename V>
void CompEnumDescBase<V>::format_value(std::wostream& out, V value, bool translate) const
{
    write_value(out, translate ? find_value(value) : nullptr, value);
}

template <typename V>
void CompEnumDescBase<V>::format_value(std::ostream& out, V value, bool translate) const
{
    write_value(out, translate ? find_value(value) : nullptr, value);
}

template <typename V>
void CompEnumDescBase<V>::parse_value(std::istream& in, V& result, bool translate, uint1 minor_version) const
{
    const Item* chosen = nullptr;
    if (translate) {
        StrAsc line;
        line.read_line(in);
        StrAsc wanted = trimmed(line);
        for (const Item& item : items)
            if (item.name.compare(wanted, case_sensitive) == 0) {
                chosen = &item;
                break;
            }
    } else {
        Extracted<V> number;
        if (!(in >> number))
            throw MsgExcept("stream read error");
        for (const Item& item : items)
            if (number_matches(item.value, number)) {
                chosen = &item;
                break;
            }
    }
    if (chosen == nullptr || chosen->min_minor > minor_version)
        throw std::out_of_range(name.c_str());
    result = chosen->value;
}

SharedPtr<CompBase> CompEnumDesc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new CompEnum(self));
}

SharedPtr<CompBase> CompEnumI2Desc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new CompEnumI2(self));
}

SharedPtr<CompBase> CompEnumI4Desc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new CompEnumI4(self));
}

// ---- components -----------------------------------------------------------------------

template <typename V, typename D>
CompEnumBase<V, D>::CompEnumBase(const SharedPtr<DescBase>& desc) : CompBase(desc), enum_desc(desc)
{
    value = enum_desc->first_value();
}

template <typename V, typename D>
uint4 CompEnumBase<V, D>::read_json(const Json::Array& array, uint4 index)
{
    value = V(truncate_to_int4(dynamic_cast<const Json::Number&>(*array[index]).get_value()));
    return index + 1;
}

template <typename V, typename D>
void CompEnumBase<V, D>::write_json(Json::Array& array) const
{
    array.push_back(Json::ValueHandle(new Json::Number(double(value))));
}

template <typename V, typename D>
void CompEnumBase<V, D>::read_message(const SharedPtr<Message>& message)
{
    if constexpr (std::is_same_v<V, uint1>)
        value = message->read_byte();
    else if constexpr (std::is_same_v<V, int2>)
        value = message->read_int2();
    else
        value = message->read_int4();
}

template <typename V, typename D>
void CompEnumBase<V, D>::write_message(const SharedPtr<Message>& message) const
{
    if constexpr (std::is_same_v<V, uint1>)
        message->add_byte(value);
    else if constexpr (std::is_same_v<V, int2>)
        message->add_int2(value);
    else
        message->add_int4(value);
}

template <typename V, typename D>
void CompEnumBase<V, D>::format_wide(std::wostream& out, bool readable) const
{
    enum_desc->format_value(out, value, readable);
}

template <typename V, typename D>
void CompEnumBase<V, D>::format(std::ostream& out, bool readable) const
{
    enum_desc->format_value(out, value, readable);
}

template <typename V, typename D>
void CompEnumBase<V, D>::read_formatted(std::istream& in, bool readable)
{
    V parsed;
    enum_desc->parse_value(in, parsed, readable, minor_version);
    value = parsed;
    has_changed = true;
}

template <typename V, typename D>
typename CompEnumBase<V, D>::Lookup CompEnumBase<V, D>::look_up(V candidate) const
{
    auto item = enum_desc->find_value(candidate);
    if (item == nullptr)
        return Lookup::no_item;
    return item->min_minor > minor_version ? Lookup::item_too_new : Lookup::found;
}

template <typename V, typename D>
void CompEnumBase<V, D>::set_item_value(V candidate)
{
    if (look_up(candidate) != Lookup::found)
        throw_out_of_range();
    value = candidate;
    has_changed = true;
}

template <typename V, typename D>
void CompEnumBase<V, D>::copy_checked(const CompBase& other, bool changed, const char* no_item_text)
{
    V candidate = dynamic_cast<const CompEnumBase&>(other).value;
    Lookup found = look_up(candidate);
    if (found == Lookup::no_item && no_item_text)
        throw std::out_of_range(no_item_text);
    if (found != Lookup::found)
        throw_out_of_range();
    value = candidate;
    if (changed)
        has_changed = true;
}

// ---- per-kind conversions ----------------------------------------------------------------

void CompEnum::set_int2(int2 v)
{
    if (v < 0 || v > 255)
        throw std::range_error(get_name().c_str());
    set_uint1(uint1(v));
}

void CompEnum::set_uint2(uint2 v)
{
    if (v > 255)
        throw_out_of_range();
    set_uint1(uint1(v));
}

void CompEnum::set_int4(int4 v)
{
    if (v < 0 || v > 255)
        throw_out_of_range();
    set_uint1(uint1(v));
}

void CompEnum::set_uint4(uint4 v)
{
    if (v > 255)
        throw_out_of_range();
    set_uint1(uint1(v));
}

void CompEnum::set_float(float v) { set_int4(truncate_to_int4(v)); }

void CompEnum::set_double(double v) { set_float(float(v)); }

void CompEnum::copy_from(const CompBase& other) { copy_checked(other, false, "Attempt to set undefined value"); }

void CompEnumI2::set_int4(int4 v) { set_int2(int2(v)); }

void CompEnumI2::set_float(float v) { set_int2(int2(truncate_to_int4(v))); }

void CompEnumI2::set_double(double v) { set_int2(int2(truncate_to_int4(v))); }

void CompEnumI2::copy_from(const CompBase& other) { copy_checked(other, true, nullptr); }

void CompEnumI4::set_float(float v) { set_int4(truncate_to_int4(v)); }

void CompEnumI4::set_double(double v) { set_int4(truncate_to_int4(v)); }

void CompEnumI4::copy_from(const CompBase& other) { copy_checked(other, false, nullptr); }

template class CompEnumDescBase<uint1>;
template class CompEnumDescBase<int2>;
template class CompEnumDescBase<int4>;
template class CompEnumBase<uint1, CompEnumDesc>;
template class CompEnumBase<int2, CompEnumI2Desc>;
template class CompEnumBase<int4, CompEnumI4Desc>;

} // namespace Tev::Tunevo::SettingComp
