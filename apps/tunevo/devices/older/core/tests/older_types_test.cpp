// The older loggers' rows against the type tables: model, title, icon,
// connect page, baud rates, link codes, filters, loaders and pages; the
// PG-OS pages' ports and numbering; titles under a translation.
#include "apps/tunevo/devices/older/core/older_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Older;

namespace {

// Turns a text number into the section's current text, which is the translation if one has been
// set and the English otherwise.
std::string text_of(const Tev::LocalStringLoader& section, uint4 id) { return section.get_string(id).c_str(); }

} // namespace

// Compares the table row by row and in order, so adding, removing or moving a type means changing
// the rows here in the same way.
TEST(OlderTypes, TerminalEraRowsFollowTheTypeTables)
{
    register_older_sections();
    const struct {
        const char* model;
        // The section's name cannot be derived from the model: the KV6700 reads its texts from the
        // KV8700X section, and the KV17X-TD from "DevKv17X-TD".
        const char* section;
        const char* title;
        const char* icon;
        // Connect pages have no leading backslash, whereas icons and instructions do. The paths
        // are compared character by character, so the difference has to be kept.
        const char* connect;
        // A max_baud of 0, as for the KV6700 and KV8700X, is no rate but leaves the limit to the
        // base class.
        uint4 baud, max_baud, logger_code;
        const char* filter;   // empty: all files
        EraKind kind;
        OsLoaderKind loader;
        // The rate of the Send OS page follows from the loader and not from the connection: the
        // KV830 connects at 9600 but sends its OS at 19200.
        uint4 os_baud;
        const char* instructions;
    } rows[] = {
        {"KV36X-TD", "KV36X-TD", "KV36X Datalogger for Measurement and Control with TD OS", "\\kv36xpg\\icon.png",
         "kv36xtd\\connect.html", 9600, 9600, 22, "KV36X-TD Program Files (*.dld)|*.dld", EraKind::td,
         OsLoaderKind::qros, 19200, "\\kv36xtd\\os-instructions.html"},
        {"KV17X", "KV17X", "KV17X Ambrisk for Data Acquisition", "\\kv17xpg\\icon.png", "kv17x\\connect.html", 9600,
         38400, 20, "KV36X Program Files (*.dld)|*.dld", EraKind::plain, OsLoaderKind::qros, 19200,
         "\\kv17x\\os-instructions.html"},
        {"KV17X-TD", "DevKv17X-TD", "KV17X Ambrisk for Data Acquisition with TD OS", "\\kv17xpg\\icon.png",
         "kv17xtd\\connect.html", 9600, 38400, 21, "KV17X-TD Program Files (*.dld)|*.dld", EraKind::td,
         OsLoaderKind::qros, 19200, "\\kv17xtd\\os-instructions.html"},
        {"KV6700", "KV8700X", "KV6700 Measurement and Control Datalogger", "\\kv6700\\icon.png",
         "kv6700\\connect.html", 115200, 0, 8, "", EraKind::full, OsLoaderKind::qrterm, 115200,
         "\\kv6700\\os-instructions.html"},
        {"KV830", "KV830", "KV830 Basic Datalogger", "\\kv830pg\\icon.png", "kv830\\connect.html", 9600, 9600, 18,
         "KV36X Program Files (*.dld)|*.dld", EraKind::plain, OsLoaderKind::qros, 19200,
         "\\kv830\\os-instructions.html"},
        {"KV830-TD", "DevKV830T", "KV830 Basic Datalogger with TD OS", "\\kv830pg\\icon.png", "kv830td\\connect.html",
         9600, 9600, 19, "KV830-TD Program Files (*.dld)|*.dld", EraKind::td, OsLoaderKind::qros, 19200,
         "\\kv830td\\os-instructions.html"},
        {"KV8700X", "KV8700X", "KV8700X Modular Measurement and Control System", "\\kv8700x\\icon.png",
         "kv8700x\\connect.html", 115200, 0, 53, "", EraKind::full, OsLoaderKind::kv8700, 115200,
         "\\kv8700x\\os-instructions.html"},
    };
    const auto types = terminal_era_types();
    // Stops the test before a longer table could index past the rows below.
    ASSERT_EQ(types.size(), std::size(rows));
    for (std::size_t i = 0; i < types.size(); ++i) {
        const TerminalEraType& type = types[i];
        const auto& row = rows[i];
        SCOPED_TRACE(row.model);
        EXPECT_STREQ(type.model, row.model);
        // Compares addresses, not contents: the lookup has to return the table's own entry, so the
        // table must stay in one place for as long as such pointers are used.
        EXPECT_EQ(find_terminal_era_type(row.model), &type);
        EXPECT_EQ(std::string(type.strings().get_section().c_str()), row.section);
        EXPECT_EQ(text_of(type.strings(), type.title), row.title);
        EXPECT_STREQ(type.icon, row.icon);
        EXPECT_STREQ(type.connect_page, row.connect);
        EXPECT_EQ(type.baud, row.baud);
        EXPECT_EQ(type.max_baud, row.max_baud);
        // A filter number of 0 means all files and is not looked up; it is turned into the empty
        // string that the expected row holds.
        EXPECT_EQ(type.program_filter == 0 ? std::string() : text_of(type.strings(), type.program_filter),
                  row.filter);
        EXPECT_EQ(type.kind, row.kind);
        EXPECT_EQ(type.loader, row.loader);
        EXPECT_EQ(os_baud_rate(type.loader), row.os_baud);
        EXPECT_STREQ(type.os_instructions, row.instructions);
        // Serial port first whatever the IP option: the rows have no say.
        EXPECT_EQ(terminal_era_link_codes(type), (std::vector<uint4>{11, row.logger_code}));
    }
    // The KV36X belongs to the family but has a class of its own and no row here. An unknown model
    // yields a null pointer, which callers have to check for.
    EXPECT_EQ(find_terminal_era_type("KV36X"), nullptr);
}

