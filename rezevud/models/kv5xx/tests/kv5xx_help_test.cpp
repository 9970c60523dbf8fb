// The program help of the KV5xx's activities: the port and addresses of
// the Pelgram route to the target, read either way round, in the
// instruction of each kind, and the text without a route.
#include "foundation/html.h"
#include "foundation/tests/support/test_secret_key.h"
#include "foundation/xml.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/station.h"
#include "rezevud/models/kv5xx/dev_kv5xx.h"
#include "rezevud/models/kv5xx/kv5xx_models.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace T = Kv5xxType;

// A KV560 (address 5) on RS-232 to a routing logger (6), that on RS-485
// to another (7), that on RS-232 to a KV568 (8), whose radio reaches a
// second KV568 (9); a KV560 (10) alone.
class Kv5xxHelp : public ::testing::Test {
protected:
    // The types are registered before the first station is added, since stations are made from
    // type codes. The links then form one chain, 5 to 6 to 7 to 8 over cables and 8 to 9 by radio,
    // while logger 10 stays unlinked.
    void SetUp() override
    {
        register_device_types();
        register_kv5xx_models();
        register_test_types();
        kv560 = &add_logger(T::kv560, 5);
        DeviceBase& first = add_router(6);
        DeviceBase& second = add_router(7);
        kv568 = &add_logger(T::kv568, 8);
        radio_peer = &add_logger(T::kv568, 9);
        ASSERT_TRUE(model.add_link(kv560->get_rs232_stack(), first.find_or_make_stack(serial_rs232_port, 1)));
        ASSERT_TRUE(model.add_link(first.find_or_make_stack(rs485_port, 1), second.find_or_make_stack(rs485_port, 1)));
        ASSERT_TRUE(model.add_link(second.find_or_make_stack(serial_rs232_port, 1), kv568->get_rs232_stack()));
        ASSERT_TRUE(model.add_link(kv568->get_radio_stack(), radio_peer->get_radio_stack()));
        // Added without a link, so no route leads from it to another logger.
        lone = &add_logger(T::kv560, 10);
    }

    DevKv5xx& add_logger(uint4 type, uint2 address)
    {
        // The cast is to a reference, so a type code bound to another class throws std::bad_cast
        // instead of giving a null pointer.
        auto& logger = dynamic_cast<DevKv5xx&>(*add_test_station(model, {type})->get_devices().front());
        logger.set_pelgram_address(address);
        return logger;
    }
    DeviceBase& add_router(uint2 address)
    {
        DeviceBase& router = *add_test_station(model, {serial_logger_type})->get_devices().front();
        router.set_pelgram_address(address);
        // The two middle loggers must route, as the path from 5 to 8 runs through both.
        EXPECT_TRUE(router.set_router(true));
        return router;
    }

    // Makes the activity without adding it to the model and returns its help as one line of HTML.
    // A kind the logger does not make fails the test and gives an empty string.
    std::string help(DevKv5xx& source, DeviceBase& target, uint4 kind)
    {
        SharedPtr<ActivityBase> activity = source.create_activity(target, kind);
        EXPECT_TRUE(activity) << kind;
        if (!activity)
            return {};
        Tev::Html::Tag container;
        activity->describe_html(container);
        std::ostringstream out;
        container.format_children(out);
        std::string text = out.str();
        // Line breaks are dropped so that the expected strings need not follow where the text
        // wraps.
        std::erase(text, '\n');
        return text;
    }

    Tev::Testing::TestSecretKey key;
    Model model;
    // Plain pointers to devices of the model's stations, filled by SetUp; they are valid only as
    // long as the model is.
    DevKv5xx* kv560 = nullptr;
    DevKv5xx* kv568 = nullptr;
    DevKv5xx* radio_peer = nullptr;
    DevKv5xx* lone = nullptr;
};

} // namespace

TEST_F(Kv5xxHelp, TheRouteGivesThePortAndAddressesFromEitherEnd)
{
    // The last three columns are port, target address and neighbour address. The first two rows
    // use the same cables from opposite ends: the port stays 2, the target changes from 8 to 5 and
    // the neighbour from 6 to 7. In the radio rows the target is itself the neighbour, so both
    // addresses agree.
    const struct {
        const char* what;
        DevKv5xx* from;
        DevKv5xx* to;
        uint4 port;
        uint2 target;
        uint2 neighbour;
    } rows[] = {
        {"through two routers", kv560, kv568, 2, 8, 6},
        {"the same route from its other end", kv568, kv560, 2, 5, 7},
        {"a direct radio neighbour", kv568, radio_peer, 1, 9, 9},
        {"the radio from its other end", radio_peer, kv568, 1, 8, 8},
    };
    for (const auto& row : rows) {
        // Names the failing row in the output, since the checks are the same for each.
        SCOPED_TRACE(row.what);
        uint4 port = 0;
        uint2 target = 0;
        uint2 neighbour = 0;
        ASSERT_TRUE(row.from->get_route_parameters(&port, &target, &neighbour, *row.to));
        EXPECT_EQ(port, row.port);
        EXPECT_EQ(target, row.target);
        EXPECT_EQ(neighbour, row.neighbour);
        // Each output may be left out.
        EXPECT_TRUE(row.from->get_route_parameters(nullptr, nullptr, nullptr, *row.to));
    }
    // A value that no port has, so that a write on the failing path would show.
    uint4 untouched = 77;
    EXPECT_FALSE(lone->get_route_parameters(&untouched, nullptr, nullptr, *kv568));
    EXPECT_EQ(untouched, 77u);
}

