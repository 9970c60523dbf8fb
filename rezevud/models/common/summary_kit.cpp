#include "rezevud/models/common/summary_kit.h"

#include "foundation/number_format.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settings/setting.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Tev::Rezevud {

namespace {

SharedPtr<Tunevo::LibraryManager>& library_slot()
{
    static SharedPtr<Tunevo::LibraryManager> library;
    return library;
}

// The drive of received files that counts towards the storage; letter
// case compared by ASCII rules, whatever the locale.
bool on_user_drive(const StrAsc& file)
{
    return file.find("USR:", 0, false) < file.length();
}

const char* const device_named = "The settings of \"";

bool names_device(const char* what)
{
    return std::string(what).rfind(device_named, 0) == 0;
}

std::string refusal(const DeviceBase& device, uint2 id, const StrAsc& name, const char* what)
{
    std::ostringstream text;
    ClassicLocale classic(text);
    text << summary_settings_of(device) << ": setting " << id;
    if (name.length() != 0)
        text << " (" << name.c_str() << ")";
    text << " takes no such value (" << what << ")";
    return text.str();
}

// Runs the write; a refusal that does not name the device yet is told again
// with the device, the setting and the refusal's own text. A range error
// stays one; any other refusal is an invalid argument.
template <typename Write>
void named(const DeviceBase& device, uint2 id, const StrAsc& name, Write write)
{
    try {
        write();
    } catch (const std::out_of_range& e) {
        if (names_device(e.what()))
            throw;
        throw std::out_of_range(refusal(device, id, name, e.what()));
    } catch (const std::exception& e) {
        if (names_device(e.what()))
            throw;
        throw std::invalid_argument(refusal(device, id, name, e.what()));
    }
}

} // namespace

void naming_setting(const DeviceBase& device, uint2 id, const std::function<void()>& write)
{
    named(device, id, StrAsc(), write);
}

StrAsc summary_device_label(const DeviceBase& device)
{
    const Station* station = device.get_station();
    std::string label = station != nullptr ? station->get_name().c_str() : "";
    return StrAsc((label + ":" + device.get_name().c_str()).c_str());
}

std::string summary_settings_of(const DeviceBase& device)
{
    return device_named + std::string(summary_device_label(device).c_str()) + "\"";
}

void set_summary_library(const SharedPtr<Tunevo::LibraryManager>& library)
{
    library_slot() = library;
}

const SharedPtr<Tunevo::LibraryManager>& get_summary_library()
{
    return library_slot();
}

SummaryWriter::SummaryWriter(const DeviceBase& device, uint2 device_type, uint1 major_version) : device(device)
{
    const SharedPtr<Tunevo::LibraryManager>& library = get_summary_library();
    if (!library)
        throw std::logic_error("No device library is set for the configuration summaries");
    try {
        summary.bind(new Tunevo::ConfigSummary(library, device_type, major_version));
        // The summary is of the model planned: named as its description
        // presents it, which the setup's texts and a saved file then say.
        summary->set_model_no(summary->get_present_model_no());
    } catch (const std::exception& e) {
        std::ostringstream text;
        ClassicLocale classic(text);
        text << "The settings of \"" << summary_device_label(device).c_str() << "\" need the description of device type "
             << device_type << " version " << unsigned(major_version) << ": " << e.what();
        throw std::invalid_argument(text.str());
    }
}

SharedPtr<Tunevo::Setting> SummaryWriter::add(uint2 id)
{
    try {
        return summary->add_setting(id);
    } catch (const std::invalid_argument& e) {
        std::ostringstream text;
        ClassicLocale classic(text);
        text << "The settings of \"" << summary_device_label(device).c_str() << "\" need setting " << id
             << ", which its description does not hold: " << e.what();
        throw std::invalid_argument(text.str());
    }
}

void SummaryWriter::add(std::initializer_list<uint2> ids)
{
    for (uint2 id : ids)
        add(id);
}

void SummaryWriter::set_u16(uint2 id, uint4 component, uint2 value)
{
    const SharedPtr<Tunevo::Setting> setting = add(id);
    named(device, id, setting->get_desc().get_name(), [&] { setting->set_comp_value(value, component); });
}

void SummaryWriter::set_i32(uint2 id, uint4 component, int4 value)
{
    const SharedPtr<Tunevo::Setting> setting = add(id);
    named(device, id, setting->get_desc().get_name(), [&] { setting->set_comp_value(value, component); });
}

