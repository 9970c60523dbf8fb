// The PV820 camera and its picture-send activity over the shipped
// library's camera description (type 11, catalogue 2), with KV9s as the
// dataloggers that take the pictures and the serial peer box on RS-485
// buses: the summaries by port and activity, the ports offered, the
// activities proposed, the activity's values, snapshots and plan files, and
// the rules of the two pages.
#include "foundation/html.h"
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/models/common/tests/support/serial_peer.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/kv9/kv9_models.h"
#include "rezevud/models/pv820/dev_pv820.h"
#include "rezevud/models/pv820/pv820_models.h"
#include "rezevud/models/pv820/pv820_page_rules.h"
#include "rezevud/models/pv820/tests/support/pv820_library.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
using Lines = std::vector<std::string>;

// The path comes from a build-time macro, so the tests read the library in the source tree.
const char* const shipped_library = TEV_SOURCE_DIR "/standins/device_library/en/v2";

// The summary as a map of setting to its component-0 text, and its order.
struct SummaryView {
    // Holds one entry for each run of lines of the same setting, in the summary's order. The map
    // beside it has no order of its own and keeps component 0 only.
    std::vector<uint2> ids;
    std::map<uint2, std::string> values;
};

SummaryView view_of(const Tev::Tunevo::ConfigSummary& summary)
{
    SummaryView out;
    for (const std::string& line : summary_lines(summary)) {
        const uint2 id = uint2(std::stoul(line.substr(0, line.find('['))));
        // Only neighbouring lines of one setting are merged, so a setting that came back later
        // would stand twice in the ids and fail a check of the order.
        if (out.ids.empty() || out.ids.back() != id)
            out.ids.push_back(id);
        // The cut is at the first equals sign, so a value that holds one itself stays whole, and a
        // line that ends at the sign gives an empty text.
        if (line.find("[0]=") != std::string::npos)
            out.values[id] = line.substr(line.find('=') + 1);
    }
    return out;
}

// Gives each test a fresh model, the device types it needs and the shipped library. The helpers
// place devices, links and activities through the model, so its bookkeeping and the camera's
// callbacks take part in what is tested.
class Pv820Test : public ::testing::Test {
public:
    void SetUp() override
    {
        // The types come first because the families bind their makers to a table that must already
        // hold them. SetUp runs before each test, so the registrations have to bear being
        // repeated.
        register_device_types();
        register_kv9_models();
        register_pv820_models();
        register_serial_peer();
        library.bind(new Tev::Tunevo::LibraryManager(shipped_library));
        // The summary library is shared by the whole process, so it is set again here, whatever
        // the test before has left in place.
        set_summary_library(library);
    }
    // Lets go of the shared library, so that code running after this test cannot make a summary
    // from it unnoticed.
    void TearDown() override { set_summary_library({}); }

    // Each camera stands in a station of its own, named by the counter. The default address of 30
    // is clear of the loggers, which use 5 to 7 in these tests.
    DevPv820& add_camera(const char* name = "Gate1", uint2 address = 30)
    {
        auto station = add_test_station(model, {pv820_type_code});
        station->set_name((std::string("Yard") + std::to_string(++stations)).c_str());
        auto& camera = dynamic_cast<DevPv820&>(*station->get_devices().at(0));
        camera.set_name(name);
        camera.set_pelgram_address(address);
        // The station pointer ends with this function, so the reference is good only while the
        // model keeps the station. Removing the station ends its use.
        return camera;
    }
    // The station name is taken as given, not numbered, because captions and messages under test
    // quote it. A second logger in the same test needs its own names and address.
    DevKv9& add_logger(const char* station_name = "Station1", const char* name = "Logger1", uint2 address = 5)
    {
        auto station = add_test_station(model, {Kv9Type::kv9});
        station->set_name(station_name);
        auto& logger = dynamic_cast<DevKv9&>(*station->get_devices().at(0));
        logger.set_name(name);
        logger.set_pelgram_address(address);
        return logger;
    }
    DeviceBase& add_peer()
    {
        auto station = add_test_station(model, {serial_peer_type});
        // Peers share the counter with the cameras, so one camera followed by one peer gives Yard1
        // and Box2.
        station->set_name((std::string("Box") + std::to_string(++stations)).c_str());
        return *station->get_devices().at(0);
    }
    // A failed ASSERT_TRUE leaves only this helper, and the calling test goes on without the link.
    // can_join is asked first so that a refusal names both ports.
    void link(const SharedPtr<ProtocolStack>& a, const SharedPtr<ProtocolStack>& b)
    {
        ASSERT_TRUE(a->can_join(*b)) << a->get_name().c_str() << " - " << b->get_name().c_str();
        ASSERT_TRUE(model.add_link(a, b));
    }
    // Adding the activity to the model is what makes the camera take it as its own;
    // create_activity alone leaves get_send_activity null. When the camera refuses the target, the
    // failure is recorded and null is returned.
    SharedPtr<ActivityBase> add_send(DevPv820& camera, DeviceBase& logger)
    {
        SharedPtr<ActivityBase> send = camera.create_activity(logger, activity_file_send);
        EXPECT_TRUE(send);
        if (send)
            model.add_activity(send);
        return send;
    }
    // The type and catalogue are checked here, so each test that reads a summary through this
    // helper covers them too.
    static SummaryView summary_of(DevPv820& camera)
    {
        const SharedPtr<Tev::Tunevo::ConfigSummary> made = camera.make_config_summary();
        EXPECT_EQ(made->get_device_type(), 11);
        EXPECT_EQ(made->get_major_version(), 2);
        return view_of(*made);
    }
    static std::vector<std::string> names_of(const std::vector<SharedPtr<ProtocolStack>>& stacks)
    {
        std::vector<std::string> out;
        for (const auto& stack : stacks)
            out.push_back(stack->get_name().c_str());
        return out;
    }
    // Keeps the order in which the camera lists its free ports, as the tests compare the order
    // along with the names.
    static std::vector<std::string> offered(DevPv820& camera)
    {
        std::vector<SharedPtr<ProtocolStack>> out;
        camera.list_free_stacks(out);
        return names_of(out);
    }

