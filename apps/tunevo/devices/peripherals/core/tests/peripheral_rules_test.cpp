// The peripherals' rules as tables: the DX370's serial-number reading and
// the pages it leads to, the serial-number page's range, the YM430's link
// codes and pages, the other types' rows, library paths and the sections'
// texts.
#include "apps/tunevo/devices/peripherals/core/peripheral_rules.h"

#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

TEST(PeripheralRules, TheTypesWithoutPagesOfTheirOwnAreTheirRows)
{
    register_peripheral_sections();
    const struct {
        const char* model;
        const char* section;   // "": none
        const char* title;     // "": the base's
        const char* category;  // "": the description's
        const char* icon;
        const char* connect;
        BaudChoice baud;
        PeripheralLoader loader;
        const char* instructions;
        uint4 os_baud;
        std::vector<std::string> pages;
        std::vector<uint4> codes;   // empty: the base's path
        const char* device;         // "": "link_end"
    } rows[] = {
        {"LF350", "", "", "", "", "", BaudChoice::base, PeripheralLoader::base, "", 0, {}, {}, ""},
        {"NKP-CAN", "NKP-CAN", "NKP-CAN Datalogger to CANBus Interface", "Peripheral", "/nkp-can/icon.png",
         "nkp-can\\connect.html", BaudChoice::fixed_9600, PeripheralLoader::qros, "\\nkp-can\\os-instructions.html",
         19200, {"Terminal", "Send OS"}, {}, ""},
        {"NKP-SIO4", "NKP-SIO4", "NKP-SIO4 Serial Input/Output Module", "Peripheral", "/nkp-sio4/icon.png",
         "nkp-sio4\\connect.html", BaudChoice::remembered, PeripheralLoader::srecord_hex,
         "\\nkp-sio4\\os-instructions.html", 115200, {"Terminal", "Send OS"}, {}, ""},
        {"TBxM", "TBxM", "TB6M/TB24M Storage Module", "Peripheral", "/tbXm/icon.png", "tbXm\\connect.html",
         BaudChoice::fixed_9600, PeripheralLoader::qros, "\\tbxm\\os-instructions.html", 19200,
         {"Terminal", "Send OS"}, {}, ""},
        {"DK72A", "DK72A", "", "", "", "", BaudChoice::base, PeripheralLoader::base, "", 0, {"Send OS", "Terminal"}, {},
         ""},
        {"MFQ300A/MFQ400", "MFQ300A", "", "", "", "", BaudChoice::base, PeripheralLoader::terminal_note,
         "\\mfq300a\\os-instructions.html", 115200, {"Logger Control"}, {11, 53}, "logger"},
        {"UHM400 Series", "DevUhm40", "", "", "", "", BaudChoice::base, PeripheralLoader::base, "", 0, {}, {}, ""},
    };
    const auto types = later_peripheral_types();
    ASSERT_EQ(types.size(), std::size(rows));
    auto or_empty = [](const char* text) { return std::string(text == nullptr ? "" : text); };
    for (std::size_t i = 0; i < types.size(); ++i) {
        const auto& row = rows[i];
        const PeripheralType& type = types[i];
        SCOPED_TRACE(row.model);
        EXPECT_EQ(std::string(type.model), row.model);
        EXPECT_EQ(find_peripheral_type(row.model), &type);
        EXPECT_EQ(type.strings == nullptr ? std::string() : std::string(type.strings().get_section().c_str()),
                  row.section);
        EXPECT_EQ(type.title == 0 ? std::string() : text(type.strings(), type.title), row.title);
        EXPECT_EQ(or_empty(type.category), row.category);
        EXPECT_EQ(or_empty(type.icon), row.icon);
        EXPECT_EQ(or_empty(type.connect_page), row.connect);
        EXPECT_EQ(int(type.baud), int(row.baud));
        EXPECT_EQ(int(type.loader), int(row.loader));
        EXPECT_EQ(or_empty(type.os_instructions), row.instructions);
        EXPECT_EQ(type.os_baud, row.os_baud);
        std::vector<std::string> titles;
        for (const PeripheralPagePlan& plan : peripheral_pages(type))
            titles.push_back(text(type.strings(), plan.title));
        EXPECT_EQ(titles, row.pages);
        const auto codes = peripheral_link_codes(type);
        EXPECT_EQ(codes.value_or(std::vector<uint4>{}), row.codes);
        EXPECT_EQ(or_empty(type.device_name), row.device);
    }
    EXPECT_EQ(find_peripheral_type("NKP-CAN "), nullptr);
    EXPECT_EQ(find_peripheral_type("tbxm"), nullptr) << "model names are exact";
}

