#include "tunevo/settingcomp/comp_ipaddr.h"

#include "platform/socket.h"
#include "platform/text.h"
#include "transport/winsock.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settingcomp/conversions.h"

#include <cstring>
#include <stdexcept>

namespace Tev::Tunevo::SettingComp {

namespace {

using Traits = std::istream::traits_type;

bool at_end_after_space(std::istream& in)
{
    Traits::int_type c = in.peek();
    while (!Traits::eq_int_type(c, Traits::eof()) && Platform::is_space(Traits::to_char_type(c) & 0xFF)) {
        in.get();
        c = in.peek();
    }
    return Traits::eq_int_type(c, Traits::eof());
}

template <typename Stream>
void write_dotted(Stream& out, uint4 address)
{
    out << (address >> 24) << '.' << ((address >> 16) & 0xFF) << '.' << ((address >> 8) & 0xFF) << '.' << (address & 0xFF);
}

bool is_ipv6_text_char(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

} // namespace

// ---- IPv4 -----------------------------------------------------------------------------

SharedPtr<CompBase> CompIpAddrDesc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new CompIpAddr(self));
}

void CompIpAddrDesc::read_xml(Xml::Element& element, const StrAsc& library_dir)
{
    DescBase::read_xml(element, library_dir);
    if (element.has_attr(u"as-string"))
        as_string = element.get_attr_bool(u"as-string");
}

void CompIpAddrDesc::write_json(Json::Object& object) const
{
    DescBase::write_json(object);
    object.set_property("as_string", Json::ValueHandle(new Json::Boolean(as_string)));
}

CompIpAddr::CompIpAddr(const SharedPtr<DescBase>& desc) : CompBase(desc), address(0), ip_desc(desc) {}

uint4 CompIpAddr::read_json(const Json::Array& array, uint4 index)
{
    if (ip_desc->get_as_string()) {
        read_formatted_unmarked(json_string_at(array, index), true);
    } else {
        address = truncate_to_low_uint4(dynamic_cast<const Json::Number&>(*array[index]).get_value());
    }
    return index + 1;
}

void CompIpAddr::write_json(Json::Array& array) const
{
    if (ip_desc->get_as_string()) {
        OStrAscStream out;
        write_dotted(out, address);
        push_json_string(array, out.str());
    } else {
        array.push_back(Json::ValueHandle(new Json::Number(double(address))));
    }
}

void CompIpAddr::read_message(const SharedPtr<Message>& message)
{
    if (ip_desc->get_as_string()) {
        read_formatted_unmarked(read_nul_text(*message), true);
    } else {
        address = message->read_uint4();
    }
}

void CompIpAddr::write_message(const SharedPtr<Message>& message) const
{
    if (ip_desc->get_as_string()) {
        OStrAscStream out;
        write_dotted(out, address);
        add_nul_text(*message, out.str());
    } else {
        message->add_uint4(address);
    }
}

void CompIpAddr::format_wide(std::wostream& out, bool readable) const
{
    if (readable || ip_desc->get_as_string())
        write_dotted(out, address);
    else
        out << address;
}

void CompIpAddr::format(std::ostream& out, bool readable) const
{
    if (readable || ip_desc->get_as_string())
        write_dotted(out, address);
    else
        out << address;
}

void CompIpAddr::read_formatted(std::istream& in, bool readable)
{
    if (readable || ip_desc->get_as_string()) {
        // Nothing but white space is the empty address; any other text must
        // be a whole dotted address, never a part of one taken as 0.0.0.0.
        if (at_end_after_space(in)) {
            address = 0;
            return;
        }
        uint4 first;
        if (!(in >> first))
            throw_invalid_argument();
        address = read_dotted_rest(in, first);
    } else {
        uint4 value;
        if (!(in >> value))
            throw_invalid_argument();
        // A dotted address here (a catalogue's default is read this way) is
        // that address, not its first part taken as the number.
        address = Traits::eq_int_type(in.peek(), Traits::to_int_type('.')) ? read_dotted_rest(in, value) : value;
    }
    has_changed = true;
}

uint4 CompIpAddr::read_dotted_rest(std::istream& in, uint4 first)
{
    uint4 parts[4] = {first, 0, 0, 0};
    char separators[3];
    in >> separators[0] >> parts[1] >> separators[1] >> parts[2] >> separators[2] >> parts[3];
    if (in.fail())
        throw_invalid_argument();
    uint4 value = 0;
    for (int i = 0; i < 4; ++i) {
        if (parts[i] > 255 || (i < 3 && separators[i] != '.'))
            throw_invalid_argument();
        value = value << 8 | parts[i];
    }
    return value;
}

void CompIpAddr::set_uint4(uint4 value)
{
    address = value;
    has_changed = true;
}

void CompIpAddr::copy_from(const CompBase& other) { address = dynamic_cast<const CompIpAddr&>(other).address; }

// ---- IPv6 -----------------------------------------------------------------------------

SharedPtr<CompBase> CompIpAddr6Desc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new CompIpAddr6(self));
}

void CompIpAddr6Desc::read_xml(Xml::Element& element, const StrAsc& library_dir)
{
    DescBase::read_xml(element, library_dir);
    if (element.has_attr(u"as-string"))
        as_string = element.get_attr_bool(u"as-string");
    if (element.has_attr(u"include-net-size"))
        include_net_size = element.get_attr_bool(u"include-net-size");
}

