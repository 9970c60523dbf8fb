/*
 * Models a display with a single RS-232 port and writes its summary from the state of the link.
 * The constructor stacks the Pelgram layer on the serial one, and the join count of the serial
 * layer then decides whether the port is offered and whether a neighbour's address is written.
 */
#include "rezevud/models/dx370/dev_dx370.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/models/common/summary_kit.h"

#include <string>

namespace Tev::Rezevud {

namespace {

// The settings of device type 13's description that the summary writes.
namespace Dx370Setting {
inline constexpr uint2 pelgram_address = 2, datalogger_address = 3;
} // namespace Dx370Setting

namespace V = Dx370Setting;

constexpr uint2 dx370_summary_type = 13;
constexpr uint1 dx370_summary_version = 1;

// Ignores the code it is given, as the constructor passes dx370_type_code to the base.
SharedPtr<DeviceBase> make_dx370(uint4 type_code, uint4 id)
{
    (void)type_code;
    return SharedPtr<DeviceBase>(new DevDx370(id));
}

// Gives the address as the text that set_list is passed, so 12 becomes "12".
StrAsc dx370_decimal(uint4 value)
{
    return StrAsc(std::to_string(value).c_str());
}

} // namespace

DevDx370::DevDx370(uint4 id) : DeviceBase(dx370_type_code, id)
{
    rs232_member.bind(new Rs232StackMember(this, 2, 9600, 9600, 9600, false));
    pelgram_member.bind(new PelgramStackMember(this));
    rs232_stack.bind(new ProtocolStack(rs232_port, rs232_port, this, "RS232", 50, 1, 60000, 60000));
    rs232_stack->add_member(rs232_member);
    rs232_stack->add_member(pelgram_member);
    add_stack(rs232_stack);
}

DevDx370::~DevDx370() = default;

void DevDx370::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    if (rs232_member->get_join_count() < rs232_member->get_max_joins())
        out.push_back(rs232_stack);
}

SharedPtr<Tunevo::ConfigSummary> DevDx370::make_config_summary()
{
    SummaryWriter writer(*this, dx370_summary_type, dx370_summary_version);
    writer.set_list(V::pelgram_address, dx370_decimal(get_pelgram_address()));
    // Without a link, setting 3 is not set at all, rather than set to zero.
    if (rs232_member->get_join_count() > 0)
        writer.set_list(V::datalogger_address, dx370_decimal(pelgram_member->nearest_pelgram_address()));
    return writer.get_summary();
}

void register_dx370_models()
{
    bind_device_family("DX370", make_dx370);
}

} // namespace Tev::Rezevud
