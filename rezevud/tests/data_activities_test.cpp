/*
 * Checks the texts, exported settings and schedule handling of the data activities and of the
 * scheduled poll. Most tests walk a table of rows and build a fresh activity for each row from the
 * devices of a RoutePlan. Data activities run from the logger to the server, while polls run from
 * the server to the logger. Expected output is mostly compared as exact text, so the order of
 * elements, attributes and values matters as well as their content.
 */
#include "rezevud/framework/data_activities.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/rezevud_strings.h"
#include "rezevud/tests/support/recording_client.h"
#include "rezevud/tests/support/route_plan.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace Html = Tev::Html;
namespace Xml = Tev::Xml;

// Renders what was put into the tag but not the tag itself, so a test's container leaves no trace
// in the text.
std::string render_children(Html::Tag& tag)
{
    std::ostringstream out;
    tag.format_children(out);
    return out.str();
}

// Fetches the expected text from the string table by its id, so rewording an entry there does not
// break the tests.
std::string generic(uint4 id)
{
    return section(section_generic_activity).get_string(id).c_str();
}

// There is no line break at the end. Tests add one before the instruction that follows.
const std::string comment_lines =
    "' The following instruction is written assuming the auto-routing will be\n' used but shows the neighbor "
    "address.  If static routes are to be used\n' remove the \"-\" sign from the neighbor address";

using Maker = std::function<std::unique_ptr<ActDataBase>(DeviceBase*, DeviceBase*)>;

// Gives every kind the same function type, so rows for different classes can sit in one table. The
// pointer to the concrete kind is converted to one to ActDataBase on return.
template <typename Kind>
Maker maker()
{
    return [](DeviceBase* source, DeviceBase* target) { return std::make_unique<Kind>(source, target); };
}

struct KindRow {
    const char* what;
    Maker make;
    uint4 kind;
    const char* title;
    const char* description;
    std::string example;     // after the comment lines
    // The first words of the paragraph, right after its opening tag. The rest of the sentence is
    // not checked.
    const char* hint_start;
    // Id in the generic activity section of the text shown instead of the hint when the target
    // cannot be reached.
    uint4 no_route_text;
};

// In the expected instructions 4094 is the server's address and -2 is the negated address of the
// neighbor on the way to it. The callback names a fixed table and variable, while set and get
// variable show placeholders, whose angle brackets appear as HTML entities.
std::vector<KindRow> kind_rows()
{
    return {
        {"callback", maker<ActCallback>(), 6, "Callback Office:Server", "Initiate Callback to Office:Server",
         "SendVariables(ResultCode, COMSDC7, -2, 4094, 0, 0, \"Public\", \"CALLBACK\", Variable, 1)",
         "A SendVariables() instruction", 12},
        {"set variable", maker<ActSetVariable>(), 2, "Set Variable Office:Server", "Set Variable in Office:Server",
         "SendVariables(ResultCode, COMSDC7, -2, 4094, 0, 0, \"&lt;TableName&gt;\", \"&lt;VarName&gt;\", Variable, 1)",
         "A SendVariables() instruction", 12},
        {"get variable", maker<ActGetVariable>(), 3, "Get Variable Office:Server", "Get Variable in Office:Server",
         "GetVariables(ResultCode, COMSDC7, -2, 4094, 0, 0, \"&lt;TableName&gt;\", \"&lt;VarName&gt;\", Variable, 1)",
         "A GetVariables() instruction", 14},
        {"one-way data", maker<ActOneWayData>(), 4, "One Way Data Office:Server", "Send one-way data to Office:Server",
         "SendData(COMSDC7, -2, 4094, &lt;TableName&gt;)", "A SendData() instruction", 16},
    };
}

