#include "rezevud/models/common/summary_kit.h"

#include "foundation/number_format.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settings/setting.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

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

// "Station:Device", as the planner's messages name a device.
std::string device_label(const DeviceBase& device)
{
    const Station* station = device.get_station();
    std::string label = station != nullptr ? station->get_name().c_str() : "";
    return label + ":" + device.get_name().c_str();
}

} // namespace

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
    } catch (const std::exception& e) {
        std::ostringstream text;
        ClassicLocale classic(text);
        text << "The settings of \"" << device_label(device) << "\" need the description of device type "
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
        text << "The settings of \"" << device_label(device) << "\" need setting " << id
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
    add(id)->set_comp_value(value, component);
}

void SummaryWriter::set_i32(uint2 id, uint4 component, int4 value)
{
    add(id)->set_comp_value(value, component);
}

void SummaryWriter::set_u32(uint2 id, uint4 component, uint4 value)
{
    add(id)->set_comp_value(value, component);
}

void SummaryWriter::set_text(uint2 id, uint4 component, const StrAsc& value)
{
    add(id)->set_comp_value(value, component, false);
}

void SummaryWriter::set_list(uint2 id, const StrAsc& text, bool flag)
{
    add(id)->read_formatted_str(text, flag);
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
        }
        first = false;
    }
    return StrAsc(out.str().c_str());
}

void write_neighbour_ranges(const DeviceBase& device, Tunevo::Setting& setting, const ProtocolStack& stack)
{
    setting.read_formatted_str(format_ranges(neighbour_ranges(device, stack, false), NeighbourForm::compact),
                               false);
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
    out << '(' << tcp->format_address(false, true).c_str() << ", " << tcp->get_port() << ')';
}

StrAsc tcp_client_list(const DeviceBase& device, const std::vector<int4>& client_types)
{
    std::ostringstream out;
    TcpClientListWriter writer(out, client_types);
    for (const auto& [own, partner] : device.get_stack_links())
        writer(*own, *partner);
    return StrAsc(out.str().c_str());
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
    for (const auto& activity : activities)
        list(*activity);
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

void write_cell_ppp_block(SummaryWriter& writer, uint2 id, uint4 code, const Gx800Interface& cell)
{
    writer.set_u32(id, 0, code);
    writer.set_text(id, 3, cell.get_ppp_user_name());
    writer.set_text(id, 4, cell.get_ppp_password());
}

void write_ppp_block(SummaryWriter& writer, uint2 id, uint4 code, const PPPInterface& ppp)
{
    writer.set_u32(id, 0, code);
    writer.set_text(id, 1, ppp.get_address());
    writer.set_text(id, 2, StrAsc());
    writer.set_text(id, 3, ppp.get_user_name());
    writer.set_text(id, 4, ppp.get_password());
    writer.set_text(id, 5, ppp.get_dial());
    writer.set_text(id, 6, ppp.get_response());
}

void write_goes_block(SummaryWriter& writer, const GoesStackMember& layer, const GoesSettingIds& ids)
{
    writer.add({ids.platform_id, ids.self_timed_channel, ids.self_timed_baud_rate, ids.self_timed_interval,
                ids.self_timed_offset, ids.random_channel, ids.random_baud_rate, ids.random_tx_rate,
                ids.random_repeat_count});
    writer.set_text(ids.platform_id, 0, layer.get_platform_id());
    writer.set_i32(ids.self_timed_channel, 0, layer.get_self_timed_channel());
    writer.set_i32(ids.self_timed_baud_rate, 0, layer.get_self_timed_baud_rate());
    writer.set_text(ids.self_timed_interval, 0, layer.get_self_timed_interval());
    writer.set_text(ids.self_timed_offset, 0, layer.get_self_timed_offset());
    writer.set_i32(ids.random_channel, 0, layer.get_random_channel());
    writer.set_i32(ids.random_baud_rate, 0, layer.get_random_baud_rate());
    writer.set_text(ids.random_tx_rate, 0, layer.get_random_tx_rate());
    writer.set_i32(ids.random_repeat_count, 0, layer.get_random_repeat_count());
}

} // namespace Tev::Rezevud