// The route from 5 to 8 gives port 2, target 8 and neighbour 6, hence "2, 8, 6" in the three
// instructions compared in full.
TEST_F(Kv5xxHelp, EachKindWritesItsInstructionInOneParagraph)
{
    // Shared by the set and callback rows, which differ only in the quoted keyword.
    const std::string set_intro = "<p>A SetValue() instruction needs to be included in the datalogger program"
                                  "The following example provides an example of this instruction:<pre>";
    const std::string get_intro = "<p>A GetValue() instruction needs to be included in the datalogger program"
                                  "The following example provides an example of this instruction:<pre>";
    const struct {
        uint4 kind;
        std::string html;
    } rows[] = {
        {activity_set_variable, set_intro +
                                    "SetValue(&lt;ResultCode&gt;, &lt;Source&gt;, &lt;Swath&gt;, \"RemoteVar\", 2, 8, 6, "
                                    "&lt;SecurityCode&gt;)</pre></p>"},
        {activity_callback, set_intro +
                                "SetValue(&lt;ResultCode&gt;, &lt;Source&gt;, &lt;Swath&gt;, \"CALLBACK\", 2, 8, 6, "
                                "&lt;SecurityCode&gt;)</pre></p>"},
        {activity_get_variable, get_intro +
                                    "GetValue(&lt;ResultCode&gt;, &lt;Dest&gt;, &lt;Swath&gt;, \"RemoteVar\", 2, 8, 6, "
                                    "&lt;SecurityCode&gt;)</pre></p>"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(help(*kv560, *kv568, row.kind), row.html) << row.kind;
    // SendData names the neighbour before the target.
    const std::string sent = help(*kv560, *kv568, activity_one_way_data);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(sent.rfind("<p>One or more SendData() instructions needs to be included", 0), 0u) << sent;
    EXPECT_NE(sent.find("<pre>SendData(2, 6, 8, &lt;DataTable&gt;)</pre></p>"), std::string::npos) << sent;
    // The search starts at 1 to pass over the opening paragraph tag; a hit would mean a second
    // paragraph.
    EXPECT_EQ(sent.find("<p>", 1), std::string::npos) << sent;
    // A direct neighbour shows its address twice.
    EXPECT_NE(help(*kv568, *radio_peer, activity_get_variable).find("\"RemoteVar\", 1, 9, 9, "), std::string::npos);
}

// The whole output is compared, so a paragraph tag around the text would fail the test as well as
// a wrong wording.
TEST_F(Kv5xxHelp, WithoutARouteTheHelpIsABareText)
{
    const struct {
        uint4 kind;
        const char* text;
    } rows[] = {
        {activity_set_variable, "A SetValue() instruction is needed for this activity but there is no Pelgram"},
        {activity_callback, "A SetValue() instruction is needed for this activity but there is no Pelgram"},
        {activity_get_variable, "A GetValue() instruction is needed for this activity but there is no Pelgram"},
        {activity_one_way_data, "A SendData() instruction is needed for this activity but there is no Pelgram"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        // The source is the unlinked logger; the target is on the chain, but nothing joins the
        // two.
        const std::string text = help(*lone, *kv568, row.kind);
        EXPECT_EQ(text, std::string(row.text) + "route defined to support it.");
    }
}

// The help depends on the route and the kind alone, so a new interval must leave it as it was.
TEST_F(Kv5xxHelp, TheIntervalChangesNothingInTheHelp)
{
    SharedPtr<ActivityBase> activity = kv560->create_activity(*kv568, activity_set_variable);
    model.add_activity(activity);
    // Writes the help afresh into a new container at each call, so the two results can be
    // compared.
    auto described = [&] {
        Tev::Html::Tag container;
        activity->describe_html(container);
        std::ostringstream out;
        container.format_children(out);
        return out.str();
    };
    const std::string before = described();
    Tev::Xml::Element properties(u"properties");
    properties.set_attr_uint4(900000, u"interval");
    activity->read_properties(properties);
    // Shows that the interval was really taken over; without this the comparison below would pass
    // even if nothing had changed.
    ASSERT_EQ(activity->get_interval(), 900000u);
    EXPECT_EQ(described(), before);
}

// Goes through the station's own description instead of calling the activity, to show that the
// help reaches the summary. The activity has to be in the model for that.
TEST_F(Kv5xxHelp, TheStationSummaryHoldsTheSnippetUnderTheActivity)
{
    model.add_activity(kv568->create_activity(*radio_peer, activity_one_way_data));
    Tev::Html::Empty container;
    kv568->get_station()->describe(container, 2);
    std::ostringstream out;
    container.format_children(out);
    std::string summary = out.str();
    std::erase(summary, '\n');
    const std::size_t quote = summary.find("<blockquote>");
    ASSERT_NE(quote, std::string::npos) << summary;
    // The search begins at the opening quote tag and the hit must lie before the closing one,
    // which places the instruction inside the quoted block. The numbers are port 1 for the radio
    // and address 9 twice for a direct neighbour.
    const std::size_t snippet = summary.find("<pre>SendData(1, 9, 9, &lt;DataTable&gt;)</pre>", quote);
    EXPECT_NE(snippet, std::string::npos) << summary;
    EXPECT_LT(snippet, summary.find("</blockquote>", quote)) << summary;
}