void SummaryWriter::set_u32(uint2 id, uint4 component, uint4 value)
{
    const SharedPtr<Tunevo::Setting> setting = add(id);
    named(device, id, setting->get_desc().get_name(), [&] { setting->set_comp_value(value, component); });
}

void SummaryWriter::set_text(uint2 id, uint4 component, const StrAsc& value)
{
    const SharedPtr<Tunevo::Setting> setting = add(id);
    named(device, id, setting->get_desc().get_name(), [&] { setting->set_comp_value(value, component, false); });
}

void SummaryWriter::set_list(uint2 id, const StrAsc& text, bool flag)
{
    const SharedPtr<Tunevo::Setting> setting = add(id);
    named(device, id, setting->get_desc().get_name(), [&] { setting->read_formatted_str(text, flag); });
}

uint4 seconds(uint4 ms)
{
    return ms == no_value ? 0 : ms / 1000;
}

RangeList address_ranges(const std::vector<uint2>& addresses, bool below_4000)
{
    RangeList ranges;
    for (uint2 address : addresses)
        if (!below_4000 || address < 4000)
            ranges.add_range(address, address);
    if (!below_4000)
        ranges.remove_range(4000, 4094);
    return ranges;
}

RangeList neighbour_ranges(const DeviceBase& device, const ProtocolStack& stack, bool below_4000)
{
    std::vector<SharedPtr<PelgramLink>> links;
    device.get_pelgram_neighbours(links, true);
    std::vector<uint2> addresses;
    for (const auto& link : links) {
        if (link->first_stack() == &stack)
            addresses.push_back(link->get_address2());
        if (link->last_stack() == &stack)
            addresses.push_back(link->get_address1());
    }
    return address_ranges(addresses, below_4000);
}

StrAsc format_ranges(const RangeList& ranges, NeighbourForm form)
{
    std::ostringstream out;
    ClassicLocale classic(out);
    bool first = true;
    for (const auto& range : ranges) {
        switch (form) {
        case NeighbourForm::compact:
            out << '(' << range.first << ',' << range.last << ')';
            break;
        case NeighbourForm::spaced:
            out << (first ? "" : " ") << '(' << range.first << ", " << range.last << ')';
            break;
        case NeighbourForm::counted:
            out << ' ' << range.first << ',' << (uint8(range.last) - range.first + 1);
            break;
        case NeighbourForm::listed:
            out << (first ? "" : " ") << range.first;
            if (range.last != range.first)
                out << '-' << range.last;
            break;
        }
        first = false;
    }
    return StrAsc(out.str().c_str());
}

StrAsc baud_text(const BaudScale& scale, int8 rate)
{
    if (scale.rows.empty())
        return StrAsc();
    if (scale.kind == BaudScale::Kind::ceiling) {
        for (const BaudRow& row : scale.rows)
            if (rate <= row.rate)
                return StrAsc(row.text);
        return StrAsc(scale.above != nullptr ? scale.above : "");
    }
    const char* text = scale.rows.front().text;
    for (const BaudRow& row : scale.rows)
        if (row.rate <= rate)
            text = row.text;
    return StrAsc(text);
}

const BaudScale& yv520_baud_scale()
{
    static const BaudScale scale{BaudScale::Kind::floor,
                                 {{1200, "1200"},
                                  {2400, "2400"},
                                  {4800, "4800"},
                                  {9600, "9600"},
                                  {19200, "19200"},
                                  {38400, "38400"},
                                  {57600, "57600"},
                                  {115200, "115200"}},
                                 nullptr};
    return scale;
}

const BaudScale& yv310_rs232_baud_scale()
{
    static const BaudScale scale{
        BaudScale::Kind::ceiling,
        {{1200, "1200"}, {2400, "2400"}, {4800, "4800"}, {9600, "9600"}, {19200, "19k"}, {38400, "38k"}},
        "115k"};
    return scale;
}

const BaudScale& yv310_qrio_baud_scale()
{
    static const BaudScale scale{
        BaudScale::Kind::ceiling,
        {{1200, "1200"}, {2400, "9600"}, {4800, "9600"}, {9600, "9600"}, {19200, "19k"}, {38400, "38k"}},
        "38k"};
    return scale;
}

