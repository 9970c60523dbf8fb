// The to-do list's rules over plans of test devices with recording tasks:
// the order (larger priority first, then names without case and with
// numbers as numbers, then bytes),
// which tasks are collected, which entry a lost selection and a chosen
// station select.
#include "apps/plotwise/core/todo_rules.h"

#include "apps/plotwise/core/tests/support/todo_tasks.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Plotwise::TaskList;
using Plotwise::Testing::add_task;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Rz = Tev::Rezevud;

// A plan whose stations (one device each) are named as asked: named before
// they join it, as a stored plan may hold names that differ in letter case
// only, which a rename refuses.
struct TodoPlan {
    Rz::Model model;
    // Makes a new station at each call, so a second task for the same device needs the reference
    // kept from the first call. The reference is good while the plan holds the station.
    Rz::DeviceBase& device(const char* station_name, const char* device_name = "D")
    {
        // Must come before make_device, which is asked for one of these types; done here so that
        // no test needs a set-up step.
        Rz::Testing::register_test_types();
        auto station = Tev::SharedPtr<Rz::Station>::make(model.new_id());
        station->set_name(station_name);
        station->add_device(Rz::DeviceCreator::make_device(Rz::Testing::peripheral_type, model.new_id()));
        station->get_main_device()->set_name(device_name);
        model.add_station(station);
        return *station->get_main_device();
    }
};

// Turns a list into its titles, so that order and content are checked in one comparison and a
// failure prints readable names.
std::vector<std::string> titles(const TaskList& tasks)
{
    std::vector<std::string> out;
    for (const auto& task : tasks)
        out.push_back(task->get_title().c_str());
    return out;
}

TEST(TodoRules, NamesCompareWithoutCaseThenByBytes)
{
    // The expected values are exactly -1, 0 or 1. "site" and "SITE" tie without case, then 's'
    // (0x73) beats 'S' (0x53), giving 1. "a_" after "aZ" and "[" after "a" fix the folding to
    // upper case: '_' (0x5f) is above 'Z' (0x5a) but below 'z' (0x7a). "\xc3\xa9" after "z" needs
    // bytes compared as unsigned; as signed chars they would be negative and come first.
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"alpha", "Beta", -1}, {"ALPHA", "beta", -1}, {"site", "SITE", 1}, {"SITE", "site", -1}, {"Site", "site", -1},
        {"site", "site", 0},   {"", "", 0},           {"", "a", -1},       {"ab", "a", 1},        {"a_", "aZ", 1},
        {"\xc3\xa9", "z", 1},  {"[", "a", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Plotwise::compare_names(c.a, c.b), c.order) << c.a << " / " << c.b;
        // Swapping the names must flip the sign, and a tie must stay 0.
        EXPECT_EQ(Plotwise::compare_names(c.b, c.a), -c.order) << c.b << " / " << c.a;
    }
}

TEST(TodoRules, NumbersInNamesCompareAsNumbers)
{
    // A run of digits counts as one number: 21 is before 201, though by bytes the '1' would put it
    // after the '0'. Leading zeros matter only when all else ties: "a7" and "a07" are both 7, then
    // '7' is above '0' and gives 1. The long rows hold numbers too large for a 64-bit integer,
    // which must still keep their order.
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"KV380_21", "KV380_201", -1},
        {"KV380_9", "KV380_10", -1},
        {"Site 2", "site 10", -1},
        {"a7", "a07", 1},   // as numbers equal: the bytes decide
        {"a007", "a07", -1},
        {"a0", "a00", -1},
        {"a7b", "a07a", 1}, // the text after the number decides first
        {"x9", "xA", -1},   // digits stand before letters, as their bytes do
        {"x10", "x_", -1},
        {"2", "", 1},
        {"1a", "1", 1},
        {"18446744073709551617", "18446744073709551616", 1}, // past 64 bits
        {"123456789012345678901234567890", "99", 1},
        {"v1.10", "v1.9", 1},
        {"KV380_21", "KV380_21", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Plotwise::compare_names(c.a, c.b), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(Plotwise::compare_names(c.b, c.a), -c.order) << c.b << " / " << c.a;
    }

    // Tasks of one priority follow their stations' numbers.
    TodoPlan plan;
    // Added out of order on purpose. Plain byte order would give 100, 2, 201, 21, 3.
    for (const char* station : {"KV380_201", "KV380_3", "KV380_21", "KV380_2", "KV380_100"})
        add_task(plan.device(station), 1, station);
    // Collecting does not sort by the rules, so a test that checks the order has to call
    // sort_tasks itself.
    TaskList tasks = Plotwise::collect_plan_tasks(plan.model, true);
    Plotwise::sort_tasks(tasks);
    EXPECT_EQ(titles(tasks),
              (std::vector<std::string>{"KV380_2", "KV380_3", "KV380_21", "KV380_100", "KV380_201"}));
}

