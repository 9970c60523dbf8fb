/*
 * Builds a datalogger as a set of ports over layer objects, then answers which ports can still be
 * linked, what notes a link calls for and how the device's own settings are stored. The type code
 * decides which ports the constructor makes. Ports on the same connector hold the same layer
 * object, so linking one occupies the other, and the queries read that state from the layers
 * instead of keeping a record of their own. Client ports come later, once the PPP or bridge layer
 * beneath them has a partner. A changed TCP password is stored in the device and then pushed
 * across its links.
 */
#include "rezevud/models/kvx700/dev_kvx700.h"

#include "foundation/html.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/common/ppp_stack_member.h"
#include "rezevud/models/kvx700/kvx700_layers.h"

#include <mutex>
#include <stdexcept>
#include <string>

namespace Tev::Rezevud {

namespace {

using LocalRow = LocalStringLoader::EnglishRow;

// Rows are looked up by id, so gaps are harmless but a changed id breaks its callers. In
// check_link, text 12 takes the model name and OS version, and text 22 the server address and
// interface name. Those texts are HTML, so values put into them have to be escaped first.
const LocalRow kvx700_texts[] = {
    {10, "Pelgram/TCP Client", nullptr},
    {11, "Pelgram/TCP Server", nullptr},
    {12, "<p>The operating system of the %1% must be version %2% or newer in order to support SDC10 or SDC11</p>",
     nullptr},
    {19, "TCP Client/PPP", nullptr},
    {20, "TCP Server/PPP", nullptr},
    {22, "<p>Pelgram/TCP connection to %1% using %2%</p>.", nullptr},
    {23, "<p>The link is set up via settings and will be maintained once established.</p>", nullptr},
    {24, "<p>The link is set up under program control and will not be maintained.</p>", nullptr},
    {25, "An invalid file device name was specified.", nullptr},
    {26, "A file name specifies CRD: when no card interface is used.", nullptr},
    {27, "No file name is specified", nullptr},
    {28, "A reserved file name was specified", nullptr},
    {29,
     "<p><b>Files Manager Name</b></p>\n"
     "<p>Specify the file device and name where incoming files will be stored in the datalogger.\n"
     "This should be of the form:</p>\n"
     "<blockquote>\n"
     "<pre>USR:file-name.ext</pre>\n"
     "</blockquote>\n"
     "<p>We recomend that the \"CPU\" device not be used because it can store relatively few files\n"
     "and also because writing the \"CPU\" drive too often can wear out the flash memory in the\n"
     "in the datalogger.</p>",
     nullptr},
    {30,
     "<p><b>Files Manager Count</b></p>\n"
     "<p>Specify the number of versions of incoming files that will be simultaneously be stored by the\n"
     "datalogger before the oldest file is deleted.  If this value is greater than zero, the datalogger will\n"
     "mangle the name of the file by adding a serial number just before the file extension.  If a value of\n"
     "zero is specified, the datalogger will keep only one copy of the file.</p>",
     nullptr},
    {31, "an unknown server address", nullptr},
    {32, "QR I/O IP #1", nullptr},
    {33, "QR I/O IP #2", nullptr},
    {34, "QR I/O IP #1", nullptr},
    {35, "QR I/O IP #2", nullptr},
    {36, "Bridge #1 TCP Server", nullptr},
    {37, "Bridge #1 TCP Client", nullptr},
    {38, "Bridge #2 TCP Server", nullptr},
    {39, "Bridge #2 TCP Client", nullptr},
    {0, nullptr, nullptr},
};


// The models share every field of the row except the map type, so a change to any other argument
// here reaches the whole family.
DataloggerRow make_kvx700_row(uint4 map_type)
{
    return DataloggerRow{section_kvx700, datalogger_accepted_kinds, datalogger_made_kinds,
                         datalogger_proposal_order, false, datalogger_file_devices, false, true, true, {}, map_type,
                         {}};
}

// The server's device type of the map, by model.
const DataloggerRow kvx700_row_44 = make_kvx700_row(44);
const DataloggerRow kvx700_row_52 = make_kvx700_row(52);
const DataloggerRow kvx700_row_54 = make_kvx700_row(54);

// Takes the bare type code because the constructor calls it while initialising its base class,
// before the device's own members exist. Types 2, 3 and 4 are singled out; type 1 and all others
// get the row with map type 44.
const DataloggerRow& kvx700_row(uint4 type_code)
{
    switch (type_code) {
    case 2:
        return kvx700_row_52;
    case 3:
    case 4:
        return kvx700_row_54;
    default:
        return kvx700_row_44;
    }
}

// Adding the texts before the lookup is what lets the result be dereferenced unchecked, whichever
// caller comes first.
const LocalStringLoader& kvx700_section()
{
    add_kvx700_texts();
    return *find_device_text_section(section_kvx700);
}

StrAsc kvx700_text(uint4 id)
{
    return kvx700_section().get_string(id);
}

struct ClientPort {
    int4 type_id;
    uint4 name_text;
    int4 code_b;
};

// make_model_stack serves just the types listed here. A further row also needs its own arm in the
// carrier and interface choices there, because the last arm of each takes any listed type that is
// neither the PPP client nor the first bridge's.
const ClientPort kvx700_clients[] = {
    {Kvx700Port::tcp_client_ppp, 19, 5},
    {Kvx700Port::bridge1_client, 37, 3},
    {Kvx700Port::bridge2_client, 39, 3},
};

const SettingPortName kvx700_setting_names[] = {
    {Kvx700Port::rs232, "ComRS232"}, {Kvx700Port::com1, "ComCOM1"},   {Kvx700Port::com2, "ComCOM2"},
    {Kvx700Port::com3, "ComCOM3"},   {Kvx700Port::com4, "ComCOM4"},   {Kvx700Port::sdc7, "ComSDC7"},
    {Kvx700Port::sdc8, "ComSDC8"},   {Kvx700Port::me, "ComME"},       {Kvx700Port::ym560, "YM560"},
    {Kvx700Port::sdc10, "ComSDC10"}, {Kvx700Port::sdc11, "ComSDC11"},
};

} // namespace

void add_kvx700_texts()
{
    // Both the constructor and kvx700_section() come through here, possibly from several threads.
    // call_once makes later callers wait until the texts are in, and if adding them throws, the
    // next call tries again.
    static std::once_flag added;
    std::call_once(added, [] { add_device_texts(section_kvx700, kvx700_texts); });
}

// Makes the ports that exist from the start; client ports are left to make_model_stack. A layer
// must be bound before it is passed to add_port, which takes the pointer as it is at that moment:
// binding ppp_member further down would leave null layers in the PPP ports.
DevKvx700::DevKvx700(uint4 type_code, uint4 id) : DataloggerHost(type_code, id, kvx700_row(type_code))
{
    add_kvx700_texts();
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    // Makes a new Pelgram layer at each call, so ports that share a carrier still have a Pelgram
    // layer of their own.
    auto pelgram = [this] { return SharedPtr<ProtocolStackMember>(SharedPtr<MyPelgramMember<DevKvx700>>::make(this)); };
    auto qrio = [this](int4 mode) {
        return SharedPtr<ProtocolStackMember>(SharedPtr<QrioStackMember>::make(this, mode, 115200, 1200, 115200, false));
    };
    auto rs232 = [this](int4 role) {
        return SharedPtr<ProtocolStackMember>(SharedPtr<Rs232StackMember>::make(this, role, 1200, 115200, 115200, false));
    };

    // Kept in a variable because the plain and the PPP port on RS232 must hold the same object: a
    // link on either then shows as taken on both.
    SharedPtr<ProtocolStackMember> rs232_member = rs232(1);
    add_port(Kvx700Port::rs232, "RS232", 54, 1, {rs232_member, pelgram()});
    // This single object goes into every PPP port, so a PPP link over one connector uses up PPP
    // for the whole device.
    ppp_member.bind(new PPPStackMember(this));
    add_port(Kvx700Port::ppp_rs232, "PPP/RS232", 54, 1, {rs232_member, ppp_member});

    struct Qrio {
        int4 mode;
        int4 plain;
        const char* name;
        int4 ppp;
        const char* ppp_name;
        int4 code_a;
    };
    const Qrio qrio_ports[] = {
        {2, Kvx700Port::sdc7, "SDC7", Kvx700Port::ppp_sdc7, "PPP/SDC7", 50},
        {4, Kvx700Port::sdc8, "SDC8", Kvx700Port::ppp_sdc8, "PPP/SDC8", 51},
        {0, Kvx700Port::me, "QR I/O ME", Kvx700Port::ppp_me, "PPP/ME", 100},
        {6, Kvx700Port::ym560, "YM560", Kvx700Port::ppp_ym560, "PPP/YM560", 50},
        {12, Kvx700Port::ym580, "YM580", Kvx700Port::ppp_ym580, "PPP/YM580", 50},
        {9, Kvx700Port::sdc10, "SDC10", Kvx700Port::ppp_sdc10, "PPP/SDC10", 52},
        {11, Kvx700Port::sdc11, "SDC11", Kvx700Port::ppp_sdc11, "PPP/SDC11", 53},
    };
    // Each row yields two ports over one new QR I/O layer. The SDC7 row, for example, makes ports
    // 2 and 20, both with code 50 and a layer of mode 2.
    for (const Qrio& row : qrio_ports) {
        SharedPtr<ProtocolStackMember> layer = qrio(row.mode);
        add_port(row.plain, row.name, row.code_a, 2, {layer, pelgram()});
        add_port(row.ppp, row.ppp_name, row.code_a, 2, {layer, ppp_member});
    }

    if (has_com_ports()) {
        struct Com {
            int4 plain;
            const char* name;
            int4 ppp;
            const char* ppp_name;
            int4 code_a;
        };
        const Com com_ports[] = {
            {Kvx700Port::com1, "COM1", Kvx700Port::ppp_com1, "PPP/COM1", 101},
            {Kvx700Port::com2, "COM2", Kvx700Port::ppp_com2, "PPP/COM2", 102},
            {Kvx700Port::com3, "COM3", Kvx700Port::ppp_com3, "PPP/COM3", 103},
            {Kvx700Port::com4, "COM4", Kvx700Port::ppp_com4, "PPP/COM4", 104},
        };
        // Types 1 and 2 get all four COM ports. Other types that have COM ports get the first two
        // rows, so the order of the table matters.
        const std::size_t count = has_expansion() ? 4 : 2;
        for (std::size_t i = 0; i < count; ++i) {
            SharedPtr<ProtocolStackMember> layer = rs232(0);
            add_port(com_ports[i].plain, com_ports[i].name, com_ports[i].code_a, 1, {layer, pelgram()});
            add_port(com_ports[i].ppp, com_ports[i].ppp_name, com_ports[i].code_a, 1, {layer, ppp_member});
        }
    }

    // On models without the connector expansion_member stays null, so code that uses it has to
    // test it first.
    if (has_expansion()) {
        expansion_member.bind(new ExpansionMember(this, ExpansionMember::datalogger_role));
        add_port(Kvx700Port::peripheral, "Peripheral", 50, 14, {expansion_member});
        add_port(Kvx700Port::peripheral_pelgram, "Peripheral", 50, 14, {expansion_member, pelgram()});
    }

    // The interface is kept in a member because the server layer made next and each later PPP
    // client are built on this same object.
    ppp_iface = add_interface(SharedPtr<IpInterface>(new PPPInterface(this)));
    ppp_server.bind(
        new TcpStackMember(ppp_iface, TcpStackMember::server_role, tcp_server_partners, pelgram_tcp_port, true));
    add_port(Kvx700Port::tcp_server_ppp, kvx700_text(20), 25, 6, {ppp_server, pelgram()});

    // Types 1 and 2 get C1, C3, C5 and C7, other models with COM ports get C1 and C3, and types 14
    // and 36 get none. The port type is c1 + i, so those constants must stay consecutive: i = 3
    // gives type 35, which is c7, and the name "C7".
    const int4 control_ports = has_expansion() ? 4 : has_com_ports() ? 2 : 0;
    for (int4 i = 0; i < control_ports; ++i)
        add_port(Kvx700Port::c1 + i, StrAsc(("C" + std::to_string(2 * i + 1)).c_str()), 25 + i, 17,
                 {SharedPtr<ProtocolStackMember>(SharedPtr<WsnBaseMember>::make(this, 2 * i + 1))});

    // The bridge port holds just the QR I/O layer, while its server port is built on the IP
    // interface. The two therefore share no layer, and it is list_free_stacks that holds the
    // server back until the bridge layer has a partner.
    bridge1_member = qrio(15);
    add_port(Kvx700Port::bridge1, kvx700_text(32), 25, 2, {bridge1_member});
    bridge1_iface = add_interface(kvx700_text(34));
    bridge1_server.bind(
        new TcpStackMember(bridge1_iface, TcpStackMember::server_role, tcp_server_partners, pelgram_tcp_port, true));
    add_port(Kvx700Port::bridge1_server, kvx700_text(36), 25, 4, {bridge1_server, pelgram()});

    bridge2_member = qrio(17);
    add_port(Kvx700Port::bridge2, kvx700_text(33), 25, 2, {bridge2_member});
    bridge2_iface = add_interface(kvx700_text(35));
    bridge2_server.bind(new TcpStackMember(bridge2_iface, TcpStackMember::server_role, 30, pelgram_tcp_port, true));
    add_port(Kvx700Port::bridge2_server, kvx700_text(38), 25, 4, {bridge2_server, pelgram()});
}

// Layers are added in the order given, lowest first. list_free_stacks and check_link count on this
// when they take front() as the carrier or TCP layer. The type doubles as the id, so a type may be
// added only once per device.
SharedPtr<ProtocolStack> DevKvx700::add_port(int4 type_id, const StrAsc& name, int4 code_a, int4 code_b,
                                             std::initializer_list<SharedPtr<ProtocolStackMember>> layers)
{
    // Object and count in one allocation: a plan makes these by the ten thousand.
    auto stack = SharedPtr<ProtocolStack>::make(type_id, type_id, this, name, code_a, code_b, port_interval, port_interval);
    for (const auto& layer : layers)
        stack->add_member(layer);
    add_stack(stack);
    return stack;
}

bool DevKvx700::has_com_ports() const
{
    return get_type_code() != 14 && get_type_code() != 36;
}

// Decides the expansion ports, the third and fourth COM port and the number of control ports, so
// adding a type code here changes all three.
bool DevKvx700::has_expansion() const
{
    return get_type_code() == 1 || get_type_code() == 2;
}

uint4 DevKvx700::sdc_os_version() const
{
    switch (get_type_code()) {
    case 1:
        return 13;
    case 2:
        return 6;
    case 3:
    case 4:
        return 4;
    default:
        return 0;
    }
}

// Returns the first match, which is unambiguous for the constructor's ports. Client ports take an
// id from the caller, so several of one type may exist. Ports a model lacks give null, such as
// COM3 on type 3.
SharedPtr<ProtocolStack> DevKvx700::port(int4 type_id) const
{
    for (const auto& stack : get_stacks())
        if (stack->get_type_id() == type_id)
            return stack;
    return {};
}

// Gives null both for a type that is not a client port and for a client whose carrier has no
// partner, so callers must link the carrier first. The new port is returned without being added to
// the device here.
SharedPtr<ProtocolStack> DevKvx700::make_model_stack(int4 type_id, int4 id)
{
    for (const ClientPort& client : kvx700_clients) {
        if (client.type_id != type_id)
            continue;
        const ProtocolStackMember& carrier = type_id == Kvx700Port::tcp_client_ppp   ? *ppp_member
                                             : type_id == Kvx700Port::bridge1_client ? *bridge1_member
                                                                                      : *bridge2_member;
        if (!has_partner(carrier))
            return {};
        const SharedPtr<IpInterface>& iface = type_id == Kvx700Port::tcp_client_ppp   ? ppp_iface
                                              : type_id == Kvx700Port::bridge1_client ? bridge1_iface
                                                                                       : bridge2_iface;
        SharedPtr<ProtocolStack> stack(new ProtocolStack(type_id, id, this, kvx700_text(client.name_text), 25,
                                                         client.code_b, port_interval, port_interval));
        // Each client gets TCP and Pelgram layers of its own over the shared interface, so it
        // takes up neither the server's layer nor that of another client.
        stack->add_member(SharedPtr<ProtocolStackMember>(
            new TcpStackMember(iface, TcpStackMember::client_role, 1, pelgram_tcp_port, true)));
        stack->add_member(SharedPtr<ProtocolStackMember>(new MyPelgramMember<DevKvx700>(this)));
        stack->set_transient(true);
        return stack;
    }
    return {};
}

// The order of the tests below is the order of the ports in the list. Entries are appended, so
// whatever the caller already has in out is kept.
void DevKvx700::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // Dereferences the port unchecked, so it may be used only for types that every model has:
    // RS232 and the QR I/O ports. COM ports go through a null test instead.
    auto layer_of = [this](int4 type) -> const ProtocolStackMember& { return *port(type)->get_members().front(); };
    // Read once for all connectors, since they share the PPP layer. With PPP linked over RS232,
    // SDC7 is still offered but PPP/SDC7 is not.
    const bool ppp_room = is_free(*ppp_member);
    if (is_free(layer_of(Kvx700Port::rs232))) {
        out.push_back(port(Kvx700Port::rs232));
        if (ppp_room)
            out.push_back(port(Kvx700Port::ppp_rs232));
    }
    const int4 coms[][3] = {
        {Kvx700Port::com1, Kvx700Port::ppp_com1, Kvx700Port::c1},
        {Kvx700Port::com2, Kvx700Port::ppp_com2, Kvx700Port::c3},
        {Kvx700Port::com3, Kvx700Port::ppp_com3, Kvx700Port::c5},
        {Kvx700Port::com4, Kvx700Port::ppp_com4, Kvx700Port::c7},
    };
    // A COM port and its control port exclude each other. With COM2 linked, neither COM2, PPP/COM2
    // nor C3 is offered, and a control port without room takes its COM port off the list as well.
    // Rows whose COM port the model lacks are skipped.
    for (const auto& com : coms) {
        SharedPtr<ProtocolStack> plain = port(com[0]);
        if (!plain || !is_free(*plain->get_members().front()))
            continue;
        SharedPtr<ProtocolStack> control = port(com[2]);
        if (control && !control->has_room())
            continue;
        out.push_back(plain);
        if (ppp_room)
            out.push_back(port(com[1]));
        if (control)
            out.push_back(control);
    }
    const int4 qrios[][2] = {
        {Kvx700Port::sdc7, Kvx700Port::ppp_sdc7},   {Kvx700Port::sdc8, Kvx700Port::ppp_sdc8},
        {Kvx700Port::me, Kvx700Port::ppp_me},       {Kvx700Port::ym560, Kvx700Port::ppp_ym560},
        {Kvx700Port::ym580, Kvx700Port::ppp_ym580}, {Kvx700Port::sdc10, Kvx700Port::ppp_sdc10},
        {Kvx700Port::sdc11, Kvx700Port::ppp_sdc11},
    };
    for (const auto& qrio : qrios) {
        if (!is_free(layer_of(qrio[0])))
            continue;
        out.push_back(port(qrio[0]));
        if (ppp_room)
            out.push_back(port(qrio[1]));
    }
    if (expansion_member && is_free(*expansion_member)) {
        out.push_back(port(Kvx700Port::peripheral));
        out.push_back(port(Kvx700Port::peripheral_pelgram));
    }
    // This is the same condition make_model_stack tests, so the client port can be made here. It
    // is offered even when the server is taken, because it does not use the server's layer.
    if (has_partner(*ppp_member)) {
        if (is_free(*ppp_server))
            out.push_back(port(Kvx700Port::tcp_server_ppp));
        out.push_back(make_stack(Kvx700Port::tcp_client_ppp));
    }
    if (is_free(*bridge1_member))
        out.push_back(port(Kvx700Port::bridge1));
    if (is_free(*bridge2_member))
        out.push_back(port(Kvx700Port::bridge2));
    // The server and client ports of a bridge appear only once the bridge itself is linked, and
    // the second bridge is judged separately by its own layer.
    if (has_partner(*bridge1_member)) {
        if (is_free(*bridge1_server))
            out.push_back(port(Kvx700Port::bridge1_server));
        out.push_back(make_stack(Kvx700Port::bridge1_client));
    }
    if (has_partner(*bridge2_member)) {
        if (is_free(*bridge2_server))
            out.push_back(port(Kvx700Port::bridge2_server));
        out.push_back(make_stack(Kvx700Port::bridge2_client));
    }
}

