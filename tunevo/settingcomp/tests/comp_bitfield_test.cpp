#include "tunevo/settingcomp/comp_bitfield.h"

#include "testsupport/process.h"
#include "tunevo/settingcomp/tests/support/comp_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Tev::Tunevo::SettingComp;
using namespace Tev::Tunevo::SettingComp::Testing;
using Tev::SharedPtr;

struct Field {
    unsigned size;
    bool reverse;
};

// The components of one repeat level, each made with the one before it.
std::vector<SharedPtr<CompBase>> level_of(const std::vector<std::string>& xmls)
{
    std::vector<SharedPtr<CompBase>> level;
    SharedPtr<CompBase> previous;
    for (const std::string& xml : xmls) {
        auto desc = desc_of(xml);
        previous = desc->make_component(desc, previous);
        level.push_back(previous);
    }
    return level;
}

std::string field_xml(const Field& f)
{
    return "<bitfield name='f' size='" + std::to_string(f.size) + "'" + (f.reverse ? " reverse='1'" : "") + "/>";
}

std::string level_binary(const std::vector<SharedPtr<CompBase>>& level)
{
    std::string hex;
    for (const auto& comp : level)
        hex += binary_of(*comp);
    return hex;
}

TEST(BitfieldDescriptions, SizeMaskAndFlags)
{
    auto desc = desc_of("<bitfield name='b' size='31' hidden='true' min-minor='260' reverse='1'/>");
    auto& bits = dynamic_cast<const BitfieldDesc&>(*desc);
    EXPECT_EQ(bits.get_mask(), 2147483647u);
    EXPECT_FALSE(desc->is_visible());
    EXPECT_EQ(bits.get_min_minor(), 4);
    EXPECT_TRUE(desc->has_max_min());
    Tev::OStrAscStream max, min;
    desc->format_max(max);
    desc->format_min(min);
    EXPECT_EQ(max.str().to_string(), "2147483647");
    EXPECT_EQ(min.str().to_string(), "0");
    EXPECT_NE(json_of(*desc).find("\"size\": 31,\"mask\": 2147483647,\"reverse\": true,\"hidden\": true,\"min_minor\": 4"),
              std::string::npos);
    EXPECT_EQ(read_error("<bitfield name='b' size='32'/>"), "unsupported bitfield size");
    EXPECT_EQ(read_error("<bitfield name='b'/>"), "Failed to get attribute \"size\" from element \"bitfield\"");
}

TEST(BitfieldGroups, PackedAsAPackerWrittenFromTheRulesSays)
{
    struct Case {
        std::vector<Field> fields;
        std::vector<unsigned> values;
    } cases[] = {
        {{{2, false}, {3, false}, {3, false}}, {2, 5, 6}},
        {{{2, true}, {3, true}, {3, true}}, {2, 5, 6}},
        {{{4, false}, {5, false}}, {9, 17}},                   // 9 bits: two bytes
        {{{9, true}, {8, true}}, {300, 200}},                  // 17 bits: four bytes
        {{{1, false}, {3, true}, {4, false}, {2, true}}, {1, 5, 9, 3}},   // mixed
        {{{31, false}, {1, false}}, {0x7FFFFFFF, 1}},
        {{{0, false}, {8, true}}, {0, 255}},
    };
    // Placement as the rules put it, in a separate program: a plain field
    // takes the low bits and pushes the earlier ones up, a reversed one goes
    // above the field before it.
    std::string program = R"(
import sys
for line in sys.stdin.read().split('\n'):
    if not line:
        continue
    fields = [tuple(int(x) for x in f.split(':')) for f in line.split()]
    shifts, total = [], 0
    for i, (size, reverse, value) in enumerate(fields):
        total += size
        if i == 0:
            shifts.append(0)
        elif reverse:
            shifts.append(shifts[-1] + fields[i - 1][0])
        else:
            shifts = [s + size for s in shifts] + [0]
    number = 0
    for (size, reverse, value), shift in zip(fields, shifts):
        number |= (value & ((1 << size) - 1)) << shift
    width = 1 if total <= 8 else 2 if total <= 16 else 4
    print((number & ((1 << (8 * width)) - 1)).to_bytes(width, 'big').hex())
)";
    std::string input, ours;
    for (const auto& c : cases) {
        std::vector<std::string> xmls;
        for (const Field& f : c.fields)
            xmls.push_back(field_xml(f));
        auto level = level_of(xmls);
        for (std::size_t i = 0; i < level.size(); ++i) {
            level[i]->set_uint4(c.values[i]);
            input += std::to_string(c.fields[i].size) + ":" + (c.fields[i].reverse ? "1" : "0") + ":" +
                     std::to_string(c.values[i]) + " ";
        }
        input += "\n";
        std::string bytes = level_binary(level);
        ours += bytes + "\n";

        // Unpacked again, each field finds its own value; the JSON array has
        // one number per group.
        auto back = level_of(xmls);
        for (const auto& comp : back)
            read_binary(*comp, comp == back.front() ? bytes : "");
        for (std::size_t i = 0; i < back.size(); ++i)
            EXPECT_EQ(back[i]->get_uint4(), c.values[i]) << bytes << " field " << i;
        Tev::Json::Array array;
        for (const auto& comp : level)
            comp->write_json(array);
        EXPECT_EQ(array.size(), 1u);
        auto from_json = level_of(xmls);
        uint4 index = 0;
        for (const auto& comp : from_json)
            index = comp->read_json(array, index);
        EXPECT_EQ(index, 1u);
        EXPECT_EQ(level_binary(from_json), bytes);
    }
    auto py = Tev::Testing::run_python(program, {}, input);
    ASSERT_EQ(py.exit_code, 0) << py.err;
    EXPECT_EQ(ours, py.out);
}