TEST(TodoRules, LargerPriorityFirstThenStationDeviceAndTitle)
{
    // Priority 2 gives Alpha before Zulu, priority 1 gives alpha, the two betas and gamma, and
    // priority 0 comes last. The two gamma tasks share station and device, so their titles decide,
    // and they are added in the reverse of the expected order.
    TodoPlan plan;
    add_task(plan.device("alpha"), 1, "a1 low");
    add_task(plan.device("Zulu"), 2, "z high");
    add_task(plan.device("beta", "y"), 1, "b-y");
    add_task(plan.device("Beta", "X"), 1, "B-X");
    auto& gamma = plan.device("gamma");
    add_task(gamma, 1, "second");
    add_task(gamma, 1, "First");
    add_task(plan.device("zero"), 0, "nothing urgent");
    add_task(plan.device("Alpha"), 2, "A high");
    TaskList tasks = Plotwise::collect_plan_tasks(plan.model, true);
    Plotwise::sort_tasks(tasks);
    EXPECT_EQ(titles(tasks), (std::vector<std::string>{"A high", "z high", "a1 low", "B-X", "b-y", "First", "second",
                                                       "nothing urgent"}));
}

TEST(TodoRules, NamesDifferingInCaseKeepAStrictOrder)
{
    // Random names from few letters of both cases and digits: many equal
    // without case or as numbers ("s01", "S1").
    TodoPlan plan;
    // A fixed seed repeats the same numbers, so a failure can be run again.
    std::mt19937 random(20261228);
    // The remainder by 7 picks one of the seven characters and leaves out the closing zero byte.
    // The doubled '0' makes leading zeros more frequent.
    const char letters[] = "sSiI001";
    auto name = [&] {
        std::string text;
        for (int i = 0, n = int(random() % 3) + 1; i < n; ++i)
            text += letters[random() % 7];
        return text;
    };
    // Station names are unique (by bytes) within a plan, and device names
    // within a station: each station has one device.
    std::set<std::string> stations;
    // A station name drawn again adds a further task to that station's device, so some tasks tie
    // on station and device and are told apart by priority or title alone.
    for (int i = 0; i < 60; ++i) {
        auto station = name();
        if (stations.insert(station).second)
            add_task(plan.device(station.c_str(), name().c_str()), int4(random() % 2), name().c_str());
        else
            add_task(*plan.model.find_station_by_name(station.c_str())->get_main_device(), int4(random() % 2),
                     name().c_str());
    }
    TaskList tasks = Plotwise::collect_plan_tasks(plan.model, true);
    const std::size_t n = tasks.size();
    auto before = [&](std::size_t a, std::size_t b) { return Plotwise::compare_tasks(*tasks[a], *tasks[b]); };
    // Neither goes before the other: the tie that a sort derives from the comparison.
    auto equivalent = [&](std::size_t a, std::size_t b) { return !before(a, b) && !before(b, a); };
    // Standard sorts require a strict weak order, and their behaviour is undefined without it.
    // Each pair and triple is tried, at most 60 * 60 * 60 = 216,000 triples, as a faulty mix of
    // rules may show in just a few of them.
    for (std::size_t a = 0; a < n; ++a) {
        EXPECT_FALSE(before(a, a)) << "irreflexive";
        for (std::size_t b = 0; b < n; ++b) {
            if (before(a, b)) {
                EXPECT_FALSE(before(b, a)) << "asymmetric";
            }
            for (std::size_t c = 0; c < n; ++c) {
                if (before(a, b) && before(b, c)) {
                    EXPECT_TRUE(before(a, c)) << "transitive";
                }
                if (equivalent(a, b) && equivalent(b, c)) {
                    EXPECT_TRUE(equivalent(a, c)) << "equivalence is transitive";
                }
            }
        }
    }
    Plotwise::sort_tasks(tasks);
    // Looking at neighbours is enough once the comparison is known to be transitive. The question
    // is put backwards, so that tied neighbours pass.
    for (std::size_t i = 1; i < n; ++i)
        EXPECT_FALSE(Plotwise::compare_tasks(*tasks[i], *tasks[i - 1])) << i;

    // "site" and "SITE" are not equivalent: the bytes decide.
    TodoPlan two;
    // Added in the reverse of the expected order, so keeping the order of insertion would not
    // pass.
    add_task(two.device("site"), 1, "lower");
    add_task(two.device("SITE"), 1, "upper");
    TaskList pair = Plotwise::collect_plan_tasks(two.model, true);
    Plotwise::sort_tasks(pair);
    EXPECT_EQ(titles(pair), (std::vector<std::string>{"upper", "lower"}));
}

