#include "veyra/settings/simple_settings.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Veyra;
using Tev::Messaging::Message;

namespace {

// Knows identifier 1 (uint4) and 2 (bool); 3 is a uint4 that refuses to read.
class SmallFactory : public SettingFactory {
public:
    SettingHandle make_setting(uint4 identifier) override
    {
        if (identifier == 1)
            return SettingHandle(new SettingUInt4(1));
        if (identifier == 2)
            return SettingHandle(new SettingBool(2));
        return SettingHandle();
    }
};

std::vector<uint4> read_identifiers(Message& message, bool& whole)
{
    SmallFactory factory;
    std::vector<uint4> identifiers;
    whole = read_settings_list(message, factory, [&](const SettingHandle& s) {
        identifiers.push_back(s->get_identifier());
    });
    return identifiers;
}

} // namespace

TEST(SettingsList, WritesValueBlocksAndSkipsUnknownIdentifiersByTheirLength)
{
    Message message;
    message.add_uint4(4);
    write_setting_block(message, SettingUInt4(1, 77));
    write_setting_block(message, SettingStrAsc(99, "unknown to the reader"));
    write_setting_block(message, SettingBool(2, true));
    // A known identifier whose bytes its type cannot read is dropped alone.
    message.add_uint4(1);
    message.add_uint4(2);
    message.add_uint2(0);

    std::vector<unsigned char> const first_block(message.get_storage() + 12, message.get_storage() + 24);
    EXPECT_EQ(first_block, (std::vector<unsigned char>{0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 77}));

    bool whole = false;
    EXPECT_EQ(read_identifiers(message, whole), (std::vector<uint4>{1, 2}));
    EXPECT_TRUE(whole);
}

TEST(SettingsList, StopsWhereACountOrLengthRunsPastTheMessage)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> body;
        std::vector<uint4> read;
    };
    std::vector<Case> const cases = {
        {"no count", {}, {}},
        {"count without blocks", {0xFF, 0xFF, 0xFF, 0xFF}, {}},
        {"length past the end", {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0xFF, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0}, {2}},
        {"header cut", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Message message;
        message.add_bytes(c.body.data(), uint4(c.body.size()));
        bool whole = true;
        EXPECT_EQ(read_identifiers(message, whole), c.read);
        EXPECT_FALSE(whole);
    }
}

TEST(SettingsList, OutcomeTexts)
{
    EXPECT_EQ(setting_outcome_text(Setting::outcome_no_attempt).to_string(), "no attempt made");
    EXPECT_EQ(setting_outcome_text(Setting::outcome_network_locked).to_string(), "network is locked");
    EXPECT_EQ(setting_outcome_text(7).to_string(), "");
}