// Types with a note of their own in check_link must answer true here. The PPP server also does,
// although check_link passes it on to the host class.
bool DevKvx700::needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const
{
    switch (own.get_type_id()) {
    case Kvx700Port::tcp_client_ppp:
    case Kvx700Port::tcp_server_ppp:
    case Kvx700Port::sdc10:
    case Kvx700Port::sdc11:
        return true;
    default:
        return DataloggerHost::needs_link_check(own, partner);
    }
}

// Gathers the note as HTML and adds it as one tag at the end. Ports without a note of their own go
// to the host class and return early, so no empty tag is added for them.
void DevKvx700::check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const
{
    const LocalStringLoader& texts = kvx700_section();
    StrAsc notes;
    switch (own.get_type_id()) {
    case Kvx700Port::sdc10:
    case Kvx700Port::sdc11:
        notes = texts.format(12, {Html::escape(get_model_name(), true).c_str(),
                                  std::to_string(sdc_os_version()).c_str()});
        break;
    // With an address set and the link kept, the result is text 22 followed by 23. Without an
    // address, text 31 stands in for it, and if the layer is not a TCP one, text 24 closes the
    // note.
    case Kvx700Port::tcp_client_ppp: {
        const auto* client = dynamic_cast<const TcpStackMember*>(own.get_members().front().get_rep());
        StrAsc address = client != nullptr ? client->format_address(true) : StrAsc();
        // A host name is the user's text: it must not change the notes' markup.
        address = address.empty() ? texts.get_string(31) : Html::escape(address, true);
        notes = texts.format(22, {address.c_str(), "PPP"});
        notes += texts.get_string(client != nullptr && client->get_should_keep_link() ? 23 : 24);
        break;
    }
    default:
        DataloggerHost::check_link(warnings, own, partner);
        return;
    }
    warnings.add_tag(SharedPtr<Html::Tag>(new Html::Text(notes, StrAsc(), true)));
}

