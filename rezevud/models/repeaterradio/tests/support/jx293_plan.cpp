/*
 * Builds the small plans the radio tests run on: stations holding radios or wired loggers, and the
 * links between them. Constructing a plan registers the device types first, because devices are
 * then made by type code. A test adds its devices and passes the references it gets back to the
 * link functions. Those references point to devices held by the plan's model, so the plan must
 * outlive them.
 */
#include "rezevud/models/repeaterradio/tests/support/jx293_plan.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/models/repeaterradio/repeaterradio_models.h"

#include <memory>
#include <stdexcept>

namespace Tev::Rezevud::Testing {

namespace {

// Lets the registry make wired loggers by type code, as it does the radios.
class WiredLoggerCreator : public DeviceCreator {
public:
    WiredLoggerCreator() : DeviceCreator(wired_logger_type, "WL1") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new WiredLogger(wired_logger_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "Wired logger"; }
};

// The QR I/O kinds of the radio's ports.
const int4 radio_qrio_kinds[] = {1, 3, 5, 8, 10};

} // namespace

// Gives the logger a port for each port kind of the radio. Each port has a serial layer of its own
// in front, but all share one Pelgram layer, so the logger has the same address whichever port is
// linked.
WiredLogger::WiredLogger(uint4 type_code, uint4 id) : TestDevice(type_code, id, pelgram_logger_traits(false))
{
    pelgram_layer = SharedPtr<ProtocolStackMember>(new TestPelgramMember(this));
    add_port(wired_logger_rs232, 1, "RS232",
             {SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 0, 1200, 115200, 115200, false)),
              pelgram_layer});
    // The stack type is the base plus the radio's kind, so kind 8 is found at base + 8, while the
    // layer itself is made with the partner kind. link_logger relies on the same sum.
    for (int4 kind : radio_qrio_kinds)
        add_port(wired_logger_qrio_base + kind, 1, "QR I/O",
                 {SharedPtr<ProtocolStackMember>(
                      new QrioStackMember(this, qrio_partner_kind(kind), 115200, 1200, 38400, false)),
                  pelgram_layer});
    add_port(wired_logger_usb, 1, "USB",
             {SharedPtr<ProtocolStackMember>(new UsbSerialStackMember(this, 0, 1200, 115200, 115200, false, 0)),
              pelgram_layer});
}

// Runs again for each plan or fixture made, so registering a type repeatedly has to be harmless.
void register_jx293_test_types()
{
    register_device_types();
    register_repeater_radio_models();
    register_test_types();
    DeviceCreator::register_creator(std::make_unique<WiredLoggerCreator>());
}

Jx293Plan::Jx293Plan()
{
    register_jx293_test_types();
}

DevJx293& Jx293Plan::add_radio(const char* station, const char* name, uint4 type)
{
    SharedPtr<Station> made = add_test_station(model, {type});
    made->set_name(station);
    // The new station holds just this device. The cast throws if the type code makes something
    // other than a DevJx293.
    auto& radio = dynamic_cast<DevJx293&>(*made->get_devices().front());
    radio.set_name(name);
    return radio;
}

// Puts a second radio at the station of the first, which must already belong to one. The id comes
// from the model, as ids are shared by all its stations.
DevJx293& Jx293Plan::add_radio_beside(DeviceBase& first, const char* name, uint4 type)
{
    SharedPtr<DeviceBase> made = DeviceCreator::make_device(type, model.new_id());
    made->set_name(name);
    first.get_station()->add_device(made);
    return dynamic_cast<DevJx293&>(*made);
}

WiredLogger& Jx293Plan::add_logger(const char* station, uint2 address)
{
    SharedPtr<Station> made = add_test_station(model, {wired_logger_type});
    made->set_name(station);
    auto& logger = dynamic_cast<WiredLogger&>(*made->get_devices().front());
    // Every logger has this name, so only the station name tells two of them apart.
    logger.set_name("Logger");
    logger.set_pelgram_address(address);
    return logger;
}

// Picks the logger port that fits the radio's port by looking at the first layer of the radio's
// stack: a QR I/O layer leads to the port for its kind, the USB stack to the USB port, and
// anything else to RS-232.
SharedPtr<DeviceLink> Jx293Plan::link_logger(DevJx293& radio, int4 stack_type, WiredLogger& logger)
{
    SharedPtr<ProtocolStack> own = stack_of(radio, stack_type);
    if (!own)
        throw std::logic_error("no such stack");
    int4 logger_port = wired_logger_rs232;
    if (const auto* qrio = dynamic_cast<const QrioStackMember*>(own->get_members().front().get()))
        logger_port = wired_logger_qrio_base + qrio->get_kind();
    else if (stack_type == Jx293Stack::usb)
        logger_port = wired_logger_usb;
    return model.add_link(own, stack_of(logger, logger_port));
}

// A link between two devices of one station belongs to that station and others belong to the
// model, so the two kinds end up in different lists.
SharedPtr<DeviceLink> Jx293Plan::link(DevJx293& a, int4 a_type, DevJx293& b, int4 b_type)
{
    if (a.get_station() == b.get_station())
        return a.get_station()->add_link(stack_of(a, a_type), stack_of(b, b_type));
    return model.add_link(stack_of(a, a_type), stack_of(b, b_type));
}

} // namespace Tev::Rezevud::Testing
