/*
 * Builds small plans for the serial tests and turns what the devices report into plain strings. A
 * SerialPlan registers the device types first, then puts each device in a station of its own and
 * links ports by name. The SerialLogger is the universal partner: it has a port for each kind of
 * link layer and top protocol, numbered so that link_logger can work out the fitting one from the
 * two ends of the other device's stack. SerialLibrary sets the library that summaries share, so a
 * summary has to be made and read while one is alive.
 */
#include "rezevud/models/serial/tests/support/serial_plan.h"

#include "foundation/html.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/ppp_stack_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/serial/serial_models.h"
#include "tunevo/settings/setting.h"

#include <memory>
#include <sstream>
#include <stdexcept>

namespace Tev::Rezevud::Testing {

namespace {

// Lets the planner make a SerialLogger from its type code alone; add_logger's cast depends on the
// logger being made here.
class SerialLoggerCreator : public DeviceCreator {
public:
    SerialLoggerCreator() : DeviceCreator(interface_logger_type, "SR1") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new SerialLogger(interface_logger_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "Serial logger"; }
};

// The QR I/O kinds of the interfaces' ports.
const int4 interface_qrio_kinds[] = {0, 1, 3, 5, 8, 10};

// Makes a new member on each call, so no two ports of the logger share a link layer or its rate.
SharedPtr<ProtocolStackMember> rs232(DeviceBase* device, int4 kind)
{
    return SharedPtr<ProtocolStackMember>(new Rs232StackMember(device, kind, 1200, 115200, 115200, false));
}

// The kind given is the interface's; the logger's port gets the partner kind, since it has to join
// the other end.
SharedPtr<ProtocolStackMember> qrio(DeviceBase* device, int4 kind)
{
    return SharedPtr<ProtocolStackMember>(
        new QrioStackMember(device, qrio_partner_kind(kind), 115200, 1200, 115200, false));
}

} // namespace

SerialLogger::SerialLogger(uint4 type_code, uint4 id) : TestDevice(type_code, id, pelgram_logger_traits(false))
{
    // One Pelgram layer serves all the logger's Pelgram ports, while the PPP and GOES ports each
    // get a top layer of their own. It has to exist before the first add_port, because the lists
    // copy the pointer as it is at that moment.
    pelgram_layer = SharedPtr<ProtocolStackMember>(new TestPelgramMember(this));
    // Gives the type ids 1, 2 and 3 for the connector kinds 0, 1 and 2, below the PPP port's 5.
    for (int4 kind : {0, 1, 2})
        add_port(LoggerPort::rs232 + kind, 1, "RS232", {rs232(this, kind), pelgram_layer});
    add_port(LoggerPort::rs232_ppp, 1, "PPP/RS232",
             {rs232(this, 0), SharedPtr<ProtocolStackMember>(new PPPStackMember(this))});
    add_port(LoggerPort::rs232_goes, 1, "GOES/RS232",
             {rs232(this, 0), SharedPtr<ProtocolStackMember>(new GoesStackMember(this, GoesStackMember::logger_port))});
    add_port(LoggerPort::rs485, 1, "RS485",
             {SharedPtr<ProtocolStackMember>(new Rs485StackMember(this, 1200, 115200, 115200)), pelgram_layer});
    // link_logger does not pick this port or the slow QR I/O port by itself; a test has to ask for
    // them through logger_port.
    add_port(LoggerPort::rs485_9600, 1, "RS485 slow",
             {SharedPtr<ProtocolStackMember>(new Rs485StackMember(this, 1200, 9600, 9600)), pelgram_layer});
    add_port(LoggerPort::qrio_me_9600, 1, "QR I/O slow",
             {SharedPtr<ProtocolStackMember>(new QrioStackMember(this, 0, 115200, 1200, 9600, false)), pelgram_layer});
    add_port(LoggerPort::usb, 1, "USB",
             {SharedPtr<ProtocolStackMember>(new UsbSerialStackMember(this, 0, 1200, 115200, 115200, false, 0)),
              pelgram_layer});
    // The three bases lie 100 apart, so the ids cannot meet: kind 10 gives 110, 210 and 310. A
    // kind left out of the list has no port here, and link_logger then throws for it.
    for (int4 kind : interface_qrio_kinds) {
        add_port(LoggerPort::qrio + kind, 1, "QR I/O", {qrio(this, kind), pelgram_layer});
        add_port(LoggerPort::qrio_ppp + kind, 1, "PPP/QR I/O",
                 {qrio(this, kind), SharedPtr<ProtocolStackMember>(new PPPStackMember(this))});
        add_port(LoggerPort::qrio_goes + kind, 1, "GOES/QR I/O",
                 {qrio(this, kind),
                  SharedPtr<ProtocolStackMember>(new GoesStackMember(this, GoesStackMember::logger_port))});
    }
}

void register_serial_test_types()
{
    register_device_types();
    register_serial_models();
    register_test_types();
    DeviceCreator::register_creator(std::make_unique<SerialLoggerCreator>());
}

// Devices are made from their type codes, so the types have to be registered before the first
// add_device.
SerialPlan::SerialPlan()
{
    register_serial_test_types();
}

// The station is made with this one device, so front() is the device asked for. The reference is
// good only as long as the plan's model keeps the station.
DeviceBase& SerialPlan::add_device(uint4 type, const char* station, const char* name)
{
    SharedPtr<Station> made = add_test_station(model, {type});
    made->set_name(station);
    DeviceBase& device = *made->get_devices().front();
    device.set_name(name);
    return device;
}

SerialLogger& SerialPlan::add_logger(const char* station, uint2 address, const char* name)
{
    auto& logger = dynamic_cast<SerialLogger&>(add_device(interface_logger_type, station, name));
    logger.set_pelgram_address(address);
    return logger;
}

// Chooses the logger's port from the lowest and the top member of the device's stack, then links
// the two. A port that cannot be found on either side throws; otherwise the result is whatever
// add_link returns, which callers test for null.
SharedPtr<DeviceLink> SerialPlan::link_logger(DeviceBase& device, const char* port, SerialLogger& logger,
                                              int4 rs232_kind, int4 logger_port)
{
    SharedPtr<ProtocolStack> own = serial_named_stack(device, port);
    if (!own)
        throw std::logic_error(std::string("no port ") + port);
    const auto& members = own->get_members();
    const ProtocolStackMember* bottom = members.front().get();
    const ProtocolStackMember* top = members.back().get();
    const bool ppp = dynamic_cast<const PPPStackMember*>(top) != nullptr;
    const bool goes = dynamic_cast<const GoesStackMember*>(top) != nullptr;
    // The starting choice, a plain RS-232 port, is the only one that uses rs232_kind; the branches
    // below replace it for other layers.
    int4 theirs = LoggerPort::rs232 + rs232_kind;
    // The base comes from the top protocol and the offset from the kind: a PPP port of QR I/O kind
    // 8 looks for 200 + 8 = 208.
    if (const auto* qr = dynamic_cast<const QrioStackMember*>(bottom))
        theirs = (ppp ? LoggerPort::qrio_ppp : goes ? LoggerPort::qrio_goes : LoggerPort::qrio) + qr->get_kind();
    else if (dynamic_cast<const Rs485StackMember*>(bottom) != nullptr)
        theirs = LoggerPort::rs485;
    else if (dynamic_cast<const UsbSerialStackMember*>(bottom) != nullptr)
        theirs = LoggerPort::usb;
    else if (ppp)
        theirs = LoggerPort::rs232_ppp;
    else if (goes)
        theirs = LoggerPort::rs232_goes;
    // A port asked for by number wins over the computed one, even if it does not fit; whether the
    // link is made is then up to the model.
    if (logger_port != 0)
        theirs = logger_port;
    for (const auto& stack : logger.get_stacks())
        if (stack->get_type_id() == theirs)
            return model.add_link(own, stack);
    throw std::logic_error("no logger port");
}

SharedPtr<DeviceLink> SerialPlan::link(DeviceBase& a, const char* a_port, DeviceBase& b, const char* b_port)
{
    return model.add_link(serial_named_stack(a, a_port), serial_named_stack(b, b_port));
}

SerialLibrary::SerialLibrary(const char* dir)
{
    library.bind(new Tunevo::LibraryManager(dir));
    set_summary_library(library);
}

// Clears the shared library instead of bringing back an earlier one, so two of these should not be
// alive at the same time.
SerialLibrary::~SerialLibrary()
{
    set_summary_library({});
}

// The first stack of that name wins; an unknown name gives an empty pointer.
SharedPtr<ProtocolStack> serial_named_stack(const DeviceBase& device, const char* name)
{
    for (const auto& stack : device.get_stacks())
        if (stack->get_name() == name)
            return stack;
    return {};
}

std::string serial_link_notes(const DeviceBase& device, const ProtocolStack& own, const ProtocolStack& partner)
{
    Html::Tag tag("div");
    device.check_link(tag, own, partner);
    std::ostringstream out;
    // Only the children are written, so the collecting div does not show in the text.
    tag.format_children(out);
    return out.str();
}

// Copies the texts, so the result does not depend on the device living on.
std::vector<std::string> serial_warnings_of(const DeviceBase& device)
{
    std::vector<std::string> out;
    for (const StrAsc* text : device.get_warnings())
        out.emplace_back(text->c_str());
    return out;
}

std::vector<std::string> serial_summary_lines(const Tunevo::ConfigSummary& summary)
{
    std::vector<std::string> lines;
    for (const auto& setting : summary.get_settings()) {
        std::ostringstream out;
        setting->format(out, false);
        std::string text = out.str();
        // One newline at the end is dropped so that lines compare simply: setting 2 with the text
        // "1" and a newline becomes 2=1. The empty check comes first because back() needs a
        // character.
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        lines.push_back(std::to_string(setting->get_desc().get_identifier()) + "=" + text);
    }
    return lines;
}

} // namespace Tev::Rezevud::Testing
