// Test models of TCP/IP hosts: a Pelgram logger with an Ethernet, a Wi-Fi
// (EAP, no ad-hoc), a PPP and a cellular interface, each with a TCP server
// port (6785, 20 links, the TCP password) topped by the logger's Pelgram
// layer and a TCP client port made on demand; and a network link that
// cannot use DHCP or look up host names, with an Ethernet interface, a
// server port without the password setting and client ports on demand.
// Their IP side is in use while a TCP port has a link. Every port tops its
// TCP layer with the logger's Pelgram layer or the link's pass-through layer.
#pragma once

#include "foundation/shared_ptr.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/model/model.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/tcpip_host.h"
#include "rezevud/model/wifi_interface.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

inline constexpr uint4 host_logger_type = 1017;
inline constexpr uint4 host_link_type = 1018;

// Port types: the server port of interface i is server_port_base + i, its
// on-demand client port client_port_base + i (i from 0 in interface order).
inline constexpr int4 server_port_base = 20;
inline constexpr int4 client_port_base = 30;

// The interfaces of the logger, by position.
inline constexpr std::size_t ethernet_at = 0;
inline constexpr std::size_t wifi_at = 1;
inline constexpr std::size_t ppp_at = 2;
inline constexpr std::size_t cell_at = 3;

class TestHost : public TcpIpHost {
public:
    TestHost(uint4 type_code, uint4 id);

    bool is_logger() const { return get_type_code() == host_logger_type; }
    // How often a TCP layer's change was told.
    uint4 tcp_changes = 0;

    bool is_pelgram_device() const override { return is_logger(); }
    bool has_encryption_key() const override { return is_logger(); }
    bool has_security_codes() const override { return is_logger(); }
    bool supports_dhcp() const override { return is_logger(); }
    bool can_resolve_host_names() const override { return is_logger(); }
    bool is_ip_in_use() const override;
    StrAsc get_tcp_member_name(const TcpStackMember& member) const override;
    void on_tcp_member_changed(TcpStackMember& member) override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 stack_id) override;

    // The interfaces by type (null when the model has none).
    WifiInterface* wifi() const;
    PPPInterface* ppp() const;
    Gx800Interface* cell() const;
    // The TCP layer at the bottom of the port of that type (made on demand).
    TcpStackMember& tcp_of(int4 port_type);

private:
    SharedPtr<ProtocolStackMember> pelgram_layer;
};

class TestHostCreator : public DeviceCreator {
public:
    TestHostCreator(uint4 type_code, const char* model_name) : DeviceCreator(type_code, model_name) {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override;
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return StrAsc("Test host ") + get_model_name(); }
};

// Registers the host types with the other test types (idempotent).
void register_host_test_types();

// A station of one host of the type, named, added to the model.
TestHost& add_host_station(Model& model, uint4 type_code, const char* name);

// Links a client port of the client's interface to the server port of the
// server's interface through the model (a link between two stations).
SharedPtr<DeviceLink> link_tcp(Model& model, TestHost& client, std::size_t client_interface, TestHost& server,
                               std::size_t server_interface);

// An element written to text (no line ends).
std::string element_text(Xml::Element& element);

// The text as a standard string, and the ids of page messages in order.
std::string text_of(const StrAsc& text);
std::vector<uint4> message_ids(const PageMessages& messages);

} // namespace Tev::Rezevud::Testing
