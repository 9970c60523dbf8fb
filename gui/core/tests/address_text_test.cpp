/*
 * Tables of texts are put through the IPv4 and IPv6 checks, once as text still being typed and
 * once as a finished address, then through the completion done when a field is left. Two more
 * tests cover the check that takes either kind of address and very long texts. The two checks are
 * called without their namespace because their AddressCheck argument lets the compiler find them
 * there; the other functions have no such argument and are written out in full.
 */
#include "gui/core/address_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Tev::Gui::AddressCheck;

namespace {

// partial is the answer expected while the text is being typed, complete the one for finished
// text. No row has complete without partial: a finished address must also pass while it is typed.
struct AddressCheckCase {
    const char* text;
    bool partial;
    bool complete;
};

} // namespace

TEST(AddressText, Ipv4PartialAndCompleteChecks)
{
    // A part has at most three digits, and leading zeros are allowed. "10." passes as partial
    // because more parts can follow the dot, whereas "1.2.3.4." already has all four.
    const AddressCheckCase cases[] = {
        {"", true, false},
        {"1", true, false},
        {"192.168", true, false},
        {"10.", true, false},
        {"192.168.1.10", true, true},
        {"255.255.255.255", true, true},
        {"0.0.0.0", true, true},
        {"1.2.3.", true, false},     // the last part is still to come
        {"300.1.1.1", false, false},
        {"1.2.3.256", false, false}, // a pending part above 255
        {"1234", false, false},      // a fourth digit in one part
        {"1.2.3.4.", false, false},  // a fourth dot
        {".1", false, false},        // a dot without digits before it
        {"1..2", false, false},
        {"1.2.3.4.5", false, false},
        {"1a.2", false, false},
        {"1 .2", false, false},
        {"-1.2", false, false},
        {"\xef\xbc\x91.2", false, false},   // a full-width digit (UTF-8)
        {"001.002.003.004", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check_ipv4_text(c.text, AddressCheck::partial), c.partial) << '"' << c.text << '"';
        EXPECT_EQ(check_ipv4_text(c.text, AddressCheck::complete), c.complete) << '"' << c.text << '"';
    }
}

TEST(AddressText, Ipv6PartialAndCompleteChecks)
{
    // Seven groups are one short of eight, so 1:2:3:4:5:6:7 is only partial until a closing "::"
    // stands for the missing one. The prefix length may be 128 but not 129, and a slash with
    // nothing after it is accepted in both modes.
    const AddressCheckCase cases[] = {
        {"", true, false},
        {"fe80", true, false},
        {"fe80::1/64", true, true},
        {"1:2:3:4:5:6:7:8", true, true},
        {"1:2:3:4:5:6:7:8:9", false, false},   // a ninth group
        {"1::2::3", false, false},             // a second "::"
        {"1:::2", false, false},
        {"12345::1", false, false},            // five hex digits
        {"::", true, true},
        {"::1", true, true},
        {"FE80::ABCD", true, true},
        {" fe80 :: 1 ", true, true},           // white space is skipped
        {"1:2:3:4:5:6:7", true, false},
        {"1:2:3:4:5:6:7::", true, true},
        {"1::2:3:4:5:6:7:8", false, false},    // eight groups leave nothing for "::"
        {"1:2:3:4:5:6:7:8:", true, false},     // a lone ":" at the end
        {":1:2:3:4:5:6:7", true, false},       // a lone ":" at the start
        {"fe80::1/", true, true},
        {"fe80::1/128", true, true},
        {"fe80::1/129", false, false},
        {"fe80::1/0064", false, false},
        {"fe80::1/6a", false, false},
        {"fe80::1//64", false, false},
        {"fe80::g", false, false},
        {"1.2.3.4", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check_ipv6_text(c.text, AddressCheck::partial), c.partial) << '"' << c.text << '"';
        EXPECT_EQ(check_ipv6_text(c.text, AddressCheck::complete), c.complete) << '"' << c.text << '"';
    }
}

TEST(AddressText, CompletionOnLeavingTheField)
{
    struct CompletionCase {
        const char* text;
        std::optional<std::string> ipv4;
        std::optional<std::string> ipv6;
    };
    const CompletionCase cases[] = {
        {"", "0.0.0.0", "::0"},
        {"192.168.1", "192.168.1.0", std::nullopt},
        {"192.168", "192.168.0.0", std::nullopt},
        {"10.", "10.0.0.0", std::nullopt},
        {"1.2.3.", "1.2.3.0", std::nullopt},
        {"10.0.0.1", "10.0.0.1", std::nullopt},
        {"300.1.1.1", std::nullopt, std::nullopt},
        {"fe80", std::nullopt, "fe80"},               // incomplete IPv6 text is left as typed
        {"12", "12.0.0.0", "12"},
        {"1:2:3:4:5:6:7:8:9", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tev::Gui::complete_ipv4_text(c.text), c.ipv4) << '"' << c.text << '"';
        EXPECT_EQ(Tev::Gui::complete_ipv6_text(c.text), c.ipv6) << '"' << c.text << '"';
    }
}

TEST(AddressText, AnyAddressFieldAcceptsEmptyOrCompleteAddresses)
{
    struct AnyCase {
        std::string text;
        bool accepted;
    };
    const AnyCase cases[] = {
        {"", true},          {"10.0.0.1", true}, {"::1", true},   {"1.2..3", false},
        {"10.0", false},     {"fe80", false},    {"1.2.3.4.5", false}, {"x", false},
        {std::string("10.0.0.1\0junk", 13), false},
        {std::string(1 << 20, '1'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tev::Gui::any_address_acceptable(c.text), c.accepted) << '"' << c.text.substr(0, 20) << '"';
}

TEST(AddressText, LongTextsAreRefusedWithoutHarm)
{
    // About a million digits and 300,000 characters of groups are refused even in partial mode,
    // the more lenient of the two.
    std::string digits(1 << 20, '1');
    std::string groups;
    for (int i = 0; i < 100000; ++i)
        groups += "ab:";
    EXPECT_FALSE(check_ipv4_text(digits, AddressCheck::partial));
    EXPECT_FALSE(check_ipv6_text(groups, AddressCheck::partial));
    EXPECT_EQ(Tev::Gui::complete_ipv4_text(digits), std::nullopt);
}
