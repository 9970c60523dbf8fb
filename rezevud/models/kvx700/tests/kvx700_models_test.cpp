// The KVx700 family in plans: the ports and layers of each type code, the
// ports offered for a new link as links fill the connectors, the client
// ports made on demand, the link notes, the expansion modules, file names,
// the TCP password passed along Pelgram/TCP links, and the device's own
// element written and read back inside a whole plan.
#include "foundation/html.h"
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/stored_secret.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/common/ppp_stack_member.h"
#include "rezevud/models/kvx700/dev_kvx700.h"
#include "rezevud/models/kvx700/dev_modules.h"
#include "rezevud/models/kvx700/kvx700_layers.h"
#include "rezevud/models/kvx700/kvx700_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Html = Tev::Html;
namespace P = Kvx700Port;

// A box with QR I/O ports of the partner kinds of SDC7 (carrying PPP) and
// of the first IP bridge, so that the datalogger's "PPP/SDC7" and "QR I/O
// IP #1" can be linked.
constexpr uint4 sdc7_ppp_peer_type = 1201;

class Sdc7PppPeer : public DeviceBase {
public:
    Sdc7PppPeer(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
    {
        SharedPtr<ProtocolStack> stack(new ProtocolStack(1, 1, this, "SDC7 PPP", 50, 2, 60000, 60000));
        stack->add_member(SharedPtr<ProtocolStackMember>(new QrioStackMember(this, 3, 115200, 1200, 115200, false)));
        stack->add_member(SharedPtr<ProtocolStackMember>(new PPPStackMember(this)));
        add_stack(stack);
        SharedPtr<ProtocolStack> bridge(new ProtocolStack(2, 2, this, "Bridge peer", 25, 2, 60000, 60000));
        bridge->add_member(SharedPtr<ProtocolStackMember>(new QrioStackMember(this, 14, 115200, 1200, 115200, false)));
        add_stack(bridge);
    }
    bool is_pelgram_device() const override { return false; }
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override { out.push_back(get_stacks().at(0)); }
};

class PeerCreator : public DeviceCreator {
public:
    PeerCreator() : DeviceCreator(sdc7_ppp_peer_type, "SDC7PPP") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new Sdc7PppPeer(sdc7_ppp_peer_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "SDC7 PPP peer"; }
};

std::string notes(const DeviceBase& device, const ProtocolStack& own, const ProtocolStack& partner)
{
    Html::Tag tag("div");
    device.check_link(tag, own, partner);
    std::ostringstream out;
    tag.format_children(out);
    return out.str();
}

class Kvx700Models : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_device_types();
        register_kvx700_models();
        register_test_types();
        DeviceCreator::register_creator(std::make_unique<PeerCreator>());
    }
    DevKvx700& add_logger(uint4 type = 1)
    {
        auto station = add_test_station(model, {type});
        return dynamic_cast<DevKvx700&>(*station->get_devices().at(0));
    }
    // A module as a peripheral of the logger's station.
    DeviceBase& add_module(DevKvx700& logger, uint4 type)
    {
        SharedPtr<DeviceBase> module = DeviceCreator::make_device(type, model.new_id());
        logger.get_station()->add_device(module);
        return *module;
    }
    SharedPtr<DeviceLink> link(DeviceBase& a, int4 a_type, DeviceBase& b, int4 b_type)
    {
        auto port_of = [](DeviceBase& device, int4 type) {
            for (const auto& stack : device.get_stacks())
                if (stack->get_type_id() == type)
                    return stack;
            return SharedPtr<ProtocolStack>();
        };
        return model.add_link(port_of(a, a_type), port_of(b, b_type));
    }
    // The logger's PPP linked over "PPP/RS232" to another logger's.
    void link_ppp(DevKvx700& logger) { link(logger, P::ppp_rs232, add_logger(), P::ppp_rs232); }

    Tev::Testing::TestSecretKey key;
    Model model;
};

// ---- ports and construction ----

const std::vector<std::string> common_head = {"RS232", "PPP/RS232", "SDC7", "PPP/SDC7", "SDC8", "PPP/SDC8",
                                              "QR I/O ME", "PPP/ME", "YM560", "PPP/YM560", "YM580", "PPP/YM580",
                                              "SDC10", "PPP/SDC10", "SDC11", "PPP/SDC11"};
const std::vector<std::string> bridges = {"QR I/O IP #1", "Bridge #1 TCP Server", "QR I/O IP #2",
                                          "Bridge #2 TCP Server"};