const BaudScale& yv310_rs485_baud_scale()
{
    static const BaudScale scale{
        BaudScale::Kind::ceiling,
        {{1200, "1200"}, {2400, "2400"}, {4800, "4800"}, {9600, "9600"}, {19200, "19k"}, {38400, "38k"}},
        "38k"};
    return scale;
}

StrAsc format_pelgram_neighbours(const DeviceBase& device, const ProtocolStack& stack)
{
    return format_ranges(neighbour_ranges(device, stack, false), NeighbourForm::compact);
}

void write_neighbour_ranges(const DeviceBase& device, Tunevo::Setting& setting, const ProtocolStack& stack)
{
    setting.read_formatted_str(format_pelgram_neighbours(device, stack), false);
}

void write_pelgram_neighbours(const DeviceBase& device, Tunevo::Setting& setting, const ProtocolStack& port)
{
    write_neighbour_ranges(device, setting, port);
}

void TcpClientListWriter::operator()(const ProtocolStack& own, const ProtocolStack& partner)
{
    ClassicLocale classic(out);
    if (std::find(client_types.begin(), client_types.end(), own.get_type_id()) == client_types.end())
        return;
    const TcpStackMember* tcp = nullptr;
    for (const auto& member : partner.get_members()) {
        tcp = dynamic_cast<const TcpStackMember*>(member.get_rep());
        if (tcp != nullptr)
            break;
    }
    if (tcp == nullptr || !tcp->get_should_keep_link())
        return;
    if (count > 0)
        out << '\n';
    ++count;
    out << '(' << required_server_address(*own.get_device(), *tcp, false).c_str() << ", " << tcp->get_port() << ')';
}

StrAsc tcp_client_list(const DeviceBase& device, const std::vector<int4>& client_types)
{
    std::ostringstream out;
    TcpClientListWriter writer(out, client_types);
    write_tcp_client_links(device.get_stack_links(), writer);
    return StrAsc(out.str().c_str());
}

void write_tcp_client_links(const std::vector<std::pair<ProtocolStack*, ProtocolStack*>>& links,
                            TcpClientListWriter& writer)
{
    for (const auto& [own, partner] : links)
        writer(*own, *partner);
}

void FileSendListWriter::operator()(const ActivityBase& activity)
{
    const auto* send = dynamic_cast<const ActFileSend*>(&activity);
    if (send == nullptr || activity.get_kind() != activity_file_send || activity.get_target() != &device)
        return;
    const DeviceBase* source = activity.get_source();
    if (source == nullptr)
        throw SharedPtrException<DeviceBase>();
    ClassicLocale classic(out);
    out << '(' << source->get_pelgram_address() << ',' << send->get_dest_file().c_str() << ','
        << send->get_file_manager_count() << ")\n";
    if (on_user_drive(send->get_dest_file())) {
        const uint8 sum = uint8(*total) + send->get_storage_size();
        *total = sum > 0xffffffffu ? 0xffffffffu : uint4(sum);
    }
}

void write_file_send_entries(const std::vector<SharedPtr<ActivityBase>>& activities, FileSendListWriter& writer)
{
    for (const auto& activity : activities)
        writer(*activity);
}

uint4 file_storage_size(uint4 total)
{
    static constexpr uint8 block = 131072;
    static constexpr uint8 most = 1048576;
    const uint8 rounded = (uint8(total) + block - 1) / block * block;
    return uint4(std::min(rounded, most));
}

void write_file_send_block(SummaryWriter& writer, const DeviceBase& device,
                           const std::vector<SharedPtr<ActivityBase>>& activities, uint2 list_id,
                           uint2 storage_id)
{
    std::ostringstream out;
    uint4 total = 0;
    FileSendListWriter list(device, out, &total);
    write_file_send_entries(activities, list);
    const std::string text = out.str();
    if (text.empty())
        return;
    writer.set_list(list_id, StrAsc(text.c_str()), false);
    writer.set_u32(storage_id, 0, file_storage_size(total));
}

void write_gx800_block(SummaryWriter& writer, const Gx800Interface& cell, uint2 apn_id, uint2 schedule_id)
{
    writer.add({apn_id, schedule_id});
    writer.set_text(apn_id, 0, cell.get_apn());
    writer.set_i32(schedule_id, 0, cell.get_power_on_time());
    writer.set_i32(schedule_id, 1, cell.get_on_duration());
    writer.set_i32(schedule_id, 2, cell.get_repeat_cycle());
}

