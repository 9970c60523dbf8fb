/*
 * Sets up a datalogger model for tests, the description its summaries follow and the creators that
 * make it by type code. The port table names layers by position, and the DevKitProbe constructor
 * makes the layers and hands both to add_port_rows. Ports share some layers, and join counts steer
 * what comes later: which ports list_free_stacks offers and which settings make_config_summary
 * writes. Summaries need the library that a live KitLibrary installs, and summary_lines turns a
 * finished one into text. Call register_kit_probe before making devices by type code.
 */
#include "rezevud/models/common/tests/support/kit_probe.h"

#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/common/ppp_stack_member.h"
#include "rezevud/models/common/summary_kit.h"

#include "tunevo/settings/setting.h"

#include <memory>
#include <sstream>

namespace Tev::Rezevud::Testing {

namespace {

const uint4 probe_accepted[] = {1, 2, 3, 4, 5, 7};
const uint4 probe_made[] = {2, 3, 4, 6};
const uint4 probe_proposals[] = {6, 2, 3, 4};
const char* const probe_file_devices[] = {"CPU", "USR", "CRD"};
const std::pair<int4, int4> probe_relays[] = {{kit_server_port, kit_server_port}};
const int4 probe_branch_types[] = {kit_goes_port};

// Columns go by position. The two rows differ in only two of them: the fifth, false here and true
// below, and the number before the last, 63 here and 40 below.
const DataloggerRow probe_row{"KV9",           probe_accepted,      probe_made, probe_proposals, false,
                              probe_file_devices, true,              true,       true,            probe_relays,
                              63,              probe_branch_types};

// The older loggers' kind: keeps only the activities it starts.
const DataloggerRow source_only_row{"KV9",           probe_accepted,      probe_made, probe_proposals, true,
                                    probe_file_devices, true,              true,       true,            probe_relays,
                                    40,              probe_branch_types};

// Positions in the member list that the constructor passes to add_port_rows, so both must keep the
// same order: server_layer is 5, and the sixth member in that list is server. A layer inserted in
// one place only would shift the later ones and give ports the wrong members.
enum Layer : std::size_t {
    rs232_layer,
    pelgram_layer,
    ppp_layer,
    cell_layer,
    goes_layer,
    server_layer,
    com2_layer,
    comc_rs232_layer,
    comc_rs485_layer,
    radio_layer,
    radio_pelgram_layer,
    qrio_layer,
};

// Layers run from the connector upwards. Rows that name the same layer share one member object:
// kit_ppp_port and kit_com2_ppp_port both use ppp_layer, hence the same PPPStackMember.
const PortRow probe_ports[] = {
    {kit_rs232_port, "RS-232", 50, 1, {rs232_layer, pelgram_layer}},
    {kit_ppp_port, "PPP/RS-232", 50, 1, {rs232_layer, ppp_layer}},
    {kit_gx_port, "GX8xx/RS-232", 50, 1, {rs232_layer, cell_layer}},
    {kit_goes_port, "GOES/RS-232", 50, 1, {rs232_layer, goes_layer}},
    {kit_server_port, "Pelgram/TCP/Ethernet Server", 40, 2, {server_layer, pelgram_layer}},
    {kit_com2_port, "COM2", 50, 1, {com2_layer, pelgram_layer}},
    {kit_com2_ppp_port, "PPP/COM2", 50, 1, {com2_layer, ppp_layer}},
    {kit_com2_gx_port, "GX8xx/COM2", 50, 1, {com2_layer, cell_layer}},
    {kit_comc_rs232_port, "COMC1 RS-232", 50, 1, {comc_rs232_layer, pelgram_layer}},
    {kit_comc_rs485_port, "COMC1 RS-485", 50, 1, {comc_rs485_layer, pelgram_layer}},
    {kit_radio_port, "Radio", 25, 7, {radio_layer, radio_pelgram_layer}},
    {kit_qrio_gx_port, "GX8xx/QR I/O SDC8", 25, 12, {qrio_layer, cell_layer}},
};

// Kept out of probe_ports because client stacks are made on demand, so port(kit_client_port) finds
// nothing.
const ClientRow probe_clients[] = {{kit_client_port, "Pelgram/TCP/Ethernet Client", 0}};

class TransmitterCreator : public DeviceCreator {
public:
    TransmitterCreator() : DeviceCreator(kit_transmitter_type, "KITTX") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new DevKitTransmitter(kit_transmitter_type, id));
    }
    bool can_be_peripheral() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "Kit transmitter"; }
};

// Serves both probe types: create_device passes on the code it was constructed with, and the
// DevKitProbe constructor picks its DataloggerRow by it.
class ProbeCreator : public DeviceCreator {
public:
    explicit ProbeCreator(uint4 type_code) : DeviceCreator(type_code, "KIT1") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new DevKitProbe(get_type_code(), id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "Kit probe"; }
};

} // namespace

