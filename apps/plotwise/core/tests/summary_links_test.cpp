// The summary's command links read from their targets, and the plan
// lookups their actions make: the first matching activity, the first task
// that takes a "configure" link.
#include "apps/plotwise/core/summary_links.h"

#include "apps/plotwise/core/tests/support/todo_tasks.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Plotwise::SummaryLink;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Rz = Tev::Rezevud;

// A number that the link does not carry is expected as 0, so each row also checks that no value
// lands in a neighbouring field.
struct LinkReadCase {
    const char* target;
    SummaryLink::Kind kind;
    uint4 id, source_id, target_id, type;
};

TEST(SummaryLinks, TargetsReadAsTheirCommands)
{
    using K = SummaryLink::Kind;
    // Parameters are percent-decoded before they are read: "%20%2012x" becomes two blanks and
    // "12x", which gives 12, and "%64elete-device" is a valid command. Command names are
    // case-sensitive. The id is read even where the command is unknown. Ids above 4294967295 are
    // held at that value instead of wrapping, so 4294967296 does not turn into 0.
    const LinkReadCase cases[] = {
        {"?cmd=delete-device&id=abc", K::delete_device, 0, 0, 0, 0},
        {"?cmd=delete-device&id=%20%2012x", K::delete_device, 12, 0, 0, 0},
        {"?cmd=delete-device&id=12", K::delete_device, 12, 0, 0, 0},
        {"?cmd=delete-device", K::delete_device, 0, 0, 0, 0},
        {"?cmd=delete-device&id=99999999999999999999", K::delete_device, 4294967295u, 0, 0, 0},
        {"?cmd=delete-device&id=4294967296", K::delete_device, 4294967295u, 0, 0, 0},
        {"?cmd=delete-device&id=4294967295", K::delete_device, 4294967295u, 0, 0, 0},
        {"?cmd=delete-device&id=-5", K::delete_device, 0, 0, 0, 0},
        {"http://h/?cmd=delete-device&id=1", K::has_host, 0, 0, 0, 0},
        {"#KV", K::has_host, 0, 0, 0, 0},
        {"javascript:alert(1)", K::has_host, 0, 0, 0, 0},
        {"?cmd=edit-device-props&id=7", K::edit_device_props, 7, 0, 0, 0},
        {"?cmd=edit-station-props&id=99", K::edit_station_props, 99, 0, 0, 0},
        {"/?cmd=delete-activity&source-id=3&target-id=4&type=2", K::delete_activity, 0, 3, 4, 2},
        {"?cmd=delete-activity&source-id=3", K::delete_activity, 0, 3, 0, 0},
        {"/?cmd=add-activity&source-id=77", K::add_activity, 0, 77, 0, 0},
        {"/?cmd=configure&method=tunevo&device=M", K::configure, 0, 0, 0, 0},
        {"?cmd=%64elete-device&id=5", K::delete_device, 5, 0, 0, 0},
        {"?cmd=Delete-Device&id=5", K::unknown, 5, 0, 0, 0},
        {"?cmd=format-disk", K::unknown, 0, 0, 0, 0},
        {"?cmd=", K::unknown, 0, 0, 0, 0},
        {"?id=5", K::unknown, 5, 0, 0, 0},
        {"/etc/passwd", K::unknown, 0, 0, 0, 0},
        // The "/" of the end tag comes after text: read as a host.
        {"?cmd=<script>alert(1)</script>", K::has_host, 0, 0, 0, 0},
        {"?cmd=<script>alert(1)<script>", K::unknown, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SummaryLink link = Plotwise::read_summary_link(c.target);
        EXPECT_EQ(int(link.kind), int(c.kind)) << c.target;
        EXPECT_EQ(link.id, c.id) << c.target;
        EXPECT_EQ(link.source_id, c.source_id) << c.target;
        EXPECT_EQ(link.target_id, c.target_id) << c.target;
        EXPECT_EQ(link.type, c.type) << c.target;
    }
    // A configure link leaves the four numbers at 0 and carries its details as parameters of the
    // parsed address, which the result keeps. The temporary result lives until the comparison is
    // done, so the text taken from it is still valid.
    EXPECT_STREQ(Plotwise::read_summary_link("/?cmd=configure&method=tunevo&device=M").uri.find_param("device").c_str(),
                 "M");
}

TEST(SummaryLinks, NumbersReadAsBaseTenPrefixes)
{
    // Leading blanks and tabs are skipped and reading stops at the first character that is no
    // digit, so "1 2" gives 1 and "+3" gives 0. The last value is 2^64 + 1: 64-bit arithmetic that
    // wrapped would make it 1, but the limit has to hold.
    const std::pair<const char*, uint4> cases[] = {
        {"", 0}, {"abc", 0}, {"  12x", 12}, {"\t7", 7}, {"007", 7}, {"1 2", 1}, {"+3", 0}, {"4294967295", 4294967295u},
        {"18446744073709551617", 4294967295u},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(Plotwise::read_link_number(text), value) << text;
}

// An activity of a chosen kind code between two test devices.
class KindedActivity : public Rz::ActivityBase {
public:
    // Only the kind and the two ends matter to the lookup, and these go straight to the base. The
    // overrides are there to make the class concrete, with fixed or empty answers.
    KindedActivity(uint4 kind, Rz::DeviceBase* source, Rz::DeviceBase* target) : ActivityBase(kind, source, target) {}
    void read_xml(Tev::Xml::Element&) override {}
    void write_xml(Tev::Xml::Element&) override {}
    uint4 get_interval() const override { return 1000; }
    void format_description(std::ostream& out) const override { out << "kind " << get_kind(); }
    void describe_html(Tev::Html::Tag&) const override {}
};

TEST(SummaryLinks, AnActivityLinkFindsTheFirstOfItsKindBetweenItsDevices)
{
    Rz::Model model;
    auto a = Rz::Testing::add_test_station(model, {Rz::Testing::pelgram_logger_type});
    auto b = Rz::Testing::add_test_station(model, {Rz::Testing::pelgram_logger_type});
    Rz::DeviceBase* source = a->get_main_device();
    Rz::DeviceBase* target = b->get_main_device();
    // Adds in call order, which matters because the lookup returns the earliest match, and hands
    // back the pointer so that results can be compared by identity.
    auto add = [&](uint4 kind, Rz::DeviceBase* from, Rz::DeviceBase* to) {
        auto activity = SharedPtr<KindedActivity>::make(kind, from, to);
        model.add_activity(activity);
        return activity;
    };
    auto poll = add(1, source, target);
    auto reverse = add(2, target, source);
    auto first = add(2, source, target);
    auto second = add(2, source, target);
    // Three activities have kind 2. The reverse one was added earliest but runs the other way, so
    // it does not match; of the two remaining, the one added first wins over its twin.
    EXPECT_EQ(Plotwise::find_link_activity(model, source->get_id(), target->get_id(), 2).get(), first.get());
    EXPECT_EQ(Plotwise::find_link_activity(model, target->get_id(), source->get_id(), 2).get(), reverse.get());
    EXPECT_EQ(Plotwise::find_link_activity(model, source->get_id(), target->get_id(), 1).get(), poll.get());
    EXPECT_FALSE(Plotwise::find_link_activity(model, source->get_id(), target->get_id(), 3));
    // A link with missing or unreadable numbers reads as zeros, and such a link must find no
    // activity.
    EXPECT_FALSE(Plotwise::find_link_activity(model, 0, 0, 0));
    // With the first match gone the same question finds the twin, so the lookup goes by the plan
    // as it is now.
    model.remove_activity(*first);
    EXPECT_EQ(Plotwise::find_link_activity(model, source->get_id(), target->get_id(), 2).get(), second.get());
}

TEST(SummaryLinks, AConfigureLinkReachesTheFirstTaskThatTakesIt)
{
    Rz::Model model;
    auto station = Rz::Testing::add_test_station(model, {Rz::Testing::pelgram_logger_type, Rz::Testing::peripheral_type});
    station->set_name("North");
    Rz::DeviceBase& logger = *station->get_devices()[0];
    Rz::DeviceBase& other = *station->get_devices()[1];
    logger.set_name("L");
    other.set_name("M");
    // One task sits on the first device and two on the second. The walk thus passes a task that
    // declines, then one that may accept, then one that would accept the same link if it were
    // asked.
    auto& before = Plotwise::Testing::add_task(logger, 1, "Logger task");
    auto& taker = Plotwise::Testing::add_task(other, 1, "Take it");
    auto& after = Plotwise::Testing::add_task(other, 1, "Second of M");

    // The station parameter is optional, but when given it must name this station. The device name
    // is compared with case, so "m" does not reach M, and a link without parameters is taken by no
    // task.
    struct OfferCase {
        const char* link;
        bool taken;
    } cases[] = {
        {"/?cmd=configure&method=tunevo&device=M", true},
        {"/?cmd=configure&method=tunevo&device=M&station=North", true},
        {"/?cmd=configure&method=tunevo&device=M&station=South", false},
        {"/?cmd=configure&method=tunevo&device=m", false},
        {"/?cmd=configure&method=other&device=M", false},
        {"/?cmd=configure", false},
    };
    for (const auto& c : cases) {
        // The offers are cleared for each link and so count one walk, while the taken counters run
        // on over the whole table.
        before.offered.clear();
        taker.offered.clear();
        after.offered.clear();
        Tev::Uri link(c.link);
        EXPECT_EQ(Plotwise::offer_to_station_tasks(*station, link), c.taken) << c.link;
        // The logger's task is offered every link, even one that names M, since each task decides
        // for itself. A link nobody takes is offered once to all three; a taken one never gets to
        // the last.
        EXPECT_EQ(before.offered.size(), 1u) << c.link;
        EXPECT_EQ(taker.offered.size(), 1u) << c.link;
        EXPECT_EQ(after.offered.size(), c.taken ? 0u : 1u) << c.link << ": the walk stops at the taker";
    }
    // Two rows of the table are taken, both by the same task. The last task stays at 0 although it
    // belongs to the same device.
    EXPECT_EQ(taker.taken, 2);
    EXPECT_EQ(after.taken, 0);
}

} // namespace
