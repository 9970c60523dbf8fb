// The peripherals' rules as tables: the DX370's serial-number reading and
// the pages it leads to, the serial-number page's range, the YM430's link
// codes and pages, and the sections' texts.
#include "apps/tunevo/devices/peripherals/core/peripheral_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Peripherals;

namespace {

std::string text(const Tev::LocalStringLoader& section, uint4 id) { return section.get_string(id).c_str(); }

} // namespace

TEST(PeripheralRules, OnlyTheResetNumberLeadsToTheSerialPage)
{
    const struct {
        const char* text;
        SerialState state;
    } rows[] = {
        {"65534", SerialState::normal},     {"65535", SerialState::reset},
        {"065535", SerialState::reset},     {"1085", SerialState::normal},
        {"0", SerialState::normal},         {"65536", SerialState::normal},
        {"4294967296", SerialState::normal}, {"184467440737095516160", SerialState::normal},
        {"", SerialState::unreadable},      {"-1", SerialState::unreadable},
        {"65535 ", SerialState::unreadable}, {"0x FFFF", SerialState::unreadable},
    };
    for (const auto& row : rows)
        EXPECT_EQ(int(row.state), int(dx370_serial_state(row.text))) << row.text;
}

TEST(PeripheralRules, TheSerialPagesSpinCannotGiveZeroOrTheResetNumber)
{
    EXPECT_EQ(dx370_serial_min, 1);
    EXPECT_EQ(dx370_serial_max, 65534);
    EXPECT_LT(dx370_serial_max, int8(dx370_reset_serial));
    EXPECT_GE(dx370_serial_initial, dx370_serial_min);
    EXPECT_LE(dx370_serial_initial, dx370_serial_max);
}

TEST(PeripheralRules, TheDx370sPagesFollowItsNumberAndSession)
{
    register_peripheral_sections();
    const struct {
        SerialState state;
        bool emulated;
        std::vector<std::string> titles;
        std::vector<Dx370Page> pages;
    } rows[] = {
        {SerialState::normal, false, {"Program Control", "Setwell", "Send OS"},
         {Dx370Page::program_control, Dx370Page::editor, Dx370Page::send_os}},
        {SerialState::normal, true, {"Setwell"}, {Dx370Page::editor}},
        {SerialState::reset, false, {"Serial No"}, {Dx370Page::serial_no}},
        {SerialState::reset, true, {"Serial No"}, {Dx370Page::serial_no}},
        {SerialState::unreadable, false, {}, {}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> titles;
        std::vector<Dx370Page> pages;
        for (const Dx370PagePlan& plan : dx370_pages(row.state, row.emulated)) {
            titles.push_back(text(dx370_strings(), plan.title));
            pages.push_back(plan.page);
        }
        EXPECT_EQ(row.titles, titles) << int(row.state) << " " << row.emulated;
        EXPECT_EQ(row.pages, pages) << int(row.state) << " " << row.emulated;
    }
}

TEST(PeripheralRules, TheYm430EndsAtTheSerialPortWithATerminalAndSendOs)
{
    register_peripheral_sections();
    for (bool ip : {false, true})
        EXPECT_EQ(ym430_link_codes(ip), (std::vector<uint4>{11})) << ip;
    const auto pages = ym430_pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].terminal);
    EXPECT_EQ("Terminal", text(ym430_strings(), pages[0].title));
    EXPECT_FALSE(pages[1].terminal);
    EXPECT_EQ("Send OS", text(ym430_strings(), pages[1].title));
    EXPECT_EQ("YM430 Phone Modem", text(ym430_strings(), ym430_description));
}

TEST(PeripheralRules, TheDx370sReportsNameWhatWentWrong)
{
    register_peripheral_sections();
    EXPECT_EQ("DevDX370", std::string(dx370_strings().get_section().c_str()));
    EXPECT_EQ("Program Files (*.dv2)|*.dv2", text(dx370_strings(), dx370_program_files));
    const std::string missing(dx370_strings().format(dx370_missing_setting, {"6"}).c_str());
    EXPECT_NE(missing.find("identifier 6 "), std::string::npos) << missing;
    const std::string unreadable(dx370_strings().format(dx370_unreadable_serial, {"x1"}).c_str());
    EXPECT_NE(unreadable.find("(\"x1\")"), std::string::npos) << unreadable;
    EXPECT_EQ(text(dx370_strings(), dx370_reset_notice).rfind("<p><b>The serial number of the DX370 has been reset", 0),
              0u);
}
