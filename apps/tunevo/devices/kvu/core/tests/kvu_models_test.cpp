// The current-series logger types' facts and rules: the model table, file
// kinds, component positions, texts, version parsing and the program stop.
#include "apps/tunevo/devices/kvu/core/kvu_models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DevKvu;
using Tev::VersionNumber;

namespace {

// Flattens the records into one line so that a whole parse result compares as a string: name and
// version, then a word for each flag set, with " | " between records. An empty list gives "",
// while a record with an empty version gives its name and a trailing blank, as in "KV9 ". Of a
// note only its presence is shown.
std::string describe(const OsRecords& versions)
{
    std::string text;
    for (const OsRecord& v : versions) {
        if (!text.empty())
            text += " | ";
        text += v.name.to_string() + " " + v.version.to_str(false).to_string();
        if (v.beta)
            text += " non-standard";
        if (v.daughter)
            text += " daughter";
        if (v.note.length() != 0)
            text += " note";
    }
    return text;
}

} // namespace

// The cases stand in the order of all_models(), which is checked by position, while the facts are
// looked up by model. A new model therefore needs its row here at the same place.
TEST(KvuModels, EveryModelHasItsRow)
{
    // Some sections carry the "DevKvu::" prefix and others don't; the string table must be
    // registered under exactly the spelling in the row. Type code 66 belongs to both KV690 and
    // KV640, so the code alone does not identify a model.
    struct Case {
        Model model;
        const char* name;
        const char* section;
        int4 code;
        uint4 ports;
        uint2 extra_goes;
        bool configuration, vw, manage_os;
    } cases[] = {
        {Model::kv2700, "KV2700", "DevKvu::KV2700", 44, 10, 0, false, false, false},
        {Model::kv2700x, "KV2700X Series", "KV2700X", 67, 12, 385, true, false, true},
        {Model::kv4700, "KV4700", "DevKvu::KV4700", 52, 10, 0, false, false, false},
        {Model::kv690, "KV690 Series", "KV690", 66, 5, 0, true, false, true},
        {Model::kv9, "KV9 Series", "KV9", 63, 16, 384, true, true, true},
        {Model::kv380, "KV380 Series", "DevKvu::KV380", 54, 8, 0, false, false, false},
        {Model::torvex12, "TORVEX 12", "TORVEX12", 73, 12, 0, true, false, true},
        {Model::torvex4, "TORVEX 4", "TORVEX4", 72, 16, 384, true, false, true},
        {Model::torvex7, "TORVEX 7", "TORVEX7", 71, 12, 0, true, false, true},
        {Model::kv640, "KV640 Series", "KV640", 66, 3, 0, false, false, true},
    };
    // The loop indexes all_models() by case number, so unequal sizes must stop the test before it
    // reads past the end.
    ASSERT_EQ(all_models().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const ModelFacts& facts = model_facts(c.model);
        EXPECT_EQ(all_models()[i].model, c.model) << "the tree's order, at " << i;
        EXPECT_STREQ(facts.model_name, c.name);
        EXPECT_STREQ(facts.section, c.section);
        EXPECT_EQ(kvu_model_strings(c.model).get_section().to_string(), c.section);
        EXPECT_EQ(facts.device_type_code, c.code) << c.name;
        EXPECT_EQ(facts.port_count, c.ports) << c.name;
        EXPECT_EQ(facts.extra_goes_setting, c.extra_goes) << c.name;
        EXPECT_EQ(facts.port_configuration, c.configuration) << c.name;
        EXPECT_EQ(facts.vw_diagnostics, c.vw) << c.name;
        EXPECT_EQ(facts.manage_os_page, c.manage_os) << c.name;
    }
}

