// The HKB300 wireless sensor base station (type 55): its slave port joins
// one of a datalogger's wireless-base ports (C1, C3, C5, C7), its sensor
// port up to 100 wireless sensors. It holds the network's radio address
// (copied to every linked sensor), tells in its notes what the datalogger
// program must declare and call, makes its own small summary (type 33,
// catalogue 1), takes its address back from a live setup, and carries the
// task of sending the sensors' configuration file to the datalogger.
#pragma once

#include "rezevud/framework/wsn_sensor_device.h"
#include "rezevud/models/kvx700/kvx700_layers.h"
#include "rezevud/models/wsn/send_config_item.h"

#include <iosfwd>

namespace Tev::Rezevud {

inline constexpr uint4 hkb300_type_code = 55;
inline constexpr const char* section_hkb300 = "HKB300";

// Adds the base station's texts to its family's section (idempotent).
void add_hkb300_texts();
const LocalStringLoader& hkb300_texts();

class DevHkb300 : public WsnSensorDevice, public TunevoDevice {
public:
    static constexpr int4 slave_port = 1;
    static constexpr int4 sensor_port = 2;

    explicit DevHkb300(uint4 id);
    ~DevHkb300() override;

    const StrAsc& get_radio_address() const;
    // Through the network layer: a different address goes to the sensors.
    void set_radio_address(const StrAsc& address);
    WsnSensorMember& get_sensor_member() const { return *sensor_member; }
    SendConfigFileItem& get_send_config_item() const { return *send_config_item; }
    // The datalogger port number the slave port is linked to; 0 unlinked.
    int4 get_partner_port() const;

    // The configuration file's text: the records of the linked sensors
    // with complete radio identifiers, joined by ", ".
    void write_sensor_config(std::ostream& out) const;
    // Whether a linked sensor has the radio identifier.
    bool address_in_use(const StrAsc& address) const;

    bool has_properties() const override { return true; }
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    // The "hkb300" element is required.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool is_pelgram_device() const override { return false; }
    // The program hints, or text 5 when no sensor qualifies.
    void describe_notes(Html::Tag& container) override;
    // A sensor changed: the file must be sent again.
    void on_wsn_changed() override;

    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;
    // Setting 3 of 12 characters or more, a leading "0x" removed and
    // upper-cased (ASCII), becomes the radio address.
    void on_settings_read(const SharedPtr<Tunevo::ConfigSummary>& summary) override;

private:
    SharedPtr<SendConfigFileItem> send_config_item;
    SharedPtr<WsnBaseMember> slave_member;
    SharedPtr<ProtocolStack> slave_stack;
    SharedPtr<WsnSensorMember> sensor_member;
    SharedPtr<ProtocolStack> sensor_stack;
};

// The rules of the base station and its page, plain functions.
namespace Hkb300Rules {

// The address a live setup read: empty (nothing to take) under 12
// characters; else without a leading "0x" and upper-cased.
StrAsc address_read_back(const StrAsc& text);
// ASCII upper case.
StrAsc upper_ascii(const StrAsc& text);
// Whether every character is a hexadecimal digit.
bool is_hex(const StrAsc& text);

} // namespace Hkb300Rules

} // namespace Tev::Rezevud
