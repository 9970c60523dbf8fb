// A cellular modem of another make between a datalogger's RS-232 port and
// the cellular network, used one of three ways: a PPP connection over its
// serial line, a TCP serial server on port 3001 (an RS-232 side and a
// network side port), or a circuit-switched call dialled by an analog phone
// modem (the "Pelgram/Dialed" port, made once the serial side is linked).
// It is an IP host with one interface, "Cellular", is not configured by
// the planner and only describes the chosen connection in the summary.
#pragma once

#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/tcpip_host.h"
#include "rezevud/models/common/ppp_stack_member.h"

namespace Tev::Rezevud {


inline constexpr uint4 cellular_type_code = 31;

class DevCellular : public TcpIpHost {
public:
    static constexpr int4 ppp_port = 1;
    static constexpr int4 dialed_port = 2;
    static constexpr int4 serial_server_port = 3;
    static constexpr int4 network_server_port = 4;
    static constexpr int4 circuit_port = 6;
    static constexpr uint2 server_port = 3001;

    DevCellular(uint4 type_code, uint4 id);

    Rs232StackMember& get_rs232_member() const { return *rs232_member; }
    TcpStackMember& get_tcp_member() const { return *tcp_member; }

    bool is_pelgram_device() const override { return false; }
    // "Pelgram/Dialed" for type 2 (made on demand, transient); none else.
    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 id) override;
    // While the RS-232 line is free: "PPP" (unless the TCP server is
    // linked), the serial side "TCP Serial Server" and "Circuit Switched";
    // then the network side once the serial side is linked, and the dialled
    // port (made once) once the circuit-switched port is, each while it
    // has room.
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // Between the dialled and circuit-switched ports, and between the two
    // TCP serial server sides.
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override;
    // The note of the connection chosen, by the own port's type (the
    // dialled number escaped); the serial ports add the RS-232 line's own.
    void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const override;

    // While the TCP layer is linked.
    bool is_ip_in_use() const override;
    StrAsc get_tcp_member_name(const TcpStackMember& member) const override;

private:
    SharedPtr<Rs232StackMember> rs232_member;
    SharedPtr<PPPStackMember> ppp_member;
    SharedPtr<PelgramStackMember> pelgram_member;
    SharedPtr<TcpStackMember> tcp_member;
    SharedPtr<ProtocolStack> ppp_stack;
    SharedPtr<ProtocolStack> serial_stack;
    SharedPtr<ProtocolStack> circuit_stack;
    SharedPtr<ProtocolStack> network_stack;
    SharedPtr<ProtocolStack> dialed_stack;
};

} // namespace Tev::Rezevud
