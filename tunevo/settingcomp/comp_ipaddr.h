// The address components of a setting:
//
//   kind       value                               binary form
//   ipaddr     IPv4 as a 32-bit number (a.b.c.d    4 bytes a b c d, or with
//              is a<<24 | b<<16 | c<<8 | d)         "as-string" dotted text and a NUL
//   ipaddr6    an IPv6 address and, with           16 bytes and, with
//              "include-net-size", a prefix size    "include-net-size", a prefix byte;
//                                                   or with "as-string" text and a NUL
//   ipaddrany  IPv4 or IPv6 text                   the text and a NUL
//
// Text that is not a whole address of its kind is refused: partial dotted
// text, a number for a dotted address, or trailing characters are never
// taken for some other address. Text of nothing but white space is the empty
// address (0.0.0.0, no IPv6 address, the empty text).
#pragma once

#include "foundation/int_types.h"
#include "transport/socket_address.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settingcomp/desc_base.h"

namespace Tev::Tunevo::SettingComp {

class CompIpAddrDesc : public DescBase {
public:
    CompIpAddrDesc() : DescBase(type_ipaddr), as_string(false) {}
    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
    // The common vocabulary, then "as-string" when present.
    void read_xml(Xml::Element& element, const StrAsc& library_dir) override;
    void write_json(Json::Object& object) const override;
    bool get_as_string() const { return as_string; }

private:
    bool as_string;
};

class CompIpAddr : public CompBase {
public:
    explicit CompIpAddr(const SharedPtr<DescBase>& desc);

    // A JSON number, or with "as-string" a string of dotted text.
    uint4 read_json(const Json::Array& array, uint4 index) override;
    void write_json(Json::Array& array) const override;
    void read_message(const SharedPtr<Message>& message) override;
    void write_message(const SharedPtr<Message>& message) const override;
    // Dotted when readable or "as-string", else the number in decimal.
    void format_wide(std::wostream& out, bool readable) const override;
    void format(std::ostream& out, bool readable) const override;
    // Dotted text (readable or "as-string"): four numbers of 0 to 255 joined
    // by points; plain: one unsigned 32-bit number, or dotted text. Anything
    // else is std::invalid_argument with the component's name.
    void read_formatted(std::istream& in, bool readable) override;
    uint4 get_uint4() const override { return address; }
    // Stored without a check.
    void set_uint4(uint4 value) override;
    void copy_from(const CompBase& other) override;

    uint4 get_address() const { return address; }

private:
    // The address whose first number is read already: the three ".n" after it.
    uint4 read_dotted_rest(std::istream& in, uint4 first);

    uint4 address;
    SharedPtr<CompIpAddrDesc> ip_desc;
};

class CompIpAddr6Desc : public DescBase {
public:
    CompIpAddr6Desc() : DescBase(type_ipaddr6), as_string(false), include_net_size(false) {}
    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
    // The common vocabulary, then "as-string" and "include-net-size" when present.
    void read_xml(Xml::Element& element, const StrAsc& library_dir) override;
    void write_json(Json::Object& object) const override;
    bool get_as_string() const { return as_string; }
    bool get_include_net_size() const { return include_net_size; }

private:
    bool as_string;
    bool include_net_size;
};

class CompIpAddr6 : public CompBase {
public:
    static constexpr uint4 default_net_size = 64;

    explicit CompIpAddr6(const SharedPtr<DescBase>& desc);

    // A JSON string of the text form, whatever "as-string" says.
    uint4 read_json(const Json::Array& array, uint4 index) override;
    void write_json(Json::Array& array) const override;
    void read_message(const SharedPtr<Message>& message) override;
    void write_message(const SharedPtr<Message>& message) const override;
    // The numeric address (empty without one) and, with "include-net-size",
    // "/" and the prefix size.
    void format_wide(std::wostream& out, bool readable) const override;
    void format(std::ostream& out, bool readable) const override;
    // IPv6 text, "/" and a prefix of 0 to 128 with "include-net-size" (64
    // when none is given), up to white space or the end of the input. Other
    // characters and a "/" without "include-net-size" are
    // std::invalid_argument "invalid IPv6 address", a larger prefix "invalid
    // network size specified"; text the resolver cannot convert is its
    // Win32::OsException "address resolution failed".
    void read_formatted(std::istream& in, bool readable) override;
    void copy_from(const CompBase& other) override;

    const SocketAddress& get_address() const { return address; }
    uint4 get_net_size() const { return net_size; }

private:
    template <typename Stream>
    void write_text(Stream& out) const;

    SocketAddress address;
    uint4 net_size;
    SharedPtr<CompIpAddr6Desc> ip_desc;
};

class CompIpAddrAnyDesc : public DescBase {
public:
    CompIpAddrAnyDesc() : DescBase(type_ipaddrany) {}
    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
};

class CompIpAddrAny : public CompBase {
public:
    explicit CompIpAddrAny(const SharedPtr<DescBase>& desc) : CompBase(desc) {}

    // JSON strings and device text are checked as read_formatted checks.
    uint4 read_json(const Json::Array& array, uint4 index) override;
    void write_json(Json::Array& array) const override;
    void read_message(const SharedPtr<Message>& message) override;
    void write_message(const SharedPtr<Message>& message) const override;
    void format_wide(std::wostream& out, bool readable) const override;
    void format(std::ostream& out, bool readable) const override;
    // One line: empty, a whole IPv4 or a whole IPv6 address; anything else
    // is std::invalid_argument with the component's name.
    void read_formatted(std::istream& in, bool readable) override;
    StrAsc get_formatted() const override { return value; }
    // Without check, any text.
    void set_formatted(const StrAsc& text, bool check = true) override;
    void copy_from(const CompBase& other) override;

    const StrAsc& get_value() const { return value; }

private:
    void store_checked(const StrAsc& text);

    StrAsc value;
};

} // namespace Tev::Tunevo::SettingComp
