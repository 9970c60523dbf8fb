/*
 * Gives the server computer's ports their Pelgram addresses and their device names, and carries
 * both to and from the plan's XML. MyPelgramPort answers with a default address until a dialed
 * link asks; it then takes one from harvex_free_address and stores it under the link's dial path,
 * so a mere question can change the layer. The serial and USB layers add a port name to what their
 * base layers read and write. When a name is chosen, validate_harvex_port reduces it with
 * harvex_port_device and compares it with the names of the same computer's other linked ports.
 */
#include "rezevud/models/harvex/harvex_ports.h"

#include "foundation/exceptions.h"
#include "foundation/trace.h"
#include "platform/serial.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/station.h"
#include "rezevud/rezevud_strings.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tev::Rezevud {

namespace {

const LocalStringLoader& port_texts()
{
    return *find_device_text_section("Harvex");
}

// "com-port" of an element; absent reads as empty.
StrAsc read_port_name(Xml::Element& element)
{
    return attribute_text(element, u"com-port");
}

// Names the layer's owner for the trace as "station:device". A device without a station gives
// ":device", and a layer without a device "?", so a damaged plan can still be traced.
std::string layer_owner_name(const ProtocolStackMember& layer)
{
    const DeviceBase* device = layer.get_device();
    if (device == nullptr)
        return "?";
    std::string out = device->get_station() != nullptr ? device->get_station()->get_name().c_str() : "";
    return out + ":" + device->get_name().c_str();
}

void add_serial_page(std::vector<PageHost*>& pages, PropertyOwnerBase* owner, wxWindow* parent, PageDialog* dialog,
                     const ProtocolStackMember* partner, uint2 driver_code)
{
    PageRequest request{PageKind::harvex_serial_port, owner, parent, dialog, harvex_serial_page_title(partner)};
    request.driver_code = driver_code;
    make_page(pages, request);
}

} // namespace

// Tries the addresses upwards and takes the first unused one: with 4000 and 4001 in use it returns
// 4002. It only looks and reserves nothing, so the caller must store the address before it asks
// for another.
uint2 harvex_free_address(const DeviceBase& device)
{
    const Model* model = device.get_model();
    if (model == nullptr)
        throw std::invalid_argument(std::string("The server computer \"") + device.get_name().c_str() +
                                    "\" is in no plan");
    // From 4000 to the top of the model's range only: an address below
    // 4000 would take one the planner gives the dataloggers.
    for (uint4 address = harvex_first_port_address; address <= Model::last_pelgram_address; ++address)
        if (!model->is_pelgram_address_used(uint2(address)))
            return uint2(address);
    throw MsgExcept(model_text(4));
}

// ---- MyPelgramPort ----

uint2 MyPelgramPort::get_address(const PelgramLink* link)
{
    if (link == nullptr || !link->is_dialed())
        return default_address;
    dial_path path;
    link->get_dialed_device_ids(path);
    // Paths are kept as seen from this computer. When it stands at the link's last end the ids are
    // turned round, {5, 9} becoming {9, 5}, so the same path matches whichever way the link was
    // drawn. The order counts in the comparison below.
    if (link->last_device() == get_device())
        std::reverse(path.begin(), path.end());
    for (const entry& known : entries)
        if (known.first == path)
            return known.second;
    // Found before the entry is added: if no address is free, the exception leaves the entries as
    // they were. Once stored, the path gets the same address on its next question.
    const uint2 address = harvex_free_address(*get_device());
    entries.emplace_back(std::move(path), address);
    return address;
}

bool MyPelgramPort::uses_address(uint2 address) const
{
    // The default address counts as used even when there are dial paths, although
    // collect_addresses then leaves it out.
    if (address == default_address)
        return true;
    return std::any_of(entries.begin(), entries.end(), [&](const entry& known) { return known.second == address; });
}

void MyPelgramPort::collect_addresses(std::vector<uint2>& out) const
{
    if (entries.empty()) {
        out.push_back(default_address);
        return;
    }
    for (const entry& known : entries)
        out.push_back(known.second);
}

void MyPelgramPort::write_xml(Xml::Element& element)
{
    PelgramStackMember::write_xml(element);
    // Written even when there are no entries, because read_xml treats a missing list as damage. A
    // path {9, 5} with address 4001 becomes one "mux-address" holding two "mux-path" children, 9
    // and then 5; their order is part of the path.
    SharedPtr<Xml::Element> list(new Xml::Element(u"mux-addresses"));
    for (const entry& known : entries) {
        SharedPtr<Xml::Element> item(new Xml::Element(u"mux-address"));
        item->set_attr_uint2(known.second, u"address");
        for (uint4 id : known.first) {
            SharedPtr<Xml::Element> hop(new Xml::Element(u"mux-path"));
            hop->set_cdata_uint4(id);
            item->add_child(hop);
        }
        list->add_child(item);
    }
    element.add_child(list);
    element.set_attr_uint2(default_address, u"pelgram-address");
}