uint4 first_linked_code(std::initializer_list<CodedPort> ports)
{
    for (const CodedPort& coded : ports)
        if (coded.port != nullptr && coded.port->get_join_count() > 0)
            return coded.code;
    return 0;
}

void write_cell_ppp_block(SummaryWriter& writer, uint2 id, uint4 code, const Gx800Interface& cell,
                          const PppComponents& at)
{
    writer.set_u32(id, 0, code);
    writer.set_text(id, at.user, cell.get_ppp_user_name());
    writer.set_text(id, at.password, cell.get_ppp_password());
}

void write_ppp_block(SummaryWriter& writer, uint2 id, uint4 code, const PPPInterface& ppp, const PppComponents& at)
{
    writer.set_u32(id, 0, code);
    writer.set_text(id, at.address, ppp.get_address());
    if (at.blank_after_address)
        writer.set_text(id, at.address + 1, StrAsc());
    writer.set_text(id, at.user, ppp.get_user_name());
    writer.set_text(id, at.password, ppp.get_password());
    writer.set_text(id, at.dial, ppp.get_dial());
    writer.set_text(id, at.response, ppp.get_response());
}

void write_goes_block(SummaryWriter& writer, uint2 id, const GoesStackMember& layer,
                      std::initializer_list<CodedPort> ports, uint4 unused_code)
{
    writer.add(id);
    if (layer.get_join_count() > 0) {
        writer.set_i32(id, 0, 1);
        // The last linked port in the model's order stands.
        const CodedPort* linked = nullptr;
        for (const CodedPort& coded : ports)
            if (coded.port != nullptr && coded.port->get_join_count() > 0)
                linked = &coded;
        if (linked != nullptr)
            writer.set_i32(id, 1, int4(linked->code));
    } else {
        writer.set_i32(id, 0, 0);
        writer.set_i32(id, 1, int4(unused_code));
    }
    writer.set_i32(id, 2, 10);
    writer.set_i32(id, 3, layer.get_random_repeat_count());
    writer.set_text(id, 4, layer.get_platform_id());
    writer.set_i32(id, 5, layer.get_random_baud_rate());
    writer.set_i32(id, 6, layer.get_random_channel());
    writer.set_i32(id, 7, layer.get_self_timed_baud_rate());
    writer.set_i32(id, 8, layer.get_self_timed_channel());
    writer.set_text(id, 9, layer.get_random_tx_rate());
    writer.set_text(id, 10, layer.get_self_timed_interval());
    writer.set_text(id, 11, layer.get_self_timed_offset());
}

int4 radio_power_mode_code(int4 power_mode)
{
    switch (power_mode) {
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

int4 radio_retry_level_code(int4 retry_level)
{
    return retry_level >= 1 && retry_level <= 3 ? retry_level : 0;
}

void write_low_power_radio_block(SummaryWriter& writer, const DeviceBase& device, const RadioNetworkMember& radio,
                                 const ProtocolStack& radio_stack, const PelgramStackMember& pelgram,
                                 const RadioSettingIds& ids, NumberForm form)
{
    auto number = [&](uint2 id, int4 value) {
        if (form == NumberForm::signed32)
            writer.set_i32(id, 0, value);
        else
            writer.set_u32(id, 0, uint4(value));
    };
    writer.add(ids.net_address);
    if (ids.protocol != 0)
        writer.add(ids.protocol);
    writer.add({ids.power_mode, ids.retry_level, ids.beacon, ids.verify, ids.neighbours});
    // The 868 MHz radio has no hop sequence.
    if (radio_has_hop_control(radio.get_radio_kind()))
        number(ids.hop_sequence, radio.get_hop_sequence());
    number(ids.net_address, radio.get_net_address());
    if (ids.protocol != 0)
        number(ids.protocol, 0);
    number(ids.power_mode, radio_power_mode_code(radio.get_power_mode()));
    number(ids.retry_level, radio_retry_level_code(radio.get_retry_level()));
    const bool constrained = pelgram.is_constrained();
    number(ids.beacon, constrained ? 0 : int4(seconds(pelgram.get_beacon_interval(false))));
    number(ids.verify, int4(seconds(pelgram.get_verify_interval(false))));
    if (constrained)
        writer.set_list(ids.neighbours,
                        format_ranges(neighbour_ranges(device, radio_stack, true), NeighbourForm::spaced));
}

} // namespace Tev::Rezevud