std::vector<std::string> golden_ports(uint4 type)
{
    std::vector<std::string> out = common_head;
    if (type <= 4)
        out.insert(out.end(), {"COM1", "PPP/COM1", "COM2", "PPP/COM2"});
    if (type <= 2)
        out.insert(out.end(), {"COM3", "PPP/COM3", "COM4", "PPP/COM4", "Peripheral", "Peripheral"});
    out.push_back("TCP Server/PPP");
    if (type <= 2)
        out.insert(out.end(), {"C1", "C3", "C5", "C7"});
    else if (type <= 4)
        out.insert(out.end(), {"C1", "C3"});
    out.insert(out.end(), bridges.begin(), bridges.end());
    return out;
}

TEST_F(Kvx700Models, EachTypeCodeHasItsPortsInOrderWithTheirTypeIds)
{
    struct Case {
        uint4 type;
        std::size_t count;
    };
    const Case cases[] = {{1, 35}, {2, 35}, {3, 27}, {4, 27}, {14, 21}, {36, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        DevKvx700& logger = add_logger(c.type);
        EXPECT_EQ(stack_names(std::vector<SharedPtr<ProtocolStack>>(logger.get_stacks().begin(),
                                                                 logger.get_stacks().end())),
                  golden_ports(c.type));
        EXPECT_EQ(logger.get_stacks().size(), c.count);
        for (const auto& stack : logger.get_stacks())
            EXPECT_EQ(stack->get_id(), stack->get_type_id()) << stack->get_name().c_str();
        ASSERT_EQ(logger.get_interfaces().size(), 3u);
        EXPECT_NE(dynamic_cast<PPPInterface*>(logger.get_interfaces()[0].get_rep()), nullptr);
        EXPECT_EQ(std::string(logger.get_interfaces()[1]->get_name().c_str()), "QR I/O IP #1");
        EXPECT_EQ(std::string(logger.get_interfaces()[2]->get_name().c_str()), "QR I/O IP #2");
        ASSERT_EQ(logger.get_todo_items().size(), 1u);
        EXPECT_NE(dynamic_cast<TunevoTodoItem*>(logger.get_todo_items()[0].get_rep()), nullptr);
        EXPECT_EQ(logger.port(P::peripheral) != nullptr, c.type <= 2);
        EXPECT_EQ(logger.port(P::peripheral_pelgram) != nullptr, c.type <= 2);
    }
}

TEST_F(Kvx700Models, TypeIdsOfTheYm580AndLayersSharedBetweenPorts)
{
    DevKvx700& logger = add_logger(1);
    EXPECT_EQ(std::string(logger.port(30)->get_name().c_str()), "YM580");
    EXPECT_EQ(std::string(logger.port(31)->get_name().c_str()), "PPP/YM580");
    EXPECT_EQ(std::string(logger.port(24)->get_name().c_str()), "PPP/YM560");
    // One PPP layer for every PPP port; a connector's layer under both its ports.
    const int4 ppp_ports[] = {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};
    for (int4 type : ppp_ports)
        EXPECT_EQ(logger.port(type)->get_members().at(1).get_rep(), &logger.ppp()) << type;
    const std::pair<int4, int4> shared[] = {{1, 19}, {2, 20}, {3, 21}, {4, 25}, {5, 24}, {30, 31},
                                            {17, 22}, {18, 23}, {6, 26}, {9, 29}, {16, 10}};
    for (auto [plain, other] : shared)
        EXPECT_EQ(logger.port(plain)->get_members().front().get_rep(),
                  logger.port(other)->get_members().front().get_rep())
            << plain;
    // Each port that carries Pelgram has its own Pelgram layer.
    EXPECT_NE(logger.port(1)->get_members().at(1).get_rep(), logger.port(2)->get_members().at(1).get_rep());
    auto* server = dynamic_cast<TcpStackMember*>(logger.port(41)->get_members().front().get_rep());
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->get_max_links(), 30);
    EXPECT_EQ(server->get_port(), 6785);
}

// ---- link candidates ----