TEST(DataActivities, TheHintShowsTheInstructionWithTheRoutesAddresses)
{
    RoutePlan plan;
    for (const KindRow& row : kind_rows()) {
        SCOPED_TRACE(row.what);
        auto activity = row.make(plan.logger, plan.server);
        EXPECT_EQ(activity->get_kind(), row.kind);
        std::ostringstream title;
        activity->format_title(title);
        EXPECT_EQ(title.str(), row.title);
        std::ostringstream description;
        activity->format_description(description);
        EXPECT_EQ(description.str(), row.description);

        Html::Empty container;
        // Appends to the container and returns nothing, so the result is judged by the children
        // found there afterwards.
        activity->describe_html(container);
        ASSERT_EQ(container.get_children().size(), 1u) << "one paragraph a call";
        EXPECT_EQ(std::string(container.get_children().front()->get_name().c_str()), "p");
        std::string html = render_children(container);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(html.rfind("\n<p>\n" + std::string(row.hint_start), 0), 0u) << html;
        EXPECT_NE(html.find("<pre>" + comment_lines + "\n" + row.example + "</pre>"), std::string::npos) << html;

        Html::Empty none;
        // The plan has no route to this device. The description is then a single child without a
        // tag name, so its text appears with no paragraph around it.
        row.make(plan.logger, plan.lone)->describe_html(none);
        ASSERT_EQ(none.get_children().size(), 1u);
        EXPECT_TRUE(none.get_children().front()->get_name().empty());
        EXPECT_EQ(render_children(none), generic(row.no_route_text));
    }
}

// The address is unsigned and 16 bits wide, so it must be widened before the sign changes: 65535
// has to become -65535, which no signed 16-bit number can hold. Zero stays 0, without a minus
// sign.
TEST(DataActivities, TheNeighboursAddressIsNegatedAsASignedNumber)
{
    struct Row {
        uint2 neighbour;
        uint2 target;
        const char* line;
    } rows[] = {
        {2, 4094, "SendData(COM1, -2, 4094, &lt;TableName&gt;)"},
        {0, 4094, "SendData(COM1, 0, 4094, &lt;TableName&gt;)"},
        {65535, 65535, "SendData(COM1, -65535, 65535, &lt;TableName&gt;)"},
    };
    // The two strings enclose the generated part, so port COM1, neighbor 2 and target 4094 give
    // "SendData(" followed by "COM1, -2, 4094" and the closing text. That text already contains
    // HTML entities, which is why the expected lines do too.
    const DataActivityKind one_way = {4, 9, 10, "SendData(", ", &lt;TableName&gt;)", 15, 16};
    for (const Row& row : rows)
        EXPECT_EQ(std::string(data_instruction_example(one_way, "COM1", row.neighbour, row.target).c_str()),
                  comment_lines + "\n" + row.line);
}

// <network><device type="23"><device type="5"><device type="1"/></device></device></network>
struct NetworkMap {
    // The nodes below are kept as well, so a test can hand over the innermost device and still
    // print the whole tree from here.
    SharedPtr<Xml::Element> root{new Xml::Element(u"network")};
    SharedPtr<Xml::Element> port;
    SharedPtr<Xml::Element> between;
    SharedPtr<Xml::Element> logger;

    // The type is passed as text rather than as a number so that a row can supply one that does
    // not parse.
    explicit NetworkMap(const char* port_type = "23")
    {
        port = root->add_child(SharedPtr<Xml::Element>::make(Tev::StrUni(u"device")));
        port->set_attr_str(Tev::StrAsc(port_type), u"type");
        // This device separates the logger from the port, so code that looked no further than the
        // direct parent would not find the port.
        between = port->add_child(SharedPtr<Xml::Element>::make(Tev::StrUni(u"device")));
        between->set_attr_uint4(5, u"type");
        logger = between->add_child(SharedPtr<Xml::Element>::make(Tev::StrUni(u"device")));
        logger->set_attr_uint4(1, u"type");
    }

    std::string text() const
    {
        std::ostringstream out;
        root->output(out, false);
        return out.str();
    }
};