const char* kit_probe_description()
{
    // The device type and major version have to agree with kit_summary_type (4711) and
    // kit_summary_version (5), which both summary makers give their writer. Component types must
    // suit the setters too: setting 4 has three uint2 components for three set_u16 calls, and 7 is
    // an int4 for set_i32.
    return "<device-description model-no='KIT1' device-type='4711'>"
           "<setting-catalog major-version='5'>"
           "<setting id='3' name='Address'><uint2 name='Address'/></setting>"
           "<setting id='4' name='Codes'><uint2 name='Code 1'/><uint2 name='Code 2'/><uint2 name='Code 3'/></setting>"
           "<setting id='7' name='Baud'><int4 name='Baud'/></setting>"
           "<setting id='17' name='Beacon'><uint4 name='Beacon'/></setting>"
           "<setting id='37' name='Neighbours' repeat-count='20'>"
           "<uint2 name='Begin' format-prefix='(' format-postfix=','/><uint2 name='End' format-postfix=')'/>"
           "</setting>"
           "<setting id='49' name='Packet'><uint4 name='Packet'/></setting>"
           "<setting id='50' name='Files' repeat-count='10'>"
           "<uint2 name='Sender' format-prefix='(' format-postfix=','/>"
           "<string name='File' length='64' format-postfix=','/>"
           "<uint4 name='Count' format-postfix=')'/></setting>"
           "<setting id='55' name='Storage'><uint4 name='Storage'/></setting>"
           "<setting id='56' name='PPP'><uint4 name='Port'/><string name='Address' length='32'/>"
           "<string name='Spare' length='32'/><string name='User' length='32'/><string name='Password' length='32'/>"
           "<string name='Dial' length='32'/><string name='Response' length='32'/></setting>"
           "<setting id='65' name='Servers' repeat-count='10'>"
           "<string name='Host' length='64' format-prefix='(' format-postfix=', '/>"
           "<uint2 name='Port' format-postfix=')'/></setting>"
           "<setting id='80' name='Ranged'><uint2 name='Ranged' min='1' max='100'/></setting>"
           "<setting id='116' name='Radio Beacon'><int4 name='Radio Beacon'/></setting>"
           "<setting id='126' name='Radio Verify'><int4 name='Radio Verify'/></setting>"
           "<setting id='136' name='Radio Neighbours' repeat-count='20'>"
           "<uint2 name='Begin' format-prefix='(' format-postfix=', '/><uint2 name='End' format-postfix=')'/>"
           "</setting>"
           "<setting id='281' name='Net Address'><int4 name='Net Address'/></setting>"
           "<setting id='284' name='Protocol'><int4 name='Protocol'/></setting>"
           "<setting id='285' name='Retry Level'><int4 name='Retry Level'/></setting>"
           "<setting id='286' name='Power Mode'><int4 name='Power Mode'/></setting>"
           "<setting id='287' name='Hop Sequence'><int4 name='Hop Sequence'/></setting>"
           "<setting id='340' name='APN'><string name='APN' length='64'/></setting>"
           "<setting id='349' name='Power'><int4 name='On'/><int4 name='Duration'/><int4 name='Cycle'/></setting>"
           "<setting id='384' name='GOES'><int4 name='Enabled'/><int4 name='Port'/><int4 name='Kind'/>"
           "<int4 name='Repeats'/><string name='Platform' length='16'/><int4 name='Random Baud'/>"
           "<int4 name='Random Channel'/><int4 name='Timed Baud'/><int4 name='Timed Channel'/>"
           "<string name='Random Rate' length='16'/><string name='Timed Interval' length='16'/>"
           "<string name='Timed Offset' length='16'/></setting>"
           "</setting-catalog></device-description>";
}

// Gives one line per component, in the order the summary holds its settings: setting 4 yields
// three lines that start with 4[0]=, 4[1]= and 4[2]=. A setting without components yields none.
std::vector<std::string> summary_lines(const Tunevo::ConfigSummary& summary)
{
    std::vector<std::string> lines;
    for (const auto& setting : summary.get_settings()) {
        const uint4 count = uint4(setting->get_components().size());
        for (uint4 component = 0; component < count; ++component) {
            std::ostringstream line;
            line << setting->get_desc().get_identifier() << '[' << component << "]=";
            setting->format_component(line, component, false);
            // A text ends its plain form with a line feed.
            std::string text = line.str();
            // Takes off one line feed at most. The prefix is already in the string, so an empty
            // value still leaves a line such as 340[0]=.
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            lines.push_back(text);
        }
    }
    return lines;
}