TEST_F(Kvx700Models, ANewLoggerOffersEveryFreePortButNoTcpPort)
{
    DevKvx700& logger = add_logger(1);
    const std::vector<std::string> expected = {
        "RS232", "PPP/RS232", "COM1", "PPP/COM1", "C1", "COM2", "PPP/COM2", "C3", "COM3", "PPP/COM3", "C5",
        "COM4", "PPP/COM4", "C7", "SDC7", "PPP/SDC7", "SDC8", "PPP/SDC8", "QR I/O ME", "PPP/ME", "YM560",
        "PPP/YM560", "YM580", "PPP/YM580", "SDC10", "PPP/SDC10", "SDC11", "PPP/SDC11", "Peripheral", "Peripheral",
        "QR I/O IP #1", "QR I/O IP #2"};
    EXPECT_EQ(free_stack_names(logger), expected);
    const std::vector<std::string> qr240 = {"RS232", "PPP/RS232", "SDC7", "PPP/SDC7", "SDC8", "PPP/SDC8",
                                            "QR I/O ME", "PPP/ME", "YM560", "PPP/YM560", "YM580", "PPP/YM580",
                                            "SDC10", "PPP/SDC10", "SDC11", "PPP/SDC11", "QR I/O IP #1",
                                            "QR I/O IP #2"};
    EXPECT_EQ(free_stack_names(add_logger(14)), qr240);
    EXPECT_FALSE(logger.is_ip_in_use());
    EXPECT_FALSE(logger.ppp_link_in_use());
}

TEST_F(Kvx700Models, AComPortAndItsControlPortExcludeEachOther)
{
    DevKvx700& on_control = add_logger(1);
    link(on_control, P::c1, add_logger(1), P::c3);
    for (const char* name : {"COM1", "PPP/COM1", "C1"})
        EXPECT_FALSE(offers_stack(on_control, name)) << name;
    EXPECT_TRUE(offers_stack(on_control, "COM2"));

    DevKvx700& on_com = add_logger(1);
    link(on_com, P::com1, add_logger(3), P::com1);
    for (const char* name : {"COM1", "PPP/COM1", "C1"})
        EXPECT_FALSE(offers_stack(on_com, name)) << name;
    EXPECT_TRUE(offers_stack(on_com, "C3"));
}

TEST_F(Kvx700Models, APppLinkTakesEveryPppPortAndOffersTheTcpPorts)
{
    DevKvx700& logger = add_logger(1);
    auto peer = add_test_station(model, {sdc7_ppp_peer_type});
    model.add_link(logger.port(P::ppp_sdc7), peer->get_devices().at(0)->get_stacks().at(0));
    const auto list = free_stack_names(logger);
    for (const auto& name : list)
        EXPECT_NE(name.rfind("PPP/", 0), 0u) << name;
    EXPECT_FALSE(offers_stack(logger, "SDC7"));
    EXPECT_EQ(std::count(list.begin(), list.end(), "TCP Server/PPP"), 1);
    EXPECT_EQ(std::count(list.begin(), list.end(), "TCP Client/PPP"), 1);
    EXPECT_TRUE(logger.ppp_link_in_use());
    EXPECT_FALSE(logger.is_ip_in_use()) << "only a TCP link over PPP makes the host properties apply";
}

TEST_F(Kvx700Models, ListingTwiceHandsOutOneClientPortWithoutChangingThePlan)
{
    DevKvx700& logger = add_logger(1);
    link_ppp(logger);
    model.set_changed(false);
    logger.mark_changed(false, false);
    std::vector<SharedPtr<ProtocolStack>> first, second;
    logger.list_free_stacks(first);
    logger.list_free_stacks(second);
    auto client = [](const std::vector<SharedPtr<ProtocolStack>>& list) {
        for (const auto& stack : list)
            if (stack->get_type_id() == P::tcp_client_ppp)
                return stack.get_rep();
        return static_cast<ProtocolStack*>(nullptr);
    };
    ASSERT_NE(client(first), nullptr);
    EXPECT_EQ(client(first), client(second));
    EXPECT_TRUE(client(first)->is_transient());
    EXPECT_FALSE(model.is_changed());
    EXPECT_FALSE(logger.is_changed());
    EXPECT_EQ(logger.make_model_stack(P::bridge1_client, 99), nullptr) << "bridge #1 is not linked";
    EXPECT_EQ(logger.make_model_stack(77, 99), nullptr);
}

