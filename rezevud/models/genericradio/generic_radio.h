// A radio of any make on a device's RS-232 port ("Third Party Radio", type
// 63). Over the air it works either transparently (radios that act as a
// cable) or as a point-to-multipoint network of one master and slaves that
// may relay; once one mode has a link the other two are no longer offered.
// The largest packet the radio carries is shared by every radio of its
// network: a size the user set wins over a default when networks join, and
// applying a size spreads it. Walks are breadth first with a visited set.
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/rs232_stack_member.h"

#include <vector>

namespace Tev::Rezevud {

class DevGenericRadio;
class PelgramStackMember;

inline constexpr uint4 generic_radio_type_code = 63;
inline constexpr uint4 generic_radio_default_packet_size = 250;

namespace GenericRadioStack {
inline constexpr int4 rs232 = 1;
inline constexpr int4 master = 2;
inline constexpr int4 slave = 3;
inline constexpr int4 transparent = 4;
} // namespace GenericRadioStack

inline constexpr int4 generic_radio_master = 0;
inline constexpr int4 generic_radio_slave = 1;

class GenericTransparentMember : public ProtocolStackMember {
public:
    explicit GenericTransparentMember(DevGenericRadio* radio);

    const std::vector<GenericTransparentMember*>& get_peers() const { return peers; }
    // Every radio reached through transparent links takes the size; their
    // flags stay. The own radio is not changed.
    void spread_max_packet_size(int4 size);

    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return 4095; }
    uint4 get_join_count() const override { return uint4(peers.size()); }
    void on_join(ProtocolStackMember* partner) override;
    void on_unjoin(ProtocolStackMember* partner) override;
    uint4 get_packet_size_limit() const override;

private:
    DevGenericRadio* radio;
    std::vector<GenericTransparentMember*> peers;
};

class GenericPtmpMember : public ProtocolStackMember {
public:
    // role: 0 master, 1 slave.
    GenericPtmpMember(DevGenericRadio* radio, int4 role);

    int4 get_role() const { return role; }
    bool is_master() const { return role == generic_radio_master; }
    const std::vector<GenericPtmpMember*>& get_peers() const { return peers; }
    // Itself for a master; else the first master breadth first; null when
    // there is none.
    GenericPtmpMember* find_master() const;
    // Every radio reached through point-to-multipoint links takes the size
    // and the user's flag. The own radio is not changed.
    void spread_max_packet_size(int4 size);

    // Another such layer; a master takes a slave without a master, a slave
    // a master when it has none, two slaves not both with masters, never
    // two masters.
    bool is_compatible(const ProtocolStackMember& other) const override;
    bool is_multipoint() const override { return true; }
    bool is_foreign_to(const ProtocolStackMember& other) const override;
    // A master and a slave hear each other directly.
    bool can_reach(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return 4095; }
    uint4 get_join_count() const override { return uint4(peers.size()); }
    // Reconciles the two radios' sizes (the user's wins over a default; two
    // of the user's or two defaults stay) before taking the peer.
    void on_join(ProtocolStackMember* partner) override;
    void on_unjoin(ProtocolStackMember* partner) override;
    uint4 get_packet_size_limit() const override;

private:
    DevGenericRadio* radio;
    int4 role;
    std::vector<GenericPtmpMember*> peers;
};

class DevGenericRadio : public DeviceBase {
public:
    explicit DevGenericRadio(uint4 id);
    ~DevGenericRadio() override;

    int4 get_baud_rate() const { return baud_rate; }
    int4 get_max_packet_size() const { return max_packet_size; }
    bool get_changed_by_user() const { return changed_by_user; }
    // Set by the spreads and reconciliation of the radio's layers.
    void set_packet_size(int4 size, bool by_user);
    void set_packet_size_keeping_flag(int4 size) { max_packet_size = size; }

    Rs232StackMember& rs232_layer() const { return *rs232_member; }
    GenericTransparentMember& transparent_layer() const { return *transparent_member; }
    GenericPtmpMember& master_layer() const { return *master_member; }
    GenericPtmpMember& slave_layer() const { return *slave_member; }

    // Only while the RS-232 port is linked.
    bool has_properties() const override;
    // The child "generic-radio" with "baud-rate" and "max-packet-size".
    void write_properties(Xml::Element& element) override;
    // The RS-232 port takes the rate (as its highest and, with its partner,
    // its current one); the size becomes the user's and spreads through
    // every over-the-air layer.
    void read_properties(Xml::Element& element) override;
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;

    // The child "generic-radio" ("baud-rate", "max-packet-size",
    // "changed-by-user"), then the common attributes. The child is read
    // quietly as far as it goes; the common part is read regardless.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // Never in and out through the master port or the transparent port.
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override;
    bool is_pelgram_device() const override { return false; }

private:
    SharedPtr<ProtocolStack> port(int4 type_id) const;

    int4 baud_rate = 115200;
    int4 max_packet_size = int4(generic_radio_default_packet_size);
    bool changed_by_user = false;
    SharedPtr<Rs232StackMember> rs232_member;
    SharedPtr<GenericTransparentMember> transparent_member;
    SharedPtr<GenericPtmpMember> master_member;
    SharedPtr<GenericPtmpMember> slave_member;
};

} // namespace Tev::Rezevud