    // Members are destroyed in reverse order, so the model goes first, then the library, and the
    // key last.
    Tev::Testing::TestSecretKey key;
    SharedPtr<Tev::Tunevo::LibraryManager> library;
    Model model;
    // Counts cameras and peers together and only goes up, so a Yard or Box number is not used
    // twice in a test, even after stations are removed.
    int stations = 0;
};

// ---- the summary ----------------------------------------------------------------

TEST_F(Pv820Test, PlacedCameraSummaryHasThePictureSettingsAndNoPortOrDestination)
{
    DevPv820& camera = add_camera();
    const SummaryView made = summary_of(camera);
    // The order is part of the check. Settings 7, 8 and 9 need a linked port and 4, 11 and 22 need
    // an activity, so none of them may appear for a camera that has only been placed.
    EXPECT_EQ(made.ids, (std::vector<uint2>{2, 10, 16, 12, 13, 14, 21, 19, 20}));
    EXPECT_EQ(made.values, (std::map<uint2, std::string>{{2, "3"}, {10, "1"}, {16, "0"}, {12, "0"}, {13, "1440"},
                                                          {14, "0"}, {21, "0"}, {19, "1"}, {20, ""}}));
    EXPECT_EQ(camera.get_todo_items().size(), 1u) << "the Tunevo to-do item";
}