TEST_F(Kvx700Models, EachClientLinkHasItsOwnPortAndTakesItAlongWhenDeleted)
{
    DevKvx700& logger = add_logger(1);
    link_ppp(logger);
    DevKvx700& server1 = add_logger(2);
    DevKvx700& server2 = add_logger(3);
    auto a = model.add_link(logger.make_stack(P::tcp_client_ppp), server1.port(P::bridge1_server));
    auto b = model.add_link(logger.make_stack(P::tcp_client_ppp), server2.port(P::tcp_server_ppp));
    std::vector<int4> ids;
    for (const auto& stack : logger.get_stacks())
        if (stack->get_type_id() == P::tcp_client_ppp)
            ids.push_back(stack->get_id());
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_TRUE(logger.is_ip_in_use());
    model.remove_link(*a);
    int clients = 0;
    for (const auto& stack : logger.get_stacks())
        clients += stack->get_type_id() == P::tcp_client_ppp;
    EXPECT_EQ(clients, 1);
}

TEST_F(Kvx700Models, ServersAreOfferedUntilTheirPartnerLimit)
{
    struct Case {
        int4 carrier;
        int4 server;
        const char* name;
        std::size_t limit;
    };
    const Case cases[] = {{P::ppp_rs232, P::tcp_server_ppp, "TCP Server/PPP", 20},
                          {P::bridge2, P::bridge2_server, "Bridge #2 TCP Server", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DevKvx700& logger = add_logger(1);
        link(logger, c.carrier, add_logger(1), c.carrier == P::bridge2 ? P::bridge2 : P::ppp_rs232);
        for (std::size_t i = 0; i < c.limit; ++i) {
            ASSERT_TRUE(offers_stack(logger, c.name)) << i;
            DevYv340& client = dynamic_cast<DevYv340&>(add_module(add_logger(1), yv340_type_code));
            DevKvx700& owner = dynamic_cast<DevKvx700&>(*client.get_station()->get_devices().at(0));
            link(owner, P::peripheral_pelgram, client, DevYv340::peripheral_port);
            model.add_link(client.make_stack(DevYv340::client_port), logger.port(c.server));
        }
        EXPECT_FALSE(offers_stack(logger, c.name));
    }
}

// ---- link notes ----

TEST_F(Kvx700Models, SdcLinksNameTheOperatingSystemTheModelNeeds)
{
    struct Case {
        uint4 type;
        const char* model_name;
        const char* version;
    };
    const Case cases[] = {{1, "KV2700", "13"}, {2, "KV4700", "6"}, {3, "KV380", "4"}, {36, "GY304", "0"}};
    for (const Case& c : cases) {
        DevKvx700& logger = add_logger(c.type);
        EXPECT_TRUE(logger.needs_link_check(*logger.port(P::sdc11), *logger.port(P::sdc10)));
        EXPECT_EQ(notes(logger, *logger.port(P::sdc11), *logger.port(P::sdc10)),
                  std::string("<p>The operating system of the ") + c.model_name + " must be version " + c.version +
                      " or newer in order to support SDC10 or SDC11</p>");
    }
}

TEST_F(Kvx700Models, AClientLinkNamesItsServerEscapedAndWhetherItIsKept)
{
    DevKvx700& logger = add_logger(1);
    link_ppp(logger);
    DevKvx700& server = add_logger(2);
    auto client = logger.make_stack(P::tcp_client_ppp);
    const std::string unknown = notes(logger, *client, *server.port(P::tcp_server_ppp));
    EXPECT_NE(unknown.find("connection to an unknown server address using PPP"), std::string::npos) << unknown;
    model.add_link(client, server.port(P::tcp_server_ppp));
    auto* layer = dynamic_cast<TcpStackMember*>(client->get_members().front().get_rep());
    server.get_interfaces()[0]->set_address("10.1.2.3");
    layer->set_should_keep_link(false);
    std::string text = notes(logger, *client, *server.port(P::tcp_server_ppp));
    EXPECT_NE(text.find("connection to 10.1.2.3:6785 using PPP"), std::string::npos) << text;
    EXPECT_NE(text.find("under program control and will not be maintained"), std::string::npos) << text;
    server.get_interfaces()[0]->set_host_name("a<b&c");
    layer->set_should_keep_link(true);
    text = notes(logger, *client, *server.port(P::tcp_server_ppp));
    EXPECT_NE(text.find("a&lt;b&amp;c:6785"), std::string::npos) << text;
    EXPECT_EQ(text.find("a<b"), std::string::npos) << text;
    EXPECT_NE(text.find("will be maintained once established"), std::string::npos) << text;
}

// ---- modules ----

TEST_F(Kvx700Models, AModuleTakesTheConnectorOfItsKindOnly)
{
    DevKvx700& logger = add_logger(1);
    DeviceBase& card = add_module(logger, tpd300_type_code);
    DeviceBase& ethernet = add_module(logger, yv340_type_code);
    EXPECT_FALSE(logger.port(P::peripheral_pelgram)->can_join(*card.get_stacks().at(0)));
    EXPECT_FALSE(logger.port(P::peripheral)->can_join(*ethernet.get_stacks().at(0)));
    EXPECT_EQ(free_stack_names(ethernet), (std::vector<std::string>{"Peripheral"}));

    auto attached = link(logger, P::peripheral, card, DevTpd300::peripheral_port);
    EXPECT_FALSE(offers_stack(logger, "Peripheral"));
    EXPECT_TRUE(free_stack_names(card).empty());
    StrAsc message;
    EXPECT_TRUE(logger.validate_file_name("CRD:pic.jpg", message)) << message.c_str();
    model.remove_link(*attached);
    const auto again = free_stack_names(logger);
    EXPECT_EQ(std::count(again.begin(), again.end(), "Peripheral"), 2);

    link(logger, P::peripheral_pelgram, ethernet, DevYv340::peripheral_port);
    EXPECT_EQ(free_stack_names(ethernet), (std::vector<std::string>{"Pelgram/TCP Client", "Pelgram/TCP Server"}));
}

TEST_F(Kvx700Models, AnEthernetModuleServesTwentyClientsAndDescribesItsClientLinks)
{
    auto attached = [&] {
        DevKvx700& logger = add_logger(1);
        DevYv340& module = dynamic_cast<DevYv340&>(add_module(logger, yv340_type_code));
        link(logger, P::peripheral_pelgram, module, DevYv340::peripheral_port);
        return &module;
    };
    DevYv340& server = *attached();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(offers_stack(server, "Pelgram/TCP Server")) << i;
        DevYv340& client = *attached();
        auto port = client.make_stack(DevYv340::client_port);
        if (i == 0) {
            EXPECT_TRUE(client.needs_link_check(*port, *server.get_server_port()));
            EXPECT_NE(notes(client, *port, *server.get_server_port())
                          .find("connection to an unknown server address using EtherNet"),
                      std::string::npos);
        }
        model.add_link(port, server.get_server_port());
    }
    EXPECT_EQ(free_stack_names(server), (std::vector<std::string>{"Pelgram/TCP Client"}));
    EXPECT_TRUE(server.uses_ip_network());
}

