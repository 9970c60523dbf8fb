// The KVx700 family's datalogger (KV2700, KV4700, KV380, KV385, QR240,
// GY304: one class, told apart by the type code): its serial, QR I/O,
// expansion and control ports, one PPP layer shared by every PPP port, three
// IP interfaces (PPP and the two QR I/O IP bridges) each with a Pelgram/TCP
// server, and the TCP client ports made on demand while their interface's
// layer is linked. A TCP/IP host with the family operations of the kit.
#pragma once

#include "rezevud/framework/stored_secret.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/models/common/datalogger_device.h"

#include <vector>

namespace Tev::Rezevud {

class ExpansionMember;
class PPPInterface;

// The string section of the family (descriptions, port names, notes).
inline constexpr const char* section_kvx700 = "KVx700";

// Port types of the datalogger (each port's id is its type).
namespace Kvx700Port {
inline constexpr int4 rs232 = 1, sdc7 = 2, sdc8 = 3, me = 4, ym560 = 5, com1 = 6, com2 = 7, com3 = 8, com4 = 9;
inline constexpr int4 peripheral_pelgram = 10, tcp_client_ppp = 12, tcp_server_ppp = 13, peripheral = 16;
inline constexpr int4 sdc10 = 17, sdc11 = 18, ppp_rs232 = 19, ppp_sdc7 = 20, ppp_sdc8 = 21, ppp_sdc10 = 22;
inline constexpr int4 ppp_sdc11 = 23, ppp_ym560 = 24, ppp_me = 25, ppp_com1 = 26, ppp_com2 = 27, ppp_com3 = 28;
inline constexpr int4 ppp_com4 = 29, ym580 = 30, ppp_ym580 = 31, c1 = 32, c3 = 33, c5 = 34, c7 = 35;
inline constexpr int4 bridge1 = 36, bridge2 = 37, bridge1_client = 38, bridge1_server = 39;
inline constexpr int4 bridge2_client = 40, bridge2_server = 41;
} // namespace Kvx700Port

// The family's texts beyond the descriptions, added to its section once.
void add_kvx700_texts();

class DevKvx700 : public DataloggerHost, public TunevoDevice {
public:
    DevKvx700(uint4 type_code, uint4 id);

    bool has_com_ports() const;
    bool has_expansion() const;
    // The port of the type, or null.
    SharedPtr<ProtocolStack> port(int4 type_id) const;
    ProtocolStackMember& ppp() const { return *ppp_member; }
    ExpansionMember* expansion() const { return expansion_member.get_rep(); }
    const StrAsc& get_tcp_password() const { return tcp_password.value; }
    // The minimum OS version the SDC10 and SDC11 ports need on this model.
    uint4 sdc_os_version() const;

    // The client port of type 12, 38 or 40 while its interface's layer is
    // linked (transient); none else.
    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 id) override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override;
    // SDC10/SDC11: the OS version note; a PPP TCP client: the server it
    // reaches (escaped) and whether the link is kept.
    void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const override;
    // The TCP/IP properties apply while the PPP server or a PPP client is linked.
    bool is_ip_in_use() const override;
    // Whether the PPP layer is linked.
    bool ppp_link_in_use() const override;
    StrAsc get_tcp_member_name(const TcpStackMember& member) const override;
    // Takes a new password from the layer and passes it along the device's
    // Pelgram/TCP links; the same password stops the walk.
    void on_tcp_member_changed(TcpStackMember& member) override;
    void get_setting_port_name(std::ostream& out, const ProtocolStack& stack) const override;

    // The settings of the device's description (summary type 12, 15 or 18,
    // catalogue 5) the plan decides, in the device's order. Texts that would
    // shift the device's lists (PPP values, server addresses, destination
    // files) fail naming the device and the setting; a value outside a
    // component's range fails with std::out_of_range naming the setting.
    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

    bool supports_activity(uint4 kind) const override;
    // CPU:, USR: or CRD: (CRD only with a module on the expansion
    // connector), a file name, never a ".tdf".
    bool validate_file_name(const StrAsc& file_name, StrAsc& message) const override;
    StrAsc get_file_name_help() const override;
    StrAsc get_file_count_help() const override;

    // The host's element, then "KVx700" ("version" 1, "tcp-password"
    // protected, "is-router"). A missing "KVx700" keeps the defaults; a value
    // that does not read fails naming element and attribute.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

private:
    SharedPtr<ProtocolStack> add_port(int4 type_id, const StrAsc& name, int4 code_a, int4 code_b,
                                      std::initializer_list<SharedPtr<ProtocolStackMember>> layers);

    SharedPtr<ProtocolStackMember> ppp_member;
    SharedPtr<ExpansionMember> expansion_member;
    SharedPtr<ProtocolStackMember> bridge1_member;
    SharedPtr<ProtocolStackMember> bridge2_member;
    SharedPtr<ProtocolStackMember> ppp_server, bridge1_server, bridge2_server;
    SharedPtr<IpInterface> ppp_iface, bridge1_iface, bridge2_iface;
    StoredSecret tcp_password;
};

} // namespace Tev::Rezevud