TEST_F(Pv820Test, SummaryNamesTheFirstLinkedPortAndTheActivitysSettings)
{
    // One way of joining a camera and a logger, with the settings the summary must hold and those
    // it must leave out. The fixture is handed to build as an argument, so the lambdas capture
    // nothing.
    struct Case {
        const char* name;
        // Links the camera; may add the activity's target.
        std::function<void(Pv820Test&, DevPv820&, DevKv9&)> build;
        // Adds the send after the links are made, and also turns on the check of where the
        // activity's three settings stand.
        bool with_activity;
        std::map<uint2, std::string> expected;
        std::vector<uint2> absent;
    };
    // Setting 2 depends on both the activity and the port. Without an activity it is 3 even when a
    // port is linked; with one it is 2 on RS-232, 1 on RS-485 and 0 on either SDC port. Settings
    // 8, 7 and 9 belong to those ports in the same order, and at most one of them may appear.
    const Case cases[] = {
        {"RS-232 without an activity",
         [](Pv820Test& t, DevPv820& c, DevKv9& l) { t.link(c.port(DevPv820::rs232_port), l.port(Kv9Port::comc1)); },
         false,
         {{8, "1"}, {2, "3"}},
         {4, 7, 9, 11, 22}},
        {"RS-232 with an activity",
         [](Pv820Test& t, DevPv820& c, DevKv9& l) { t.link(c.port(DevPv820::rs232_port), l.port(Kv9Port::comc1)); },
         true,
         {{8, "1"}, {2, "2"}, {4, "5"}, {11, "1"}, {22, "1"}},
         {7, 9}},
        {"RS-485 bus at 9600",
         [](Pv820Test& t, DevPv820& c, DevKv9& l) {
             // The bus has two partners here. The peer at 9600 brings setting 7 to code 7, while
             // the same logger port without that peer gives code 1 in the test of two linked
             // ports.
             t.link(c.port(DevPv820::rs485_port), l.port(Kv9Port::comc1_rs485));
             t.link(c.port(DevPv820::rs485_port), serial_peer_port(t.add_peer(), SerialPeer::rs485_9600));
         },
         true,
         {{7, "7"}, {2, "1"}, {4, "5"}},
         {8, 9}},
        {"SDC7",
         [](Pv820Test& t, DevPv820& c, DevKv9& l) { t.link(c.port(DevPv820::sdc7_port), l.port(Kv9Port::sdc7)); },
         true,
         {{9, "7"}, {2, "0"}},
         {7, 8}},
        {"SDC8",
         [](Pv820Test& t, DevPv820& c, DevKv9& l) { t.link(c.port(DevPv820::sdc8_port), l.port(Kv9Port::sdc8)); },
         true,
         {{9, "8"}, {2, "0"}},
         {7, 8}},
        {"no port linked, an activity",
         [](Pv820Test&, DevPv820&, DevKv9&) {},
         true,
         {{4, "5"}},
         {7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty model, so addresses 5 and 30 are free again. The front
        // station is fetched anew at each pass because removal shortens the list.
        while (!model.get_stations().empty())
            model.remove_station(*model.get_stations().front());
        DevKv9& logger = add_logger();
        DevPv820& camera = add_camera();
        c.build(*this, camera, logger);
        if (c.with_activity)
            add_send(camera, logger);
        const SummaryView made = summary_of(camera);
        // A missing setting is compared as the text (none), so the failure names the setting
        // instead of the map throwing and ending the remaining cases.
        for (const auto& [id, value] : c.expected)
            EXPECT_EQ(made.values.count(id) ? made.values.at(id) : "(none)", value) << "setting " << id;
        for (uint2 id : c.absent)
            EXPECT_EQ(std::count(made.ids.begin(), made.ids.end(), id), 0) << "setting " << id;
        if (c.with_activity) {
            // Eight picture settings close the summary, from 10 to 20 in the order of the first
            // test. The activity's three stand right before them, so they start 3 + 8 = 11 places
            // from the end, whatever the port has added in front.
            EXPECT_EQ(std::vector<uint2>(made.ids.begin() + (made.ids.size() - 11), made.ids.begin() + 3 +
                                                                                        (made.ids.size() - 11)),
                      (std::vector<uint2>{11, 22, 4}))
                << "the activity's three before the picture settings";
        }
    }
}

TEST_F(Pv820Test, LinksFromAPlanOnTwoPortsReportTheFirstOfTheOrder)
{
    // A plan may hold what the offers would not allow: links on SDC8 and
    // RS-485 report RS-485; adding RS-232 reports RS-232.
    DevKv9& logger = add_logger();
    DevKv9& other = add_logger("Station2", "Logger2", 6);
    DevKv9& third = add_logger("Station3", "Logger3", 7);
    DevPv820& camera = add_camera();
    link(camera.port(DevPv820::sdc8_port), logger.port(Kv9Port::sdc8));
    link(camera.port(DevPv820::rs485_port), other.port(Kv9Port::comc1_rs485));
    SummaryView made = summary_of(camera);
    // No activity has been added, so setting 2 is 3 and not the 1 that a send over RS-485 would
    // give.
    EXPECT_EQ(made.values.at(2), "3");
    EXPECT_EQ(made.values.at(7), "1") << "the KV9's bus at 115200";
    EXPECT_EQ(made.values.count(9), 0u);
    link(camera.port(DevPv820::rs232_port), third.port(Kv9Port::comc1));
    made = summary_of(camera);
    EXPECT_EQ(made.values.at(8), "1");
    // Setting 7 has to give way to 8, not stand beside it: three ports are linked by now, and
    // still only one may be reported.
    EXPECT_EQ(made.values.count(7), 0u);
    EXPECT_EQ(made.values.count(9), 0u);
}

TEST_F(Pv820Test, BaudCodesByUpperBound)
{
    // The rows sit on both sides of the limits: 38400 still has code 4, while 38401 moves on to 3,
    // the code of 57600. A rate of 0 falls in the first row, and -1 stands for no code, as for
    // 230401.
    const std::pair<uint4, int> rows[] = {{0, 8},      {1200, 8},   {1201, 7},   {9600, 7},   {19200, 6},
                                          {28800, 5},  {38400, 4},  {38401, 3},  {57600, 3},  {76800, 2},
                                          {115200, 1}, {115201, 0}, {230400, 0}, {230401, -1}};
    for (const auto& [rate, code] : rows) {
        const auto found = pv820_baud_code(rate);
        EXPECT_EQ(found ? int(*found) : -1, code) << rate;
    }
}

TEST_F(Pv820Test, SummaryWithoutTheCameraDescriptionFailsNamingTheDevice)
{
    Tev::Testing::TempDir dir;
    // This library loads and has a catalogue with major version 2, but for device type 12, so the
    // camera's type is what it lacks.
    dir.write("lib/other.dd", "<device-description model-no='Other' device-type='12'>"
                              "<setting-catalog major-version='2'><setting id='3' name='A'><uint2 name='A'/></setting>"
                              "</setting-catalog></device-description>");
    set_summary_library(
        SharedPtr<Tev::Tunevo::LibraryManager>(new Tev::Tunevo::LibraryManager((dir / "lib").string().c_str())));
    // The camera can be placed without its description; the lack shows only when the summary is
    // made.
    DevPv820& camera = add_camera();
    try {
        camera.make_config_summary();
        // FAIL records the failure and returns, so a summary that was made after all does not
        // reach the handler below.
        FAIL() << "made a summary without type 11";
    } catch (const std::invalid_argument& e) {
        // The message has to carry both the camera's name and the type number that was looked for.
        EXPECT_NE(std::string(e.what()).find("Gate1"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("11"), std::string::npos) << e.what();
    }
}

// ---- ports ----------------------------------------------------------------------

TEST_F(Pv820Test, PortsOfferedUntilLinkedExceptTheRs485Bus)
{
    DevPv820& camera = add_camera();
    EXPECT_EQ(names_of(camera.get_stacks()), (std::vector<std::string>{"RS232", "RS485", "QR I/O SDC7", "QR I/O SDC8"}));
    // The offers come in another order than the stacks: the SDC ports lead the list of free ports
    // but close the list of all ports.
    EXPECT_EQ(offered(camera), (std::vector<std::string>{"QR I/O SDC7", "QR I/O SDC8", "RS232", "RS485"}));
    // The member at index 1 is the Pelgram layer. Comparing the pointers shows that the four ports
    // share one object, so they cannot drift apart in their Pelgram settings.
    const SharedPtr<ProtocolStack> pelgram_top = camera.port(DevPv820::rs232_port);
    for (const auto& stack : camera.get_stacks())
        EXPECT_EQ(stack->get_members().at(1).get(), pelgram_top->get_members().at(1).get()) << "one Pelgram layer";

    DevKv9& logger = add_logger();
    link(camera.port(DevPv820::sdc7_port), logger.port(Kv9Port::sdc7));
    // A link on SDC7 closes the other three ports as well, and SDC7 itself has no room for a
    // second link.
    EXPECT_TRUE(offered(camera).empty());

    DevPv820& bus_camera = add_camera("Gate2", 31);
    DevKv9& bus_logger = add_logger("Station2", "Logger2", 6);
    link(bus_camera.port(DevPv820::rs485_port), bus_logger.port(Kv9Port::comc1_rs485));
    EXPECT_EQ(offered(bus_camera), (std::vector<std::string>{"RS485"}));
    // The logger is already the first link, so 30 peers bring the bus to 31 and leave room for one
    // more. The next peer makes 32, and the port is no longer offered.
    for (int i = 1; i < 31; ++i)
        link(bus_camera.port(DevPv820::rs485_port), serial_peer_port(add_peer(), SerialPeer::rs485));
    EXPECT_EQ(offered(bus_camera), (std::vector<std::string>{"RS485"})) << "31 links";
    link(bus_camera.port(DevPv820::rs485_port), serial_peer_port(add_peer(), SerialPeer::rs485));
    EXPECT_TRUE(offered(bus_camera).empty()) << "32 links";
}

TEST_F(Pv820Test, PelgramPassesOnlyAlongTheRs485Bus)
{
    DevPv820& camera = add_camera();
    const auto rs485 = camera.port(DevPv820::rs485_port);
    const auto rs232 = camera.port(DevPv820::rs232_port);
    // The same stack is both arriving and leaving, since on a bus a message goes on through the
    // port it came in by. RS-232 paired with itself is refused, so being the same port is not
    // enough.
    EXPECT_TRUE(camera.relays_between(*rs485, *rs485));
    EXPECT_FALSE(camera.relays_between(*rs485, *rs232));
    EXPECT_FALSE(camera.relays_between(*rs232, *rs232));
}

// ---- activities -----------------------------------------------------------------

TEST_F(Pv820Test, OnePictureSendIsProposedToANeighbourOnly)
{
    DevPv820& camera = add_camera();
    DevKv9& neighbour = add_logger();
    // The stranger is a logger like the neighbour but has no link, so only the missing connection
    // can hold back the proposal.
    DevKv9& stranger = add_logger("Station2", "Logger2", 6);
    link(camera.port(DevPv820::rs232_port), neighbour.port(Kv9Port::comc1));

    std::vector<SharedPtr<ActivityBase>> proposed;
    camera.make_default_activities(proposed, stranger);
    EXPECT_TRUE(proposed.empty()) << "not a Pelgram neighbour";
    DevPv820& other_camera = add_camera("Gate9", 40);
    camera.make_default_activities(proposed, other_camera);
    EXPECT_TRUE(proposed.empty());

    // The flag asks whether the camera may be a source. True is accepted while it has no send, and
    // false is refused whatever it has.
    EXPECT_TRUE(camera.can_source_activities(true));
    EXPECT_FALSE(camera.can_source_activities(false)) << "never a target";
    camera.make_default_activities(proposed, neighbour);
    ASSERT_EQ(proposed.size(), 1u);
    std::ostringstream caption;
    proposed[0]->format_description(caption);
    EXPECT_EQ(caption.str(), "Send picture to Station1:Logger1");
    EXPECT_EQ(proposed[0]->get_kind(), activity_file_send);

    // Until this call the proposal exists only in the list. Adding it gives the camera its send,
    // and that one pointer then closes both can_source_activities and further proposals.
    model.add_activity(proposed[0]);
    EXPECT_EQ(camera.get_send_activity().get(), proposed[0].get());
    EXPECT_FALSE(camera.can_source_activities(true));
    // The list still holds the first proposal, so it is emptied to let the check below speak for
    // the new call alone.
    proposed.clear();
    camera.make_default_activities(proposed, neighbour);
    EXPECT_TRUE(proposed.empty()) << "one picture send at most";

    // Removal has to clear the camera's pointer through on_activity_removed. A pointer left behind
    // would keep can_source_activities false, and no new send could be proposed.
    model.remove_activity(*camera.get_send_activity());
    EXPECT_FALSE(camera.get_send_activity());
    EXPECT_TRUE(camera.can_source_activities(true));
    camera.make_default_activities(proposed, neighbour);
    EXPECT_EQ(proposed.size(), 1u) << "a new one may start";
}

TEST_F(Pv820Test, OnlyFileSendsToDevicesThatTakeFilesAreMade)
{
    DevPv820& camera = add_camera();
    DevKv9& logger = add_logger();
    // A wrong kind for a good target, then the right kind for a target that takes no files: each
    // condition fails alone, so neither can hide behind the other.
    EXPECT_FALSE(camera.create_activity(logger, activity_callback));
    EXPECT_FALSE(camera.create_activity(add_peer(), activity_file_send));
    EXPECT_TRUE(camera.create_activity(logger, activity_file_send));
    // An activity the camera does not source is not taken as its own.
    DevPv820& other = add_camera("Gate2", 31);
    // The other camera's send has the same kind and the same target, so only its source tells the
    // first camera that it is not its own.
    add_send(other, logger);
    EXPECT_FALSE(camera.get_send_activity());
}

TEST_F(Pv820Test, NewPictureSendTakesTheCamerasNameAndDefaults)
{
    DevPv820& camera = add_camera("Gate1");
    DevKv9& logger = add_logger();
    // The activity is built directly and not added to the model. It reaches the camera through the
    // pointer it was given, so the camera must outlive it.
    auto send = SharedPtr<MyActFileSend>(new MyActFileSend(&camera, &logger));
    // The name is made from the camera's name when the activity is built, so Gate1 gives
    // usr:Gate1.jpg.
    EXPECT_EQ(send->get_dest_file().to_string(), "usr:Gate1.jpg");
    EXPECT_EQ(send->get_file_manager_count(), 2u);
    EXPECT_EQ(send->get_transmit_comp(), 1);
    EXPECT_EQ(send->get_auto_time_synch(), 1);
    EXPECT_EQ(send->get_interval(), 0u);
    Tev::Xml::Element snapshot(u"properties");
    // Writing the snapshot first fills in the attributes that read_properties takes, so that the
    // interval is the one value that changes.
    camera.write_properties(snapshot);
    snapshot.set_attr_uint2(15, u"picture-interval");
    camera.read_properties(snapshot);
    // The interval was set on the camera after the activity had been made, so the activity asks
    // the camera at each call and keeps no copy: 15 times 60000 milliseconds.
    EXPECT_EQ(send->get_interval(), 900000u) << "15 minutes";

    std::ostringstream caption;
    send->format_description(caption);
    EXPECT_EQ(caption.str(), "Send picture to Station1:Logger1");
    // The new name is made of markup signs, which have to come out as entities in the HTML form of
    // the description.
    logger.set_name("A<&>");
    Tev::Html::Empty container;
    send->describe_html(container);
    std::ostringstream html;
    container.format_children(html);
    EXPECT_NE(html.str().find("Send picture to Station1:A&lt;&amp;&gt;"), std::string::npos) << html.str();
}

TEST_F(Pv820Test, StorageByCompressionAndFilesKept)
{
    DevPv820& camera = add_camera();
    DevKv9& logger = add_logger();
    struct Row {
        uint2 transmit_comp;
        uint4 files;
        uint4 bytes;
    };
    // One picture at compression 1 takes 49124 bytes, so two files take 98248, and a count of 0 is
    // reckoned as one file. Codes 4 and 65535 have no size of their own and use the largest,
    // 491520. The last row would come to 49152000000 and is held at 4294967295.
    const Row rows[] = {
        {1, 2, 98248},  {1, 0, 49124},   {1, 1, 49124},           {0, 1, 32768},          {2, 1, 73728},
        {3, 1, 102400}, {7, 1, 491520},  {7, 2, 983040},          {4, 1, 491520},         {65535, 1, 491520},
        // 100000 files of the largest pictures do not fit in 32 bits.
        {7, 100000, 4294967295u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.transmit_comp);
        SCOPED_TRACE(row.files);
        // A new activity for each row starts from the defaults, so no value carries over from the
        // row before.
        MyActFileSend send(&camera, &logger);
        Tev::Xml::Element snapshot(u"properties");
        send.write_properties(snapshot);
        snapshot.set_attr_uint2(row.transmit_comp, u"transmit-comp");
        snapshot.set_attr_uint4(row.files, u"file-manager-count");
        send.read_properties(snapshot);
        EXPECT_EQ(send.get_storage_size(), row.bytes);
    }
}

// ---- snapshots ------------------------------------------------------------------

TEST_F(Pv820Test, CameraSnapshotWithoutTheTimingKeepsIt)
{
    DevPv820& camera = add_camera();
    Tev::Xml::Element full(u"properties");
    camera.write_properties(full);
    // The first read moves the start and the interval off their defaults of 0, so a timing that is
    // kept can be told from one that is reset.
    full.set_attr_uint2(60, u"picture-start");
    full.set_attr_uint2(1440, u"picture-end");
    full.set_attr_uint2(10, u"picture-interval");
    camera.read_properties(full);

    Tev::Xml::Element partial(u"properties");
    partial.set_attr_uint2(44, u"pelgram-address");
    partial.set_attr_uint2(3, u"file-comp");
    partial.set_attr_uint2(2, u"motorised-enclosure");
    partial.set_attr_uint2(1, u"watermark");
    // This start comes without picture-interval, the attribute that decides whether the timing is
    // read at all, so 99 must not replace 60.
    partial.set_attr_uint2(99, u"picture-start");
    // Clears the mark set by the first read, so that the check below sees the effect of the second
    // one only.
    camera.mark_changed(false, false);
    camera.read_properties(partial);
    EXPECT_TRUE(camera.is_changed());
    EXPECT_EQ(camera.get_pelgram_address(), 44);
    EXPECT_EQ(camera.get_file_comp(), 3);
    EXPECT_EQ(camera.get_motorised_enclosure(), 2);
    EXPECT_EQ(camera.get_watermark(), 1);
    EXPECT_EQ(camera.get_picture_start(), 60) << "no picture-interval: the timing stays";
    EXPECT_EQ(camera.get_picture_end(), 1440);
    EXPECT_EQ(camera.get_picture_interval(), 10);

    Tev::Xml::Element written(u"properties");
    camera.write_properties(written);
    EXPECT_EQ(written.get_attr_uint2(u"picture-end"), 1440);
    // The transmit compression is edited with the activity, so the camera's own snapshot leaves it
    // out.
    EXPECT_FALSE(written.has_attr(u"transmit-comp"));
    EXPECT_EQ(summary_of(camera).values.at(13), "1440");
}

TEST_F(Pv820Test, ActivitySnapshotCarriesTheCamerasAndChangesMarkTheCamera)
{
    DevPv820& camera = add_camera();
    DevKv9& logger = add_logger();
    auto send = add_send(camera, logger);
    Tev::Xml::Element snapshot(u"properties");
    send->write_properties(snapshot);
    // The first seven names are the camera's and the last four the activity's. The activity's page
    // shows values of both, so one snapshot has to carry them all.
    for (const char16_t* name : {u"pelgram-address", u"file-comp", u"picture-start", u"picture-end",
                                 u"picture-interval", u"motorised-enclosure", u"watermark", u"transmit-comp",
                                 u"auto-time-synch", u"file-manager-count", u"dest-file"})
        EXPECT_TRUE(snapshot.has_attr(name)) << Tev::StrUni(name).to_utf8().c_str();

    camera.mark_changed(false, false);
    // Reading back an untouched snapshot must leave the mark off. The activity compares before it
    // marks, unlike the camera's own read_properties, which marks the camera at each read.
    send->read_properties(snapshot);
    EXPECT_FALSE(camera.is_changed()) << "nothing changed";

    snapshot.set_attr_uint2(3, u"transmit-comp");
    snapshot.set_attr_uint2(0, u"auto-time-synch");
    snapshot.set_attr_uint2(120, u"picture-start");
    snapshot.set_attr_uint2(5, u"picture-interval");
    snapshot.set_attr_uint2(7, u"file-comp");   // the camera's own page edits this
    send->read_properties(snapshot);
    EXPECT_TRUE(camera.is_changed()) << "the summary changes with the activity";
    auto& taken = dynamic_cast<MyActFileSend&>(*send);
    EXPECT_EQ(taken.get_transmit_comp(), 3);
    EXPECT_EQ(taken.get_auto_time_synch(), 0);
    EXPECT_EQ(camera.get_picture_start(), 120);
    EXPECT_EQ(camera.get_picture_interval(), 5);
    EXPECT_EQ(camera.get_file_comp(), 1) << "not read back from the activity's page";
    const SummaryView made = summary_of(camera);
    // Settings 11 and 22 come from the activity and 12 from the camera, so this one summary shows
    // that both halves of the snapshot were taken.
    EXPECT_EQ(made.values.at(11), "3");
    EXPECT_EQ(made.values.at(22), "0");
    EXPECT_EQ(made.values.at(12), "120");
}

// ---- plan files -----------------------------------------------------------------

TEST_F(Pv820Test, PlanRoundTripKeepsTheCameraAndItsActivity)
{
    DevKv9& logger = add_logger();
    DevPv820& camera = add_camera();
    link(camera.port(DevPv820::rs232_port), logger.port(Kv9Port::comc1));
    auto send = add_send(camera, logger);
    Tev::Xml::Element snapshot(u"properties");
    send->write_properties(snapshot);
    // Apart from the end, each value set here differs from its default, so an attribute lost on
    // the way cannot pass for one that was kept.
    snapshot.set_attr_uint2(1320, u"picture-start");
    snapshot.set_attr_uint2(1440, u"picture-end");
    snapshot.set_attr_uint2(30, u"picture-interval");
    snapshot.set_attr_uint2(2, u"transmit-comp");
    snapshot.set_attr_str(StrAsc("crd:gate.jpg"), u"dest-file");
    send->read_properties(snapshot);

    const std::string text = plan_text(model);
    EXPECT_NE(text.find("picture-end=\"1440\""), std::string::npos);
    PlanRead read = read_text(text);
    // Writing the plan that was read has to give the same text, which would show a value that the
    // reader drops or alters.
    EXPECT_EQ(plan_text(*read.model), text);
    EXPECT_EQ(read.dropped_activities, 0u);
    DevPv820* again = nullptr;
    for (const auto& station : read.model->get_stations())
        for (const auto& device : station->get_devices())
            if (auto* found = dynamic_cast<DevPv820*>(device.get()))
                again = found;
    ASSERT_NE(again, nullptr);
    // The read has to hand the activity back to the camera as well as to the model, or the summary
    // would lose its destination.
    ASSERT_TRUE(again->get_send_activity());
    const auto& read_send = dynamic_cast<const MyActFileSend&>(*again->get_send_activity());
    EXPECT_EQ(read_send.get_transmit_comp(), 2);
    EXPECT_EQ(read_send.get_dest_file().to_string(), "crd:gate.jpg");
    EXPECT_EQ(again->get_picture_start(), 1320);
    EXPECT_EQ(again->get_picture_interval(), 30);
}

TEST_F(Pv820Test, BadCameraElementsFailTheReadNamingElementAndAttribute)
{
    add_logger();
    add_camera();
    // All cases start from this one good text and swap a single piece of it, so the error can only
    // come from that piece.
    const std::string good = plan_text(model);
    ASSERT_NE(good.find("picture-end=\"1440\""), std::string::npos);
    struct Case {
        const char* from;
        const char* to;
        const char* expected;
    };
    // 1441 is the first value beyond the allowed 0 to 1440. The two watermark cases tell an
    // unreadable attribute from a missing one, and the renamed element leaves the camera without
    // its required child.
    const Case cases[] = {
        {"picture-end=\"1440\"", "picture-end=\"1441\"", "Value out of range (element \"pv820\", attribute \"picture-end\" = \"1441\")"},
        {"picture-start=\"0\"", "picture-start=\"2000\"", "attribute \"picture-start\" = \"2000\""},
        {"watermark=\"0\"", "watermark=\"x\"", "attribute \"watermark\""},
        {"watermark=\"0\"", "", "attribute \"watermark\""},
        {"<pv820 ", "<pv821 ", "\"pv820\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string bad = good;
        const auto at = bad.find(c.from);
        // Stops a case whose piece is no longer in the plan's text; without the swap it would read
        // the good text and test nothing.
        ASSERT_NE(at, std::string::npos);
        bad.replace(at, std::string(c.from).size(), c.to);
        try {
            read_text(bad);
            // ADD_FAILURE neither throws nor returns, so the remaining cases still run when one
            // bad text is accepted.
            ADD_FAILURE() << "read";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// ---- page rules -----------------------------------------------------------------

TEST_F(Pv820Test, TimingPassesUnlessTheStartIsAfterAnEndBeforeMidnight)
{
    // 1320 to 1260 is 22:00 to 21:00 and fails, while equal times pass. 1439 to 1 fails although
    // the two lie only two minutes apart across midnight.
    const struct {
        uint2 start, end;
        bool passes;
    } rows[] = {{480, 480, true}, {1080, 360, false}, {1080, 0, true}, {1080, 1440, true},
                {0, 0, true},     {1320, 1260, false}, {1439, 1, false}, {1, 1439, true}};
    for (const auto& row : rows) {
        const PageMessages messages = picture_timing_messages(row.start, row.end);
        EXPECT_EQ(messages.empty(), row.passes) << row.start << "-" << row.end;
        if (!messages.empty()) {
            EXPECT_EQ(messages[0].text.to_string(), "The start time must be set to a value before the end time.");
        }
    }
    // A stored 1440 shows as 0, and a shown 0 is saved as 1440, so the end of the day survives a
    // trip through the page.
    EXPECT_EQ(shown_minutes(1440), 0);
    EXPECT_EQ(shown_minutes(600), 600);
    EXPECT_EQ(saved_picture_end(0), 1440);
    EXPECT_EQ(saved_picture_end(1320), 1320);
}

TEST_F(Pv820Test, CameraPageRefusesAnAddressAnotherDeviceHolds)
{
    add_logger("Station1", "Logger1", 5);
    DevKv9& odd = add_logger("North <1>", "L&1", 6);
    DevPv820& camera = add_camera("Gate1", 30);
    (void)odd;
    // No timing is given, as when the page does not show those rows, so text 10 is the only
    // message that can come.
    PageMessages messages = pv820_page_messages(camera, 5, std::nullopt);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 10u);
    EXPECT_EQ(messages[0].text.to_string(), "The Pelgram address specified is the same as that for Station1:Logger1");
    // Both names of the holder contain markup signs, and both have to arrive escaped.
    messages = pv820_page_messages(camera, 6, std::nullopt);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.to_string(),
              "The Pelgram address specified is the same as that for North &lt;1&gt;:L&amp;1");
    // Address 30 is in use, but by the camera itself, while 31 is held by no device. Both pass,
    // each for its own reason.
    EXPECT_TRUE(pv820_page_messages(camera, 30, std::nullopt).empty()) << "its own address";
    EXPECT_TRUE(pv820_page_messages(camera, 31, std::nullopt).empty());
    // Both checks run.
    messages = pv820_page_messages(camera, 5, std::pair<uint2, uint2>{1320, 1260});
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].id, 9u);
    EXPECT_EQ(messages[1].id, 10u);
    // An end of 0 is midnight, so a start of 1320 is accepted where the end of 1260 above was
    // refused.
    EXPECT_TRUE(pv820_page_messages(camera, 30, std::pair<uint2, uint2>{1320, 0}).empty());
}

TEST_F(Pv820Test, PictureSendPageRunsEveryCheck)
{
    DevPv820& camera = add_camera();
    DevKv9& logger = add_logger();
    // The activity is not added to the model, as the checks need only the target that it carries.
    MyActFileSend send(&camera, &logger);
    EXPECT_TRUE(picture_send_page_messages(send, "usr:Gate1.jpg", 480, 480, 1).empty());
    // Three refusals at once: a name without a device prefix, a start of 18:00 with an end of
    // 06:00, and no interval. No check stops the next, so the messages come in the order name,
    // timing, interval.
    PageMessages messages = picture_send_page_messages(send, "Gate1.jpg", 1080, 360, 0);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text.to_string(), "An invalid file device name was specified.");
    EXPECT_EQ(messages[1].id, 9u);
    EXPECT_EQ(messages[2].id, 18u);
    EXPECT_EQ(messages[2].text.to_string(), "The picture interval must be at least one minute.");
    // The prefix alone is a valid device without a file name, which the target refuses in other
    // words. The timing 0 to 0 and the interval of 15 pass.
    messages = picture_send_page_messages(send, "usr:", 0, 0, 15);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.to_string(), "No file name is specified");
}

TEST_F(Pv820Test, ChoicesAndHelpComeFromTheCatalogueOrNotAtAll)
{
    const ChoiceItems compression = pv820_setting_choices(10);
    std::vector<std::pair<std::string, int>> items;
    for (const auto& item : compression)
        items.emplace_back(item.text.to_string(), item.value);
    // The values are the catalogue's codes and not positions in the list: Raw is the fifth entry
    // but has the value 7. A page therefore has to keep the value, not the row.
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{
                         {"None", 0}, {"Low", 1}, {"Medium", 2}, {"High", 3}, {"Raw", 7}}));
    EXPECT_EQ(pv820_setting_choices(22).size(), 2u);
    // Setting 12 exists but its first component is no enumeration, while 99 does not exist. Both
    // give the same empty list, so a page cannot tell the two apart.
    EXPECT_TRUE(pv820_setting_choices(12).empty()) << "not an enumeration";
    EXPECT_TRUE(pv820_setting_choices(99).empty()) << "no such setting";

    // Help has two forms. Setting 3 carries its text in the description itself, while setting 12
    // names a file, which comes back as a path below the library's folder.
    const auto address = pv820_setting_help(3);
    ASSERT_TRUE(address);
    EXPECT_FALSE(address->is_file);
    EXPECT_NE(address->text.to_string().find("The camera's own address"), std::string::npos);
    const auto start = pv820_setting_help(12);
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->is_file);
    EXPECT_EQ(start->text.to_string(), std::string(shipped_library) + "/pv820/picture_start.html");
    EXPECT_FALSE(pv820_setting_help(99));

    // A description whose helps name files outside its library: the text
    // of the setting's name instead.
    Tev::Testing::TempDir dir;
    set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
        new Tev::Tunevo::LibraryManager(write_pv820_outside_helps(dir).c_str())));
    for (uint2 id : {13, 14}) {
        const auto help = pv820_setting_help(id);
        ASSERT_TRUE(help) << id;
        EXPECT_FALSE(help->is_file) << id << " names a file outside the library";
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // text opens with the setting's name in bold.
        EXPECT_EQ(help->text.to_string().rfind("<b>Picture ", 0), 0u) << help->text.c_str();
    }

    // Without a library there is no folder to resolve links against either, so the help has to
    // stop before it asks for one.
    set_summary_library({});
    EXPECT_TRUE(pv820_setting_choices(10).empty());
    EXPECT_FALSE(pv820_setting_help(3));
    Tev::Testing::TempDir empty;
    empty.write("lib/other.dd", "<device-description model-no='Other' device-type='12'>"
                                "<setting-catalog major-version='2'><setting id='3' name='A'><uint2 name='A'/></setting>"
                                "</setting-catalog></device-description>");
    set_summary_library(
        SharedPtr<Tev::Tunevo::LibraryManager>(new Tev::Tunevo::LibraryManager((empty / "lib").string().c_str())));
    EXPECT_TRUE(pv820_setting_choices(10).empty()) << "no type 11 there";
    EXPECT_FALSE(pv820_setting_help(3));
}

} // namespace