TEST_F(Kvx700Models, ControlAndExpansionLayersUnjoinAsTheirConnectorsAllow)
{
    DevKvx700& logger = add_logger(1);
    WsnBaseMember one(&logger, 1), three(&logger, 3), five(&logger, 5);
    EXPECT_TRUE(one.is_compatible(three));
    EXPECT_FALSE(one.is_compatible(WsnBaseMember(&logger, 1)));
    one.on_join(&three);
    one.on_unjoin(&five);
    EXPECT_EQ(one.get_partner(), &three) << "only the partner frees a control port";
    one.on_unjoin(&three);
    EXPECT_EQ(one.get_join_count(), 0u);

    ExpansionMember connector(&logger, 0), module(&logger, 1), other(&logger, 0);
    EXPECT_TRUE(connector.is_compatible(module));
    EXPECT_FALSE(connector.is_compatible(other));
    connector.on_join(&module);
    connector.on_unjoin(&other);
    EXPECT_EQ(connector.get_join_count(), 0u);
}

TEST_F(Kvx700Models, ModuleCreatorsDescribeAndPictureTheirTypes)
{
    struct Case {
        uint4 type;
        const char* description;
        const char* picture;
    };
    const Case cases[] = {{26, "YV340 Ethernet and CompactFlash\xc2\xae Module", "yv340.png"},
                          {48, "YV360 Ethernet Module", "yv360.png"},
                          {27, "TPD300 CompactFlash\xc2\xae Module", "tpd300.png"},
                          {1, "KV2700 Measurement and Control Datalogger", "kv2700.png"},
                          {14, "QR240 Electric Field Meter", "qr240.png"}};
    for (const Case& c : cases) {
        DeviceCreator& creator = DeviceCreator::find(c.type);
        EXPECT_EQ(std::string(creator.get_description().c_str()), c.description);
        EXPECT_EQ(std::string(creator.get_image_file_name().c_str()), c.picture);
        EXPECT_EQ(creator.create_device(5)->get_type_code(), c.type);
    }
    EXPECT_TRUE(DeviceCreator::find(14).in_category(9));
    EXPECT_FALSE(DeviceCreator::find(14).in_category(1));
    EXPECT_TRUE(DeviceCreator::find(3).in_category(1));
    EXPECT_FALSE(DeviceCreator::find(3).in_category(9));
}