KitLibrary::KitLibrary()
{
    // The description is on disk before the manager is built on its folder.
    dir.write("lib/kit.dd", kit_probe_description());
    library.bind(new Tunevo::LibraryManager((dir / "lib").string().c_str()));
    set_summary_library(library);
}

// The body runs before the members are destroyed, so the summaries let go of the library while its
// folder still exists. It clears the setting and restores no earlier library, so keep only one
// such object alive at a time.
KitLibrary::~KitLibrary()
{
    set_summary_library({});
}

// Type 1031 gets source_only_row and any other code probe_row; interfaces, layers and ports are
// the same for both. The Ethernet interface must exist before the server member that takes it, and
// the stacks come last, once the members they name are bound.
DevKitProbe::DevKitProbe(uint4 type_code, uint4 id)
    : DataloggerHost(type_code, id, type_code == kit_source_only_type ? source_only_row : probe_row)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    SharedPtr<IpInterface> ethernet = add_interface("Ethernet");
    SharedPtr<IpInterface> cell = add_interface(SharedPtr<IpInterface>(new Gx800Interface(this, "GX800 Series")));
    // A borrowed pointer. cell_interface() dereferences it without a test, so add_interface has to
    // hand back the Gx800Interface it was given; for another class the cast would yield null.
    cell_iface = dynamic_cast<Gx800Interface*>(cell.get_rep());
    rs232_member.bind(new Rs232StackMember(this, 1, 1200, 9600, 115200, true));
    pelgram_member.bind(new MyPelgramMember<DevKitProbe>(this));
    ppp_member.bind(new PPPStackMember(this));
    cell_member.bind(new Gx800StackMember(this, Gx800StackMember::datalogger_side, this));
    goes_member.bind(new GoesStackMember(this, GoesStackMember::logger_port));
    SharedPtr<ProtocolStackMember> server(
        new TcpStackMember(ethernet, TcpStackMember::server_role, tcp_server_partners, pelgram_tcp_port, true));
    // Each connector has a serial member of its own, while the Pelgram, PPP and GX8xx layers above
    // them are shared.
    com2_member.bind(new Rs232StackMember(this, 1, 1200, 9600, 115200, true));
    comc_rs232_member.bind(new Rs232StackMember(this, 1, 1200, 9600, 115200, true));
    comc_rs485_member.bind(new Rs485StackMember(this, 1200, 115200, 9600));
    radio_member.bind(new RadioNetworkMember(this, 78));
    // A second Pelgram layer, used by the radio port alone, so that the radio block of the summary
    // does not read the layer the wired and server ports share.
    radio_pelgram_member.bind(new MyPelgramMember<DevKitProbe>(this));
    // QR I/O kind 4: the datalogger's SDC8, which a GX8xx module joins.
    qrio_member.bind(new QrioStackMember(this, 4, 115200, 1200, 115200, false));
    ports = add_port_rows(*this, probe_ports,
                          {rs232_member, pelgram_member, ppp_member, cell_member, goes_member, server, com2_member,
                           comc_rs232_member, comc_rs485_member, radio_member, radio_pelgram_member, qrio_member});
}

// Searches the stacks made at construction. An unlisted type gives an empty pointer, so callers
// that dereference the result at once, as is_ip_in_use does, may pass only types from probe_ports.
SharedPtr<ProtocolStack> DevKitProbe::port(int4 type_id) const
{
    for (const auto& stack : ports)
        if (stack->get_type_id() == type_id)
            return stack;
    return {};
}

// One PPP and one GX8xx member serve all ports of their kind, so these two counts cover the
// RS-232, COM2 and QR I/O connectors together.
bool DevKitProbe::ppp_link_in_use() const
{
    return ppp_member->get_join_count() > 0 || cell_member->get_join_count() > 0;
}

bool DevKitProbe::is_ip_in_use() const
{
    return port(kit_server_port)->get_join_count() > 0 || ppp_link_in_use();
}

// Appends to out without clearing it: connectors first, then the server and radio ports if they
// have room, and a client stack last.
void DevKitProbe::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    const SerialCarriers carriers{goes_member.get_rep(), ppp_member.get_rep(), cell_member.get_rep()};
    // The four slots are the Pelgram, GOES, PPP and GX8xx ports, in that order. A connector
    // lacking one leaves its slot empty, as COM2 does for GOES and QR I/O for all but the last.
    offer_serial(out, *rs232_member, carriers,
                 {port(kit_rs232_port), port(kit_goes_port), port(kit_ppp_port), port(kit_gx_port)});
    offer_serial(out, *com2_member, carriers, {port(kit_com2_port), {}, port(kit_com2_ppp_port), port(kit_com2_gx_port)});
    offer_pair(out, *comc_rs232_member, *comc_rs485_member, carriers, {port(kit_comc_rs232_port), {}, {}, {}},
               port(kit_comc_rs485_port));
    offer_serial(out, *qrio_member, carriers, {{}, {}, {}, port(kit_qrio_gx_port)});
    if (port(kit_server_port)->has_room())
        out.push_back(port(kit_server_port));
    if (port(kit_radio_port)->has_room())
        out.push_back(port(kit_radio_port));
    // Added without a room test, since it comes from make_stack and not from the fixed ports.
    out.push_back(make_stack(kit_client_port));
}