namespace {

// Camera plans written by Python's ElementTree apart from our writer
// (peers/make_peripheral_plans.py): read, their summaries, and our text of
// them reading back as the same text.
class Pv820PlanFiles : public Pv820Test {
public:
    void SetUp() override
    {
        // The base set-up is called by hand because this override replaces it. Without the call
        // the camera's type and the library would be missing when the plans are read.
        Pv820Test::SetUp();
        auto made = Tev::Testing::run_process(
            {Tev::Testing::python_program(), TEV_SOURCE_DIR "/rezevud/tests/peers/make_peripheral_plans.py", dir.str()});
        // The error output of the script is shown when it fails, and a fatal failure in SetUp
        // keeps the test body from running without its files.
        ASSERT_EQ(made.exit_code, 0) << made.err;
    }
    PlanRead read(const std::string& name) { return read_text(Tev::Testing::read_file(dir / name)); }
    // Gives the first camera in the plan. The reference points into the plan's model, so the plan
    // must be kept as long as the camera is used. A plan without a camera throws, which ends the
    // test with a clear message.
    static DevPv820& camera_of(const PlanRead& plan)
    {
        for (const auto& station : plan.model->get_stations())
            for (const auto& device : station->get_devices())
                if (auto* camera = dynamic_cast<DevPv820*>(device.get()))
                    return *camera;
        throw std::runtime_error("no camera");
    }