bool DevKvx700::is_ip_in_use() const
{
    if (has_partner(*ppp_server))
        return true;
    // Client ports are no members of this class, so they have to be found among the stacks. The
    // join count is tested because a client port may be present without being linked.
    for (const auto& stack : get_stacks())
        if (stack->get_type_id() == Kvx700Port::tcp_client_ppp && stack->get_join_count() > 0)
            return true;
    return false;
}

bool DevKvx700::ppp_link_in_use() const
{
    return has_partner(*ppp_member);
}

// Works for client ports too: each has its own TCP layer, so the layer leads to exactly one port.
// A layer found in no port gets the host class's name.
StrAsc DevKvx700::get_tcp_member_name(const TcpStackMember& member) const
{
    // The name of the port the layer is in, before the interface's.
    if (const ProtocolStack* stack = port_holding(*this, member))
        return stack->get_name();
    return DataloggerHost::get_tcp_member_name(member);
}

void DevKvx700::on_tcp_member_changed(TcpStackMember& member)
{
    // Comes before the password test so that any other change to the layer marks the device as
    // well.
    mark_changed(true, true);
    // A stored password that could not be read is replaced even if its value compares equal, since
    // the equality then says nothing about what was stored.
    if (member.get_password() == tcp_password.value && !tcp_password.is_unreadable())
        return;
    // Stored before the walk so that recursion ends. If device A passes the password to B and B's
    // links lead back to A, the call into A finds the value already there and returns.
    tcp_password.set(member.get_password());
    // A copy, because the nested calls below can come back to this device; the whole walk then
    // uses one value.
    const StrAsc password = tcp_password.value;
    for (const auto& [own, partner] : get_stack_links()) {
        // Only links on these three ports carry the password on; the bridge ports are left out.
        const int4 type = own->get_type_id();
        if (type != Kvx700Port::peripheral_pelgram && type != Kvx700Port::tcp_client_ppp &&
            type != Kvx700Port::tcp_server_ppp)
            continue;
        TcpStackMember* layer = first_tcp_layer(*partner);
        if (layer == nullptr || layer->get_password() == password)
            continue;
        // Set before the partner's host is told, because that host reads the new password from the
        // layer it is handed.
        layer->set_password(password);
        if (layer->get_host() != nullptr)
            layer->get_host()->on_tcp_member_changed(*layer);
    }
}