TEST(BitfieldGroups, PlainAndReversedPlacesOfThreeFields)
{
    struct Case {
        bool reverse;
        std::vector<int> shifts;
    } cases[] = {{false, {6, 3, 0}}, {true, {0, 2, 5}}};
    for (const auto& c : cases) {
        auto level = level_of({field_xml({2, c.reverse}), field_xml({3, c.reverse}), field_xml({3, c.reverse})});
        for (std::size_t i = 0; i < level.size(); ++i)
            EXPECT_EQ(dynamic_cast<Bitfield&>(*level[i]).get_shift(), c.shifts[i]) << "reverse " << c.reverse << " field " << i;
    }
    // Another kind between bit fields starts a new group; 33 bits cannot be built.
    auto split = level_of({field_xml({3, false}), "<uint1 name='u'/>", field_xml({3, false})});
    EXPECT_TRUE(dynamic_cast<Bitfield&>(*split[2]).starts_group());
    try {
        level_of({field_xml({31, false}), field_xml({2, false})});
        ADD_FAILURE() << "a 33-bit group was built";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Unsupported bitfield_size");
    }
}

TEST(BitfieldValues, SettersParsingAndCopies)
{
    auto level = level_of({field_xml({5, false}), field_xml({3, false})});
    CompBase& high = *level[0];
    CompBase& low = *level[1];
    low.set_uint4(7);
    high.set_uint4(21);
    struct Case {
        const char* what;
        std::function<void(CompBase&)> change;
        const char* outcome;
    } cases[] = {
        {"set_uint4 8", [](CompBase& x) { x.set_uint4(8); }, "out_of_range: f"},
        {"parse 8", [](CompBase& x) { read_text(x, "8", false); }, "out_of_range: bitfield value out of range"},
        {"parse x", [](CompBase& x) { read_text(x, "x", true); }, "MsgExcept: stream read error"},
        {"set_int2 -1", [](CompBase& x) { x.set_int2(-1); }, "out_of_range: f"},
        {"set_int8", [](CompBase& x) { x.set_int8(1); }, "conversion: Unsupported setting component conversion"},
        {"set_double 5.9", [](CompBase& x) { x.set_double(5.9); }, "stored: 5"},
        {"parse 3", [](CompBase& x) { read_text(x, " 3", false); }, "stored: 3"},
    };
    for (const auto& c : cases) {
        low.set_uint4(7);
        Attempt result = attempt(low, c.change);
        std::string outcome = result.kind == "stored" ? "stored: " + text_of(low, false) : result.kind + ": " + result.text;
        EXPECT_EQ(outcome, c.outcome) << c.what;
        EXPECT_EQ(high.get_uint4(), 21u) << c.what << ": the neighbour's bits changed";
    }
    EXPECT_EQ(low.get_double(), 3.0);
    EXPECT_EQ(text_of(high, true), "21");

    // Copies take the bits of a field at the same place only, unmarked.
    auto other = level_of({field_xml({5, false}), field_xml({3, false})});
    other[1]->set_uint4(6);
    other[0]->set_uint4(2);
    low.set_has_changed(false);
    low.copy_from(*other[1]);
    EXPECT_EQ(low.get_uint4(), 6u);
    EXPECT_EQ(high.get_uint4(), 21u);
    EXPECT_FALSE(low.get_has_changed());
    try {
        low.copy_from(*other[0]);
        ADD_FAILURE() << "copied from another place";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Wrong bitfield shift value");
    }

    // A field of no bits takes only 0.
    auto empty = level_of({field_xml({0, false})});
    EXPECT_NO_THROW(empty[0]->set_uint4(0));
    EXPECT_THROW(empty[0]->set_uint4(1), std::out_of_range);

    // A message that runs short leaves the group's number.
    auto wide = level_of({field_xml({12, false})});
    wide[0]->set_uint4(0xABC);
    EXPECT_EQ(attempt(*wide[0], [](CompBase& x) { read_binary(x, "0f"); }).kind, "read_error");
    EXPECT_EQ(attempt(*wide[0], [](CompBase& x) { read_json(x, "[\"7\"]"); }).kind, "bad_cast");
}

} // namespace