void MyPelgramPort::read_xml(Xml::Element& element)
{
    // Outside the try: a failure in the base layer's part goes on to the caller and is not traced
    // here.
    PelgramStackMember::read_xml(element);
    // Older and damaged plans: what was read stays, the rest keeps its
    // defaults, and the plan goes on loading. A port on several links is
    // read once a link: each reading replaces the list, never adds to it.
    try {
        // Taken before the list is looked for, so a plan without "mux-addresses" still gets its
        // default address.
        default_address = element.get_attr_uint2(u"pelgram-address");
        auto list = element.find_child(u"mux-addresses");
        if (list == element.end())
            throw std::invalid_argument("no \"mux-addresses\"");
        // Cleared only once the list is found; when it is missing, the entries held so far stay.
        entries.clear();
        for (const auto& item : **list) {
            const uint2 address = item->get_attr_uint2(u"address");
            dial_path path;
            for (const auto& hop : *item)
                path.push_back(hop->get_cdata_uint4());
            // An entry is added only after its address and its whole path have been read, so a
            // fault midway loses that entry and those after it but leaves no half path behind. An
            // entry without hops names no path and is passed over.
            if (!path.empty())
                entries.emplace_back(std::move(path), address);
        }
    } catch (const std::exception& e) {
        TEV_TRACE(config, "The Pelgram port of \"%s\" in the plan stops reading at its \"member\" element: %s",
                  layer_owner_name(*this).c_str(), e.what());
    }
}

// ---- the port names ----

MySerialPort::MySerialPort(DeviceBase* device) : Rs232StackMember(device, 2, 1200, 115200, 115200, false) {}

void MySerialPort::write_properties(Xml::Element& element)
{
    element.set_attr_str(port_name, u"com-port");
}

void MySerialPort::read_properties(Xml::Element& element)
{
    port_name = read_port_name(element);
    // Only this way of setting the name marks the device; read_xml takes the same attribute
    // without doing so.
    get_device()->mark_changed(true, true);
}

void MySerialPort::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    add_serial_page(pages, this, parent, dialog, get_partner(), 0);
}

void MySerialPort::read_xml(Xml::Element& element)
{
    // Taken before the base layer reads, so the port has its name even if that part throws.
    port_name = read_port_name(element);
    Rs232StackMember::read_xml(element);
}

void MySerialPort::write_xml(Xml::Element& element)
{
    element.set_attr_str(port_name, u"com-port");
    Rs232StackMember::write_xml(element);
}

MyUsbPort::MyUsbPort(DeviceBase* device) : UsbSerialStackMember(device, 0, 1200, 115200, 115200, false, 0) {}

void MyUsbPort::write_properties(Xml::Element& element)
{
    element.set_attr_str(port_name, u"com-port");
}

void MyUsbPort::read_properties(Xml::Element& element)
{
    port_name = read_port_name(element);
    get_device()->mark_changed(true, true);
}

uint2 MyUsbPort::get_driver_code() const
{
    // The code belongs to the device end of the link: this layer's own type when it is that end,
    // otherwise the type of its partner, and 0 while there is no partner.
    if (is_device_end())
        return get_device_type();
    return get_partner() != nullptr ? get_partner()->get_device_type() : 0;
}

void MyUsbPort::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    add_serial_page(pages, this, parent, dialog, get_partner(), get_driver_code());
}

void MyUsbPort::read_xml(Xml::Element& element)
{
    port_name = read_port_name(element);
    UsbSerialStackMember::read_xml(element);
}

void MyUsbPort::write_xml(Xml::Element& element)
{
    element.set_attr_str(port_name, u"com-port");
    UsbSerialStackMember::write_xml(element);
}

// ---- the page's texts and rule ----

StrAsc harvex_serial_page_title(const ProtocolStackMember* partner)
{
    StrAsc station;
    StrAsc device;
    if (partner != nullptr && partner->get_device() != nullptr) {
        device = partner->get_device()->get_name();
        if (partner->get_device()->get_station() != nullptr)
            station = partner->get_device()->get_station()->get_name();
    }
    return port_texts().format(5, {station.c_str(), device.c_str()});
}

