/*
 * Exercises the activity classes through two small concrete subclasses that fill in the overrides
 * the tests need. The first two tests work on bare devices and check default values and the file
 * transfer's XML attributes. The other two put stations, links and activities into a Model, then
 * observe device marks, client messages and attachment points. Activities are built on raw device
 * pointers, so every test creates its devices or its model before the activities that point at
 * them.
 */
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/recording_client.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace Xml = Tev::Xml;

// The inherited constructors let a test pass the kind in, so this one class can stand for
// activities of different kinds.
class Generic : public ActGeneric {
public:
    using ActGeneric::ActGeneric;
    void format_title(std::ostream& out) const override { out << "Generic"; }
    void format_description(std::ostream& out) const override { out << "generic"; }
    void describe_html(Tev::Html::Tag&) const override {}
};

// The storage size follows the file manager count, so the default count of 2 gives 200.
class FileSend : public ActFileSend {
public:
    using ActFileSend::ActFileSend;
    uint4 get_interval() const override { return 1000; }
    uint4 get_storage_size() const override { return 100 * get_file_manager_count(); }
};

// Writing into a fresh element means the text holds just what write_xml adds. Callers compare the
// whole string, so the order of the attributes counts too.
std::string attributes(ActivityBase& activity)
{
    Xml::Element element(StrUni(u"activity"));
    activity.write_xml(element);
    std::ostringstream out;
    element.output(out, false);
    return out.str();
}

TEST(ActivityKinds, NewActivitiesStartWithTheirDefaults)
{
    auto a = make_test_device(activity_logger_type, 1);
    auto b = make_test_device(activity_logger_type, 2);
    Generic generic(activity_callback, a.get(), b.get());
    // The interval test below relies on this default: its first row sets 60000 and expects no
    // change.
    EXPECT_EQ(generic.get_interval(), 60000u);
    EXPECT_TRUE(generic.has_properties());
    EXPECT_TRUE(generic.edit_on_create());
    FileSend file(a.get(), b.get());
    EXPECT_EQ(file.get_kind(), activity_file_send);
    EXPECT_EQ(file.get_file_manager_count(), 2u);
    EXPECT_EQ(std::string(file.get_dest_file().c_str()), "");
    // An empty destination is still written as an attribute, and it comes before the count.
    EXPECT_EQ(attributes(file), "<activity dest-file=\"\" file-manager-count=\"2\" />");
}

TEST(ActivityKinds, FileSendReadsAMissingDestinationAsEmpty)
{
    auto a = make_test_device(activity_logger_type, 1);
    auto b = make_test_device(activity_logger_type, 2);
    struct Case {
        const char* text;
        uint4 count;
        const char* dest;
    } cases[] = {
        {"<activity file-manager-count=\"5\" dest-file=\"CRD:img.jpg\"/>", 5, "CRD:img.jpg"},
        {"<activity file-manager-count=\"3\"/>", 3, ""},
        {"<activity file-manager-count=\"3\" dest-file=\"\"/>", 3, ""},
    };
    for (const auto& c : cases) {
        FileSend file(a.get(), b.get());
        // The old value has to be overwritten even when the attribute is absent. Starting from an
        // empty destination, a read that skipped the field would pass unnoticed.
        file.set_dest_file(StrAsc("old"));
        Xml::Element element(StrUni(u"activity"));
        std::istringstream in(c.text);
        element.input(in);
        file.read_xml(element);
        EXPECT_EQ(file.get_file_manager_count(), c.count) << c.text;
        EXPECT_EQ(std::string(file.get_dest_file().c_str()), c.dest) << c.text;
    }
    FileSend file(a.get(), b.get());
    // An element with no attributes lacks the file manager count, which is required, whereas the
    // rows above show that the destination may be left out.
    Xml::Element missing(StrUni(u"activity"));
    EXPECT_ANY_THROW(file.read_xml(missing));
}

