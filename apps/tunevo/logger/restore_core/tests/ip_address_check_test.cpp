/*
 * Checks check_ip_address_field, which appends one message to a caller's list when a field's text
 * cannot be an address. Each case runs on the same list, so the final comparison covers order and
 * wording as well as the count.
 */
#include "apps/tunevo/logger/restore_core/ip_address_check.h"
#include "tunevo/settings/tests/support/setting_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Tev::Tunevo;
using Tev::SharedPtr;

std::vector<std::string> texts_of(const std::vector<StrAsc>& messages)
{
    std::vector<std::string> texts;
    for (const StrAsc& message : messages)
        texts.push_back(message.to_string());
    return texts;
}

TEST(IpAddressFieldCheck, ListsOneMessageForEachInvalidFieldInCallOrder)
{
    SharedPtr<Setting> setting = Testing::setting_of("<setting id='40' name='Gateway'><line name='ip'/></setting>");
    struct Case {
        const char* text;
        bool valid;
    };
    // Valid does not mean complete: an empty text, "10.1" and "1.2.3." pass as addresses still
    // being typed. An empty group before or between dots, a fifth group, a fourth digit or a value
    // over 255 does not.
    const Case cases[] = {
        {"192.168.1.10", true}, {"", true},           {"10.1", true},         {"1.2.3.", true},
        {"0.0.0.0", true},      {"255.255.255.255", true},
        {"256.1.1.1", false},   {"1.2.3.4.5", false}, {"1..2", false},        {"1234.1.1.1", false},
        {"10.0.0.x", false},    {" ", false},         {".1.2.3", false},
    };
    std::vector<StrAsc> messages;
    // An entry already in the list must survive, so the check may append but not clear.
    messages.push_back("kept");
    std::vector<std::string> expected{"kept"};
    for (const Case& c : cases) {
        std::size_t before = messages.size();
        check_ip_address_field(messages, setting, std::string_view(c.text));
        EXPECT_EQ(messages.size(), before + (c.valid ? 0 : 1)) << '"' << c.text << '"';
        if (!c.valid)
            expected.push_back("Gateway: invalid IP format");
    }
    EXPECT_EQ(texts_of(messages), expected);
}

TEST(IpAddressFieldCheck, AnEmptySettingOrAnAbsentFieldAppendsNothing)
{
    SharedPtr<Setting> setting = Testing::setting_of("<setting id='40' name='Gateway'><line name='ip'/></setting>");
    std::vector<StrAsc> messages;
    check_ip_address_field(messages, SharedPtr<Setting>(), std::string_view("256.1.1.1"));
    check_ip_address_field(messages, setting, std::nullopt);
    EXPECT_TRUE(messages.empty());
}

} // namespace
