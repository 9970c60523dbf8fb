// The JX293's and JX294's configuration summary: the wired port in use
// (one rule only, RS-232 first, then USB, the SDC addresses and the ME
// port), the Pelgram address behind it, and the radio's role and repeater
// radio network values.
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/repeaterradio/dev_jx293.h"
#include "rezevud/models/repeaterradio/jx293_summary.h"

#include <string>

namespace Tev::Rezevud {

namespace {

namespace J = Jx293Stack;

// The JX293's and JX294's settings (descriptions 20 and 70), named as their
// descriptions name them.
namespace Jx293Setting {
inline constexpr uint2 active_interface = 0, sdc_address = 1, rs232_baud_rate = 6, usb_rs485_baud_rate = 7;
inline constexpr uint2 operation_mode = 10, frequency_key = 12, transmit_power = 18, low_power_mode = 20,
                       repeaters_used = 22, use_repeater_frequency_key = 25, slave_repeater = 27,
                       receive_subnet_id = 28, transmit_subnet_id = 29, network_id = 33, radio_id = 34;
} // namespace Jx293Setting

namespace V = Jx293Setting;

StrAsc decimal(int8 value)
{
    return StrAsc(std::to_string(value).c_str());
}

bool has_link(const ProtocolStackMember* layer)
{
    return layer != nullptr && layer->get_join_count() > 0;
}

} // namespace

const BaudScale& jx293_rs232_baud_scale()
{
    static const BaudScale scale{BaudScale::Kind::ceiling,
                                 {{1200, "0"}, {4800, "1"}, {9600, "2"}, {19200, "3"}, {38400, "4"}, {57600, "5"}},
                                 "6"};
    return scale;
}

const BaudScale& jx293_me_baud_scale()
{
    static const BaudScale scale{BaudScale::Kind::ceiling,
                                 {{1200, "0"}, {4800, "0"}, {9600, "0"}, {19200, "1"}, {38400, "2"}, {57600, "3"}},
                                 "4"};
    return scale;
}

SharedPtr<Tunevo::ConfigSummary> DevJx293::make_config_summary()
{
    const bool jx293 = get_type_code() == jx293_type_code;
    SummaryWriter writer(*this, jx293 ? 20 : 70, jx293 ? 1 : 0);
    writer.add({V::active_interface, V::radio_id});

    uint2 neighbour = 0;
    auto neighbour_of = [&](int4 type) {
        if (const PelgramStackMember* pelgram = pelgram_layer(type))
            neighbour = pelgram->nearest_pelgram_address();
    };
    const int4 sdc_ports[][2] = {{J::sdc7, 7}, {J::sdc8, 8}, {J::sdc10, 10}, {J::sdc11, 11}};
    const int4* linked_sdc = nullptr;
    for (const auto& sdc : sdc_ports)
        if (linked_sdc == nullptr && has_link(link_layer(sdc[0])))
            linked_sdc = sdc;
    if (has_link(link_layer(J::rs232))) {
        const auto* rs232 = dynamic_cast<const Rs232StackMember*>(link_layer(J::rs232));
        writer.set_text(V::rs232_baud_rate, 0,
                        baud_text(jx293_rs232_baud_scale(), rs232 != nullptr ? rs232->get_baud_rate() : 0));
        writer.set_text(V::active_interface, 0, "1");
        neighbour_of(J::rs232);
    } else if (has_link(link_layer(J::usb))) {
        writer.set_u32(V::active_interface, 0, 7);
    } else if (linked_sdc != nullptr) {
        writer.add(V::sdc_address);
        writer.set_text(V::active_interface, 0, "2");
        writer.set_text(V::sdc_address, 0, decimal(linked_sdc[1]));
        neighbour_of(linked_sdc[0]);
    } else if (has_link(link_layer(J::me))) {
        const auto* me = dynamic_cast<const QrioStackMember*>(link_layer(J::me));
        writer.set_text(V::usb_rs485_baud_rate, 0,
                        baud_text(jx293_me_baud_scale(), me != nullptr ? me->get_me_baud_rate() : 0));
        writer.set_text(V::active_interface, 0, "3");
        neighbour_of(J::me);
    }
    writer.set_text(V::radio_id, 0, decimal(neighbour));

    const bool master_linked = has_link(master_member.get());
    if (!master_linked && !has_link(slave_member.get()))
        return writer.get_summary();
    writer.add({V::network_id, V::operation_mode, V::frequency_key, V::transmit_power, V::repeaters_used,
                V::use_repeater_frequency_key, V::receive_subnet_id, V::transmit_subnet_id});
    const RepeaterRadioMember* source = master_member.get();
    const RepeaterRadioMember* reference = master_member.get();
    if (master_linked) {
        writer.set_text(V::operation_mode, 0, "2");
    } else {
        writer.add({V::low_power_mode, V::slave_repeater});
        source = slave_member.get();
        reference = slave_member->find_master();
        if (reference == nullptr)
            reference = source;
        if (source->is_repeater()) {
            writer.set_text(V::operation_mode, 0, "7");
            writer.set_text(V::slave_repeater, 0, "1");
        } else {
            writer.set_text(V::operation_mode, 0, "3");
        }
        writer.set_text(V::low_power_mode, 0, "2");
    }
    writer.set_i32(V::transmit_power, 0, source->get_transmit_power());
    writer.set_text(V::network_id, 0, decimal(reference->get_network_id()));
    writer.set_text(V::frequency_key, 0, decimal(source->get_frequency_key()));
    writer.set_text(V::repeaters_used, 0, reference->get_repeaters_used() ? "1" : "0");
    writer.set_text(V::use_repeater_frequency_key, 0, source->get_use_repeater_frequency() ? "1" : "0");
    writer.set_text(V::receive_subnet_id, 0, decimal(source->get_upstream_repeater_number()));
    writer.set_text(V::transmit_subnet_id, 0, decimal(source->get_repeater_number()));
    return writer.get_summary();
}

} // namespace Tev::Rezevud
