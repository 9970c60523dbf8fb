// The identification's rules as tables: the baud-rate rotation, the model
// table through the library's model names, the logger's address in a link,
// and the step every answer of the identifier leads to.
#include "apps/tunevo/devices/unknown/core/identify_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Unknown;

namespace {

std::string text(uint4 id) { return unknown_strings().get_string(id).c_str(); }

} // namespace

TEST(IdentifyRules, SilenceRotatesTheRatesBackwardsOnce)
{
    const std::vector<std::string> rates = {"1200", "9600", "38400", "115200"};
    // Started at 9600 (index 1): 1200, 115200, 38400, then every rate is tried.
    std::size_t selected = 1;
    std::vector<uint4> tried;
    while (auto next = next_baud(rates, selected, 9600)) {
        tried.push_back(next->rate);
        selected = next->index;
        ASSERT_LT(tried.size(), 10u) << "the rotation does not end";
    }
    EXPECT_EQ(tried, (std::vector<uint4>{1200, 115200, 38400}));
    EXPECT_EQ(rates[selected], "38400");

    const struct {
        std::vector<std::string> entries;
        std::size_t selected;
        uint4 start;
        bool tried;
        uint4 rate;
        const char* why;
    } rows[] = {
        {{"9600"}, 0, 9600, false, 0, "one rate only"},
        {{}, 0, 9600, false, 0, "no rates"},
        {{"1200", "9600"}, 0, 1200, true, 9600, "before the first comes the last"},
        {{"fast", "9600"}, 1, 9600, false, 0, "an entry that is no number"},
        {{"0", "9600"}, 1, 9600, false, 0, "a zero rate"},
        {{"1200", "9600"}, 7, 1200, false, 0, "a selection past the end counts as the last"},
    };
    for (const auto& row : rows) {
        const auto next = next_baud(row.entries, row.selected, row.start);
        EXPECT_EQ(next.has_value(), row.tried) << row.why;
        if (next && row.tried) {
            EXPECT_EQ(next->rate, row.rate) << row.why;
        }
    }
}

TEST(IdentifyRules, TypeCodesNameTheLibrarysModels)
{
    const struct {
        uint4 code;
        const char* model;   // nullptr: not in the table
    } rows[] = {
        {63, "KV9 Series"}, {43, "KV560 Series"}, {54, "KV380 Series"}, {7, "KV8700X"},
        {71, "TORVEX7"},    {55, "KV6700-PG"},    {0, nullptr},         {62, nullptr},
        {255, nullptr},     {4294967295u, nullptr},
    };
    for (const auto& row : rows) {
        const auto model = model_for_type_code(row.code);
        if (row.model == nullptr)
            EXPECT_FALSE(model) << row.code;
        else
            EXPECT_EQ(model.value_or("none"), row.model) << row.code;
    }
}

TEST(IdentifyRules, TheLoggerIsTheOtherEndOfTheLink)
{
    // The router at 4089 (the program's address given to the link's port).
    const struct {
        uint2 a, b;
        uint2 address;   // 0: the link names no logger
    } rows[] = {
        {4094, 5, 5}, {5, 4094, 5}, {4089, 5, 5}, {5, 4089, 5}, {7, 9, 7},
        {4094, 4094, 0}, {4089, 4094, 0}, {4094, 4089, 0}, {0, 4094, 0}, {4094, 0, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(logger_in_link(row.a, row.b, 4089).value_or(0), row.address) << row.a << "-" << row.b;
}

TEST(IdentifyRules, EveryAnswerLeadsToOneStep)
{
    const std::string unsupported = text(14) + "unknown" + text(15);
    const struct {
        uint4 outcome, protocol, type;
        bool ip;
        IdentifyStep::Kind kind;
        std::string text;
        std::string model;
    } rows[] = {
        {1, 4, 0, false, IdentifyStep::pelgram, text(4), ""},
        {1, 1, 0, false, IdentifyStep::end, text(5), ""},
        {1, 2, 0, false, IdentifyStep::end, text(6), ""},
        {1, 3, 0, false, IdentifyStep::end, text(12) + "BMP3" + text(13), ""},
        {1, 0, 0, false, IdentifyStep::end, text(12) + "unknown" + text(13), ""},
        {1, 7, 0, false, IdentifyStep::end, text(12) + "unknown" + text(13), ""},
        {1, 255, 0, true, IdentifyStep::end, text(12) + "unknown" + text(13), ""},
        {2, 0, 63, false, IdentifyStep::type_found, "", "KV9 Series"},
        {2, 0, 43, false, IdentifyStep::type_found, "", "KV560 Series"},
        {2, 0, 99, false, IdentifyStep::end, unsupported, ""},
        {2, 0, 255, true, IdentifyStep::end, unsupported, ""},
        {10, 0, 0, false, IdentifyStep::comm_error, text(29), ""},
        {3, 0, 0, true, IdentifyStep::comm_error, text(29), ""},
        {3, 0, 0, false, IdentifyStep::next_rate, "", ""},
        {0, 0, 0, false, IdentifyStep::next_rate, "", ""},
    };
    for (const auto& row : rows) {
        const IdentifyStep step = identify_step(row.outcome, row.protocol, row.type, row.ip);
        SCOPED_TRACE(testing::Message() << row.outcome << "/" << row.protocol << "/" << row.type << " ip " << row.ip);
        EXPECT_EQ(step.kind, row.kind);
        EXPECT_EQ(std::string(step.text.c_str()), row.text);
        EXPECT_EQ(step.model, row.model);
    }
}

TEST(IdentifyRules, ProgressTexts)
{
    EXPECT_EQ(std::string(status_text(1).c_str()), text(17));
    EXPECT_EQ(std::string(status_text(2).c_str()), text(18));
    EXPECT_EQ(std::string(status_text(3).c_str()), text(19));
    EXPECT_EQ(std::string(status_text(0).c_str()), "");
    EXPECT_EQ(std::string(status_text(9).c_str()), "");
    EXPECT_EQ(std::string(trying_rate_text(115200).c_str()), text(27) + "115200" + text(28));
    EXPECT_NE(text(16).find("KV560, KV563"), std::string::npos);
    EXPECT_EQ(std::string(unsupported_model_text("KV8700X-PG").c_str()), text(14) + "KV8700X-PG" + text(15));
}
