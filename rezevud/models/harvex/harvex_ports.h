// The layers of the server computer's ports: the Pelgram layer that tops
// every port and hands out the computer's Pelgram addresses (one for the
// port, one more for each dial path its links take), and the serial and
// USB-RS232 layers that name the computer's port device ("com-port"; on
// this system a device path such as "/dev/ttyUSB0" is kept whole).
#pragma once

#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/usb_serial_stack_member.h"

#include <utility>
#include <vector>

namespace Tev::Rezevud {

class PelgramLink;

// The first address the server computer gives its ports and dial paths.
inline constexpr uint2 harvex_first_port_address = 4000;

// The plan's lowest free Pelgram address from 4000 up (the plan's own
// counter untouched); the model's message when 4000 to 4093 are all taken
// and std::invalid_argument for a device in no plan.
uint2 harvex_free_address(const DeviceBase& device);

class MyPelgramPort : public PelgramStackMember {
public:
    using dial_path = std::vector<uint4>;
    using entry = std::pair<dial_path, uint2>;

    explicit MyPelgramPort(DeviceBase* device) : PelgramStackMember(device) {}

    uint2 get_default_address() const { return default_address; }
    void set_default_address(uint2 value) { default_address = value; }
    const std::vector<entry>& get_entries() const { return entries; }

    // The default address for no link or a link that dials nobody; else the
    // address of the link's dial path (taken from the server end outwards),
    // given from the plan's free addresses on its first question.
    uint2 get_address(const PelgramLink* link);
    bool uses_address(uint2 address) const;
    // The default address while no dial path has one; else every dial
    // path's, in the order they were given.
    void collect_addresses(std::vector<uint2>& out) const;

    // After the Pelgram layer's part: "mux-addresses" (a "mux-address" per
    // dial path with "address" and a "mux-path" per device id) and
    // "pelgram-address". Reading a damaged second part keeps what was read
    // before the fault, traces it and lets the plan go on loading.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

private:
    uint2 default_address = 0;
    std::vector<entry> entries;
};

// What the serial and USB layers share: the port name and its page.
class HarvexPortName {
public:
    const StrAsc& get_port_name() const { return port_name; }
    void set_port_name(const StrAsc& value) { port_name = value; }

protected:
    StrAsc port_name;
};

class MySerialPort : public Rs232StackMember, public HarvexPortName {
public:
    explicit MySerialPort(DeviceBase* device);

    bool has_properties() const override { return true; }
    bool edit_on_create() const override { return true; }
    // "com-port"; reading marks the device changed with notices.
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    // The serial-port page, titled after the linked partner; never a
    // driver button.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    // "com-port" (absent: empty), then the RS-232 layer's part.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    // The server computer's link note says it instead.
    bool conflicts_with(const ProtocolStackMember* other) const override
    {
        (void)other;
        return false;
    }
    void describe_link(Html::Tag& tag, const ProtocolStackMember* other) const override
    {
        (void)tag;
        (void)other;
    }
};

class MyUsbPort : public UsbSerialStackMember, public HarvexPortName {
public:
    explicit MyUsbPort(DeviceBase* device);

    bool has_properties() const override { return true; }
    bool edit_on_create() const override { return true; }
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    // The serial-port page with the driver of the linked device's USB layer
    // (none: no button).
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    // The driver code the page offers to install (0: none).
    uint2 get_driver_code() const;
};

// The serial-port page's title: "Harvex Serial Port to station:device" of
// the partner (both empty without one).
StrAsc harvex_serial_page_title(const ProtocolStackMember* partner);

// The page's texts ("Harvex" section): the label, the selector's help, the
// button, its help, and the refusal of an empty port.
StrAsc harvex_port_label();
StrAsc harvex_port_help();
StrAsc harvex_install_driver_label();
StrAsc harvex_install_driver_help();
StrAsc harvex_empty_port_error();

// The device linked to a serial or USB layer of the server computer's
// ports (null while the port has no link, or for another layer).
const DeviceBase* harvex_port_partner(const ProtocolStackMember& layer);

// The device a port name names, the one rule by which the server
// computer's ports are compared: "/dev/" before a name without a leading
// "/" (as the serial ports open), white space around it, repeated or
// trailing "/" and "." steps dropped, a ".." step taking the one before it
// back ("ttyUSB0", "/dev//ttyUSB0/", "/dev/./ttyUSB0", "/dev/../dev/ttyUSB0"
// and "/dev/ttyUSB0" are one device); the names alone, no links followed
// (the server's computer is not this one). Empty for a name that names
// none.
StrAsc harvex_port_device(const StrAsc& port_name);
// Whether two names name one port: the same device, letter case aside
// (the export's map finds a port's element by name so). A name that names
// no device is no port.
bool same_harvex_port(const StrAsc& a, const StrAsc& b);

// The page's check of the name chosen for the port of layer: text 8 for an
// empty name; text 43 for a name that another linked serial or USB port of
// the same server computer holds (one port holds one device). Without a
// layer only the first.
bool validate_harvex_port(const StrAsc& port_name, const ProtocolStackMember* layer, std::vector<StrAsc>& errors);

} // namespace Tev::Rezevud