// Only the last extension decides, in any letter case: "a.kv640.kv640" is a program, "a.kv640.bak"
// and "x.dld.txt" are not. An empty name is neither kind.
TEST(KvuModels, ProgramAndOperatingSystemFiles)
{
    // The .dld cases pass for the older and newer models alike, but the other extensions depend on
    // the model: .kvb is a program for KV9 and not for KV2700, and .kv9 is none for TORVEX 4. The
    // operating system check takes no model; it accepts .obj and refuses .iobj.
    struct Case {
        Model model;
        const char* file;
        bool program;
        bool os;
    } cases[] = {
        {Model::kv2700, "X.DLD", true, false},          {Model::torvex7, "station.Dld", true, false},
        {Model::kv2700, "a.kv2", true, false},          {Model::kv2700, "a.kvb", false, false},
        {Model::kv2700x, "a.kvb", true, false},         {Model::kv2700x, "A.KV2X", true, false},
        {Model::kv4700, "a.kv4", true, false},          {Model::kv4700, "a.kv2", false, false},
        {Model::kv690, "a.kv690", true, false},         {Model::kv9, "a.kv9", true, false},
        {Model::kv9, "a.kvb", true, false},             {Model::kv380, "a.kv3", true, false},
        {Model::torvex12, "a.kvb", true, false},        {Model::torvex4, "a.kv9", false, false},
        {Model::kv640, "a.kv640", true, false},         {Model::kv640, "a.kv640.bak", false, false},
        {Model::kv640, "A.KVB", true, false},           {Model::kv640, "a.kv640.kv640", true, false},
        {Model::kv640, "x.dld.txt", false, false},      {Model::kv640, "", false, false},
        {Model::kv9, "kv9-os.OBJ", false, true},        {Model::kv2700x, "card.iobj", false, false},
        {Model::kv690, "", false, false},               {Model::torvex12, "notes.txt", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_program_file(c.model, c.file), c.program) << model_facts(c.model).model_name << " " << c.file;
        EXPECT_EQ(is_os_file(c.file), c.os) << c.file;
    }
}