TEST(ActivityKinds, AChangedIntervalMarksAndTellsOnce)
{
    Model model;
    auto first = add_test_station(model, {activity_logger_type});
    auto second = add_test_station(model, {activity_logger_type});
    TestDevice& source = device_at(*first, 0);
    auto generic = SharedPtr<ActivityBase>(new Generic(activity_set_variable, &source, &device_at(*second, 0)));
    model.add_activity(generic);
    RecordingClient client;
    model.add_client(&client, false, 10);
    // The rows are steps on one activity, not independent cases. The first repeats the default of
    // 60000, the second changes it to 30000 and gives one mark and one message, and the third
    // repeats 30000 and gives none.
    struct Case {
        uint4 interval;
        uint4 marks;
        std::size_t heard;
    } cases[] = {{60000, 0, 0}, {30000, 1, 1}, {30000, 0, 0}};
    for (const auto& c : cases) {
        // Both records are reset so that each row's expectation counts that row alone.
        source.marks = 0;
        client.heard.clear();
        Xml::Element element(StrUni(u"properties"));
        element.set_attr_uint4(c.interval, u"interval");
        generic->read_properties(element);
        EXPECT_EQ(generic->get_interval(), c.interval);
        EXPECT_EQ(source.marks, c.marks) << c.interval;
        std::size_t changed = 0;
        for (const auto& line : client.heard)
            changed += line.find("activity changed") != std::string::npos ? 1 : 0;
        EXPECT_EQ(changed, c.heard) << c.interval;
    }
    // The model was given a plain pointer to the client, which is destroyed before the model, so
    // it has to be taken out first.
    model.remove_client(&client);
}

// The attachment points of activities: every activity of one kind shares the
// point of the first of that kind that holds one, 0 included; another kind
// takes the smallest point that no stack and no activity holds. Points are
// handed out when first asked for, in that order.
TEST(ActivityAttachments, KindsShareTheirFirstPointAndOtherKindsTakeAFreeOne)
{
    struct Case {
        const char* what;
        bool stack_first;                 // a link's stack asks for its point before the activities
        std::vector<uint4> kinds;         // activities added in this order
        std::vector<std::size_t> asked;   // the order in which they ask
        std::vector<int4> points;         // each activity's point, in the order added
    } cases[] = {
        {"one kind shares 0", false, {activity_scheduled_poll, activity_scheduled_poll}, {0, 1}, {0, 0}},
        {"another kind takes the next", false, {activity_scheduled_poll, activity_callback}, {0, 1}, {0, 1}},
        {"kinds interleaved", false,
         {activity_scheduled_poll, activity_callback, activity_scheduled_poll, activity_callback}, {0, 1, 2, 3},
         {0, 1, 0, 1}},
        {"a stack's point is skipped", true,
         {activity_set_variable, activity_get_variable, activity_set_variable}, {0, 1, 2}, {1, 2, 1}},
        {"the first to ask decides", false, {activity_one_way_data, activity_callback, activity_one_way_data},
         {2, 1, 0}, {0, 1, 0}},
    };
    // Each row gets its own model, so points held in one row cannot affect the next. In the
    // interleaved row the first poll takes 0 and the first callback 1, then the second poll shares
    // 0 and the second callback 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Model model;
        auto a = add_test_station(model, {pelgram_logger_type});
        auto b = add_test_station(model, {pelgram_logger_type});
        TestDevice& source = device_at(*a, 0);
        TestDevice& target = device_at(*b, 0);
        // The stack takes 0 here, before any activity exists. The set-variable activity then gets
        // 1, get-variable gets 2, and the second set-variable shares 1.
        if (c.stack_first) {
            model.add_link(source.make_stack(rs232_port), target.make_stack(rs232_port));
            ASSERT_EQ(source.get_stacks()[0]->get_attachment_id(true), 0);
        }
        std::vector<SharedPtr<ActivityBase>> activities;
        for (uint4 kind : c.kinds) {
            activities.push_back(SharedPtr<ActivityBase>(new Generic(kind, &source, &target)));
            model.add_activity(activities.back());
        }
        // All the asking is done before any point is read, so the row's order alone decides who
        // gets which point.
        for (std::size_t i : c.asked)
            activities[i]->get_attachment();
        std::vector<int4> points;
        for (const auto& activity : activities)
            points.push_back(activity->peek_attachment());
        EXPECT_EQ(points, c.points);
    }
}

} // namespace
