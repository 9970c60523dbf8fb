// The ZJM's configuration summary (description 64, catalogue 1): identity,
// the Pelgram timing of the repeater radio port in use, the channels'
// measurement settings when the plan makes them, the repeater radio's role
// and network, and the low-power radio.
#include "foundation/exceptions.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/repeaterradio/repeater_radio_member.h"
#include "rezevud/models/zjm/dev_zjm.h"
#include "tunevo/settings/setting.h"

#include <charconv>
#include <string>

namespace Tev::Rezevud {

namespace {

namespace P = ZjmPort;

constexpr uint2 zjm_summary_type = 64;
constexpr uint1 zjm_summary_version = 1;

void set_real(SummaryWriter& writer, uint2 id, uint4 component, double value)
{
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    writer.add(id)->set_comp_value(StrAsc(std::string(buffer, result.ptr).c_str()), component, false);
}

const ProtocolStackMember& pelgram_of(const SharedPtr<ProtocolStack>& stack)
{
    if (!stack || stack->get_members().size() < 2 || !stack->get_members()[1])
        throw SharedPtrException<ProtocolStackMember>();
    return *stack->get_members()[1];
}

int4 power_mode_code(int4 mode)
{
    switch (mode) {
    case 1:
        return 2;
    case 3:
        return 1;
    case 4:
        return 3;
    default:
        return 0;
    }
}

uint4 retry_level_code(int4 level)
{
    return level >= 1 && level <= 3 ? uint4(level) : 0;
}

} // namespace

SharedPtr<Tunevo::ConfigSummary> DevZjm::make_config_summary()
{
    SummaryWriter writer(*this, zjm_summary_type, zjm_summary_version);
    writer.add({6, 7, 5, 8, 18, 68});
    writer.set_u16(6, 0, get_pelgram_address());
    for (uint4 level = 1; level <= 3; ++level)
        writer.set_u16(7, level - 1, get_security_code(int(level)));
    if (get_station() == nullptr)
        throw SharedPtrException<Station>();
    writer.set_text(5, 0, get_station()->get_name());
    writer.set_i32(8, 0, pelgram_router ? -1 : 0);
    writer.set_i32(18, 0, 1000);
    writer.set_text(68, 0, get_pelgram_encryption_key());

    RepeaterRadioMember* master = repeater_master();
    RepeaterRadioMember* slave = repeater_slave();
    const bool master_linked = master != nullptr && master->get_join_count() > 0;
    const bool slave_linked = slave != nullptr && slave->get_join_count() > 0;
    if (master != nullptr && (master_linked || slave_linked)) {
        writer.add({11, 13});
        const ProtocolStackMember& pelgram = pelgram_of(port(master_linked ? P::repeater_master : P::repeater_slave));
        writer.set_i32(11, 0, int4(seconds(pelgram.get_beacon_interval(true))));
        writer.set_i32(13, 0, int4(seconds(pelgram.get_verify_interval(true))));
    }

    if (configure_measurements) {
        // The catalogue's interval is an I4 enumeration, which takes only
        // its signed setter (and refuses a value no item carries).
        writer.add(21);
        writer.set_i32(21, 0, int4(measurement_interval));
        for (std::size_t n = 0; n < channels.size(); ++n) {
            const Channel& channel = channels[n];
            const auto head = uint2(22 + n), terms = uint2(65 + n), baselines = uint2(69 + n);
            writer.add({head, terms, baselines});
            writer.set_text(head, 0, channel.name);
            writer.set_u32(head, 1, channel.enabled);
            writer.set_u32(head, 2, channel.excitation);
            writer.set_u32(head, 3, channel.low_freq);
            writer.set_u32(head, 4, channel.high_freq);
            writer.set_u32(head, 5, channel.thermistor_enabled);
            set_real(writer, head, 6, channel.therm_coef_a);
            set_real(writer, head, 7, channel.therm_coef_b);
            set_real(writer, head, 8, channel.therm_coef_c);
            writer.set_u32(head, 9, channel.calc_eng);
            writer.set_u32(head, 10, channel.use_digits);
            writer.set_u32(head, 11, channel.use_baseline);
            writer.set_u32(head, 12, channel.use_ambient_pressure);
            writer.set_text(head, 13, channel.units);
            const double coefficients[] = {channel.freq_squared, channel.freq_linear, channel.freq_const,
                                           channel.temp_squared, channel.temp_linear, channel.temp_hybrid};
            for (uint4 c = 0; c < 6; ++c)
                set_real(writer, terms, c, coefficients[c]);
            set_real(writer, baselines, 0, channel.baseline_freq);
            set_real(writer, baselines, 1, channel.baseline_temp);
        }
    }

    if (master != nullptr) {
        writer.add(52);
        if (!master_linked && !slave_linked) {
            writer.set_u32(52, 0, 1);
        } else {
            writer.add({50, 27, 49, 28, 38, 41, 44, 45, 34});
            writer.set_u32(52, 0, 0);
            writer.set_u16(50, 0, get_pelgram_address());
            if (master_linked) {
                writer.set_u32(49, 0, uint4(master->get_network_id()));
                writer.set_u32(38, 0, master->get_repeaters_used());
                writer.set_u32(27, 0, 2);
                writer.set_u32(28, 0, uint4(master->get_frequency_key()));
                writer.set_u32(41, 0, master->get_use_repeater_frequency());
                writer.set_u32(44, 0, uint4(master->get_upstream_repeater_number()));
                writer.set_u32(45, 0, uint4(master->get_repeater_number()));
                writer.set_i32(34, 0, master->get_transmit_power());
            } else {
                writer.add({36, 43});
                const RepeaterRadioMember* found = slave->find_master();
                const RepeaterRadioMember& root = found != nullptr ? *found : *slave;
                const bool repeater = slave->is_repeater();
                writer.set_u32(27, 0, repeater ? 7 : 3);
                writer.set_u32(43, 0, repeater ? 1 : 0);
                writer.set_u32(49, 0, uint4(root.get_network_id()));
                writer.set_u32(36, 0, 2);
                writer.set_u32(38, 0, root.get_repeaters_used());
                writer.set_u32(28, 0, uint4(slave->get_frequency_key()));
                writer.set_u32(41, 0, slave->get_use_repeater_frequency());
                writer.set_u32(44, 0, uint4(slave->get_upstream_repeater_number()));
                writer.set_u32(45, 0, uint4(slave->get_repeater_number()));
                writer.set_i32(34, 0, slave->get_transmit_power());
            }
        }
    }

    if (const RadioNetworkMember* radio = low_power_radio()) {
        writer.add(52);
        if (radio->get_join_count() == 0) {
            writer.set_u32(52, 0, 1);
        } else {
            writer.add({223, 211, 210, 11, 13, 15});
            writer.set_u32(52, 0, 0);
            if (radio->get_radio_kind() != 80)
                writer.set_u32(212, 0, radio->get_hop_sequence());
            writer.set_u32(223, 0, radio->get_net_address());
            writer.set_u32(211, 0, uint4(power_mode_code(radio->get_power_mode())));
            writer.set_u32(210, 0, retry_level_code(radio->get_retry_level()));
            const SharedPtr<ProtocolStack> stack = port(P::low_power);
            const ProtocolStackMember& pelgram = pelgram_of(stack);
            const bool constrained = pelgram.is_constrained();
            writer.set_u32(11, 0, constrained ? 0 : seconds(pelgram.get_beacon_interval(true)));
            writer.set_u32(13, 0, seconds(pelgram.get_verify_interval(true)));
            if (constrained)
                writer.set_list(15, format_ranges(neighbour_ranges(*this, *stack, true), NeighbourForm::spaced));
        }
    }
    return writer.get_summary();
}

} // namespace Tev::Rezevud
