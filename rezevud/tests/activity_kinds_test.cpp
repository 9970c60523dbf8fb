#include "rezevud/framework/activity_kinds.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/recording_client.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace Xml = Tev::Xml;

class Generic : public ActGeneric {
public:
    using ActGeneric::ActGeneric;
    void format_title(std::ostream& out) const override { out << "Generic"; }
    void format_description(std::ostream& out) const override { out << "generic"; }
    void describe_html(Tev::Html::Tag&) const override {}
};

class FileSend : public ActFileSend {
public:
    using ActFileSend::ActFileSend;
    uint4 get_interval() const override { return 1000; }
    uint4 get_storage_size() const override { return 100 * get_file_manager_count(); }
};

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
    EXPECT_EQ(generic.get_interval(), 60000u);
    EXPECT_TRUE(generic.has_properties());
    EXPECT_TRUE(generic.edit_on_create());
    FileSend file(a.get(), b.get());
    EXPECT_EQ(file.get_kind(), activity_file_send);
    EXPECT_EQ(file.get_file_manager_count(), 2u);
    EXPECT_EQ(std::string(file.get_dest_file().c_str()), "");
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
        file.set_dest_file(StrAsc("old"));
        Xml::Element element(StrUni(u"activity"));
        std::istringstream in(c.text);
        element.input(in);
        file.read_xml(element);
        EXPECT_EQ(file.get_file_manager_count(), c.count) << c.text;
        EXPECT_EQ(std::string(file.get_dest_file().c_str()), c.dest) << c.text;
    }
    FileSend file(a.get(), b.get());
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
    struct Case {
        uint4 interval;
        uint4 marks;
        std::size_t heard;
    } cases[] = {{60000, 0, 0}, {30000, 1, 1}, {30000, 0, 0}};
    for (const auto& c : cases) {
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
    model.remove_client(&client);
}

} // namespace