// ---- file names, port names, router, packet size ----

TEST_F(Kvx700Models, FileNamesNameADriveAndAFile)
{
    DevKvx700& logger = add_logger(1);
    struct Case {
        const char* name;
        uint4 message;   // 0: valid
    };
    const Case cases[] = {{"USR:data.dat", 0}, {"usr:data.dat", 0}, {"Cpu:x", 0},     {"DISK:x", 25},
                          {"USR:", 27},        {"CRD:pic.jpg", 26}, {"USR:prog.TDF", 28}, {"XYZ:prog.tdf", 28},
                          {"nodrive", 25}};
    const char* texts[] = {"An invalid file device name was specified.",
                           "A file name specifies CRD: when no card interface is used.", "No file name is specified",
                           "A reserved file name was specified"};
    for (const Case& c : cases) {
        StrAsc message("stale");
        EXPECT_EQ(logger.validate_file_name(c.name, message), c.message == 0) << c.name;
        EXPECT_EQ(std::string(message.c_str()), c.message == 0 ? "" : texts[c.message - 25]) << c.name;
    }
    EXPECT_NE(std::string(logger.get_file_name_help().c_str()).find("Files Manager Name"), std::string::npos);
    EXPECT_NE(std::string(logger.get_file_count_help().c_str()).find("Files Manager Count"), std::string::npos);
}

TEST_F(Kvx700Models, PortsHaveTheirProgramNames)
{
    DevKvx700& logger = add_logger(1);
    const std::pair<int4, const char*> cases[] = {{1, "ComRS232"}, {6, "ComCOM1"}, {9, "ComCOM4"}, {4, "ComME"},
                                                  {5, "YM560"},    {30, "0"},      {31, "0"},       {19, "0"},
                                                  {18, "ComSDC11"}, {16, "0"},     {13, "0"},       {32, "0"}};
    for (auto [type, name] : cases) {
        std::ostringstream out;
        logger.get_setting_port_name(out, *logger.port(type));
        EXPECT_EQ(out.str(), name) << type;
    }
}

TEST_F(Kvx700Models, StoredValuesChangeNothing)
{
    DevKvx700& logger = add_logger(1);
    logger.mark_changed(false, false);
    EXPECT_TRUE(logger.set_router(false));
    logger.port(P::rs232)->set_max_packet_size(no_value, true);
    EXPECT_FALSE(logger.is_changed());
    EXPECT_EQ(logger.port(P::rs232)->get_max_packet_size(), no_value);
    logger.port(P::rs232)->set_max_packet_size(512, true);
    EXPECT_TRUE(logger.is_changed());
    logger.mark_changed(false, false);
    EXPECT_TRUE(logger.set_router(true));
    EXPECT_TRUE(logger.is_changed());
    EXPECT_TRUE(logger.is_router());
}

// ---- activities ----

TEST_F(Kvx700Models, ProposalsLeaveOutWhatThePartnerAlreadyHas)
{
    DevKvx700& logger = add_logger(1);
    DevKvx700& partner = add_logger(2);
    DevKvx700& other = add_logger(3);
    auto kinds = [&] {
        std::vector<SharedPtr<ActivityBase>> out;
        logger.make_default_activities(out, partner);
        std::vector<uint4> result;
        for (const auto& activity : out)
            result.push_back(activity->get_kind());
        return result;
    };
    // The partner takes no callback.
    EXPECT_EQ(kinds(), (std::vector<uint4>{2, 3, 4}));
    model.add_activity(logger.create_activity(other, 3));
    EXPECT_EQ(kinds(), (std::vector<uint4>{2, 3, 4})) << "another partner's activity counts not";
    model.add_activity(logger.create_activity(partner, 3));
    EXPECT_EQ(kinds(), (std::vector<uint4>{2, 4}));
    const auto& list = logger.get_activities();
    EXPECT_NE(find_activity(list.begin(), list.end(), partner.get_id(), 3), list.end());
    EXPECT_EQ(find_activity(list.begin(), list.end(), partner.get_id(), 2), list.end());
    EXPECT_EQ(logger.create_activity(partner, 7), nullptr);
}