void CompIpAddr6Desc::write_json(Json::Object& object) const
{
    DescBase::write_json(object);
    object.set_property("as_string", Json::ValueHandle(new Json::Boolean(as_string)));
    object.set_property("include_net_size", Json::ValueHandle(new Json::Boolean(include_net_size)));
}

CompIpAddr6::CompIpAddr6(const SharedPtr<DescBase>& desc) : CompBase(desc), net_size(default_net_size), ip_desc(desc) {}

uint4 CompIpAddr6::read_json(const Json::Array& array, uint4 index)
{
    read_formatted_unmarked(json_string_at(array, index), false);
    return index + 1;
}

void CompIpAddr6::write_json(Json::Array& array) const
{
    OStrAscStream out;
    write_text(out);
    push_json_string(array, out.str());
}

void CompIpAddr6::read_message(const SharedPtr<Message>& message)
{
    if (ip_desc->get_as_string()) {
        read_formatted_unmarked(read_nul_text(*message), false);
        return;
    }
    unsigned char bytes[16];
    message->read_bytes(bytes, sizeof bytes);
    uint4 read_net_size = ip_desc->get_include_net_size() ? message->read_byte() : net_size;
    unsigned char storage[Platform::socket_address_capacity];
    uint4 length = Platform::make_ipv6_address(bytes, 0, storage);
    address = SocketAddress::from_bytes(storage, length);
    net_size = read_net_size;
}

void CompIpAddr6::write_message(const SharedPtr<Message>& message) const
{
    if (ip_desc->get_as_string()) {
        OStrAscStream out;
        write_text(out);
        add_nul_text(*message, out.str());
        return;
    }
    unsigned char bytes[16] = {};
    if (address.get_length() != 0)
        Platform::ipv6_address_bytes(address.get_storage(), bytes);
    message->add_bytes(bytes, sizeof bytes);
    if (ip_desc->get_include_net_size())
        message->add_byte(uint1(net_size));
}

template <typename Stream>
void CompIpAddr6::write_text(Stream& out) const
{
    if (address.get_length() != 0)
        out << address.format_address();
    if (ip_desc->get_include_net_size())
        out << '/' << net_size;
}

void CompIpAddr6::format_wide(std::wostream& out, bool) const { write_text(out); }

void CompIpAddr6::format(std::ostream& out, bool) const { write_text(out); }

void CompIpAddr6::read_formatted(std::istream& in, bool)
{
    const char* const invalid = "invalid IPv6 address";
    at_end_after_space(in);
    StrAsc text, prefix;
    bool in_prefix = false;
    for (Traits::int_type c = in.get(); !Traits::eq_int_type(c, Traits::eof()); c = in.get()) {
        char ch = Traits::to_char_type(c);
        if (Platform::is_space(ch & 0xFF))
            break;
        if (!in_prefix && is_ipv6_text_char(ch))
            text.append(ch);
        else if (!in_prefix && ch == '/' && ip_desc->get_include_net_size())
            in_prefix = true;
        else if (in_prefix && ch >= '0' && ch <= '9')
            prefix.append(ch);
        else
            throw std::invalid_argument(invalid);   // never a part of the text taken for an address
    }
    uint4 new_net_size = default_net_size;
    if (prefix.length() != 0) {
        IBuffStream prefix_in(prefix.c_str(), prefix.length());
        if (!(prefix_in >> new_net_size) || new_net_size > 128)
            throw std::invalid_argument("invalid network size specified");
    }
    SocketAddress new_address;
    if (text.length() != 0) {
        Win32::address_list found;
        Win32::resolve_address(found, text, 0, false, true);
        if (found.empty() || found.front().get_family() != Platform::family_ipv6)
            throw std::invalid_argument(invalid);
        new_address = found.front();
    }
    address = new_address;
    net_size = new_net_size;
    has_changed = true;
}

void CompIpAddr6::copy_from(const CompBase& other)
{
    const CompIpAddr6& source = dynamic_cast<const CompIpAddr6&>(other);
    address = source.address;
    net_size = source.net_size;
}

// ---- either ---------------------------------------------------------------------------

SharedPtr<CompBase> CompIpAddrAnyDesc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new CompIpAddrAny(self));
}

uint4 CompIpAddrAny::read_json(const Json::Array& array, uint4 index)
{
    store_checked(json_string_at(array, index));
    return index + 1;
}

void CompIpAddrAny::write_json(Json::Array& array) const { push_json_string(array, value); }

void CompIpAddrAny::read_message(const SharedPtr<Message>& message) { store_checked(read_nul_text(*message)); }

void CompIpAddrAny::write_message(const SharedPtr<Message>& message) const { add_nul_text(*message, value); }

void CompIpAddrAny::format_wide(std::wostream& out, bool) const { out << value; }

void CompIpAddrAny::format(std::ostream& out, bool) const { out << value; }

void CompIpAddrAny::read_formatted(std::istream& in, bool)
{
    StrAsc line;
    line.read_line(in);
    store_checked(line);
    has_changed = true;
}

void CompIpAddrAny::set_formatted(const StrAsc& text, bool check)
{
    if (check) {
        CompBase::set_formatted(text, check);
        return;
    }
    value = text;
    has_changed = true;
}

void CompIpAddrAny::copy_from(const CompBase& other) { value = dynamic_cast<const CompIpAddrAny&>(other).value; }

void CompIpAddrAny::store_checked(const StrAsc& text)
{
    int kind = classify_ip_text(text.c_str());
    if (kind != 0 && kind != 1 && kind != 3)
        throw_invalid_argument();
    value = text;
}

} // namespace Tev::Tunevo::SettingComp