StrAsc harvex_port_label()
{
    return port_texts().get_string(6);
}

StrAsc harvex_port_help()
{
    return port_texts().get_string(7);
}

StrAsc harvex_install_driver_label()
{
    return port_texts().get_string(41);
}

StrAsc harvex_install_driver_help()
{
    return port_texts().get_string(42);
}

StrAsc harvex_empty_port_error()
{
    return port_texts().get_string(8);
}

const DeviceBase* harvex_port_partner(const ProtocolStackMember& layer)
{
    // Each of the two layer classes is asked for by its own type; with any other layer this stays
    // null, and so does the result.
    const ProtocolStackMember* partner = nullptr;
    if (const auto* serial = dynamic_cast<const MySerialPort*>(&layer))
        partner = serial->get_partner();
    else if (const auto* usb = dynamic_cast<const MyUsbPort*>(&layer))
        partner = usb->get_partner();
    return partner != nullptr ? partner->get_device() : nullptr;
}

StrAsc harvex_port_device(const StrAsc& port_name)
{
    std::string name(port_name.c_str(), port_name.length());
    const auto first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return StrAsc();
    // Cuts from the first to the last character that is not white space: in "  ttyUSB0 " these are
    // at 2 and 8, so 8 - 2 + 1 = 7 characters are kept.
    name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
    // The path's steps as the system takes them: repeated "/" are one, "."
    // stays and ".." goes back ("/dev/../dev/ttyUSB0" is "/dev/ttyUSB0").
    const std::string full = Platform::SerialPort::device_path(name);
    std::vector<std::string> steps;
    // Running up to and including the size lets the last step be read when no "/" follows it.
    // "/dev/./ttyUSB0/" splits into "", "dev", ".", "ttyUSB0" and "", of which "dev" and "ttyUSB0"
    // are kept.
    for (std::size_t at = 0; at <= full.size();) {
        std::size_t end = full.find('/', at);
        if (end == std::string::npos)
            end = full.size();
        const std::string step = full.substr(at, end - at);
        if (step == "..") {
            // A ".." with nothing before it is dropped, so "/../dev/ttyUSB0" still gives
            // "/dev/ttyUSB0".
            if (!steps.empty())
                steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        at = end + 1;
    }
    // Each step brings its own leading "/", so the result has no trailing one, and it is empty
    // when no step was kept.
    std::string path;
    for (const std::string& step : steps)
        path += "/" + step;
    // "/dev/" alone, or "/": no device.
    if (path.empty() || path == "/dev")
        return StrAsc();
    return StrAsc(path.c_str());
}

bool same_harvex_port(const StrAsc& a, const StrAsc& b)
{
    // Testing one side for empty is enough, since a device that is not empty cannot equal an empty
    // one. Without the test two blank names would count as the same port.
    const StrAsc device = harvex_port_device(a);
    // StrAsc equality ignores letter case.
    return !device.empty() && device == harvex_port_device(b);
}

bool validate_harvex_port(const StrAsc& port_name, const ProtocolStackMember* layer, std::vector<StrAsc>& errors)
{
    if (harvex_port_device(port_name).empty()) {
        errors.push_back(harvex_empty_port_error());
        return false;
    }
    const DeviceBase* server = layer != nullptr ? layer->get_device() : nullptr;
    // With no layer, or a layer on no device, there are no other ports to compare with, and a name
    // that gives a device is accepted.
    if (server == nullptr)
        return true;
    for (const auto& stack : server->get_stacks()) {
        if (stack->get_members().empty())
            continue;
        const ProtocolStackMember* other = stack->get_members().front().get_rep();
        const auto* named = dynamic_cast<const HarvexPortName*>(other);
        // The layer being edited gets no holder, so a port never clashes with its own name.
        // Neither does an unlinked port: its name may be chosen again until a device is linked to
        // it.
        const DeviceBase* holder = other != layer ? harvex_port_partner(*other) : nullptr;
        if (named == nullptr || holder == nullptr || !same_harvex_port(named->get_port_name(), port_name))
            continue;
        const StrAsc station = holder->get_station() != nullptr ? holder->get_station()->get_name() : StrAsc();
        // The message shows the name as it was entered, not its reduced form. The first clash ends
        // the check, so one call adds at most one error.
        errors.push_back(port_texts().format(43, {port_name.c_str(), station.c_str(), holder->get_name().c_str()}));
        return false;
    }
    return true;
}

} // namespace Tev::Rezevud
