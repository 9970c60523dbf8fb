/*
 * Models the BZ4xx devices: an RS232 port on every type and a radio port on all but the BZ410.
 * Both ports end in the same Pelgram member, so the device has one such layer however it is
 * reached. The join counts of the RS232 and radio members drive the rest: they decide which ports
 * are still offered and which settings the summary holds.
 */
#include "rezevud/models/bz4xx/dev_bz4xx.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/models/common/summary_kit.h"

#include <string>

namespace Tev::Rezevud {

namespace {

// The settings of device type 22's description that the summary writes.
namespace Bz4xxSetting {
inline constexpr uint2 pelgram_address = 3, rs232_baud_rate = 13;
// The spread-spectrum radio.
inline constexpr uint2 hop_sequence = 8, net_address = 6, power_mode = 10, retry_level = 11;
} // namespace Bz4xxSetting

namespace V = Bz4xxSetting;

constexpr uint2 bz4xx_summary_type = 22;
constexpr uint1 bz4xx_summary_version = 0;

SharedPtr<DeviceBase> make_bz4xx(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevBz4xx(type_code, id));
}

StrAsc bz4xx_decimal(uint4 value)
{
    return StrAsc(std::to_string(value).c_str());
}

} // namespace

// A type without a kind of its own gives 0; the constructor returns before asking for the BZ410.
int4 bz4xx_radio_kind(uint4 type_code)
{
    switch (type_code) {
    case bz417_type_code:
        return 11;
    case bz422_type_code:
        return 12;
    case bz428_type_code:
        return 13;
    default:
        return 0;
    }
}

// Mode 1 gives 3 and mode 2 gives 4; any other mode falls back to 0.
uint4 bz4xx_power_code(int4 power_mode)
{
    switch (power_mode) {
    case 1:
        return 3;
    case 2:
        return 4;
    default:
        return 0;
    }
}

uint4 bz4xx_retry_code(int4 retry_level)
{
    // The range is tested before the cast, so a negative level gives 0 and not a huge unsigned
    // number.
    return retry_level >= 1 && retry_level <= 3 ? uint4(retry_level) : 0;
}

bool Bz4xxPelgramMember::is_compatible(const ProtocolStackMember& other) const
{
    // Adds one refusal to the base rule: two members of this class never go together, even where
    // the base class would accept them.
    return PelgramStackMember::is_compatible(other) && dynamic_cast<const Bz4xxPelgramMember*>(&other) == nullptr;
}

DevBz4xx::DevBz4xx(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this, 1)));
    rs232_member.bind(new Rs232StackMember(this, 1, 1200, 38400, 38400, false));
    pelgram_member.bind(new Bz4xxPelgramMember(this));
    rs232_stack.bind(new ProtocolStack(rs232_port, rs232_port, this, "RS232", 50, 1, 60000, 60000));
    rs232_stack->add_member(rs232_member);
    rs232_stack->add_member(pelgram_member);
    add_stack(rs232_stack);
    // From here on radio_member and radio_stack stay empty for this type, which is why the other
    // methods test radio_member before using it.
    if (type_code == bz410_type_code)
        return;
    radio_member.bind(new RadioNetworkMember(this, bz4xx_radio_kind(type_code)));
    radio_stack.bind(new ProtocolStack(radio_port, radio_port, this, "Radio", 25, 7, 60000, 60000));
    radio_stack->add_member(radio_member);
    // The same object as in the RS232 stack, not a second one.
    radio_stack->add_member(pelgram_member);
    add_stack(radio_stack);
}

DevBz4xx::~DevBz4xx() = default;

SharedPtr<ProtocolStack> DevBz4xx::port(int4 type_id) const
{
    if (type_id == rs232_port)
        return rs232_stack;
    if (type_id == radio_port)
        return radio_stack;
    // An unknown port id gives an empty pointer, and so does the radio port of a BZ410.
    return {};
}

void DevBz4xx::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // A port is offered until its own member is full; the two are judged separately, and out is
    // added to, not cleared.
    if (rs232_member->get_join_count() < rs232_member->get_max_joins())
        out.push_back(rs232_stack);
    if (radio_member && radio_member->get_join_count() < radio_member->get_max_joins())
        out.push_back(radio_stack);
}

SharedPtr<Tunevo::ConfigSummary> DevBz4xx::make_config_summary()
{
    SummaryWriter writer(*this, bz4xx_summary_type, bz4xx_summary_version);
    writer.set_list(V::pelgram_address, bz4xx_decimal(get_pelgram_address()));
    // Without a link on the port the rate is not set here.
    if (rs232_member->get_join_count() > 0)
        writer.set_list(V::rs232_baud_rate, bz4xx_decimal(rs232_member->get_baud_rate()));
    if (radio_member && radio_member->get_join_count() > 0) {
        // The four radio settings are added only for a linked radio and before their values are
        // set.
        writer.add({V::hop_sequence, V::net_address, V::power_mode, V::retry_level});
        writer.set_list(V::hop_sequence, bz4xx_decimal(radio_member->get_hop_sequence()));
        writer.set_list(V::net_address, bz4xx_decimal(radio_member->get_net_address()));
        writer.set_list(V::power_mode, bz4xx_decimal(bz4xx_power_code(radio_member->get_power_mode())));
        writer.set_list(V::retry_level, bz4xx_decimal(bz4xx_retry_code(radio_member->get_retry_level())));
    }
    return writer.get_summary();
}

void register_bz4xx_models()
{
    bind_device_family("BZ4xx", make_bz4xx);
}

} // namespace Tev::Rezevud