TEST(TodoRules, HiddenNeverDoneOnlyWhenShownEachTaskOnce)
{
    // The four tasks cover each mix of hidden and done. The flag given to the collecting functions
    // lets done tasks in; hidden ones stay out with either value.
    TodoPlan plan;
    auto& device = plan.device("S");
    add_task(device, 1, "due");
    add_task(device, 1, "hidden", true);
    add_task(device, 1, "done").set_done(true);
    add_task(device, 1, "done hidden", true).set_done(true);
    EXPECT_EQ(titles(Plotwise::collect_plan_tasks(plan.model, true)), (std::vector<std::string>{"due", "done"}));
    EXPECT_EQ(titles(Plotwise::collect_plan_tasks(plan.model, false)), (std::vector<std::string>{"due"}));

    TaskList tasks;
    Plotwise::collect_device_tasks(tasks, device, true);
    Plotwise::collect_device_tasks(tasks, device, true);
    EXPECT_EQ(titles(tasks), (std::vector<std::string>{"due", "done"})) << "each task once";
    // False means that nothing was added: here the task is already in the list, below the pointer
    // is null.
    EXPECT_FALSE(Plotwise::collect_task(tasks, device.get_todo_items()[0], true));
    EXPECT_FALSE(Plotwise::collect_task(tasks, SharedPtr<Rz::TodoItemBase>(), true));
}

