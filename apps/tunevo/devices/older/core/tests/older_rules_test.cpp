// The older loggers' rules as tables: program files, link codes, the pages
// each type builds, the deployment page's setting orders and number reading,
// and the texts the page and the types fetch.
#include "apps/tunevo/devices/older/core/older_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Older;

namespace {

// Copies each name into a std::string, so that a whole order can be compared with a list of
// literals in one EXPECT_EQ and a failure prints both lists.
std::vector<std::string> strings_of(const std::vector<StrAsc>& names)
{
    std::vector<std::string> out;
    for (const StrAsc& name : names)
        out.emplace_back(name.c_str());
    return out;
}

// Page plans and texts hold numbers, not words. Looking the number up in its section checks the
// number and the wording behind it together.
std::string text(const Tev::LocalStringLoader& section, uint4 id) { return section.get_string(id).c_str(); }

} // namespace

// The match is on ".dld" with its dot, at any position: "a.dld.bak" and "my.dldfile" count
// although the name does not end there, while "dld" and "dldx" fail for want of the dot.
TEST(OlderRules, DldAnywhereInTheNameWithoutRegardToCaseIsAProgram)
{
    const struct {
        const char* name;
        bool program;
    } rows[] = {
        {"PROG.DLD", true}, {"a.dld.bak", true}, {"x.Dld", true}, {".dld", true},   {"dld", false},
        {"prog.dl", false}, {"", false},         {".dl", false},  {"dldx", false},  {"my.dldfile", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.program, is_dld_program_file(row.name)) << row.name;
}

TEST(OlderRules, TheKv36xIsReachedThroughASerialPortEvenOverIp)
{
    // Vector equality compares the order too: 11, the serial port, has to come before the logger's
    // own code 4, with the IP option on or off.
    for (bool ip : {false, true})
        EXPECT_EQ(kv36x_link_codes(ip), (std::vector<uint4>{11, 4})) << "ip " << ip;
}

TEST(OlderRules, PagePlansOfBothTypes)
{
    // The titles below are looked up in the sections, so these must be registered first. Each test
    // that reads texts does this for itself, since gtest can run any one alone; repeated calls in
    // one process therefore have to be harmless.
    register_older_sections();
    const auto kv36x = kv36x_session_pages();
    // An assertion rather than an expectation: the loop below runs to the plan's size and would
    // read past the three expected rows if the plan grew.
    ASSERT_EQ(kv36x.size(), 3u);
    const struct {
        PageKind kind;
        const char* title;
        bool selected;
    } expected[] = {
        {PageKind::logger_control, "Logger Control", true},
        {PageKind::send_os, "Send OS", false},
        {PageKind::terminal, "Terminal", false},
    };
    for (std::size_t i = 0; i < kv36x.size(); ++i) {
        // The casts make a failure print the two kinds as plain numbers.
        EXPECT_EQ(int(expected[i].kind), int(kv36x[i].kind)) << i;
        EXPECT_EQ(expected[i].title, text(kv36x_strings(), kv36x[i].title)) << i;
        EXPECT_EQ(expected[i].selected, kv36x[i].selected) << i;
    }

    for (bool emulated : {false, true}) {
        const auto pg = kv36x_pg_logger_pages(emulated);
        // An emulated session has no Send OS page, so its plan has two entries and pg[2] exists
        // only on a real one.
        ASSERT_EQ(pg.size(), emulated ? 2u : 3u) << emulated;
        EXPECT_EQ(int(PageKind::deployment), int(pg[0].kind));
        EXPECT_TRUE(pg[0].selected) << "the deployment page is the one shown";
        EXPECT_EQ("Deployment", text(kv36x_pg_strings(), pg[0].title));
        // This one entry stands for all the pages the base class builds, so no title is checked
        // for it.
        EXPECT_EQ(int(PageKind::logger_base), int(pg[1].kind));
        EXPECT_FALSE(pg[1].selected);
        if (!emulated) {
            EXPECT_EQ(int(PageKind::send_os), int(pg[2].kind));
            EXPECT_EQ("Send OS", text(kv36x_pg_strings(), pg[2].title));
        }
    }
}

TEST(OlderRules, TheDeploymentPageReadsAndWritesItsSettingsInTheirOrders)
{
    const PgDeploymentFacts& facts = kv36x_pg_deployment();
    // The two orders hold the same five settings and differ in the place of PelgramAddress: it is
    // read last, after the ports, but written second, ahead of them.
    EXPECT_EQ(strings_of(pg_read_order(facts)),
              (std::vector<std::string>{"SerialNo", "Hello2", "Hello17", "Hello18", "PelgramAddress"}));
    EXPECT_EQ(strings_of(pg_write_order(facts)),
              (std::vector<std::string>{"SerialNo", "PelgramAddress", "Hello2", "Hello17", "Hello18"}));
    EXPECT_EQ(int(NumberReading::text_decimal), int(facts.reading));
}

TEST(OlderRules, TheDeploymentPagesTextsFollowTheSectionsNumbering)
{
    register_older_sections();
    const PgDeploymentFacts& facts = kv36x_pg_deployment();
    const auto& section = facts.strings();
    EXPECT_EQ("KV36X-PG", std::string(section.get_section().c_str()));
    std::vector<std::string> labels;
    // The labels are gathered in port order because the position matters: it ties a label to its
    // setting, as in "QR I/O SDC7" at index 1 with Hello17.
    for (const PgPort& port : facts.ports)
        labels.push_back(text(section, port.label));
    EXPECT_EQ(labels, (std::vector<std::string>{"QR I/O Modem Enable", "QR I/O SDC7", "QR I/O SDC8"}));
    const PgTexts& t = facts.texts;
    const std::pair<uint4, const char*> rows[] = {
        {t.title, "Deployment"},
        {t.send_os, "Send OS"},
        {t.logger_box, "Logger Settings"},
        {t.serial_label, "Serial Number:"},
        {t.address_label, "Pelgram Address:"},
        {t.ports_box, "Ports Settings"},
        {t.port_label, "Selected Port:"},
        {t.apply, "&Apply"},
        {t.cancel, "&Cancel"},
        {t.save_failed, "Settings save failed and the device session has ended"},
        {t.cancelled, "Setting changes were cancelled and the session ended"},
        {t.saved, "Setting changes were saved"},
        {t.port_help, "Choose the port to configure."},
        {t.bad_serial, "Invalid Serial Number Value"},
        {t.bad_address, "Invalid Pelgram Address Value"},
    };
    for (const auto& [id, english] : rows)
        EXPECT_EQ(english, text(section, id)) << id;
    // The filter has the wxWidgets wildcard form, the shown description before the bar and the
    // pattern after it. Both texts belong to the KV36X's own section, not to the PG one used
    // above.
    EXPECT_EQ("KV36X Program Files (*.dld)|*.dld", text(kv36x_strings(), kv36x_program_files));
    EXPECT_EQ("KV36X Datalogger for Measurement and Control", text(kv36x_strings(), kv36x_description));
}

// Both limits are inclusive: address 4094 is taken and 4095 is not. Zero is a valid serial number
// but not a valid address.
TEST(OlderRules, AFieldTakesOnlyADecimalNumberWithinItsRange)
{
    const struct {
        const char* text;
        // The type's name counts bytes, not bits; a value such as 2147483647 would not fit in
        // eight bits.
        int8 minimum;
        int8 maximum;
        std::optional<int8> value;
    } rows[] = {
        {"1201", pg_serial_min, pg_serial_max, 1201},
        {"0", pg_serial_min, pg_serial_max, 0},
        {"2147483647", pg_serial_min, pg_serial_max, 2147483647},
        {"2147483648", pg_serial_min, pg_serial_max, std::nullopt},
        {"4094", pg_address_min, pg_address_max, 4094},
        {"4095", pg_address_min, pg_address_max, std::nullopt},
        {"0", pg_address_min, pg_address_max, std::nullopt},
        {"-3", pg_serial_min, pg_serial_max, std::nullopt},
        {"", pg_serial_min, pg_serial_max, std::nullopt},
        {"12a", pg_serial_min, pg_serial_max, std::nullopt},
        {" 12", pg_serial_min, pg_serial_max, std::nullopt},
        {"-", pg_serial_min, pg_serial_max, std::nullopt},
        {"99999999999999999999999", pg_serial_min, pg_serial_max, std::nullopt},
    };
    // The whole text must be the number. " 12" shows that blanks are not trimmed, "12a" that a
    // numeric start is not enough, and the long row of nines that a value beyond 64 bits yields no
    // value instead of wrapping into the range.
    for (const auto& row : rows)
        EXPECT_EQ(row.value, pg_field_value(row.text, row.minimum, row.maximum)) << row.text;
}

TEST(OlderRules, AMissingSettingIsNamedInItsReport)
{
    register_older_sections();
    const std::string report(pg_missing_setting_report(kv36x_pg_deployment(), "Hello17").c_str());
    // Only the quoted name is searched for, so the wording around it can change without breaking
    // the test.
    EXPECT_NE(report.find("\"Hello17\""), std::string::npos) << report;
    // A name with a placeholder's look is taken as it stands.
    const std::string odd(pg_missing_setting_report(kv36x_pg_deployment(), "%2%<b>").c_str());
    // A report built by filling placeholders one after another could replace the "%2%" inside the
    // name. Finding the name unchanged shows that it is not expanded and that "<b>" is not
    // escaped.
    EXPECT_NE(odd.find("\"%2%<b>\""), std::string::npos) << odd;
}
