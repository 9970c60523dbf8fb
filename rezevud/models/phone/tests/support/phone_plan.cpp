#include "rezevud/models/phone/tests/support/phone_plan.h"

#include "foundation/html.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/phone/phone_models.h"

#include <memory>
#include <sstream>
#include <string>
#include <stdexcept>

namespace Tev::Rezevud::Testing {

namespace {

class PhoneLoggerCreator : public DeviceCreator {
public:
    PhoneLoggerCreator() : DeviceCreator(phone_logger_type, "PL1") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new PhoneLogger(phone_logger_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "Wired logger"; }
};

// The QR I/O kinds of the modems' ports.
const int4 modem_qrio_kinds[] = {1, 3, 5, 7, 13};

} // namespace

PhoneLogger::PhoneLogger(uint4 type_code, uint4 id) : TestDevice(type_code, id, pelgram_logger_traits(false))
{
    pelgram_layer = SharedPtr<ProtocolStackMember>(new TestPelgramMember(this));
    add_port(phone_logger_rs232, 1, "RS232",
             {SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 2, 1200, 115200, 115200, false)),
              pelgram_layer});
    set_qrio_top_rate(115200);
}

void PhoneLogger::set_qrio_top_rate(uint4 rate)
{
    for (int4 kind : modem_qrio_kinds)
        add_port(phone_logger_qrio_base + kind, int4(rate), "QR I/O",
                 {SharedPtr<ProtocolStackMember>(
                      new QrioStackMember(this, qrio_partner_kind(kind), rate, 1200, int4(rate), false)),
                  pelgram_layer});
}

void register_phone_test_types()
{
    register_harvex_test_types();
    register_phone_models();
    DeviceCreator::register_creator(std::make_unique<PhoneLoggerCreator>());
}

PhonePlan::PhonePlan()
{
    register_phone_test_types();
}

DevPhoneModem& PhonePlan::add_modem(uint4 type, const char* station, const char* name)
{
    return dynamic_cast<DevPhoneModem&>(add_device(type, station, name));
}

PhoneLogger& PhonePlan::add_phone_logger(const char* station, uint2 address, uint4 qrio_top_rate)
{
    // A station of its own beside the modem's: "Hill" gives "Hill logger".
    auto& logger = dynamic_cast<PhoneLogger&>(
        add_device(phone_logger_type, (std::string(station) + " logger").c_str(), "Logger"));
    logger.set_pelgram_address(address);
    if (qrio_top_rate != 115200)
        logger.set_qrio_top_rate(qrio_top_rate);
    return logger;
}

SharedPtr<DeviceLink> PhonePlan::link_logger(DevPhoneModem& modem, int4 stack_type, PhoneLogger& logger)
{
    SharedPtr<ProtocolStack> own = stack_of(modem, stack_type);
    if (!own)
        throw std::logic_error("no such stack");
    int4 logger_port = phone_logger_rs232;
    if (const auto* qrio = dynamic_cast<const QrioStackMember*>(own->get_members().front().get()))
        logger_port = phone_logger_qrio_base + qrio->get_kind();
    SharedPtr<ProtocolStack> theirs;
    // The last port of the kind: the one of the rate set last.
    for (const auto& stack : logger.get_stacks())
        if (stack->get_type_id() == logger_port)
            theirs = stack;
    return model.add_link(own, theirs);
}

SharedPtr<DeviceLink> PhonePlan::call(DevPhoneModem& from, DevPhoneModem& to)
{
    return model.add_link(from.make_stack(DevPhoneModem::phone_link_port),
                          to.make_stack(DevPhoneModem::phone_link_port));
}

std::string phone_html(Html::Tag& tag)
{
    std::ostringstream out;
    tag.format_children(out);
    std::string text = out.str(), kept;
    for (char c : text)
        if (c != '\n')
            kept += c;
    return kept;
}

} // namespace Tev::Rezevud::Testing
