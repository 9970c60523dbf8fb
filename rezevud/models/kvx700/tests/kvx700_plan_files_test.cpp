// Plan files of the KVx700 family written by Python's ElementTree from the
// family's tables (peers/make_kvx700_plans.py), apart from our writer: the
// ports of each type code against the script's golden lists, a KV2700 with
// every connector linked, a KV380 beside a YV340 it cannot take, the TCP
// password stored plain and protected, and the summaries of plans read.
#include "foundation/tests/support/test_secret_key.h"
#include "foundation/xml.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/kvx700/dev_kvx700.h"
#include "rezevud/models/kvx700/kvx700_models.h"
#include "rezevud/models/kvx700/tests/support/kvx700_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace P = Kvx700Port;

// The path is joined by literal concatenation, so TEV_SOURCE_DIR must expand to a string literal.
const fs::path plan_script = TEV_SOURCE_DIR "/rezevud/tests/peers/make_kvx700_plans.py";

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// text, not an error, so a wrong name shows up later as a failed comparison or read.
std::string text_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines_in(const fs::path& file)
{
    return Tev::Testing::lines_of(text_of(file));
}

// The key, the library and the directory are built before SetUp runs, and each test has its own
// fixture, so the script writes its plans afresh for every test.
class Kvx700PlanFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These run again before each test of the same process, so registering must bear
        // repetition. They come first because the tests make devices by type code.
        register_device_types();
        register_kvx700_models();
        register_kvx700_peer();
        // The script takes the output directory and the protected password as arguments. The
        // password is made here, at run time, because it depends on the test's key.
        auto made = Tev::Testing::run_process(
            {Tev::Testing::python_program(), plan_script.string(), dir.str(), protected_secret()});
        // A fatal failure in SetUp skips the test body, so a failed script is reported with its
        // own error output and not as a string of unreadable plans.
        ASSERT_EQ(made.exit_code, 0) << made.err;
    }
    // "secret" as our writer protects it under the test's key.
    static std::string protected_secret()
    {
        DevKvx700 logger(2, 1);
        TcpStackMember& layer = dynamic_cast<TcpStackMember&>(*logger.port(P::tcp_server_ppp)->get_members().front());
        layer.set_password("secret");
        // The layer was changed directly, so the change is reported to the logger by hand before
        // the logger's XML, which holds the password, is written.
        logger.on_tcp_member_changed(layer);
        Tev::Xml::Element element(u"device");
        logger.write_xml(element);
        // The text is copied into the returned string before the temporaries behind c_str() are
        // destroyed.
        return element.find_elem(u"KVx700")->get_attr_str(u"tcp-password").to_utf8().c_str();
    }
    PlanRead read(const std::string& name) { return read_text(text_of(dir / name)); }
    // The reference points into the plan's model, so the PlanRead must outlive it. An empty plan
    // or a first device of another type throws instead of returning.
    static DevKvx700& first_logger(const PlanRead& plan)
    {
        return dynamic_cast<DevKvx700&>(*plan.model->get_stations().at(0)->get_devices().at(0));
    }

    Tev::Testing::TestSecretKey key;
    Kvx700SummaryLibrary library;
    Tev::Testing::TempDir dir;
};

TEST_F(Kvx700PlanFiles, EachTypeCodeHasThePortsOfTheGoldenList)
{
    for (uint4 code : {1u, 2u, 3u, 4u, 14u, 36u}) {
        SCOPED_TRACE(code);
        // The device stands outside any plan, so the ports compared are those it is made with,
        // before any link.
        SharedPtr<DeviceBase> logger = DeviceCreator::make_device(code, 1);
        EXPECT_EQ(port_lines(*logger), lines_in(dir / ("ports-" + std::to_string(code) + ".txt")));
    }
}