// One model stands for each kind: KV830 for plain, KV830-TD for td and KV8700X for full. In
// English the last two look the same; the fixed titles of the td kind only show under a
// translation, as the next test does.
TEST(OlderTypes, EachKindBuildsItsPagesInOrder)
{
    register_older_sections();
    const struct {
        const char* model;
        std::vector<PageKind> kinds;
        std::vector<std::string> titles;
    } rows[] = {
        {"KV830",
         {PageKind::logger_control, PageKind::send_os, PageKind::terminal},
         {"Logger Control", "Send OS", "Terminal"}},
        {"KV830-TD",
         {PageKind::logger_control, PageKind::data_monitor, PageKind::send_os, PageKind::terminal},
         {"Logger Control", "Data Monitor", "Send OS", "Terminal"}},
        {"KV8700X",
         {PageKind::logger_control, PageKind::data_monitor, PageKind::send_os, PageKind::terminal},
         {"Logger Control", "Data Monitor", "Send OS", "Terminal"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model);
        // The lookup is dereferenced unchecked, so a model added to these rows must be in the
        // table.
        const TerminalEraType& type = *find_terminal_era_type(row.model);
        const auto pages = terminal_era_pages(type);
        ASSERT_EQ(pages.size(), row.kinds.size());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].kind, row.kinds[i]);
            // Exactly one page is selected, the logger control page at index 0.
            EXPECT_EQ(pages[i].selected, i == 0);
            // A fixed title wins over the number. Code that shows a plan has to ask in this order,
            // because the number says nothing about a page whose title is fixed.
            const std::string title =
                pages[i].fixed_title != nullptr ? pages[i].fixed_title : text_of(type.strings(), pages[i].title);
            EXPECT_EQ(title, row.titles[i]);
        }
    }
}

TEST(OlderTypes, ATdTypesLastTwoTitlesStayEnglishUnderATranslation)
{
    register_older_sections();
    const TerminalEraType& td = *find_terminal_era_type("KV830-TD");
    const TerminalEraType& plain = *find_terminal_era_type("KV830");
    // The types hand out their sections as const, but setting a translation changes the section.
    // It is the shared object itself, not a copy, so terminal_era_pages and text_of see the change
    // at once.
    auto& td_section = const_cast<Tev::LocalStringLoader&>(td.strings());
    auto& plain_section = const_cast<Tev::LocalStringLoader&>(plain.strings());
    // Numbers 2 and 3 are translated in both sections on purpose. The plain type then shows T2 and
    // T3, while the td type keeps "Send OS" and "Terminal" and takes only T1 and T5.
    for (uint4 id : {1u, 2u, 3u, 5u}) {
        td_section.set_translation(id, StrAsc(("T" + std::to_string(id)).c_str()));
        plain_section.set_translation(id, StrAsc(("T" + std::to_string(id)).c_str()));
    }
    auto titles = [](const TerminalEraType& type) {
        std::vector<std::string> out;
        for (const PagePlan& page : terminal_era_pages(type))
            out.push_back(page.fixed_title != nullptr ? page.fixed_title : text_of(type.strings(), page.title));
        return out;
    };
    // Expectations and not assertions: a failed assertion would return at once and skip the
    // clearing below.
    EXPECT_EQ(titles(td), (std::vector<std::string>{"T1", "T5", "Send OS", "Terminal"}));
    EXPECT_EQ(titles(plain), (std::vector<std::string>{"T1", "T2", "T3"}));
    // The sections outlive this test. Left in place, the translations would make later tests in
    // the same process read "T1" where they expect English.
    td_section.clear_translations();
    plain_section.clear_translations();
}