    Tev::Testing::TempDir dir;
};

TEST_F(Pv820PlanFiles, CamerasOfThePlanFilesGiveTheirPortsSettings)
{
    struct Case {
        const char* file;
        std::map<uint2, std::string> expected;
        std::vector<uint2> absent;
        bool with_activity;
    };
    // The plan with two linked ports reports setting 7 alone. It has no send, so setting 2 is 3
    // and the activity's settings 4, 11 and 22 must be missing.
    const Case cases[] = {
        {"camera_rs232.xml",
         {{2, "2"}, {8, "1"}, {11, "3"}, {22, "0"}, {10, "2"}, {16, "1"}, {21, "2"}, {12, "480"}, {13, "1440"},
          {14, "15"}},
         {7, 9},
         true},
        {"camera_rs485.xml", {{2, "1"}, {7, "7"}, {11, "3"}}, {8, 9}, true},
        {"camera_sdc8.xml", {{2, "0"}, {9, "8"}}, {7, 8}, true},
        {"camera_two_ports.xml", {{2, "3"}, {7, "1"}}, {4, 8, 9, 11, 22}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PlanRead plan = read(c.file);
        // Checked before the summary, since an activity dropped during the read would otherwise
        // show only as missing settings.
        EXPECT_EQ(plan.dropped_activities, 0u);
        DevPv820& camera = camera_of(plan);
        // Fatal on a mismatch, because the block for activities further down goes through this
        // pointer.
        ASSERT_EQ(bool(camera.get_send_activity()), c.with_activity);
        const SummaryView made = summary_of(camera);
        for (const auto& [id, value] : c.expected)
            EXPECT_EQ(made.values.count(id) ? made.values.at(id) : "(none)", value) << "setting " << id;
        for (uint2 id : c.absent)
            EXPECT_EQ(std::count(made.ids.begin(), made.ids.end(), id), 0) << "setting " << id;
        if (c.with_activity) {
            const DeviceBase& target = *camera.get_send_activity()->get_target();
            // The expected address is taken from the target in the plan that was read, so it
            // follows the file and needs no entry in the table.
            EXPECT_EQ(made.values.at(4), std::to_string(target.get_pelgram_address()));
            // The camera keeps minutes and the activity gives milliseconds, so 15 becomes 900000.
            EXPECT_EQ(camera.get_send_activity()->get_interval(), uint4(camera.get_picture_interval()) * 60000u);
        }
        expect_same_text_again(plan);
    }
}

} // namespace