void DevKvx700::get_setting_port_name(std::ostream& out, const ProtocolStack& stack) const
{
    if (stack.get_device() == this)
        write_setting_port_name(out, kvx700_setting_names, stack);
    else
        out << "0";
}

bool DevKvx700::supports_activity(uint4 kind) const
{
    return DataloggerHost::supports_activity(kind);
}

// "USR:data.csv" passes, "data.csv" gives reason 25 for want of a device, and "USR:" gives 27
// since nothing follows the colon. The message is emptied first, so it holds text only after a
// failure.
bool DevKvx700::validate_file_name(const StrAsc& file_name, StrAsc& message) const
{
    message.clear();
    const uint4 colon = file_name.find(":");
    bool valid = true;
    uint4 reason = 0;
    // A position at or past the length means that no colon was found.
    if (colon >= file_name.length()) {
        valid = false;
        reason = 25;
    } else {
        StrAsc drive;
        file_name.sub(drive, 0, colon);
        const bool known = drive.compare("CPU", false) == 0 || drive.compare("USR", false) == 0 ||
                           drive.compare("CRD", false) == 0;
        if (!known) {
            valid = false;
            reason = 25;
        } else if (drive.compare("CRD", false) == 0 && !(expansion_member && has_partner(*expansion_member))) {
            valid = false;
            reason = 26;
        } else if (colon + 1 == file_name.length()) {
            valid = false;
            reason = 27;
        }
    }
    // Runs even after an earlier failure and then replaces its reason with 28. The text is looked
    // for anywhere, so "CPU:a.tdf.bak" is refused too.
    if (file_name.find(".tdf", 0, false) < file_name.length()) {
        valid = false;
        reason = 28;
    }
    if (!valid)
        message = kvx700_text(reason);
    return valid;
}