// The activity is given the innermost device and looks upwards for a port. Types 23 and 11 count
// as one and receive setting 36, while type 7 does not. Setting 10 goes on the innermost device
// itself. With an unreadable type above it, one-way data adds nothing at all, not even 10, and no
// exception escapes.
TEST(DataActivities, CallbacksAndOneWayDataSwitchTheServersSettingsOnOnce)
{
    RoutePlan plan;
    struct Row {
        const char* what;
        Maker make;
        const char* port_type;
        const char* expected;
    } rows[] = {
        {"a callback sets 36 on the port, once however often exported", maker<ActCallback>(), "23",
         "<network><device type=\"23\"><device type=\"5\"><device type=\"1\" /></device><settings><setting "
         "id=\"36\">true</setting></settings></device></network>"},
        {"one-way data sets 36 on the port and 10 on the device", maker<ActOneWayData>(), "11",
         "<network><device type=\"11\"><device type=\"5\"><device type=\"1\"><settings><setting "
         "id=\"10\">true</setting></settings></device></device><settings><setting "
         "id=\"36\">true</setting></settings></device></network>"},
        {"without a port ancestor one-way data still sets 10", maker<ActOneWayData>(), "7",
         "<network><device type=\"7\"><device type=\"5\"><device type=\"1\"><settings><setting "
         "id=\"10\">true</setting></settings></device></device></device></network>"},
        {"a callback without a port adds nothing", maker<ActCallback>(), "7",
         "<network><device type=\"7\"><device type=\"5\"><device type=\"1\" /></device></device></network>"},
        {"set variable adds nothing", maker<ActSetVariable>(), "38",
         "<network><device type=\"38\"><device type=\"5\"><device type=\"1\" /></device></device></network>"},
        {"get variable adds nothing", maker<ActGetVariable>(), "38",
         "<network><device type=\"38\"><device type=\"5\"><device type=\"1\" /></device></device></network>"},
        {"a device without a readable type ends the walk quietly", maker<ActOneWayData>(), "port",
         "<network><device type=\"port\"><device type=\"5\"><device type=\"1\" /></device></device></network>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NetworkMap map(row.port_type);
        auto activity = row.make(plan.logger, plan.server);
        // Exporting twice into the same map shows that a setting already present is not added
        // again. The expected text is the same as after one call.
        activity->add_network_map_settings(*map.logger);
        activity->add_network_map_settings(*map.logger);
        EXPECT_EQ(map.text(), row.expected);
    }
}

// ---- the scheduled poll ----------------------------------------------------

std::string setting_texts(const Xml::Element& device)
{
    std::string out;
    for (const auto& settings : device)
        for (const auto& setting : *settings)
            out += "[" + std::string(setting->get_attr_str(u"id").to_utf8().c_str()) + " " +
                   setting->get_cdata().to_utf8().c_str() + "]";
    return out;
}

std::string summary(const ActScheduledPoll& poll)
{
    Html::Empty container;
    poll.describe_html(container);
    return render_children(container);
}

TEST(ScheduledPoll, ANewPollExportsAndSummarisesItsDefaults)
{
    RoutePlan plan;
    // The server is the source and the logger the target, the reverse of the data activities
    // above.
    ActScheduledPoll poll(plan.server, plan.logger);
    EXPECT_EQ(poll.get_kind(), 1u);
    EXPECT_EQ(poll.get_interval(), 300000u);
    Xml::Element device(u"device");
    poll.add_network_map_settings(device);
    // After "true" and 19900101 the value holds the normal interval, the primary retry interval,
    // the retry count and the secondary retry interval, with the intervals in milliseconds.
    EXPECT_EQ(setting_texts(device), "[5 true 19900101 300000 120000 3 3600000]");
    // Unlike the callback's setting, this one is added again on each call, so exporting twice into
    // one device leaves two entries.
    poll.add_network_map_settings(device);
    EXPECT_EQ(setting_texts(device), "[5 true 19900101 300000 120000 3 3600000][5 true 19900101 300000 120000 3 3600000]")
        << "one setting a call";

    std::string html = summary(poll);
    // The unit stays plural even for one, so 3600000 milliseconds reads "1 hours".
    for (const char* row : {"<td>Normal Interval:</td><td>5 minutes</td>", "<td>Primary Retry Interval:</td><td>2 minutes</td>",
                            "<td>Primary Retries Count:</td><td>3</td>", "<td>Secondary Retry Interval:</td><td>1 hours</td>"})
        EXPECT_NE(html.find(row), std::string::npos) << row << "\n" << html;
    std::ostringstream description;
    poll.format_description(description);
    EXPECT_EQ(description.str(), "Scheduled Poll for Pump:Logger");
    std::ostringstream title;
    poll.format_title(title);
    EXPECT_EQ(title.str(), "Poll Pump:Logger");
}

// A unit is used only if it divides the interval exactly. 90000 is one and a half minutes and so
// falls back to 90 seconds, and 1500 is not a whole number of seconds and stays in milliseconds.
// 604800000 is exactly seven days and becomes one week.
TEST(ScheduledPoll, IntervalsAreSummarisedInTheirLongestWholeUnit)
{
    struct Row {
        uint4 interval;
        const char* text;
    } rows[] = {
        {90000, "90 seconds"}, {1500, "1500 milliseconds"}, {604800000, "1 weeks"}, {172800000, "2 days"},
    };
    RoutePlan plan;
    for (const Row& row : rows) {
        ActScheduledPoll poll(plan.server, plan.logger);
        poll.set_schedule(row.interval, 120000, 3, 3600000);
        EXPECT_NE(summary(poll).find(std::string("<td>Normal Interval:</td><td>") + row.text + "</td>"),
                  std::string::npos)
            << row.interval;
    }
}

// Builds a complete snapshot with all four attributes. A test that needs an incomplete one removes
// an attribute afterwards.
SharedPtr<Xml::Element> schedule(uint4 normal, uint4 primary, uint4 count, uint4 secondary)
{
    auto element = SharedPtr<Xml::Element>::make(Tev::StrUni(u"properties"));
    element->set_attr_uint4(normal, u"normal-interval");
    element->set_attr_uint4(primary, u"primary-interval");
    element->set_attr_uint4(count, u"primary-count");
    element->set_attr_uint4(secondary, u"secondary-interval");
    return element;
}

TEST(ScheduledPoll, ReadingPropertiesStoresAllFourAndTellsOnceOrNothing)
{
    RoutePlan plan;
    auto poll = SharedPtr<ActScheduledPoll>::make(plan.server, plan.logger);
    plan.model.add_activity(poll);
    RecordingClient client;
    plan.model.add_client(&client, false, 4294967295u);
    // The baseline is taken after the activity has been added, so marks made during setup are not
    // counted.
    uint4 marks = plan.server->marks;

    // These are the default values, so nothing changes: the server gets no mark and the client
    // hears nothing.
    poll->read_properties(*schedule(300000, 120000, 3, 3600000));
    EXPECT_EQ(plan.server->marks, marks);
    EXPECT_TRUE(client.heard.empty());

    // Only the retry count differs, 4 instead of 3, and that is enough for one mark and one
    // message.
    poll->read_properties(*schedule(300000, 120000, 4, 3600000));
    EXPECT_EQ(plan.server->marks, marks + 1);
    // The whole list is compared, so a second message of any sort would fail the test. The number
    // in the text is the id of the source device.
    EXPECT_EQ(client.heard, (std::vector<std::string>{"activity changed " + std::to_string(plan.server->get_id())}));
    EXPECT_EQ(poll->get_primary_count(), 4u);

    // A snapshot without one of the values stores none of them.
    auto partial = schedule(1000, 2000, 5, 3000);
    // The three remaining values all differ from the stored ones, so storing any of them before
    // the missing attribute is noticed would change the poll. The checks below look at the
    // interval and the count.
    partial->remove_attr(u"secondary-interval");
    EXPECT_THROW(poll->read_properties(*partial), std::exception);
    EXPECT_EQ(poll->get_normal_interval(), 300000u);
    EXPECT_EQ(poll->get_primary_count(), 4u);

    // The plan file carries the same four attributes.
    Xml::Element written(u"activity");
    poll->write_xml(written);
    ActScheduledPoll read(plan.server, plan.logger);
    // Reads into a second poll that still has the default count of 3, so finding 4 proves that the
    // value came through the XML.
    read.read_xml(written);
    EXPECT_EQ(read.get_primary_count(), 4u);
    EXPECT_EQ(read.get_secondary_interval(), 3600000u);
    // The client is destroyed before the plan and its model, so the model must drop its pointer
    // first.
    plan.model.remove_client(&client);
}

TEST(ScheduledPoll, IntervalsBeyondWhatTheServerTakesAreRefused)
{
    // One more than the largest unsigned 32-bit value, 4294967295, which the second row still
    // accepts. The wider signed type is needed to express it at all.
    const int8 too_long = 4294967296LL;
    struct Row {
        int8 normal;
        int8 primary;
        int8 secondary;
        // Ids of the expected messages, one for each refused interval, in the order normal,
        // primary, secondary. An empty list means that all three are accepted.
        std::vector<uint4> texts;
    } rows[] = {
        {604800000, 604800000, 604800000, {}},
        {4294967295LL, 1, 1, {}},
        {too_long, 1, 1, {12}},
        {1, too_long, 1, {13}},
        {too_long, too_long, too_long, {12, 13, 14}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> expected;
        for (uint4 id : row.texts)
            expected.push_back(section(section_scheduled_poll).get_string(id).c_str());
        std::vector<std::string> got;
        // Validation needs no poll object and does not stop at the first bad interval, so the last
        // row yields all three messages.
        for (const auto& text : ActScheduledPoll::validate(row.normal, row.primary, row.secondary))
            got.push_back(text.c_str());
        EXPECT_EQ(got, expected);
    }
}

} // namespace
