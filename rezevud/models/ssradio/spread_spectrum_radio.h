// The maker's stand-alone spread-spectrum radios: one design, told by a
// family table, for three families (the JX263A/JX264A, the JX271 group and
// the six types JX263 to JX286). A radio is either attached (a wired port
// linked to a device of its station: transparent, a Pelgram node only when
// "is managed", its own page) or stand-alone (every wired port free: a
// Pelgram router with the framework's Pelgram page, written into the
// server's network map). The role is asked of the links every time and is
// never stored.
//
// The framework's names stand for the family's: list_free_stacks
// (available stacks), relays_between (passes through), is_pelgram_node
// (Pelgram device now), needs_link_check (has link notes) and
// make_pelgram_port_element (the server's Pelgram port element).
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/tunevo_device.h"

#include <span>

namespace Tev::Rezevud {

class PelgramStackMember;
class RadioNetworkMember;
class SpreadSpectrumRadio;

// What a port's link layer is.
enum class SsLayer { rs232, usb, radio, sdc, me, me_master };
// Which of the family's types have the port.
enum class SsPortFor { all, qrio_types, usb_types };

struct SsPort {
    int4 type_id;
    const char* name;
    int4 weight;
    int4 kind;
    SsLayer layer;
    int4 qrio_mode;  // QR I/O layers only
    SsPortFor port_for;
};

// How the radio keeps "is managed" in its device element.
enum class SsPlanForm {
    attribute,       // child with the boolean attribute "is-managed"
    versioned_child, // child with "version" 1 and an "is-managed" element
};

// The page's window ids and the rows of the family's section it shows.
struct SsPageRows {
    int address_id;
    int box_id;
    int first_focus_id;
    int last_focus_id;
    uint4 box_label;
    uint4 address_label;
    uint4 box_help;
    uint4 address_help;
    uint4 address_taken;
    uint4 address_out_of_range;
    bool label_right_aligned;
};

struct SsFamily {
    const char* section;
    std::span<const SsPort> ports;
    // The wired ports in the order they are offered.
    std::span<const int4> offer_order;
    int4 radio_stack;
    uint4 rs232_max_rate;
    int4 usb_rate;
    uint2 usb_device_type;
    // The radio layer's kind of a type code.
    int4 (*radio_kind)(uint4 type_code);
    // The types with the USB port (the others have the QR I/O ports);
    // null: every port for every type.
    bool (*is_usb_type)(uint4 type_code);
    const char* plan_child;
    SsPlanForm plan_form;
    // The stacks whose links have the operating-system note (text
    // os_note_row with the model name) instead of the layers'; 0: none.
    int4 os_note_stacks[2];
    uint4 os_note_row;
    // The type whose link table has no hop-sequence row (0: none).
    uint4 no_hop_row_type;
    SsPageRows page;
    SharedPtr<Tunevo::ConfigSummary> (*summary)(const SpreadSpectrumRadio& radio);
};

const SsFamily& jx263a_family();
const SsFamily& jx271_family();
const SsFamily& spread_spectrum_family();
// Adds the page and note rows to the three families' sections (idempotent).
void add_spread_spectrum_texts();

class SpreadSpectrumRadio : public DeviceBase, public TunevoDevice {
public:
    ~SpreadSpectrumRadio() override;

    const SsFamily& get_family() const { return family; }
    bool get_is_managed() const { return is_managed; }
    void set_is_managed(bool value) { is_managed = value; }
    RadioNetworkMember& radio_layer() const;

    // The port of the type, null when the radio has none.
    ProtocolStack* port(int4 type_id) const;
    ProtocolStack& radio_stack() const;
    // The port's link layer (its first) and Pelgram layer (its second).
    ProtocolStackMember* link_layer(int4 type_id) const;
    PelgramStackMember* pelgram_layer(int4 type_id) const;
    // Whether the port exists and its link layer carries a link.
    bool is_linked(int4 type_id) const;
    // Every wired port that exists has room: asked of the links each time.
    bool is_stand_alone() const;

    bool has_properties() const override { return true; }
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override;
    bool accepts_pelgram_link(const PelgramLink& link, const ProtocolStack& own_end) const override;
    bool is_pelgram_device() const override { return true; }
    bool is_pelgram_node() const override { return is_stand_alone() || is_managed; }
    bool can_be_router() const override { return is_stand_alone(); }
    bool is_router() const override { return is_stand_alone(); }
    bool set_router(bool value) override
    {
        (void)value;
        return false;
    }
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override;
    void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const override;
    SharedPtr<Xml::Element> make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                             const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                             const PelgramLink& hop) override;

    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override { return family.summary(*this); }

    // The page's rules. The highest address the page shows; why the radio
    // may not take the address (empty when it may: its own, or one no other
    // device of the plan uses; else the taken-address text naming the
    // holder's station and name, escaped), whatever the node box says; and
    // the text for a stored address above the highest.
    static constexpr uint2 highest_page_address = 4094;
    StrAsc address_refusal(uint2 address) const;
    StrAsc unshowable_address_text(uint4 address) const;

    // The server's device type of the map element.
    static constexpr int4 map_device_type = 45;

protected:
    SpreadSpectrumRadio(const SsFamily& family, uint4 type_code, uint4 id);

private:
    bool has_port(const SsPort& port) const;

    const SsFamily& family;
    bool is_managed = false;
    SharedPtr<RadioNetworkMember> radio;
};

// JX263A (71) and JX264A (72).
class DevJx263a : public SpreadSpectrumRadio {
public:
    DevJx263a(uint4 type_code, uint4 id) : SpreadSpectrumRadio(jx263a_family(), type_code, id) {}
};

// JX271 (78), JX272 (79), JX273 (80) and JX278 (109).
class DevJx271 : public SpreadSpectrumRadio {
public:
    DevJx271(uint4 type_code, uint4 id) : SpreadSpectrumRadio(jx271_family(), type_code, id) {}
};

// JX263 (11), JX264 (12), JX266 (13) with the QR I/O ports; JX281 (49),
// JX282 (50), JX286 (51) with USB.
class DevSpreadSpectrum : public SpreadSpectrumRadio {
public:
    DevSpreadSpectrum(uint4 type_code, uint4 id) : SpreadSpectrumRadio(spread_spectrum_family(), type_code, id) {}
};

// The summaries of the two forms (ssradio_summary.cpp).
SharedPtr<Tunevo::ConfigSummary> make_jx263a_form_summary(const SpreadSpectrumRadio& radio);
SharedPtr<Tunevo::ConfigSummary> make_six_type_form_summary(const SpreadSpectrumRadio& radio);

} // namespace Tev::Rezevud