TEST(PeripheralRules, TheDescriptionPagesRateFollowsTheRow)
{
    const struct {
        const char* model;
        uint4 stored;
        uint4 shown;
    } rows[] = {
        {"NKP-CAN", 0, 9600},      {"NKP-CAN", 115200, 9600},  {"TBxM", 38400, 9600},
        {"NKP-SIO4", 0, 9600},     {"NKP-SIO4", 38400, 38400}, {"NKP-SIO4", 115200, 115200},
    };
    for (const auto& row : rows)
        EXPECT_EQ(peripheral_baud_rate(*find_peripheral_type(row.model), row.stored), row.shown)
            << row.model << " " << row.stored;
}

TEST(PeripheralRules, TheMfq300SectionKeepsItsTextsAsRegistered)
{
    register_peripheral_sections();
    // The program-file filter is malformed (its pattern does not match its
    // name) but no dialog uses it, so it stays as the type registers it.
    EXPECT_EQ(text(mfq300_strings(), mfq300_program_files),
              "MFQ300A/MFQ400 Program Files (*.kx8)|*.kxp|Operating System Files (*.obj)|*.os");
    EXPECT_EQ(text(mfq300_strings(), mfq300_os_files), "OS files (*.obj)|*.obj|ROM Files (*.rom)|*.rom");
    const std::string note = text(mfq300_strings(), mfq300_led_note);
    EXPECT_EQ(note.rfind("<p><em>Wait for the LED next to the card slot to turn green\n", 0), 0u) << note;
    EXPECT_NE(note.find("then turn the MFQ300A off and then back on again.</em></p>"), std::string::npos) << note;
    EXPECT_EQ(text(uhm400_strings(), uhm400_clock), "Clock");
    EXPECT_EQ(text(dk72a_strings(), dk72a_send_os), "Send OS");
}

TEST(PeripheralRules, LibraryPathsResolveInsideTheLibraryInAnyCase)
{
    Tev::Testing::TempDir library;
    std::filesystem::create_directories(library.path() / "tbXm");
    std::filesystem::create_directories(library.path() / "nkp-can");
    std::ofstream(library.path() / "tbXm" / "os-instructions.html") << "<p>x</p>";
    std::ofstream(library.path() / "nkp-can" / "Connect.HTML") << "<p>x</p>";
    const std::string root = library.str();
    const StrAsc folder(root.c_str());
    const struct {
        const char* relative;
        std::string resolved;   // "": refused
    } rows[] = {
        {"\\tbxm\\os-instructions.html", root + "/tbXm/os-instructions.html"},
        {"/TBXM/OS-Instructions.html", root + "/tbXm/os-instructions.html"},
        {"tbXm\\connect.html", root + "/tbXm/connect.html"},   // missing: kept as written
        {"nkp-can\\connect.html", root + "/nkp-can/Connect.HTML"},
        {"\\nkp-can\\CONNECT.html", root + "/nkp-can/Connect.HTML"},
        {"./nkp-can//connect.html", root + "/nkp-can/Connect.HTML"},
        {"\\..\\tbXm\\os-instructions.html", ""},
        {"tbXm\\..\\..\\secret", ""},
        {"nothere\\icon.png", root + "/nothere/icon.png"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(peripheral_library_path(folder, row.relative).to_string(), row.resolved) << row.relative;
}