// ---- TCP password ----

TEST_F(Kvx700Models, ANewPasswordReachesTheClientsAndStopsOnARing)
{
    DevKvx700& hub = add_logger(1);
    DevKvx700& a = add_logger(2);
    DevKvx700& b = add_logger(3);
    link_ppp(hub);
    link_ppp(a);
    link_ppp(b);
    // a ring: a a client of hub's PPP server, b of a's, hub of b's.
    model.add_link(a.make_stack(P::tcp_client_ppp), hub.port(P::tcp_server_ppp));
    model.add_link(b.make_stack(P::tcp_client_ppp), a.port(P::tcp_server_ppp));
    model.add_link(hub.make_stack(P::tcp_client_ppp), b.port(P::tcp_server_ppp));
    auto* server = dynamic_cast<TcpStackMember*>(hub.port(P::tcp_server_ppp)->get_members().front().get_rep());
    server->set_password("secret");
    hub.on_tcp_member_changed(*server);
    EXPECT_EQ(std::string(hub.get_tcp_password().c_str()), "secret");
    EXPECT_EQ(std::string(a.get_tcp_password().c_str()), "secret");
    EXPECT_EQ(std::string(b.get_tcp_password().c_str()), "secret");
    for (DevKvx700* device : {&a, &b}) {
        for (const auto& stack : device->get_stacks()) {
            if (stack->get_type_id() == P::tcp_client_ppp) {
                EXPECT_EQ(std::string(first_tcp_layer(*stack)->get_password().c_str()), "secret");
            }
        }
    }

    a.mark_changed(false, false);
    hub.on_tcp_member_changed(*server);
    EXPECT_FALSE(a.is_changed()) << "the same password goes nowhere";
    EXPECT_TRUE(hub.is_changed());
}

// ---- plans ----

TEST_F(Kvx700Models, ThePlanKeepsRouterPasswordAndLinks)
{
    DevKvx700& logger = add_logger(1);
    link_ppp(logger);
    DevKvx700& server = add_logger(4);
    model.add_link(logger.make_stack(P::tcp_client_ppp), server.port(P::tcp_server_ppp));
    link(logger, P::peripheral_pelgram, add_module(logger, yv360_type_code), DevYv340::peripheral_port);
    add_module(add_logger(14), tpd300_type_code);
    add_logger(36);
    add_logger(2);
    logger.set_router(true);
    auto* layer = dynamic_cast<TcpStackMember*>(server.port(P::tcp_server_ppp)->get_members().front().get_rep());
    layer->set_password("p&w");
    server.on_tcp_member_changed(*layer);
    const std::string text = plan_text(model);
    EXPECT_EQ(text.find("p&amp;w"), std::string::npos) << "the password is written protected";
    PlanRead read = read_text(text);
    EXPECT_EQ(plan_text(*read.model), text);
    const auto& stations = read.model->get_stations();
    auto& read_logger = dynamic_cast<DevKvx700&>(*stations.at(0)->get_devices().at(0));
    EXPECT_TRUE(read_logger.is_router());
    EXPECT_EQ(std::string(read_logger.get_tcp_password().c_str()), "p&w");
}