TEST(TodoRules, ALostSelectionMovesToTheSameIndexOrTheLastEntry)
{
    // When one entry of count + 1 is removed, the old index is at most count. Below count it
    // stays; equal to count it becomes the last, as 3 of 3 gives 2. Anything larger or negative
    // selects nothing, and so does an empty list.
    const struct {
        int old_index;
        std::size_t count;
        int chosen;
    } cases[] = {
        {0, 3, 0}, {1, 3, 1}, {3, 3, 2}, {4, 3, -1}, {-1, 3, -1}, {0, 0, -1}, {1, 0, -1}, {0, 1, 0}, {1, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Plotwise::reselect_index(c.old_index, c.count), c.chosen) << c.old_index << " of " << c.count;
}

TEST(TodoRules, ATaskThatLeftWithItsStationTakesTheSelectionAlong)
{
    TodoPlan plan;
    auto& kept = add_task(plan.device("Kept"), 1, "kept");
    auto& deleted = add_task(plan.device("Deleted"), 1, "deleted");
    Rz::Model elsewhere;
    EXPECT_FALSE(Plotwise::left_with_its_station(kept, plan.model)) << "its station is in the plan";
    // Holds the station beyond its removal. Without this pointer the station and its task could be
    // destroyed, and the reference to the deleted task would dangle in the check that follows.
    SharedPtr<Rz::Station> gone = plan.model.get_stations().back();
    plan.model.remove_station(*gone);
    EXPECT_TRUE(Plotwise::left_with_its_station(deleted, plan.model)) << "its station left the plan";
    EXPECT_FALSE(Plotwise::left_with_its_station(kept, plan.model));
    // The answer depends on the plan asked about: the same task still counts as present in its own
    // plan.
    EXPECT_TRUE(Plotwise::left_with_its_station(kept, elsewhere)) << "a station of another plan";
}

TEST(TodoRules, AChosenStationSelectsTheTopTaskOfItsFirstDevice)
{
    Rz::Model model;
    auto station = Rz::Testing::add_test_station(model, {Rz::Testing::peripheral_type, Rz::Testing::peripheral_type});
    station->set_name("S");
    Rz::DeviceBase& first = *station->get_devices()[0];
    Rz::DeviceBase& second = *station->get_devices()[1];
    // Added first and as urgent as any, yet it must not be chosen, as it belongs to the station's
    // second device.
    add_task(second, 2, "other device, urgent");
    add_task(first, 1, "first one");
    add_task(first, 2, "first urgent");
    add_task(first, 2, "second urgent");
    // Two ways to have no task to select: a station whose device has none, and a station without
    // devices. Both give -1.
    auto bare = Rz::Testing::add_test_station(model, {Rz::Testing::peripheral_type});
    auto empty = SharedPtr<Rz::Station>::make(model.new_id());
    model.add_station(empty);
    TaskList tasks = Plotwise::collect_plan_tasks(model, true);
    ASSERT_EQ(titles(tasks), (std::vector<std::string>{"first one", "first urgent", "second urgent",
                                                       "other device, urgent"}));
    // Indices 1 and 2 both hold priority 2 tasks of the first device, and the lower index wins.
    EXPECT_EQ(Plotwise::station_task_index(tasks, *station), 1) << "the earliest of the largest priority";
    Plotwise::sort_tasks(tasks);
    // Asked again after sorting, since an index is valid only for the order it was found in.
    EXPECT_EQ(titles(tasks)[std::size_t(Plotwise::station_task_index(tasks, *station))], "first urgent");
    EXPECT_EQ(Plotwise::station_task_index(tasks, *bare), -1);
    EXPECT_EQ(Plotwise::station_task_index(tasks, *empty), -1);
    // Finds the task by its address, not by its title; null is in no list and gives -1.
    EXPECT_EQ(Plotwise::find_task(tasks, tasks[2].get()), 2);
    EXPECT_EQ(Plotwise::find_task(tasks, nullptr), -1);
}

// A list as shown and the list it becomes, as letters: the changed rows
// are the ones between the same leading and trailing letters.
TEST(TodoRules, OnlyTheRowsBetweenTheSameEndsChange)
{
    // The result reads as: rows [first, old_end) of the shown list give way to rows [first,
    // new_end) of the next. For "abcd" to "acd" one leading and two trailing letters agree, so
    // first is 1, old_end 4 - 2 = 2 and new_end 3 - 2 = 1. For "aaaa" to "aaa" the leading match
    // uses up all three new rows, so no trailing row may be counted again, which leaves {3, 4, 3}.
    const struct {
        std::string shown;
        std::string next;
        Plotwise::ChangedRows changed;
    } cases[] = {
        {"abcd", "abcd", {4, 4, 4}},  // nothing changed
        {"abcd", "abxcd", {2, 2, 3}}, // one added in the middle
        {"abcd", "xabcd", {0, 0, 1}}, // at the start
        {"abcd", "abcdx", {4, 4, 5}}, // at the end
        {"abcd", "acd", {1, 2, 1}},   // one removed
        {"abcd", "bcd", {0, 1, 0}},
        {"abcd", "abc", {3, 4, 3}},
        {"abcd", "adbc", {1, 4, 4}},  // one moved: the rows it passed
        {"abcd", "axcd", {1, 2, 2}},  // one replaced
        {"aaaa", "aaa", {3, 4, 3}},   // like rows: the ends never overlap
        {"", "ab", {0, 0, 2}},
        {"ab", "", {0, 2, 0}},
        {"", "", {0, 0, 0}},
        {"abcd", "wxyz", {0, 4, 4}},
    };
    for (const auto& c : cases) {
        // The function gets just the two sizes and this comparison, which takes the old index
        // first and the new one second; swapped, it could read past the end of the shorter list.
        const auto changed = Plotwise::changed_rows(c.shown.size(), c.next.size(), [&](std::size_t o, std::size_t n) {
            return c.shown[o] == c.next[n];
        });
        EXPECT_EQ(changed, c.changed) << c.shown << " -> " << c.next << ": [" << changed.first << ", "
                                      << changed.old_end << ") -> [" << changed.first << ", " << changed.new_end << ")";
    }
}

} // namespace
