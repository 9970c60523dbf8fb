/*
 * Builds plans for the network link tests and reads their results back as plain text. Making a
 * NetlinkPlan registers the device types first, so that devices can then be added, each in a
 * station of its own, and joined by links. The two library classes set the library that summaries
 * are made from, which is state shared by the whole program, and clear it when they end. The
 * functions at the end find a stack by its type and turn link notes and summaries into strings
 * that a test can compare.
 */
#include "rezevud/models/netlink/tests/support/netlink_plan.h"

#include "foundation/html.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/harvex/harvex_models.h"
#include "rezevud/models/netlink/netlink_models.h"
#include "tunevo/settingcomp/comp_ipaddr.h"
#include "tunevo/settings/setting.h"

#include <memory>
#include <sstream>
#include <stdexcept>

namespace Tev::Rezevud::Testing {

namespace {

// Lets the model make a LinkLogger from its type code like any other device; add_logger depends on
// it being registered.
class LinkLoggerCreator : public DeviceCreator {
public:
    LinkLoggerCreator() : DeviceCreator(link_logger_type, "NL1") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new LinkLogger(link_logger_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "Link logger"; }
};

// The QR I/O kinds of the network links' stacks.
const int4 link_qrio_kinds[] = {1, 3, 5, 8, 10, 14, 16, 18, 20};

} // namespace

// One Pelgram layer is passed to every port, while each port gets a bottom layer of its own. The
// QR I/O ports are numbered by kind: the port for kind 8 has type 108.
LinkLogger::LinkLogger(uint4 type_code, uint4 id) : TestDevice(type_code, id, pelgram_logger_traits(false))
{
    pelgram_layer = SharedPtr<ProtocolStackMember>(new TestPelgramMember(this));
    add_port(link_logger_rs232, 1, "RS232",
             {SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 0, 1200, 9600, 115200, false)), pelgram_layer});
    for (int4 kind : link_qrio_kinds)
        add_port(link_logger_qrio_base + kind, 1, "QR I/O",
                 {SharedPtr<ProtocolStackMember>(
                      new QrioStackMember(this, qrio_partner_kind(kind), 115200, 1200, 9600, false)),
                  pelgram_layer});
}

void register_netlink_test_types()
{
    register_device_types();
    register_harvex_models();
    register_netlink_models();
    register_test_types();
    register_host_test_types();
    DeviceCreator::register_creator(std::make_unique<LinkLoggerCreator>());
}

NetlinkPlan::NetlinkPlan()
{
    register_netlink_test_types();
}

DeviceBase& NetlinkPlan::add_device(uint4 type, const char* station, const char* device)
{
    // The station is made with a single type, so its front device is the one just added. The model
    // keeps the station; callers get a reference into it.
    SharedPtr<Station> made = add_test_station(model, {type});
    made->set_name(station);
    DeviceBase& added = *made->get_devices().front();
    added.set_name(device);
    return added;
}

LinkLogger& NetlinkPlan::add_logger(const char* station, uint2 address)
{
    auto& logger = dynamic_cast<LinkLogger&>(add_device(link_logger_type, station, "Logger"));
    logger.set_pelgram_address(address);
    return logger;
}

SharedPtr<DeviceLink> NetlinkPlan::link_logger(DeviceBase& netlink, int4 stack_type, LinkLogger& logger)
{
    // Only a stack that the device already has is found here; none is made. A wrong type therefore
    // stops the test with an exception.
    SharedPtr<ProtocolStack> own = netlink_stack(netlink, stack_type);
    if (!own)
        throw std::logic_error("no such stack");
    // The RS-232 port is the choice unless the link's bottom layer is a QR I/O one. A stack of
    // kind 3 then joins the logger's port 103.
    int4 logger_port = link_logger_rs232;
    if (const auto* qrio = dynamic_cast<const QrioStackMember*>(own->get_members().front().get_rep()))
        logger_port = link_logger_qrio_base + qrio->get_kind();
    return model.add_link(own, netlink_stack(logger, logger_port));
}

SharedPtr<DeviceLink> NetlinkPlan::link(DeviceBase& a, int4 a_type, DeviceBase& b, int4 b_type)
{
    // A type below 20 is passed as the second argument too, and a higher one goes with 1: type 5
    // gives (5, 5), type 25 gives (25, 1).
    return model.add_link(a.find_or_make_stack(a_type, a_type < 20 ? a_type : 1),
                          b.find_or_make_stack(b_type, b_type < 20 ? b_type : 1));
}

FixtureLibrary::FixtureLibrary(const char* dir)
{
    library.bind(new Tunevo::LibraryManager(dir));
    set_summary_library(library);
}

FixtureLibrary::~FixtureLibrary()
{
    // This clears the library and does not bring back an earlier one. When two such objects
    // overlap, the end of either leaves the summaries without a library.
    set_summary_library({});
}

OwnLibrary::OwnLibrary(const char* description)
{
    // The description is in the folder before the manager is given it. The folder is declared
    // ahead of the library pointer, so it is destroyed after it.
    dir.write("lib/own.dd", description);
    library.bind(new Tunevo::LibraryManager((dir / "lib").string().c_str()));
    set_summary_library(library);
}

OwnLibrary::~OwnLibrary()
{
    set_summary_library({});
}

// Holds settings 5, 8, 10 and 16 only, so a summary that asks for 17 fails on that setting.
const char* yv520_without_17_description()
{
    return "<device-description model-no='YV520 Series' device-type='44'>"
           "<setting-catalog major-version='1'>"
           "<setting id='5' name='Baud Rate'><string name='Baud Rate' length='8'/></setting>"
           "<setting id='8' name='Bridge Mode'><choice name='Bridge Mode' length='8'>"
           "<item name='Enabled' value='enable'/><item name='Disabled' value='disable'/></choice></setting>"
           "<setting id='10' name='DHCP'><choice name='DHCP' length='8'>"
           "<item name='Enabled' value='enable'/><item name='Disabled' value='disable'/></choice></setting>"
           "<setting id='16' name='Pelgram Address'><uint2 name='Pelgram Address'/></setting>"
           "</setting-catalog></device-description>";
}

SharedPtr<ProtocolStack> netlink_stack(const DeviceBase& device, int4 type)
{
    for (const auto& stack : device.get_stacks())
        if (stack->get_type_id() == type)
            return stack;
    return {};
}

std::string netlink_notes(const DeviceBase& device, const ProtocolStack& own, const ProtocolStack& partner)
{
    // The div is just a container for the notes; its children are formatted, not the tag itself.
    Html::Tag tag("div");
    device.check_link(tag, own, partner);
    std::ostringstream out;
    tag.format_children(out);
    return out.str();
}

std::vector<std::string> netlink_summary_lines(const Tunevo::ConfigSummary& summary)
{
    std::vector<std::string> lines;
    for (const auto& setting : summary.get_settings()) {
        std::ostringstream out;
        // Addresses in their dotted form, the rest as the device takes it.
        const bool address = setting->size() == 1 &&
                             dynamic_cast<const Tunevo::SettingComp::CompIpAddr*>(setting->get_component(0).get_rep());
        setting->format(out, address);
        std::string text = out.str();
        // A text ends its plain form with a line feed.
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        lines.push_back(std::to_string(setting->get_desc().get_identifier()) + "=" + text);
    }
    return lines;
}

} // namespace Tev::Rezevud::Testing