TEST_F(Kvx700Models, APlanThatDoesNotFitTheModelsFailsToRead)
{
    DevKvx700& logger = add_logger(1);
    link_ppp(logger);
    model.add_link(logger.make_stack(P::tcp_client_ppp), add_logger(2).port(P::tcp_server_ppp));
    const std::string text = plan_text(model);
    ASSERT_NO_THROW(read_text(text));
    struct Case {
        const char* what;
        std::string from;
        std::string to;
        const char* message;   // part of the error; null: any
    };
    const Case cases[] = {
        {"an unknown device type", "type=\"2\"", "type=\"999\"", nullptr},
        {"an unknown port type", "name=\"PPP/RS232\" type-id=\"19\"", "name=\"PPP/RS232\" type-id=\"77\"",
         nullptr},
        {"a client port before its carrier", "id=\"19\" name=\"PPP/RS232\" type-id=\"19\"",
         "id=\"19\" name=\"PPP/RS232\" type-id=\"12\"", nullptr},
        {"an unreadable router flag", "<is-router>false</is-router>", "<is-router>maybe</is-router>", "is-router"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = text;
        const auto at = bad.find(c.from);
        ASSERT_NE(at, std::string::npos);
        bad.replace(at, c.from.size(), c.to);
        try {
            read_text(bad);
            ADD_FAILURE() << "the plan reads";
        } catch (const std::exception& error) {
            if (c.message != nullptr) {
                EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            }
        }
    }
}

TEST_F(Kvx700Models, BridgeLinksLeaveTheHostPropertiesOff)
{
    DevKvx700& logger = add_logger(1);
    auto peer = add_test_station(model, {sdc7_ppp_peer_type});
    link(logger, P::bridge1, *peer->get_devices().at(0), 2);
    EXPECT_TRUE(offers_stack(logger, "Bridge #1 TCP Server"));
    EXPECT_TRUE(offers_stack(logger, "Bridge #1 TCP Client"));
    EXPECT_FALSE(offers_stack(logger, "QR I/O IP #1"));
    model.add_link(logger.make_stack(P::bridge1_client), add_logger(3).port(P::bridge1_server));
    EXPECT_FALSE(logger.is_ip_in_use());
}

TEST_F(Kvx700Models, TheOwnElementReadsPlainMissingAndBadValues)
{
    DevKvx700& logger = add_logger(1);
    logger.set_router(true);
    Tev::Xml::Element element(u"device");
    logger.write_xml(element);
    SharedPtr<Tev::Xml::Element> own = element.find_elem(u"KVx700");
    EXPECT_EQ(own->get_attr_str(u"version"), Tev::StrUni(u"1"));

    own->set_attr_str("plain", u"tcp-password");
    DevKvx700 plain(1, 50);
    plain.read_xml(element);
    EXPECT_EQ(std::string(plain.get_tcp_password().c_str()), "plain");
    EXPECT_TRUE(plain.is_router());

    own->find_elem(u"is-router")->set_cdata(u"maybe");
    DevKvx700 bad(1, 51);
    try {
        bad.read_xml(element);
        ADD_FAILURE() << "an unreadable is-router reads";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("is-router"), std::string::npos) << error.what();
    }

    for (auto child = element.begin(); child != element.end(); ++child)
        if ((*child)->get_name() == Tev::StrUni(u"KVx700")) {
            element.erase_child(child);
            break;
        }
    DevKvx700 older(1, 52);
    older.read_xml(element);
    EXPECT_FALSE(older.is_router());
    EXPECT_TRUE(older.get_tcp_password().empty());
}

TEST_F(Kvx700Models, AStoredPlanWithPlainPasswordsReadsAndIsSavedProtected)
{
    std::ifstream in(TEV_SOURCE_DIR "/rezevud/models/kvx700/fuzz/seeds/kvx700_plain_password.xml");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    PlanRead read = read_text(text.str());
    uint4 loggers = 0;
    for (const auto& station : read.model->get_stations())
        for (const auto& device : station->get_devices())
            if (auto* logger = dynamic_cast<DevKvx700*>(device.get_rep())) {
                ++loggers;
                EXPECT_EQ(std::string(logger->get_tcp_password().c_str()), "plainpw");
            }
    EXPECT_EQ(loggers, 6u);
    EXPECT_EQ(plan_text(*read.model).find("plainpw"), std::string::npos);
}

// ---- the kit's look-ups ----

TEST_F(Kvx700Models, KitLookUpsFindTcpLayersInterfacesAndMapDevices)
{
    DevKvx700& logger = add_logger(1);
    EXPECT_NE(first_tcp_layer(*logger.port(P::tcp_server_ppp)), nullptr);
    EXPECT_EQ(first_tcp_layer(*logger.port(P::rs232)), nullptr);
    EXPECT_NE(to_ppp_interface(logger.get_interfaces()[0]), nullptr);
    EXPECT_THROW(to_ppp_interface(logger.get_interfaces()[1]), std::bad_cast);
    EXPECT_EQ(to_ppp_interface(SharedPtr<IpInterface>()), nullptr);

    struct Case {
        const char16_t* element;
        const char* name;
        const char* type;
        bool found;
    };
    const Case cases[] = {{u"device", "S1", "44", true}, {u"device", "S2", "44", false},
                          {u"device", "S1", "52", false}, {u"branch", "S1", "44", false}};
    for (const Case& c : cases) {
        Tev::Xml::Element element(c.element);
        element.set_attr_str(c.name, u"name");
        element.set_attr_str(c.type, u"type");
        EXPECT_EQ(is_device_element(element, "S1", 44), c.found) << c.name << c.type;
    }
}

} // namespace
