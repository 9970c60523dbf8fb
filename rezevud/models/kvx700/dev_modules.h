// The modules on a KVx700 datalogger's expansion connector: the YV340 and
// YV360 Ethernet modules (TCP/IP hosts carrying the datalogger's Pelgram
// traffic, a server for 20 clients and client ports made on demand) and
// the TPD300 card module. One module per datalogger.
#pragma once

#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/tcpip_host.h"
#include "rezevud/models/kvx700/kvx700_layers.h"

namespace Tev::Rezevud {

inline constexpr uint4 yv340_type_code = 26;
inline constexpr uint4 tpd300_type_code = 27;
inline constexpr uint4 yv360_type_code = 48;

class DevYv340 : public TcpIpHost {
public:
    static constexpr int4 peripheral_port = 10;
    static constexpr int4 client_port = 14;
    static constexpr int4 server_port = 15;

    DevYv340(uint4 type_code, uint4 id);

    ExpansionMember& expansion() const { return *expansion_member; }
    TcpStackMember& server() const { return *server_member; }
    const SharedPtr<ProtocolStack>& get_peripheral() const { return peripheral; }
    const SharedPtr<ProtocolStack>& get_server_port() const { return server_stack; }

    bool is_pelgram_device() const override { return false; }
    bool uses_ip_network() const;
    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 id) override;
    // Detached: "Peripheral"; attached: a client port, then the server
    // while it has room.
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override;
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override;
    void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const override;
    bool is_ip_in_use() const override { return uses_ip_network(); }
    StrAsc get_tcp_member_name(const TcpStackMember& member) const override;
    // Passes a client's server address to the partners that differ, and
    // the edited layer on to the datalogger.
    void on_tcp_member_changed(TcpStackMember& member) override;

private:
    SharedPtr<ExpansionMember> expansion_member;
    SharedPtr<PelgramStackMember> pelgram_member;
    SharedPtr<ProtocolStack> peripheral;
    SharedPtr<IpInterface> ethernet;
    SharedPtr<TcpStackMember> server_member;
    SharedPtr<ProtocolStack> server_stack;
};

class DevTpd300 : public DeviceBase {
public:
    static constexpr int4 peripheral_port = 16;

    explicit DevTpd300(uint4 id);

    ExpansionMember& expansion() const { return *expansion_member; }
    const SharedPtr<ProtocolStack>& get_peripheral() const { return peripheral; }

    bool is_pelgram_device() const override { return false; }
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;

private:
    SharedPtr<ExpansionMember> expansion_member;
    SharedPtr<ProtocolStack> peripheral;
};

} // namespace Tev::Rezevud
