#include "tunevo/settingcomp/comp_bitfield.h"

#include "foundation/exceptions.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settingcomp/conversions.h"

#include <cmath>
#include <stdexcept>

namespace Tev::Tunevo::SettingComp {

namespace {

constexpr uint4 max_group_bits = 32;

uint4 mask_of(uint4 size) { return size >= 32 ? 0xFFFFFFFFu : (uint4(1) << size) - 1; }

// A field of no bits may sit at bit 32, past the end of the number.
uint4 shifted_left(uint4 v, int4 shift) { return shift >= 32 ? 0 : v << shift; }
uint4 shifted_right(uint4 v, int4 shift) { return shift >= 32 ? 0 : v >> shift; }

} // namespace

SharedPtr<CompBase> BitfieldDesc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous)
{
    return SharedPtr<CompBase>(new Bitfield(self, previous));
}

void BitfieldDesc::read_xml(Xml::Element& element, const StrAsc& library_dir)
{
    DescBase::read_xml(element, library_dir);
    uint4 read_size = element.get_attr_uint4(u"size");
    if (read_size > 31)
        throw std::out_of_range("unsupported bitfield size");
    size = read_size;
    mask = mask_of(size);
    if (element.has_attr(u"reverse"))
        reverse = element.get_attr_bool(u"reverse");
    if (element.has_attr(u"hidden"))
        hidden = element.get_attr_bool(u"hidden");
    if (element.has_attr(u"min-minor"))
        min_minor = uint1(element.get_attr_uint2(u"min-minor"));
}

void BitfieldDesc::format_max(std::ostream& out) const { out << mask; }

void BitfieldDesc::format_min(std::ostream& out) const { out << 0; }

void BitfieldDesc::write_json(Json::Object& object) const
{
    DescBase::write_json(object);
    object.set_property("size", Json::ValueHandle(new Json::Number(size)));
    object.set_property("mask", Json::ValueHandle(new Json::Number(mask)));
    object.set_property("reverse", Json::ValueHandle(new Json::Boolean(reverse)));
    object.set_property("hidden", Json::ValueHandle(new Json::Boolean(hidden)));
    object.set_property("min_minor", Json::ValueHandle(new Json::Number(min_minor)));
}

Bitfield::Bitfield(const SharedPtr<DescBase>& desc, const SharedPtr<CompBase>& before)
    : CompBase(desc), bit_desc(desc), shift(0)
{
    uint4 size = bit_desc->get_size();
    Bitfield* joined = before.is_null() || before->get_component_type() != type_bitfield
                           ? nullptr
                           : dynamic_cast<Bitfield*>(before.get_rep());
    if (joined == nullptr) {
        if (size > max_group_bits)
            throw std::out_of_range("Unsupported bitfield size");
        buffer.bind(new BitfieldBuffer{size, 0});
        return;
    }
    if (joined->buffer->size + size > max_group_bits)
        throw std::out_of_range("Unsupported bitfield_size");
    // Nothing is changed until the group is known to have room.
    previous = before;
    buffer = joined->buffer;
    buffer->size += size;
    if (bit_desc->get_reverse()) {
        shift = joined->shift + int4(joined->bit_desc->get_size());
    } else {
        for (Bitfield* earlier = joined; earlier != nullptr;
             earlier = earlier->previous.is_null() ? nullptr : dynamic_cast<Bitfield*>(earlier->previous.get_rep()))
            earlier->shift += int4(size);
    }
}

uint4 Bitfield::read_json(const Json::Array& array, uint4 index)
{
    if (!starts_group())
        return index;
    double number = dynamic_cast<const Json::Number&>(*array[index]).get_value();
    buffer->value = truncate_to_low_uint4(number);
    return index + 1;
}

void Bitfield::write_json(Json::Array& array) const
{
    if (starts_group())
        array.push_back(Json::ValueHandle(new Json::Number(double(buffer->value))));
}

void Bitfield::read_message(const SharedPtr<Message>& message)
{
    if (!starts_group())
        return;
    if (buffer->size <= 8)
        buffer->value = message->read_byte();
    else if (buffer->size <= 16)
        buffer->value = message->read_uint2();
    else
        buffer->value = message->read_uint4();
}

void Bitfield::write_message(const SharedPtr<Message>& message) const
{
    if (!starts_group())
        return;
    if (buffer->size <= 8)
        message->add_byte(uint1(buffer->value));
    else if (buffer->size <= 16)
        message->add_uint2(uint2(buffer->value));
    else
        message->add_uint4(buffer->value);
}

void Bitfield::format_wide(std::wostream& out, bool) const { out << get_uint4(); }

void Bitfield::format(std::ostream& out, bool) const { out << get_uint4(); }

void Bitfield::read_formatted(std::istream& in, bool)
{
    uint4 v;
    if (!(in >> v))
        throw MsgExcept("stream read error");
    if (v > bit_desc->get_mask())
        throw std::out_of_range("bitfield value out of range");
    store_bits(v);
    has_changed = true;
}

uint4 Bitfield::get_uint4() const { return shifted_right(buffer->value, shift) & bit_desc->get_mask(); }

void Bitfield::set_uint4(uint4 v)
{
    if (v > bit_desc->get_mask())
        throw_out_of_range();
    store_bits(v);
    has_changed = true;
}

void Bitfield::set_float(float v) { set_uint4(truncate_to_low_uint4(v)); }

void Bitfield::set_double(double v) { set_uint4(truncate_to_low_uint4(v)); }

void Bitfield::copy_from(const CompBase& other)
{
    const Bitfield& source = dynamic_cast<const Bitfield&>(other);
    if (source.shift != shift)
        throw std::invalid_argument("Wrong bitfield shift value");
    uint4 mask = bit_desc->get_mask();
    store_bits(shifted_right(source.buffer->value & shifted_left(mask, shift), shift));
}

void Bitfield::store_bits(uint4 v)
{
    uint4 mask = bit_desc->get_mask();
    buffer->value = shifted_left(v, shift) | (buffer->value & ~shifted_left(mask, shift));
}

} // namespace Tev::Tunevo::SettingComp