TEST(OlderTypes, PgOsTypesDifferInPortsNumberingAndReading)
{
    register_older_sections();
    const auto types = pg_os_types();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_STREQ(types[0].model, "KV17X-PG");
    EXPECT_EQ(types[0].max_baud, 38400u);
    EXPECT_STREQ(types[0].os_instructions, "\\kv17xpg\\os-instructions.html");
    EXPECT_STREQ(types[1].model, "KV830-PG");
    EXPECT_EQ(types[1].max_baud, 9600u);
    EXPECT_STREQ(types[1].os_instructions, "\\kv830pg\\os-instructions.html");
    // The title's number is looked up in the section of the type's own deployment facts, the same
    // one that supplies the page's labels.
    EXPECT_EQ(text_of(types[1].deployment().strings(), types[1].title), "KV830 Basic Datalogger with Pelgram OS");

    const struct {
        // Only a reference is held, so the deployment functions must return facts that outlive the
        // call.
        const PgDeploymentFacts& facts;
        // The two lists run in parallel with the ports: for the KV17X-PG, index 0 pairs "RS-232"
        // with Hello130, which moves Hello2 from index 0 to index 1.
        std::vector<std::string> labels, settings;
        NumberReading reading;
    } rows[] = {
        {kv17x_pg_deployment(),
         {"RS-232", "QR I/O Modem Enable", "QR I/O SDC7", "QR I/O SDC8"},
         {"Hello130", "Hello2", "Hello17", "Hello18"},
         NumberReading::first_component},
        {kv830_pg_deployment(),
         {"QR I/O Modem Enable", "QR I/O SDC7", "QR I/O SDC8"},
         {"Hello2", "Hello17", "Hello18"},
         NumberReading::text_decimal},
        {kv36x_pg_deployment(),
         {"QR I/O Modem Enable", "QR I/O SDC7", "QR I/O SDC8"},
         {"Hello2", "Hello17", "Hello18"},
         NumberReading::text_decimal},
    };
    for (const auto& row : rows) {
        const auto& s = row.facts.strings();
        // The trace shows only the number of ports: 4 means the KV17X-PG, while 3 can be either of
        // the other two.
        SCOPED_TRACE(row.labels.size());
        // All three sections carry the one name.
        EXPECT_EQ(std::string(s.get_section().c_str()), "KV36X-PG");
        ASSERT_EQ(row.facts.ports.size(), row.labels.size());
        for (std::size_t i = 0; i < row.labels.size(); ++i) {
            EXPECT_EQ(text_of(s, row.facts.ports[i].label), row.labels[i]);
            EXPECT_EQ(std::string(row.facts.ports[i].setting), row.settings[i]);
        }
        EXPECT_EQ(row.facts.reading, row.reading);
        const PgTexts& t = row.facts.texts;
        // The English is the same for all three types, but each number is taken from the row's own
        // facts and looked up in the row's own section. Numbers must not be carried from one
        // type's facts to another's section.
        const std::pair<uint4, const char*> texts[] = {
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
        for (const auto& [id, english] : texts)
            EXPECT_EQ(text_of(s, id), english) << id;
    }
    // The Send OS page again depends on the session: absent when emulated, third and last on a
    // real one.
    const auto emulated = pg_os_logger_pages(kv17x_pg_deployment(), true);
    ASSERT_EQ(emulated.size(), 2u);
    EXPECT_EQ(emulated[0].kind, PageKind::deployment);
    EXPECT_EQ(emulated[1].kind, PageKind::logger_base);
    const auto real = pg_os_logger_pages(kv17x_pg_deployment(), false);
    ASSERT_EQ(real.size(), 3u);
    EXPECT_EQ(real[2].kind, PageKind::send_os);
    EXPECT_EQ(text_of(kv17x_pg_deployment().strings(), real[2].title), "Send OS");
}