// The callback makes a new Pelgram layer whenever it runs, so a client stack does not share
// pelgram_member.
SharedPtr<ProtocolStack> DevKitProbe::make_model_stack(int4 type_id, int4 id)
{
    return make_client_stack(*this, probe_clients, type_id, id, [this] {
        return SharedPtr<ProtocolStackMember>(new MyPelgramMember<DevKitProbe>(this));
    });
}

// Settings 3, 4, 65 and 49 are written whatever is linked, while 7, 17 and 37 depend on the RS-232
// connector.
SharedPtr<Tunevo::ConfigSummary> DevKitProbe::make_config_summary()
{
    SummaryWriter writer(*this, kit_summary_type, kit_summary_version);
    writer.add({3, 4, 65, 49});
    writer.set_u16(3, 0, get_pelgram_address());
    // Components count from 0 and security codes from 1, so component 0 takes code 1 and component
    // 2 takes code 3.
    for (uint4 code = 0; code < 3; ++code)
        writer.set_u16(4, code, get_security_code(code + 1));
    writer.set_list(65, tcp_client_list(*this, {kit_client_port}), true);
    PacketLimit limit;
    if (rs232_member->get_join_count() > 0) {
        writer.set_i32(7, 0, int4(rs232_member->get_baud_rate()));
        // With the connector joined but this layer idle, the rate is written and 17 and 37 stay
        // out of the summary.
        if (pelgram_member->get_join_count() > 0) {
            writer.add({17, 37});
            writer.set_u32(17, 0, seconds(pelgram_member->get_beacon_interval(false)));
            // Setting 37 was added above, so an unconstrained layer leaves it in the summary
            // without ranges from here.
            if (pelgram_member->is_constrained())
                write_neighbour_ranges(*this, *writer.add(37), *port(kit_rs232_port));
            limit.lower(pelgram_member->get_max_packet_size());
        }
    }
    // Written after the link checks so that the Pelgram layer's packet size can lower it first;
    // without that link it is the value a new PacketLimit holds.
    writer.set_u32(49, 0, limit.get());
    write_file_send_block(writer, *this, get_activities(), 50, 55);
    write_goes_block(writer, 384, *goes_member, {{port(kit_goes_port).get_rep(), 1}}, 1);
    // The ids go by position, not by size: 286 (Power Mode) stands before 285 (Retry Level). The
    // signed form matches the description, which declares the radio's single values as int4.
    write_low_power_radio_block(writer, *this, *radio_member, *port(kit_radio_port), *radio_pelgram_member,
                                {281, 284, 286, 285, 116, 126, 136, 287}, NumberForm::signed32);
    return writer.get_summary();
}

// Uses the same description as the main summary but writes only the cellular block, which
// make_config_summary leaves out.
SharedPtr<Tunevo::ConfigSummary> DevKitProbe::make_gx800_config_summary()
{
    SummaryWriter writer(*this, kit_summary_type, kit_summary_version);
    write_gx800_block(writer, *cell_iface, 340, 349);
    return writer.get_summary();
}

DevKitTransmitter::DevKitTransmitter(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
{
    SharedPtr<ProtocolStack> stack(new ProtocolStack(kit_transmitter_port, kit_transmitter_port, this, "RS-232", 50,
                                                     1, port_interval, port_interval));
    stack->add_member(SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 2, 1200, 9600, 9600, false)));
    // The counterpart of the logger_port role that the probe's GOES layer takes.
    stack->add_member(SharedPtr<ProtocolStackMember>(new GoesStackMember(this, GoesStackMember::goes_transmitter)));
    add_stack(stack);
}

void DevKitTransmitter::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    for (const auto& stack : get_stacks())
        if (stack->has_room())
            out.push_back(stack);
}

// ProbeCreator is registered once for each of its two type codes; the transmitter has a creator of
// its own.
void register_kit_probe()
{
    DeviceCreator::register_creator(std::make_unique<TransmitterCreator>());
    DeviceCreator::register_creator(std::make_unique<ProbeCreator>(kit_probe_type));
    DeviceCreator::register_creator(std::make_unique<ProbeCreator>(kit_source_only_type));
}

} // namespace Tev::Rezevud::Testing