StrAsc DevKvx700::get_file_name_help() const
{
    return kvx700_text(29);
}

StrAsc DevKvx700::get_file_count_help() const
{
    return kvx700_text(30);
}

// Values are read into locals and assigned at the end, so a value that fails to read leaves router
// and tcp_password as they were. The host's part has been read by then and is not undone.
void DevKvx700::read_xml(Xml::Element& element)
{
    DataloggerHost::read_xml(element);
    bool is_router = false;
    StoredSecret password;
    if (element.find_child(u"KVx700") != element.end()) {
        SharedPtr<Xml::Element> own = element.find_elem(u"KVx700");
        if (own->find_child(u"is-router") != own->end()) {
            try {
                is_router = own->find_elem(u"is-router")->get_cdata_bool();
            } catch (const std::exception& error) {
                throw std::invalid_argument(std::string("KVx700: \"is-router\" does not read: ") + error.what());
            }
        }
        password = read_secret(*own, u"tcp-password");
    }
    // Assigned even if the element was missing, so reading into a device that already has values
    // puts back false and an empty password.
    router = is_router;
    tcp_password = password;
}

// The element names must match those in read_xml, which does not look at the version written here.
void DevKvx700::write_xml(Xml::Element& element)
{
    DataloggerHost::write_xml(element);
    SharedPtr<Xml::Element> own = element.find_elem(u"KVx700", 0, true);
    SharedPtr<Xml::Element> is_router = own->find_elem(u"is-router", 0, true);
    own->set_attr_int4(1, u"version");
    is_router->set_cdata_bool(router);
    write_secret(*own, u"tcp-password", tcp_password);
}

} // namespace Tev::Rezevud