// The same service sits at a different position in each family: FTP is 2 on KV9, 3 on KV690 and 1
// on KV2700. A wrong family would thus address another service's component without any error.
TEST(KvuModels, ComponentPositionsFollowTheFamily)
{
    // -1 marks a service the model lacks, here HTTPS on KV2700, KV4700 and KV380. In the PPP
    // positions those three and the newer models skip 2, while KV690 and KV640 number without a
    // gap, so their user, password and dial entries come one earlier.
    struct Case {
        Model model;
        int4 services[5];   // HTTP, HTTPS, FTP, Telnet, Ping
        PppIndices ppp;
    } cases[] = {
        {Model::kv2700x, {0, 4, 2, 1, 3}, {0, 1, 3, 4, 5, 6}}, {Model::kv9, {0, 4, 2, 1, 3}, {0, 1, 3, 4, 5, 6}},
        {Model::torvex12, {0, 4, 2, 1, 3}, {0, 1, 3, 4, 5, 6}}, {Model::torvex4, {0, 4, 2, 1, 3}, {0, 1, 3, 4, 5, 6}},
        {Model::torvex7, {0, 4, 2, 1, 3}, {0, 1, 3, 4, 5, 6}}, {Model::kv2700, {3, -1, 1, 2, 0}, {0, 1, 3, 4, 5, 6}},
        {Model::kv4700, {3, -1, 1, 2, 0}, {0, 1, 3, 4, 5, 6}}, {Model::kv380, {3, -1, 1, 2, 0}, {0, 1, 3, 4, 5, 6}},
        {Model::kv690, {0, 4, 3, 1, 2}, {0, 1, 2, 3, 4, 5}},   {Model::kv640, {0, 4, 3, 1, 2}, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        const char* name = model_facts(c.model).model_name;
        for (int4 kind = 0; kind < 5; ++kind)
            EXPECT_EQ(network_service_index(c.model, kind), c.services[kind]) << name << " service " << kind;
        // Kinds just outside 0 to 4 give -1 as well, so a caller sees an unknown kind and a
        // missing service alike.
        EXPECT_EQ(network_service_index(c.model, -1), -1) << name;
        EXPECT_EQ(network_service_index(c.model, 5), -1) << name;
        const PppIndices ppp = ppp_indices(c.model);
        // Both sides are copied into vectors, so one comparison covers all six positions and a
        // failure prints them.
        EXPECT_EQ(std::vector<int4>({ppp.config, ppp.ip, ppp.user, ppp.password, ppp.dial_string, ppp.dial_response}),
                  std::vector<int4>({c.ppp.config, c.ppp.ip, c.ppp.user, c.ppp.password, c.ppp.dial_string,
                                     c.ppp.dial_response}))
            << name;
    }
}

// These texts are compared literally because small differences between models are intended, such
// as the extra .gz entry of KV380 or the daughter card entry of KV9.
TEST(KvuModels, FileFiltersNoticesAndBackup)
{
    // A filter alternates label and pattern, separated by bars, with semicolons inside a pattern.
    // A lost bar would shift every pair after it.
    EXPECT_EQ(os_file_filter(Model::kv9).to_string(),
              "Supported Files|*.kv9;*.dld;*.obj;*.iobj;*.kvb|Program Files (*.kv9)|*.kv9|Program Files (*.dld)|*.dld"
              "|Program Files (*.kvb)|*.kvb|Datalogger Operating System Files (*.obj)|*.obj"
              "|Daughter Card Operating System Files (*.iobj)|*.iobj|All Files (*.*)|*.*");
    EXPECT_EQ(os_file_filter(Model::kv380).to_string(),
              "Supported Files|*.kv3;*.dld;*.obj;*.gz|Program Files (*.kv3)|*.kv3|Program Files (*.dld)|*.dld"
              "|Datalogger Operating System Files (*.obj)|*.obj"
              "|Compressed Datalogger Operating System Files (*.gz)|*.gz|All Files (*.*)|*.*");
    EXPECT_EQ(os_file_filter(Model::kv640).to_string(),
              "Supported Files|*.kv640;*.dld;*.obj|KV640 Program Files (*.kv640)|*.kv640"
              "|KV640 Program Files (*.kvb)|*.kvb|Program Files (*.dld)|*.dld|Operating System Files (*.obj)|*.obj"
              "|All Files (*.*)|*.*");
    EXPECT_EQ(os_file_filter(Model::torvex4).to_string(), os_file_filter(Model::torvex12).to_string());
    // The combined entry must come first and the catch-all last for each model, whatever stands
    // between them.
    for (const ModelFacts& facts : all_models()) {
        const std::string filter = os_file_filter(facts.model).to_string();
        EXPECT_TRUE(filter.starts_with("Supported Files|")) << facts.model_name;
        EXPECT_TRUE(filter.ends_with("|All Files (*.*)|*.*")) << facts.model_name;
    }

    // The older models ask for the RS-232 port; the others for USB. The
    // KV4700 and KV380 texts end on one line.
    const std::string kv2700 = tcp_os_send_message(Model::kv2700).to_string();
    EXPECT_NE(kv2700.find("its RS-232 port"), std::string::npos);
    EXPECT_TRUE(kv2700.ends_with("in the\nleft panel.")) << kv2700;
    for (Model model : {Model::kv4700, Model::kv380})
        EXPECT_TRUE(tcp_os_send_message(model).to_string().ends_with("\"Connection Type\" in the left panel."));
    // The remaining seven models share the base text.
    for (Model model : {Model::kv2700x, Model::kv9, Model::torvex12, Model::torvex4, Model::torvex7, Model::kv690,
                        Model::kv640}) {
        EXPECT_EQ(tcp_os_send_message(model).to_string(), kvu_base_strings().get_string(kvu_tcp_os_send).to_string());
    }
    // Equality with the base text would also hold if both were empty, so its wording is checked
    // here. A failed find is recognized by the text's own length as the result.
    EXPECT_NE(kvu_base_strings().get_string(kvu_tcp_os_send).find("USB port and select the \"Direct\" option"),
              kvu_base_strings().get_string(kvu_tcp_os_send).length());

    EXPECT_EQ(data_recovery_condition(Model::kv4700).to_string(),
              "<li>The datalogger must be running OS version 25 or greater.</li>");
    EXPECT_EQ(data_recovery_condition(Model::kv380).to_string(), data_recovery_condition(Model::kv4700).to_string());
    // A model without the condition gives an empty text rather than a placeholder.
    EXPECT_EQ(data_recovery_condition(Model::kv2700).length(), 0u) << "its section has no such text";
    EXPECT_EQ(data_recovery_condition(Model::kv9).length(), 0u);

    // KV690 and KV640 have the backup even when the second argument is false; for KV2700X that
    // argument decides.
    EXPECT_TRUE(supports_logger_backup(Model::kv690, false));
    EXPECT_TRUE(supports_logger_backup(Model::kv640, false));
    EXPECT_FALSE(supports_logger_backup(Model::kv2700x, false));
    EXPECT_TRUE(supports_logger_backup(Model::kv2700x, true));
}

// A text holds a main part, name.kind.version, and after a blank at most one daughter part,
// name.version; further words are dropped. Components are numbers, so 09.02 is 9.2 and a lone 3 is
// 3.0.
TEST(KvuModels, VersionTextsGiveTheComponents)
{
    // The two parts fail separately. "KV9.Std.9.1 IO." loses just the daughter, and ".Std.9.1
    // IO.2" just the nameless main record. A daughter whose version has no digits is kept as 0.0,
    // while a main part such as "KV9.Std.x.y" is kept with an empty version. Trailing letters end
    // a number, so "2.5rev" gives 2.5.
    struct Case {
        const char* text;
        const char* versions;
    } cases[] = {
        {"KV9.Std.09.02 CPU.boot", "KV9 9.2 | CPU 0.0 daughter"},
        {"X.Std.3 Y.boot", "X 3.0 | Y 0.0 daughter"},
        {"X.Std.3", "X 3.0"},
        {"  \tKV2700X.std.3.01", "KV2700X 3.1"},
        {"KV9.beta.09.02", "KV9 9.2 non-standard"},
        {"KV9.Std.9.1 IO.2 more words 7.7", "KV9 9.1 | IO 2.0 daughter"},
        {"KV9.Std.9.1 IO.2.5rev", "KV9 9.1 | IO 2.5 daughter"},
        {"KV9.Std.9.1 IO.", "KV9 9.1"},
        {"KV9.Std.9.1 IO.bootloader", "KV9 9.1 | IO 0.0 daughter"},
        {"KV9.Std.9.1   ", "KV9 9.1"},
        {".Std.9.1 IO.2", "IO 2.0 daughter"},
        {"KV9.Std.", ""},
        {"KV9", ""},
        {"", ""},
        {"   ", ""},
        {"KV9.Std..", "KV9 "},
        {"KV9.Std.x.y", "KV9 "},
    };
    for (const Case& c : cases) {
        OsRecords versions;
        // The text comes from the logger, so even a malformed one must yield fewer records and not
        // an exception.
        EXPECT_NO_THROW(parse_os_versions(versions, c.text)) << c.text;
        EXPECT_EQ(describe(versions), c.versions) << '"' << c.text << '"';
    }
    // The parser leaves the list's contents alone; a caller who wants a fresh result has to pass
    // an empty list.
    OsRecords kept{{"earlier", false, VersionNumber("1.0"), false, {}}};
    parse_model_os_versions(Model::kv2700x, kept, "KV2700X.Std.3.1");
    EXPECT_EQ(describe(kept), "earlier 1.0 | KV2700X 3.1") << "records are appended";
}

// For these two models the name ends at a hyphen, so "KV690-R2" and "KV640-boot" give KV690 and
// KV640. Words after the version yield no daughter record.
TEST(KvuModels, Kv6xxVersionTextsAndTheWifiModule)
{
    struct Case {
        Model model;
        const char* text;
        const char* versions;
    } cases[] = {
        {Model::kv690, "KV690.Std.07", "KV690 7.0"},
        {Model::kv690, "  KV690.Std.07.05 extra", "KV690 7.5"},
        {Model::kv690, "KV690-R2.Std.07", "KV690 7.0"},
        {Model::kv640, "KV640.Beta.2.1", "KV640 2.1 non-standard"},
        {Model::kv640, "KV640-boot.Std.2", "KV640 2.0"},
        {Model::kv690, "KV690.Std.", ""},
        {Model::kv690, "KV690", ""},
        {Model::kv640, "", ""},
    };
    for (const Case& c : cases) {
        OsRecords versions;
        parse_model_os_versions(c.model, versions, c.text);
        EXPECT_EQ(describe(versions), c.versions) << '"' << c.text << '"';
    }

    // The name is fixed and all three components of the version survive. The note stays empty as
    // long as there is a version.
    const OsRecord with_version = wifi_os_version(Model::kv690, "1.4.2");
    EXPECT_EQ(with_version.name.to_string(), "KV6XX-WIFI");
    EXPECT_EQ(with_version.version.to_str(false).to_string(), "1.4.2");
    EXPECT_FALSE(with_version.daughter);
    EXPECT_EQ(with_version.note.length(), 0u);
    // An empty version text still gives a record: its version is empty and its note tells the user
    // why.
    for (Model model : {Model::kv690, Model::kv640}) {
        const OsRecord unpowered = wifi_os_version(model, "");
        EXPECT_TRUE(unpowered.version.empty());
        EXPECT_EQ(unpowered.note.to_string(),
                  "The datalogger requires +12V DC power in order to read the Wi-Fi version.");
    }
}

// Two models have a threshold, KV2700X at 3.1 and KV9 at 9.1, and the threshold itself already
// demands the stop. The other models tested stop whatever is running, even with an empty version.
TEST(KvuModels, ProgramStopBeforeAnOperatingSystem)
{
    // Versions compare component by component as numbers: 3.01 equals 3.1 and so stops, 10.0 lies
    // above 9.1, and 8.99 lies below it although 99 is greater than 1.
    struct Case {
        Model model;
        const char* running;
        bool stop;
    } cases[] = {
        {Model::kv2700x, "3.0", false}, {Model::kv2700x, "3.1", true},  {Model::kv2700x, "3.01", true},
        {Model::kv2700x, "2.9", false}, {Model::kv2700x, "4", true},    {Model::kv9, "9.0", false},
        {Model::kv9, "9.1", true},      {Model::kv9, "10.0", true},     {Model::kv9, "8.99", false},
        {Model::kv2700, "1.0", true},   {Model::torvex12, "0.1", true}, {Model::kv690, "7.0", true},
        {Model::kv640, "", true},       {Model::kv4700, "25.0", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(must_stop_program_for_os(c.model, VersionNumber(c.running)), c.stop)
            << model_facts(c.model).model_name << " running " << c.running;
    }
}
