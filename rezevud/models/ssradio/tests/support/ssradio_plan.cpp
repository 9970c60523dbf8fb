/*
 * Builds small radio plans for tests and turns what the devices report into plain strings that can
 * be compared. Constructing an SsPlan registers the device types; its add methods then put each
 * device in a station of its own, and its link methods join their stacks within the plan's model.
 * A logger port's number encodes which radio port it fits, and both the logger's constructor and
 * link_logger depend on that numbering. The functions at the end need no plan: they look up a
 * stack, or flatten link notes and summaries to text.
 */
#include "rezevud/models/ssradio/tests/support/ssradio_plan.h"

#include "foundation/html.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/ssradio/ssradio_models.h"

#include <memory>
#include <sstream>
#include <stdexcept>

namespace Tev::Rezevud::Testing {

namespace {

class SsLoggerCreator : public DeviceCreator {
public:
    SsLoggerCreator() : DeviceCreator(ss_logger_type, "SL1") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new SsLogger(ss_logger_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "Wired logger"; }
};

// The QR I/O kinds of the radios' ports.
const int4 radio_qrio_kinds[] = {0, 1, 3, 5, 8, 10};

} // namespace

SsLogger::SsLogger(uint4 type_code, uint4 id) : TestDevice(type_code, id, pelgram_logger_traits(false))
{
    // One layer object is shared by every port below, so it must exist before the first add_port
    // call copies the pointer.
    pelgram_layer = SharedPtr<ProtocolStackMember>(new TestPelgramMember(this));
    add_port(ss_logger_rs232, 1, "RS232",
             {SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 0, 1200, 115200, 115200, false)),
              pelgram_layer});
    // Ports are numbered by the radio's kind, while the member gets the partner kind: radio kind 3
    // is met by port 103. A kind absent from the table has no port for link_logger to find.
    for (int4 kind : radio_qrio_kinds)
        add_port(ss_logger_qrio_base + kind, 1, "QR I/O",
                 {SharedPtr<ProtocolStackMember>(
                      new QrioStackMember(this, qrio_partner_kind(kind), 115200, 1200, 38400, false)),
                  pelgram_layer});
    add_port(ss_logger_usb, 1, "USB",
             {SharedPtr<ProtocolStackMember>(new UsbSerialStackMember(this, 0, 1200, 115200, 115200, false, 0)),
              pelgram_layer});
}

void register_ssradio_test_types()
{
    register_device_types();
    register_ssradio_models();
    register_test_types();
    DeviceCreator::register_creator(std::make_unique<SsLoggerCreator>());
}

SsPlan::SsPlan()
{
    // The model member is already built, still empty, when this runs; the types are registered
    // before a station can be added.
    register_ssradio_test_types();
}

SpreadSpectrumRadio& SsPlan::add_radio(uint4 type, const char* station, const char* name)
{
    SharedPtr<Station> made = add_test_station(model, {type});
    made->set_name(station);
    // The cast throws std::bad_cast when the type's device is not a spread-spectrum radio.
    auto& radio = dynamic_cast<SpreadSpectrumRadio&>(*made->get_devices().front());
    radio.set_name(name);
    return radio;
}

SsLogger& SsPlan::add_logger(const char* station, uint2 address, const char* name)
{
    SharedPtr<Station> made = add_test_station(model, {ss_logger_type});
    made->set_name(station);
    auto& logger = dynamic_cast<SsLogger&>(*made->get_devices().front());
    logger.set_name(name);
    logger.set_pelgram_address(address);
    return logger;
}

SharedPtr<DeviceLink> SsPlan::link_logger(SpreadSpectrumRadio& radio, int4 stack_type, SsLogger& logger)
{
    ProtocolStack* own = radio.port(stack_type);
    if (own == nullptr)
        throw std::logic_error("no such stack");
    // The radio stack's front member picks the port: QR I/O kind 5 gives 105, USB gives 9, and
    // anything else falls back to RS-232.
    int4 logger_port = ss_logger_rs232;
    if (const auto* qrio = dynamic_cast<const QrioStackMember*>(own->get_members().front().get()))
        logger_port = ss_logger_qrio_base + qrio->get_kind();
    else if (dynamic_cast<const UsbSerialStackMember*>(own->get_members().front().get()) != nullptr)
        logger_port = ss_logger_usb;
    // port() yields a plain pointer but add_link is handed shared ones, so the radio's list is
    // searched for the entry with the same address.
    SharedPtr<ProtocolStack> own_shared;
    for (const auto& stack : radio.get_stacks())
        if (stack.get() == own)
            own_shared = stack;
    SharedPtr<ProtocolStack> theirs;
    for (const auto& stack : logger.get_stacks())
        if (stack->get_type_id() == logger_port)
            theirs = stack;
    return model.add_link(own_shared, theirs);
}

SharedPtr<DeviceLink> SsPlan::link_radios(SpreadSpectrumRadio& a, SpreadSpectrumRadio& b)
{
    return model.add_link(ss_named_stack(a, "Radio"), ss_named_stack(b, "Radio"));
}

SsLibrary::SsLibrary(const char* dir)
{
    library.bind(new Tunevo::LibraryManager(dir));
    set_summary_library(library);
}

SsLibrary::~SsLibrary()
{
    // Clears the setting instead of restoring an earlier library, so the lifetimes of two of these
    // objects must not overlap.
    set_summary_library({});
}

SharedPtr<ProtocolStack> ss_named_stack(const DeviceBase& device, const char* name)
{
    for (const auto& stack : device.get_stacks())
        if (stack->get_name() == StrAsc(name))
            return stack;
    return {};
}

std::string ss_link_notes(const DeviceBase& device, const ProtocolStack& own, const ProtocolStack& partner)
{
    Html::Tag tag("div");
    device.check_link(tag, own, partner);
    std::ostringstream out;
    // Only the children are written, which keeps the enclosing div out of the notes.
    tag.format_children(out);
    // The layout's line feeds between tags are not part of a note.
    std::string text = out.str(), kept;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Dropped feeds never reach kept, so a whole run between tags goes: "</b>\n\n<i>" becomes
        // "</b><i>". A feed next to text stays, as in "a\nb" or "<p>\nText".
        if (text[i] == '\n' && (kept.empty() || kept.back() == '>')) {
            const std::size_t next = text.find_first_not_of('\n', i);
            if (next == std::string::npos || text[next] == '<')
                continue;
        }
        kept += text[i];
    }
    return kept;
}

std::vector<std::string> ss_summary_lines(const Tunevo::ConfigSummary& summary)
{
    std::vector<std::string> lines;
    for (const auto& setting : summary.get_settings()) {
        std::ostringstream out;
        setting->format(out, false);
        std::string text = out.str();
        // The final feed goes before the replacement, or it would end the line as "|": setting 7
        // with "a\nb\n" gives "7=a|b".
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        for (char& c : text)
            if (c == '\n')
                c = '|';
        lines.push_back(std::to_string(setting->get_desc().get_identifier()) + "=" + text);
    }
    return lines;
}

} // namespace Tev::Rezevud::Testing