TEST_F(Kvx700PlanFiles, AKv2700WithEveryConnectorLinkedKeepsEachLinkOnItsPort)
{
    PlanRead plan = read("kv2700_every_port.xml");
    DevKvx700& logger = first_logger(plan);
    std::vector<std::string> linked;
    // A port counts as linked once its stack has a join. Each line is the type id, a space and the
    // stack id.
    for (const auto& stack : logger.get_stacks())
        if (stack->get_join_count() > 0)
            linked.push_back(std::to_string(stack->get_type_id()) + " " + std::to_string(stack->get_id()));
    // The type ids are compared as numbers, since stoi stops at the space: "9 1" comes before "10
    // 1", which plain text order would reverse. Equal types fall back to text order.
    std::sort(linked.begin(), linked.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a) != std::stoi(b) ? std::stoi(a) < std::stoi(b) : a < b;
    });
    EXPECT_EQ(linked, lines_in(dir / "kv2700_links.txt"));
    // This counts all stacks, joined or not, so a stack added or lost while reading shows even
    // when the linked ones agree.
    EXPECT_EQ(logger.get_stacks().size(), 38u);
    EXPECT_TRUE(logger.ppp_link_in_use());
    EXPECT_TRUE(logger.is_ip_in_use());
    // Every connector is taken: only the servers still have room for a
    // link, beside the clients listing makes anew.
    std::vector<SharedPtr<ProtocolStack>> free;
    logger.list_free_stacks(free);
    std::vector<std::string> offered;
    for (const auto& stack : free)
        offered.push_back(stack->get_name().c_str());
    EXPECT_EQ(offered, (std::vector<std::string>{"TCP Server/PPP", "TCP Client/PPP", "Bridge #1 TCP Server",
                                                 "Bridge #1 TCP Client", "Bridge #2 TCP Server",
                                                 "Bridge #2 TCP Client"}));
    // Our writer's text of it reads back as the same text.
    const std::string written = plan_text(*plan.model);
    // The comparison is between two texts of our writer, not with the script's file, so
    // differences of layout between the two writers do not matter.
    EXPECT_EQ(plan_text(*read_text(written).model), written);
}

TEST_F(Kvx700PlanFiles, AKv380TakesNoModule)
{
    PlanRead plan = read("kv380_with_yv340.xml");
    DevKvx700& logger = first_logger(plan);
    // The module stays on the station although the logger has no port to link it to.
    EXPECT_EQ(logger.get_station()->get_devices().size(), 2u);
    StrAsc message;
    EXPECT_FALSE(logger.validate_file_name("CRD:pic.jpg", message));
    EXPECT_FALSE(message.empty());
    // The message still holds the text of the refusal above, so only the result is checked here.
    EXPECT_TRUE(logger.validate_file_name("USR:pic.jpg", message));
    // Setting 51 holds the address of a linked Ethernet module, so it must be absent here.
    EXPECT_FALSE(has_setting(*logger.make_config_summary(), 51));

    // The same plan with a link on the "Peripheral" port a KV380 lacks: the
    // reader names the stack's type.
    try {
        read("kv380_yv340_linked.xml");
        // Reached only if the read did not throw.
        ADD_FAILURE() << "a link on a port the KV380 lacks reads";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("type-id"), std::string::npos) << error.what();
    }
}

TEST_F(Kvx700PlanFiles, APasswordStoredPlainOrProtectedReadsAlikeAndIsWrittenProtected)
{
    for (const char* name : {"password_plain.xml", "password_protected.xml"}) {
        SCOPED_TRACE(name);
        PlanRead plan = read(name);
        DevKvx700& logger = first_logger(plan);
        EXPECT_EQ(std::string(logger.get_tcp_password().c_str()), "secret");
        const std::string written = plan_text(*plan.model);
        // The quotes are part of the search, so it finds the plain password as a whole attribute
        // value.
        EXPECT_EQ(written.find("\"secret\""), std::string::npos);
        // The temporary plan lives until the end of the full expression, long enough for the
        // password to be copied out.
        EXPECT_EQ(std::string(first_logger(read_text(written)).get_tcp_password().c_str()), "secret");
    }
}

TEST_F(Kvx700PlanFiles, SummariesOfPlansRead)
{
    PlanRead bare = read("kv380_bare.xml");
    auto made = first_logger(bare).make_config_summary();
    EXPECT_EQ(made->get_device_type(), 18);
    EXPECT_EQ(made->get_major_version(), 5);
    EXPECT_EQ(summary_ids(*made), (std::vector<uint2>{3, 4, 96, 2, 5, 73, 85}));
    // With no SDC or YM link to lower it, the minimum baud rate reads 115200.
    EXPECT_EQ(summary_value(*made, 73), "115200");
    EXPECT_EQ(summary_value(*made, 5), "0");
    EXPECT_EQ(summary_value(*made, 2), "Bare");

    PlanRead linked = read("kv2700_ppp_rs232_sdc.xml");
    made = first_logger(linked).make_config_summary();
    EXPECT_EQ(made->get_device_type(), 12);
    // The rate keeps its minus sign because PPP does not run on the RS232 port: code 4 below is
    // PPP over SDC7. On the RS232 port it would read 9600, with code 1.
    EXPECT_EQ(summary_value(*made, 7), "-9600");
    EXPECT_EQ(summary_value(*made, 73), "38400");
    const std::vector<uint2> ids = summary_ids(*made);
    // Only presence is checked here; the order of the settings is tested with the summary itself.
    for (uint2 id : {17, 27, 37, 21, 31, 41, 74, 77, 80, 56})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_EQ(summary_value(*made, 56).substr(0, 2), "4|");
}

} // namespace
