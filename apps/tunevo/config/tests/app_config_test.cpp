// Tunevo's program configuration: the file it writes (a golden file and a
// round trip), what a damaged file still gives, the setters' comparisons, the
// per-model defaults, the recent models, the customisation's second file, and
// the folders it derives from the working directory.
#include "apps/tunevo/config/app_config.h"

#include "foundation/protected_text.h"
#include "foundation/tests/support/test_secret_key.h"
#include "foundation/tests/support/trace_capture.h"
#include "platform/registry.h"
#include "testsupport/env_guard.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Tev::Testing::read_file;
using Tev::Testing::TempDir;

// Two adjacent literals are joined at compile time, so TEV_SOURCE_DIR has to be defined as a
// quoted string without a trailing slash.
const std::string golden_path = TEV_SOURCE_DIR "/apps/tunevo/config/tests/golden/tunevo.xml";

// The files below a folder, one a line (what a failed case left where).
std::string listing(const fs::path& top)
{
    std::string files;
    for (const auto& entry : fs::recursive_directory_iterator(top))
        files += entry.path().string() + "\n";
    return files;
}

// Replaces the first occurrence and leaves later ones alone, so with an element that each model
// has, the first model in the file is the one edited. A text that is not found fails the test,
// because the row would otherwise run on an unaltered file and prove nothing.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Each case has its own registry store and user data folder, so neither the
// registry's "WorkDir" nor the maker's default folder reaches the user's own.
class Configuration : public ::testing::Test {
protected:
    // Both settings have to be in place before a test builds its first AppConfig, since the
    // constructor settles the working directory from them when no option is given.
    void SetUp() override
    {
        Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
        env.set("XDG_DATA_HOME", (dir / "data").string());
    }
    // The registry folder is set through a free function and outlives the fixture object. It is
    // put back here, while dir still exists, so a later test in the same process does not inherit
    // a folder of this one.
    void TearDown() override { Tev::Platform::Testing::set_registry_folder(""); }

    // Ends with a slash, as the program's own work_dir does, so expected paths are made by plain
    // appending: work() + "OperatingSystems".
    std::string work() const { return (dir / "work").string() + "/"; }
    fs::path file(const std::string& name = "Tunevo.xml") const { return dir / "work/sys/inifiles" / name; }
    void write_file(const std::string& bytes, const std::string& name = "Tunevo.xml") const
    {
        dir.write("work/sys/inifiles/" + name, bytes);
    }
    // Each call builds a fresh AppConfig on the same folder, which loads whatever file is there.
    // Its destructor writes the file when changed is set, so tests end with changed = false where
    // they want no rewrite and set it to true where the rewrite is what they test.
    std::unique_ptr<AppConfig> open() { return std::make_unique<AppConfig>(StrAsc(work().c_str())); }

    // Every member the file holds set away from its initial value.
    static void fill(AppConfig& config)
    {
        // A member left at its initial value would compare equal even if the load skipped it,
        // which is why the flags that start as true are set to false here. The secrets are not
        // set, so the golden file has empty elements such as <tcp-password /> that the secret
        // tests later replace.
        config.frame_x = 10;
        config.frame_y = 20;
        config.frame_width = 800;
        config.frame_height = 600;
        config.maximised = true;
        config.browser_x = 30;
        config.browser_y = 40;
        config.browser_width = 500;
        config.browser_height = 400;
        config.browser_path = "c:\\configs";
        config.local_auth_user_name = "admin";
        config.last_model = "KV2700";
        config.editor_sash_pos = 250;
        config.allow_sockets = true;
        config.palette_config = "tools;files";
        config.own_pelgram_address = 4000;
        config.view_categories = false;
        config.store_logs = true;
        config.auto_os_updates = false;
        config.data_collect_last_settings->add_child(
            Tev::SharedPtr<Tev::Xml::Element>(new Tev::Xml::Element(u"table", StrUni(u"hourly"))));
        // The names are added out of order and in mixed letter case on purpose: the file lists
        // AB100 first, and "kv2700" is the record that last_model "KV2700" finds.
        for (const char* name : {"kv2700", "AB100"}) {
            AppConfig::ModelRecord& record = config.model_record(name);
            record.com_port = "/dev/ttyUSB0";
            record.ip_address = "192.168.4.20:6785";
            record.pelgram_address = 12;
            record.baud_rate = 115200;
            record.os_dir = "/srv/os";
            record.prog_dir = "/srv/programs";
            // The comparison goes through std::string because comparing two char pointers would
            // compare addresses. The program names differ between the two models, so a mix-up of
            // their records shows.
            record.prog_name = std::string(name) == "AB100" ? "ab.prg" : "kv.prg";
            record.last_collect_dir = "/srv/collected";
            record.use_tcp = true;
            record.hide_tevpasswd = false;
            record.files_order = 2;
            record.last_backup = "/srv/backup.tvb";
            record.last_file_control_path = "/srv/files";
            record.last_file_control_file = "status.txt";
            record.last_connect_stamp = Tev::ZirDate(2024, 5, 6, 7, 8, 9);
        }
        // Assigning members directly does not mark a change as the setters do, so the flag is set
        // by hand.
        config.changed = true;
    }

    TempDir dir;
    Tev::Testing::EnvGuard env;
};

TEST_F(Configuration, WritesTheGoldenFileAndReadsItBackToTheSameBytes)
{
    {
        // The inner scope destroys the configuration before the file is read, so anything the
        // destructor might still write is part of the comparison.
        auto config = open();
        fill(*config);
        ASSERT_TRUE(config->save());
    }
    const std::string written = read_file(file());
    EXPECT_EQ(written, read_file(golden_path));
    // The mask drops the set-id and sticky bits, leaving the nine access bits to compare with
    // 0600.
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // Read, write: the same bytes.
    auto again = open();
    EXPECT_EQ(again->get_load_error().to_string(), "");
    // A clean load must not count as a change; otherwise each start of the program would rewrite
    // the file at exit.
    EXPECT_FALSE(again->changed);
    // A file made readable by others (by hand, by an older release) is
    // written private again: it holds protected passwords and keys.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    // The flag is still false here, so this also shows that save writes whether or not something
    // changed; the flag matters to the destructor.
    ASSERT_TRUE(again->save());
    EXPECT_EQ(read_file(file()), written);
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The .bad copy is made for a file that failed to load, and both loads here succeeded.
    EXPECT_FALSE(fs::exists(file("Tunevo.xml.bad")));
}

TEST_F(Configuration, WithoutAFileStartsFromInitialValuesAndWritesThemAtExit)
{
    {
        auto config = open();
        // rfind with position 0 matches at the very start or not at all, so this tests the
        // beginning of the message and leaves its remainder free.
        EXPECT_EQ(config->get_load_error().to_string().rfind("Unable to open INI file", 0), 0u);
        // The constructor marks a change when it finds no file, and that is what makes the
        // destructor write one at the end of this scope.
        EXPECT_TRUE(config->changed);
        EXPECT_EQ(config->frame_width, 1024);
        EXPECT_EQ(config->frame_height, 768);
        EXPECT_EQ(config->last_model.to_string(), "Unknown");
        EXPECT_EQ(config->own_pelgram_address, 4089);
        EXPECT_TRUE(config->view_categories);
        EXPECT_TRUE(config->auto_os_updates);
        EXPECT_TRUE(config->models.empty());
        EXPECT_EQ(config->data_collect_last_settings->get_name().to_utf8().to_string(), "data-collect-last-settings");
    }
    // The destructor made the file and its folders; nothing to keep aside.
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_FALSE(fs::exists(file("Tunevo.xml.bad")));
    // The file written from initial values must itself load without an error, so the second start
    // is an ordinary one.
    auto config = open();
    EXPECT_EQ(config->get_load_error().to_string(), "");
}

TEST_F(Configuration, TheRootNameIgnoresLetterCaseAndFlagsReadInEitherForm)
{
    const std::string golden = read_file(golden_path);
    // The golden file holds allow-sockets as 1. The first row changes nothing but the root's name
    // and so still expects true; the others put another spelling of the flag in its place.
    struct Row {
        const char* from;
        const char* to;
        bool allow_sockets;
    } rows[] = {
        {"<Tunevo ", "<TUNEVO ", true},
        {"<allow-sockets>1<", "<allow-sockets>0<", false},
        {"<allow-sockets>1<", "<allow-sockets>TRUE<", true},
        {"<allow-sockets>1<", "<allow-sockets>False<", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.to);
        std::string text = replaced(golden, row.from, row.to);
        // XML requires the start and end tag to match exactly, so a root renamed at one end would
        // be malformed and fail for the wrong reason.
        if (std::string(row.to) == "<TUNEVO ")
            text = replaced(text, "</Tunevo>", "</TUNEVO>");
        write_file(text);
        auto config = open();
        EXPECT_EQ(config->get_load_error().to_string(), "");
        EXPECT_EQ(config->allow_sockets, row.allow_sockets);
        // The models are the last thing the load takes, so finding both shows that it ran to the
        // end and did not stop at the altered element.
        EXPECT_EQ(config->models.size(), 2u);
        config->changed = false;
    }
}

// One member the file holds, shown as text; a model's member of a missing
// record shows the record's initial value.
struct Probe {
    // For a model's member the name is the model, a space and the element, such as "AB100
    // com-port". The rows of the damage test refer to probes by this exact text.
    std::string name;
    std::function<std::string(AppConfig&)> show;
};

// The returned function keeps the model pointer, not a copy of the characters, so callers have to
// pass a literal or another string that outlives the probe.
std::function<std::string(AppConfig&)> model_member(const char* model,
                                                    std::function<std::string(const AppConfig::ModelRecord&)> member)
{
    return [model, member](AppConfig& config) {
        // Looks up with find instead of model_record, because model_record adds a record for an
        // unknown name and showing a value would then alter the configuration under test.
        auto found = config.models.find(model);
        return member(found == config.models.end() ? AppConfig::ModelRecord() : found->second);
    };
}

std::string text(const StrAsc& value) { return value.to_string(); }

// In the order the load takes them.
std::vector<Probe> probes_in_load_order()
{
    // The order is part of the test: once the probe named by a row is reached, it and all later
    // ones are expected to show initial values. A new element has to be inserted where the load
    // reads it, not simply appended.
    std::vector<Probe> probes = {
        {"x", [](AppConfig& c) { return std::to_string(c.frame_x); }},
        {"y", [](AppConfig& c) { return std::to_string(c.frame_y); }},
        {"width", [](AppConfig& c) { return std::to_string(c.frame_width); }},
        {"height", [](AppConfig& c) { return std::to_string(c.frame_height); }},
        {"browser-x", [](AppConfig& c) { return std::to_string(c.browser_x); }},
        {"browser-y", [](AppConfig& c) { return std::to_string(c.browser_y); }},
        {"browser-width", [](AppConfig& c) { return std::to_string(c.browser_width); }},
        {"browser-height", [](AppConfig& c) { return std::to_string(c.browser_height); }},
        {"browser-path", [](AppConfig& c) { return text(c.browser_path); }},
        {"maximised", [](AppConfig& c) { return std::to_string(c.maximised); }},
        {"palette-config", [](AppConfig& c) { return text(c.palette_config); }},
        {"view-categories", [](AppConfig& c) { return std::to_string(c.view_categories); }},
        {"store-logs", [](AppConfig& c) { return std::to_string(c.store_logs); }},
        {"last-model-no", [](AppConfig& c) { return text(c.last_model); }},
        {"settings-editor-sash-pos", [](AppConfig& c) { return std::to_string(c.editor_sash_pos); }},
        {"allow-sockets", [](AppConfig& c) { return std::to_string(c.allow_sockets); }},
        {"local-auth", [](AppConfig& c) { return text(c.local_auth_user_name); }},
        {"pelgram-address", [](AppConfig& c) { return std::to_string(c.own_pelgram_address); }},
        {"data-collect-last-settings",
         [](AppConfig& c) { return std::to_string(c.data_collect_last_settings->child_count()); }},
        {"auto-os-updates", [](AppConfig& c) { return std::to_string(c.auto_os_updates); }},
    };
    using Record = AppConfig::ModelRecord;
    // AB100 comes first because the file lists it first. Damage in its record therefore also means
    // that nothing of kv2700 is expected.
    for (const char* model : {"AB100", "kv2700"}) {
        // Captures by reference, which holds because add is called within the same turn of the
        // loop; what outlives the turn is the probe, with its own copies of the name and the
        // member function.
        auto add = [&](const char* name, std::function<std::string(const Record&)> member) {
            probes.push_back({std::string(model) + " " + name, model_member(model, member)});
        };
        add("com-port", [](const Record& r) { return text(r.com_port); });
        add("baud-rate", [](const Record& r) { return std::to_string(r.baud_rate); });
        add("os-dir", [](const Record& r) { return text(r.os_dir); });
        add("prog-dir", [](const Record& r) { return text(r.prog_dir); });
        add("prog-name", [](const Record& r) { return text(r.prog_name); });
        add("last-collect-dir", [](const Record& r) { return text(r.last_collect_dir); });
        add("use-tcp", [](const Record& r) { return std::to_string(r.use_tcp); });
        add("hide-tevpasswd", [](const Record& r) { return std::to_string(r.hide_tevpasswd); });
        add("files-order", [](const Record& r) { return std::to_string(r.files_order); });
        add("last-backup", [](const Record& r) { return text(r.last_backup); });
        add("ip-address", [](const Record& r) { return text(r.ip_address); });
        add("pelgram-address", [](const Record& r) { return std::to_string(r.pelgram_address); });
        add("last-file-control-path", [](const Record& r) { return text(r.last_file_control_path); });
        add("last-file-control-file", [](const Record& r) { return text(r.last_file_control_file); });
        add("last-connect-stamp", [](const Record& r) { return std::to_string(r.last_connect_stamp.get_count()); });
    }
    return probes;
}

TEST_F(Configuration, ADamagedFileGivesWhatWasReadBeforeTheDamage)
{
    const std::string golden = read_file(golden_path);
    // Searches start at this tag because names like pelgram-address also occur earlier, on the
    // root. If the tag were missing, start would be npos, the second search would find nothing and
    // the expectation below would report it.
    const std::string model_ab = "<model name=\"AB100\">";
    // The text of the first model: its elements are found after this point.
    auto in_first_model = [&](const std::string& from, const std::string& to) {
        std::size_t start = golden.find(model_ab);
        std::string text = golden;
        std::size_t at = text.find(from, start);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    };
    struct Row {
        const char* what;
        std::string text;
        const char* first_not_taken;   // null: all taken
        const char* only_not_taken;    // an optional element missing
    };
    // A row names either the probe where the load stops or the one optional value that is absent.
    // For "no height" the load takes 10, 20 and 800, then stops: height shows 768, and so does
    // every later probe show its initial value. Taking out browser-width alone is an error because
    // browser-x is present; taking out all five browser elements is not, and the load goes on to
    // maximised.
    const std::vector<Row> rows = {
        // A required element missing stops the load there.
        {"no x", replaced(golden, "<x>10</x>", ""), "x", nullptr},
        {"no height", replaced(golden, "<height>600</height>", ""), "height", nullptr},
        {"browser-x without browser-width", replaced(golden, "<browser-width>500</browser-width>", ""),
         "browser-width", nullptr},
        {"no maximised", replaced(golden, "<maximised>true</maximised>", ""), "maximised", nullptr},
        {"no last-model-no", replaced(golden, "<last-model-no>KV2700</last-model-no>", ""), "last-model-no", nullptr},
        {"model without com-port", in_first_model("<com-port>/dev/ttyUSB0</com-port>", ""), "AB100 com-port", nullptr},
        {"model without prog-dir", in_first_model("<prog-dir>/srv/programs</prog-dir>", ""), "AB100 prog-dir", nullptr},
        // A value that does not read stops it too.
        {"x not a number", replaced(golden, "<x>10</x>", "<x>ten</x>"), "x", nullptr},
        {"maximised not a flag", replaced(golden, "<maximised>true<", "<maximised>yes<"), "maximised", nullptr},
        {"view-categories not a flag", replaced(golden, "view-categories=\"false\"", "view-categories=\"no\""),
         "view-categories", nullptr},
        {"allow-sockets not a flag", replaced(golden, "<allow-sockets>1<", "<allow-sockets>on<"), "allow-sockets",
         nullptr},
        {"baud-rate not a number", in_first_model("<baud-rate>115200<", "<baud-rate>fast<"), "AB100 baud-rate", nullptr},
        {"use-tcp not a flag", in_first_model("<use-tcp>true<", "<use-tcp>maybe<"), "AB100 use-tcp", nullptr},
        {"stamp not a date", in_first_model("<last-connect-stamp>2024", "<last-connect-stamp>soon"),
         "AB100 last-connect-stamp", nullptr},
        // Optional elements missing: only they keep their initial values.
        {"no browser-x", replaced(replaced(replaced(replaced(replaced(golden, "<browser-x>30</browser-x>", ""),
                                                              "<browser-y>40</browser-y>", ""),
                                                     "<browser-width>500</browser-width>", ""),
                                            "<browser-height>400</browser-height>", ""),
                                   "<browser-path>c:\\configs</browser-path>", ""),
         nullptr, "browser-x"},
        {"no palette-config", replaced(golden, "<palette-config>tools;files</palette-config>", ""), nullptr,
         "palette-config"},
        {"no store-logs", replaced(golden, " store-logs=\"true\"", ""), nullptr, "store-logs"},
        {"no root pelgram-address", replaced(golden, " pelgram-address=\"4000\"", ""), nullptr, "pelgram-address"},
        {"no files-order", in_first_model("<files-order>2</files-order>", ""), nullptr, "AB100 files-order"},
    };

    // Built on a folder without a file, this gives the values expected for anything not taken.
    // Clearing the flag keeps its destructor from writing a file there.
    AppConfig initial(StrAsc((dir / "initial").string().c_str()));
    initial.changed = false;
    write_file(golden);
    // Holds the expected values for everything that was taken. It keeps them in memory, so the
    // rows below may overwrite the file it was loaded from.
    auto full = open();
    ASSERT_EQ(full->get_load_error().to_string(), "");

    const std::vector<Probe> probes = probes_in_load_order();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A copy left by the row before would make a row with an optional element missing fail its
        // check that no .bad file exists.
        fs::remove(file("Tunevo.xml.bad"));
        write_file(row.text);
        auto config = open();
        // Once set it stays set for the remaining probes of the row, matching a load that does not
        // resume after an error.
        bool stopped = false;
        for (const Probe& probe : probes) {
            // browser-x's siblings are missing with it in that row.
            bool optional_gone = row.only_not_taken &&
                                 (probe.name == row.only_not_taken ||
                                  (std::string(row.only_not_taken) == "browser-x" &&
                                   probe.name.rfind("browser-", 0) == 0));
            if (row.first_not_taken && probe.name == row.first_not_taken)
                stopped = true;
            bool taken = !stopped && !optional_gone;
            // Compares texts with the fully loaded configuration or the initial one, so a row
            // needs no expected values of its own. A failure names the probe and which of the two
            // it should have matched.
            EXPECT_EQ(probe.show(*config), taken ? probe.show(*full) : probe.show(initial))
                << probe.name << (taken ? " taken" : " not taken");
        }
        if (row.first_not_taken) {
            EXPECT_NE(config->get_load_error().to_string(), "");
            // The load error alone marks a change, so the destructor would replace the damaged
            // file. The .bad copy checked next already exists at this point, while the
            // configuration is still alive, and not first at exit.
            EXPECT_TRUE(config->changed);
            // The file as it was is kept before the rewrite at exit.
            EXPECT_EQ(read_file(file("Tunevo.xml.bad")), row.text);
        } else {
            EXPECT_EQ(config->get_load_error().to_string(), "");
            EXPECT_FALSE(fs::exists(file("Tunevo.xml.bad")));
        }
        // Without this the destructor would write a file from the partly loaded values at the end
        // of each failed row.
        config->changed = false;
    }
}

TEST_F(Configuration, FilesThatAreNotAConfigurationStartFromInitialValues)
{
    const std::string golden = read_file(golden_path);
    // These texts are refused as a whole, unlike the damaged files of the test above. Even the
    // file cut in half, which still has its beginning, gives none of its values: frame_x stays -1
    // instead of 10. The length 5 in the binary row is needed because the text begins with a zero
    // byte, where a plain literal would end.
    struct Row {
        const char* what;
        std::string text;
        const char* error;
    } rows[] = {
        {"empty", "", "Invalid INI file contents"},
        {"not XML", "frame=10,20\r\n", "Invalid INI file contents"},
        {"another root", "<Other><screen><x>1</x></screen></Other>", "Invalid INI file contents"},
        {"cut short", golden.substr(0, golden.size() / 2), "Invalid INI file contents"},
        {"binary", std::string("\0\xff\xfe<\x01", 5), "Invalid INI file contents"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        write_file(row.text);
        fs::remove(file("Tunevo.xml.bad"));
        {
            // The scope ends with the destructor writing a fresh file, since the failed load
            // marked a change. The checks after it look at the folder as the next start would find
            // it.
            auto config = open();
            EXPECT_EQ(config->get_load_error().to_string(), row.error);
            EXPECT_EQ(config->frame_x, -1);
            EXPECT_EQ(config->last_model.to_string(), "Unknown");
            EXPECT_TRUE(config->models.empty());
        }
        // Read after the rewrite, so it shows both that the copy was made and that the exit did
        // not overwrite it with the new contents.
        EXPECT_EQ(read_file(file("Tunevo.xml.bad")), row.text);
        // The exit rewrite made a file that loads.
        EXPECT_EQ(open()->get_load_error().to_string(), "");
    }
}

TEST_F(Configuration, SettersStoreOnlyWhatTheirComparisonCallsAChange)
{
    using Set = std::function<void(AppConfig&, const char*)>;
    using Get = std::function<std::string(AppConfig&)>;
    // A row sets before, clears the flag, sets value, and then expects stored from the getter and
    // changed from the flag. stored differs from value where the setter regards the two as equal
    // and keeps the old text.
    struct Row {
        const char* what;
        Set set;
        Get get;
        const char* before;
        const char* value;
        const char* stored;
        bool changed;
    };
    // Makes the pair of functions for a setter and getter that share the usual signature, both
    // bound to model KV2700. Setters of other types get hand-written functions below that convert
    // from and to text, so that one table can hold all of them.
    auto place = [](void (AppConfig::*set)(const StrAsc&, const StrAsc&),
                    const StrAsc& (AppConfig::*get)(const StrAsc&) const) {
        return std::make_pair(Set([set](AppConfig& c, const char* v) { (c.*set)(v, "KV2700"); }),
                              Get([get](AppConfig& c) { return (c.*get)("KV2700").to_string(); }));
    };
    auto com = place(&AppConfig::set_com_port, &AppConfig::get_com_port);
    auto ip = place(&AppConfig::set_ip_address, &AppConfig::get_ip_address);
    auto prog = place(&AppConfig::set_prog_name, &AppConfig::get_prog_name);
    auto os_dir = place(&AppConfig::set_os_dir, &AppConfig::get_os_dir);
    auto prog_dir = place(&AppConfig::set_prog_dir, &AppConfig::get_prog_dir);
    auto collect_dir = place(&AppConfig::set_last_collect_dir, &AppConfig::get_last_collect_dir);
    auto password = place(&AppConfig::set_tcp_password, &AppConfig::get_tcp_password);
    auto key = place(&AppConfig::set_pelgram_encryption_key, &AppConfig::get_pelgram_encryption_key);
    auto backup = place(&AppConfig::set_last_backup, &AppConfig::get_last_backup);
    auto control_file = place(&AppConfig::set_last_file_control_file, &AppConfig::get_last_file_control_file);
    Set baud = [](AppConfig& c, const char* v) { c.set_baud_rate(uint4(std::stoul(v)), "KV2700"); };
    Get get_baud = [](AppConfig& c) { return std::to_string(c.get_baud_rate("KV2700")); };
    // Flags travel through the table as "1" and "0"; any text but "1" sets false.
    Set tcp = [](AppConfig& c, const char* v) { c.set_use_tcp(std::string(v) == "1", "KV2700"); };
    Get get_tcp = [](AppConfig& c) { return std::string(c.get_use_tcp("KV2700") ? "1" : "0"); };
    Set order = [](AppConfig& c, const char* v) { c.set_files_order(std::stoi(v), "KV2700"); };
    Get get_order = [](AppConfig& c) { return std::to_string(c.get_files_order("KV2700")); };

    // Three kinds of comparison appear. The network address ignores letter case, so
    // "logger.example" leaves "Logger.Example" stored and marks nothing. Ports, folders, program
    // names, passwords and keys compare exactly. The files order and the last backup mark a change
    // even for an equal value, as "3" over "3" shows.
    const Row rows[] = {
        // A device file's name is not the same in another letter case.
        {"port, case only", com.first, com.second, "/dev/ttyUSB0", "/dev/ttyusb0", "/dev/ttyusb0", true},
        {"port, same", com.first, com.second, "/dev/ttyUSB0", "/dev/ttyUSB0", "/dev/ttyUSB0", false},
        {"port, new", com.first, com.second, "COM3", "COM4", "COM4", true},
        {"address, case only", ip.first, ip.second, "Logger.Example", "logger.example", "Logger.Example", false},
        {"program, new", prog.first, prog.second, "a.prg", "b.prg", "b.prg", true},
        // Folders and files are named as typed: another letter case names another one.
        {"program, case only", prog.first, prog.second, "run.kv9", "Run.kv9", "Run.kv9", true},
        {"program, same", prog.first, prog.second, "run.kv9", "run.kv9", "run.kv9", false},
        {"OS folder, case only", os_dir.first, os_dir.second, "/home/u/os", "/home/u/OS", "/home/u/OS", true},
        {"OS folder, same", os_dir.first, os_dir.second, "/home/u/os", "/home/u/os", "/home/u/os", false},
        {"program folder, case only", prog_dir.first, prog_dir.second, "/home/u/progs", "/home/u/Progs",
         "/home/u/Progs", true},
        {"program folder, same", prog_dir.first, prog_dir.second, "/home/u/progs", "/home/u/progs", "/home/u/progs",
         false},
        {"collect folder, case only", collect_dir.first, collect_dir.second, "/data/kv9", "/data/KV9", "/data/KV9",
         true},
        {"collect folder, same", collect_dir.first, collect_dir.second, "/data/kv9", "/data/kv9", "/data/kv9", false},
        {"password, case", password.first, password.second, "Secret", "secret", "secret", true},
        {"password, same", password.first, password.second, "Secret", "Secret", "Secret", false},
        {"key, case", key.first, key.second, "abc", "ABC", "ABC", true},
        {"baud, same", baud, get_baud, "9600", "9600", "9600", false},
        {"baud, new", baud, get_baud, "9600", "38400", "38400", true},
        {"tcp, same", tcp, get_tcp, "1", "1", "1", false},
        {"tcp, new", tcp, get_tcp, "1", "0", "0", true},
        {"files order, same", order, get_order, "3", "3", "3", true},
        {"backup, same", backup.first, backup.second, "/b.tvb", "/b.tvb", "/b.tvb", true},
        {"file-control file, case only", control_file.first, control_file.second, "a.txt", "A.TXT", "A.TXT", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // No file exists in this folder, so each row starts from initial values with the flag
        // already set; that is one reason it has to be cleared before the call being tested.
        auto config = open();
        row.set(*config, row.before);
        config->changed = false;
        row.set(*config, row.value);
        EXPECT_EQ(row.get(*config), row.stored);
        EXPECT_EQ(config->changed, row.changed);
        // Keeps the destructor from writing a file that the next row would load.
        config->changed = false;
    }
}

TEST_F(Configuration, ModelDefaultsAreStoredWithoutMarkingAChange)
{
    {
        auto config = open();
        config->changed = false;
        // The model named by last_model when none is given, looked up
        // without letter case.
        config->last_model = "KV2700";
        // Reading is not passive here: with no record for the model, the getter makes one and
        // stores the default 9600 in it, as the next two lines show.
        EXPECT_EQ(config->get_baud_rate(), 9600u);
        EXPECT_EQ(config->models.count("kv2700"), 1u);
        EXPECT_EQ(config->models.at("KV2700").baud_rate, 9600u);
        EXPECT_EQ(config->get_com_port("kv2700").to_string(), "");   // no "COM1" here
        EXPECT_EQ(config->get_os_dir().to_string(), work() + "OperatingSystems");
        EXPECT_EQ(config->models.at("KV2700").os_dir.to_string(), work() + "OperatingSystems");
        config->set_os_dir("/srv/os");
        EXPECT_EQ(config->get_os_dir().to_string(), "/srv/os");
        // set_os_dir has marked a change. The flag is cleared so that the check two lines down
        // speaks of the getter alone.
        config->changed = false;
        EXPECT_EQ(config->get_baud_rate("AB100"), 9600u);
        EXPECT_FALSE(config->changed);
        // Saved explicitly because the flag is false, so the destructor would not write the new
        // record.
        config->save();
    }
    // The record made by reading the baud rate is written with 9600.
    auto config = open();
    ASSERT_EQ(config->models.count("AB100"), 1u);
    EXPECT_EQ(config->models.at("AB100").baud_rate, 9600u);
}

// The category of the type a model was connected as is kept, and a model
// connected without one writes nothing of it.
TEST_F(Configuration, TheCategoryConnectedAsComesBackAndIsLeftOutWhenEmpty)
{
    {
        auto config = open();
        // The second argument is optional. One model is stamped with it and one without, so the
        // same file shows both the element written and the element left out.
        config->stamp_connection("EK100", "EK100 (first operating systems)");
        config->stamp_connection("SE100");
        ASSERT_TRUE(config->save());
    }
    const std::string written = read_file(file());
    EXPECT_EQ(written.find("last-connect-category>EK100 (first operating systems)<") == std::string::npos, false)
        << written;
    auto config = open();
    EXPECT_EQ(config->model_record("EK100").last_connect_category.to_string(), "EK100 (first operating systems)");
    EXPECT_EQ(config->model_record("SE100").last_connect_category.to_string(), "");
    std::size_t count = 0;
    // Advancing by one past each match is enough to find the next, since the name cannot overlap
    // itself.
    for (std::size_t at = written.find("last-connect-category"); at != std::string::npos;
         at = written.find("last-connect-category", at + 1))
        ++count;
    // Two matches are one element, its start tag and its end tag. An element for SE100, even an
    // empty one, would raise the count.
    EXPECT_EQ(count, 2u) << "the EK100's element only\n" << written;
    config->changed = false;
}

TEST_F(Configuration, RecentModelsAreTheLatestConnectedInNameOrder)
{
    auto config = open();
    // Twelve stamped models (m01 the oldest), one never connected.
    for (int i = 1; i <= 12; ++i) {
        // Odd numbers get a small m and even ones a capital M: m01, M02, m03. In an order that
        // minds letter case all the capitals would come first, so the expected lists show that the
        // order ignores it.
        char name[8];
        std::snprintf(name, sizeof name, i % 2 ? "m%02d" : "M%02d", i);
        // The day follows the number, so a higher number is a later connection.
        config->model_record(name).last_connect_stamp = Tev::ZirDate(2024, 1, i);
    }
    config->model_record("zz-never");
    // Stamped with the present time, this is later than the January 2024 dates, yet its name sorts
    // first. That tells choosing by date apart from ordering by name.
    config->stamp_connection("Aa-now");
    EXPECT_TRUE(config->changed);

    auto names = [](const std::list<StrUni>& list) {
        std::string joined;
        for (const StrUni& name : list)
            joined += name.to_utf8().to_string() + " ";
        return joined;
    };
    // Thirteen models have a stamp. At most 10 drops the oldest three, m01 to m03; at most 3 keeps
    // Aa-now, M12 and m11, shown in name order; 0 means no limit. zz-never has no stamp and is in
    // none of the lists.
    struct Row {
        uint4 max_count;
        const char* names;
    } rows[] = {
        {10, "Aa-now M04 m05 M06 m07 M08 m09 M10 m11 M12 "},
        {3, "Aa-now m11 M12 "},
        {0, "Aa-now m01 M02 m03 M04 m05 M06 m07 M08 m09 M10 m11 M12 "},
    };
    for (const Row& row : rows)
        EXPECT_EQ(names(config->get_recent_models(row.max_count)), row.names) << "at most " << row.max_count;

    // A model forgotten leaves the list, and stays out of it once saved and read.
    config->changed = false;
    config->forget_connection("M12");
    EXPECT_TRUE(config->changed);
    // With M12 gone the next latest, M10, moves up into the three, so the limit is applied after
    // models without a stamp are left out.
    EXPECT_EQ(names(config->get_recent_models(3)), "Aa-now M10 m11 ");
    ASSERT_TRUE(config->save());
    // Destroys the first configuration before the second reads the file, so the two are not open
    // on it together.
    config.reset();
    auto again = open();
    EXPECT_EQ(names(again->get_recent_models(3)), "Aa-now M10 m11 ");
    again->changed = false;
}

TEST_F(Configuration, TheCustomisationSwitchesToASecondFileByBareName)
{
    write_file(read_file(golden_path));
    // The smallest file that loads: the required elements and nothing optional. What it leaves out
    // shows whether values of the first file stay in force.
    write_file("<Tunevo>\r\n  <screen>\r\n    <x>1</x>\r\n    <y>2</y>\r\n    <width>3</width>\r\n"
               "    <height>4</height>\r\n    <maximised>false</maximised>\r\n  </screen>\r\n"
               "  <last-model-no>Second</last-model-no>\r\n</Tunevo>\r\n",
               "second.xml");
    // Taken before the loop and compared after each row, to show that neither a switch nor a
    // refusal writes to the first file.
    const std::string first_before = read_file(file());

    // One bare name is accepted. The refused ones have a slash, a backslash, a drive letter, the
    // parent folder or no name at all. The backslash and drive forms matter on every platform,
    // because the program's own paths are written with backslashes.
    struct Row {
        const char* ini;
        bool switched;
    } rows[] = {{"second.xml", true}, {"../second.xml", false}, {"inifiles/second.xml", false},
                {"..\\second.xml", false}, {"c:second.xml", false}, {"..", false}, {"", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ini);
        Tev::Testing::TraceCapture trace("config");
        auto config = open();
        const std::string first_file = config->config_file.to_string();
        Tev::SharedPtr<Tev::Xml::Element> control(new Tev::Xml::Element(u"control"));
        control->set_attr_str(StrAsc(row.ini), u"ini");
        config->set_customisation(control);
        // Compares the pointers, so the configuration must hold the very element it was given and
        // not an equal copy; this applies to refused names too.
        EXPECT_EQ(config->customisation.get_rep(), control.get_rep());
        if (row.switched) {
            // The program holds this path with backslashes below the working directory, while
            // file() names the same place on disc with slashes.
            EXPECT_EQ(config->config_file.to_string(), work() + "sys\\inifiles\\second.xml");
            EXPECT_EQ(config->frame_x, 1);
            EXPECT_EQ(config->last_model.to_string(), "Second");
            // What the second file does not hold stays as the first gave it.
            EXPECT_EQ(config->palette_config.to_string(), "tools;files");
            EXPECT_EQ(config->browser_path.to_string(), "c:\\configs");
            // Leaves something for the destructor to write, so that the checks after the loop and
            // below can tell which of the two files it went to.
            config->palette_config = "second-file";
            config->changed = true;
        } else {
            EXPECT_EQ(config->config_file.to_string(), first_file);
            EXPECT_EQ(config->last_model.to_string(), "KV2700");
            EXPECT_TRUE(trace.has_prefix("customisation: the configuration file"));
        }
        // Destroyed by hand, before the checks, because the write at exit is the thing being
        // checked.
        config.reset();
        EXPECT_EQ(read_file(file()), first_before);
        // This is where "../second.xml" would lead, counted from the inifiles folder.
        EXPECT_FALSE(fs::exists(dir / "work/sys/second.xml"));
    }
    EXPECT_NE(read_file(file("second.xml")).find("second-file"), std::string::npos);

    // A customisation without "ini" is only kept.
    auto config = open();
    Tev::SharedPtr<Tev::Xml::Element> plain(new Tev::Xml::Element(u"control"));
    config->set_customisation(plain);
    EXPECT_EQ(config->config_file.to_string(), work() + "sys\\inifiles\\Tunevo.xml");
}

TEST_F(Configuration, TheViewFilesFolderIsEmptiedAtEveryStart)
{
    // One file directly in the folder and one in a subfolder, so removing plain files alone would
    // not pass.
    dir.write("work/sys/view_files/fetched.dat", "x");
    dir.write("work/sys/view_files/sub/deeper.txt", "y");
    auto config = open();
    const fs::path view_files = dir / "work/sys/view_files";
    // The folder itself has to remain, or be made again, since its path is handed out in
    // view_files_dir.
    EXPECT_TRUE(fs::is_directory(view_files));
    EXPECT_TRUE(fs::is_empty(view_files));
    EXPECT_EQ(config->view_files_dir.to_string(), work() + "sys\\view_files");
    EXPECT_EQ(config->server_dir.to_string(), work() + "sys\\veyra");
}

TEST_F(Configuration, TheWorkingDirectoryComesFromTheOptionTheStoreOrTheMakersFolder)
{
    const std::string data = (dir / "data").string();
    // The rows run down the order of preference. The first has both an option and a stored folder,
    // so it shows that the option wins. The second shows that a separator already present is not
    // doubled. The last has neither and falls to the folder below XDG_DATA_HOME, which SetUp
    // points into the test's own directory.
    struct Row {
        const char* what;
        std::string option;
        std::string stored;   // the store's "WorkDir"; empty: none
        std::string work_dir;
        fs::path file_on_disc;
    } rows[] = {
        {"option", (dir / "opt").string(), (dir / "stored").string(), (dir / "opt").string() + "/",
         dir / "opt/sys/inifiles/Tunevo.xml"},
        {"option with separator", (dir / "opt2").string() + "/", "", (dir / "opt2").string() + "/",
         dir / "opt2/sys/inifiles/Tunevo.xml"},
        {"store", "", (dir / "stored").string(), (dir / "stored").string() + "/",
         dir / "stored/sys/inifiles/Tunevo.xml"},
        // Held as the folder it stands for: no Windows path is shown here.
        {"maker's folder", "", "", data + "/Quorrel/Tunevo/2.25/",
         fs::path(data) / "Quorrel/Tunevo/2.25/sys/inifiles/Tunevo.xml"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Tev::Platform::HKEY key = nullptr;
        // The value is written for every row, also when it is empty, because the registry store
        // lasts for the whole test and would otherwise still hold the folder of an earlier row.
        ASSERT_EQ(Tev::Platform::registry_create_key(Tev::Platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel\\Tunevo\\2.25",
                                                     Tev::Platform::KEY_WRITE, &key),
                  0);
        std::string stored = row.stored;
        // The size counts the terminating zero, as registry strings of this type do, so an empty
        // text is stored with size 1.
        ASSERT_EQ(Tev::Platform::registry_set_value(key, "WorkDir", Tev::Platform::REG_SZ, stored.c_str(),
                                                    std::uint32_t(stored.size() + 1)),
                  0);
        Tev::Platform::registry_close_key(key);
        {
            // Built directly and not through open(), which would always pass the fixture's folder
            // as the option. The scope ends before the disc is checked because the destructor is
            // what writes the file.
            AppConfig config{StrAsc(row.option.c_str())};
            EXPECT_EQ(config.work_dir.to_string(), row.work_dir);
            EXPECT_EQ(config.config_file.to_string(), row.work_dir + "sys\\inifiles\\Tunevo.xml");
        }
        // On a failure the message lists all files below the test's directory, which shows where
        // the file went instead.
        EXPECT_TRUE(fs::exists(row.file_on_disc)) << listing(dir.path());
    }
}

TEST_F(Configuration, WithoutTheKeySecretsAreNeitherLostNorWrittenInTheClear)
{
    // Has to be created before the configuration is opened and must live to the end: it stands for
    // the absent key during both load and save, and its file name is looked for in the trace.
    Tev::Testing::TestSecretKey missing(false);
    std::string text = read_file(golden_path);
    // Thirty-two lower-case digits, a multiple of 16, so the text passes the shape test. Without a
    // key it is not decoded, which is why any digits will do.
    const std::string protected_key = "0123456789abcdef0123456789abcdef";
    // Edits the first match, which belongs to AB100, the first model in the file; the getters
    // below ask for the same model.
    text = replaced(text, "<tcp-password />", "<tcp-password>hunter2</tcp-password>");
    text = replaced(text, "<pelgram-encryption-key />", "<pelgram-encryption-key>" + protected_key +
                                                           "</pelgram-encryption-key>");
    write_file(text);
    Tev::Testing::TraceCapture trace("config");
    {
        auto config = open();
        ASSERT_EQ(config->get_load_error().to_string(), "");
        // A plain value is taken as it stands; a protected one is only kept.
        EXPECT_EQ(config->get_tcp_password("AB100").to_string(), "hunter2");
        EXPECT_EQ(config->get_pelgram_encryption_key("AB100").to_string(), "");
        // The save as a whole succeeds although the plain password cannot be protected; that one
        // element is left empty and the reason goes to the trace.
        ASSERT_TRUE(config->save());
    }
    const std::string written = read_file(file());
    EXPECT_EQ(written.find("hunter2"), std::string::npos);
    EXPECT_NE(written.find("<pelgram-encryption-key>" + protected_key + "</pelgram-encryption-key>"),
              std::string::npos);
    // The message has to name the key file, so that whoever reads the trace knows what to supply.
    // One line containing the file's name is enough.
    bool named = false;
    for (const std::string& line : trace.lines())
        named = named || line.find(missing.file().filename().string()) != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(Configuration, SecretsAreWrittenProtectedAndReadBackAsTyped)
{
    Tev::Testing::TestSecretKey key;
    // Hexadecimal in the protected shape that decodes to no text (a zero
    // byte first) was typed as it stands.
    StrUni zero_first;
    // Appended one unit at a time because a text built from a literal would end at the zero.
    zero_first.append(u'\0');
    zero_first.append(u'x');
    const std::string typed_hex = encode_protected_text(zero_first).to_string();
    // Confirms the sample is of use: 16 lower-case digits pass the shape test, so read does try to
    // decode it and then has to fall back to the typed text.
    ASSERT_EQ(typed_hex.size(), 16u);
    struct Row {
        const char* what;
        std::string from;
        std::string to;
        std::function<std::string(AppConfig&)> value;
        std::string plain;
    };
    const std::string golden = read_file(golden_path);
    // Each row puts a secret in plain form into the golden file. The upper-case key fails the
    // shape test and is not decoded at all, while the row after it passes that test and is turned
    // down by what it decodes to. The last row uses an attribute and characters of two and four
    // bytes.
    const Row rows[] = {
        {"plain password", "<tcp-password />", "<tcp-password>hunter2</tcp-password>",
         [](AppConfig& c) { return c.get_tcp_password("AB100").to_string(); }, "hunter2"},
        {"upper-case hexadecimal key", "<pelgram-encryption-key />",
         "<pelgram-encryption-key>0123456789ABCDEF</pelgram-encryption-key>",
         [](AppConfig& c) { return c.get_pelgram_encryption_key("AB100").to_string(); }, "0123456789ABCDEF"},
        {"hexadecimal that is no protected text", "<pelgram-encryption-key />",
         "<pelgram-encryption-key>" + typed_hex + "</pelgram-encryption-key>",
         [](AppConfig& c) { return c.get_pelgram_encryption_key("AB100").to_string(); }, typed_hex},
        {"local password beyond ASCII", "password=\"\"", "password=\"P\u00e4sswort \U0001F511\"",
         [](AppConfig& c) { return c.local_auth_password.value.to_string(); }, "P\u00e4sswort \U0001F511"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        write_file(replaced(golden, row.from, row.to));
        {
            auto config = open();
            ASSERT_EQ(config->get_load_error().to_string(), "");
            // The first read has to give the secret exactly as typed, before any protected form of
            // it exists in the file.
            EXPECT_EQ(row.value(*config), row.plain);
            ASSERT_TRUE(config->save());
        }
        const std::string written = read_file(file());
        EXPECT_EQ(written.find(row.plain), std::string::npos) << "written in the clear";
        // The second read starts from the protected form that the save made, so this closes the
        // circle: typed, protected, and the same text again.
        auto again = open();
        EXPECT_EQ(row.value(*again), row.plain);
        again->changed = false;
    }
    // What a protected secret looks like in the file.
    auto config = open();
    config->set_tcp_password("hunter2", "AB100");
    ASSERT_TRUE(config->save());
    const std::string written = read_file(file());
    // An empty password is written as <tcp-password />, which this does not match, so the search
    // finds the one model that has a password.
    const std::string open_tag = "<tcp-password>";
    std::size_t at = written.find(open_tag);
    ASSERT_NE(at, std::string::npos);
    // The search for the next '<' starts one past the tag's own and so finds the end tag. With the
    // tag at 100 and its 14 characters, the value starts at 114; an end tag at 130 gives a length
    // of 130 - 100 - 14 = 16.
    std::string stored = written.substr(at + open_tag.size(), written.find('<', at + 1) - at - open_tag.size());
    EXPECT_TRUE(StoredSecrets::has_protected_shape(StrAsc(stored.c_str()))) << stored;
    EXPECT_EQ(decode_protected_text(StrAsc(stored.c_str())).to_string(), "hunter2");
    config->changed = false;
}

} // namespace

TEST_F(Configuration, TheFallBackViewerIsKeptOnlyWhenOneIsSet)
{
    {
        // No file exists yet, so the change is already marked and the end of this scope writes
        // one. That file must not mention the viewer, as none is set.
        auto config = open();
        EXPECT_EQ(config->view_fallback_program.to_string(), "");
    }
    EXPECT_EQ(read_file(file().string()).find("view-fallback-program"), std::string::npos);
    {
        auto config = open();
        // The path has a space in it, which must come back unaltered. Assigned directly, the
        // member does not mark a change, hence the next line.
        config->view_fallback_program = "/usr/bin/my viewer";
        config->changed = true;
    }
    EXPECT_EQ(open()->view_fallback_program.to_string(), "/usr/bin/my viewer");
}

TEST_F(Configuration, TheVibratingWireProgramAndLimitsAreKeptWhenChanged)
{
    {
        auto config = open();
        EXPECT_EQ(config->vw_spectrum_program.to_string(), "");
        EXPECT_EQ(config->vw_measurement_wait_ms, 120000u);
        EXPECT_EQ(config->vw_spectrum_program_limit_ms, 120000u);
        // The file would be written anyway on this first start; setting the flag makes the test
        // independent of that.
        config->changed = true;
    }
    // Looks for the shared start of the names, so one search covers the program and both limits.
    EXPECT_EQ(read_file(file().string()).find("vw-"), std::string::npos) << "defaults are not written";
    {
        auto config = open();
        config->vw_spectrum_program = "/opt/vw/spectra";
        // The two limits get different values, and both differ from the default, so swapped
        // elements or an ignored one would show.
        config->vw_measurement_wait_ms = 5000;
        config->vw_spectrum_program_limit_ms = 7000;
        config->changed = true;
    }
    const auto config = open();
    EXPECT_EQ(config->vw_spectrum_program.to_string(), "/opt/vw/spectra");
    EXPECT_EQ(config->vw_measurement_wait_ms, 5000u);
    EXPECT_EQ(config->vw_spectrum_program_limit_ms, 7000u);
}

TEST_F(Configuration, TheRestoresRebootLimitIsKeptWhenChanged)
{
    {
        // Three starts in turn: the first writes a file without the limit, the second loads that
        // file and changes the limit, and the third must read it back.
        auto config = open();
        EXPECT_EQ(config->restore_reboot_limit_ms, 120000u);
        config->changed = true;
    }
    EXPECT_EQ(read_file(file().string()).find("restore-reboot-limit-ms"), std::string::npos)
        << "the default is not written";
    {
        auto config = open();
        config->restore_reboot_limit_ms = 300000;
        config->changed = true;
    }
    EXPECT_EQ(open()->restore_reboot_limit_ms, 300000u);
}

TEST_F(Configuration, FileDialogsStartInTheFolderUsedLastOrTheWorkingDirectory)
{
    // Makes the folder "used" along with the file, giving the cases below both an existing folder
    // and an existing path that is not a folder.
    dir.write("used/program.kv9", "x");
    const auto config = open();
    const std::string used = (dir / "used").string();
    // Whatever cannot be opened as a folder falls back to the working directory. The Windows form
    // in the last case does so because the folder it stands for does not exist on disc at this
    // point.
    struct FolderCase {
        const char* what;
        std::string last;
        std::string folder;
    } cases[] = {
        {"none used yet", "", work()},
        {"a folder used", used, used},
        {"a folder that went", (dir / "gone").string(), work()},
        {"a file, not a folder", used + "/program.kv9", work()},
        {"the maker's folder in its Windows form", "c:\\Quorrel\\Tunevo", work()},
    };
    for (const FolderCase& c : cases)
        EXPECT_EQ(config->dialog_folder(StrAsc(c.last.c_str())).to_string(), c.folder) << c.what;

    // The working directory of the maker's default folder is its native place.
    fs::create_directories(dir / "data/Quorrel/Tunevo/2.25");
    // With an empty option and nothing in the registry store, this configuration takes the maker's
    // default folder as its working directory.
    AppConfig made{StrAsc()};
    const std::string native = (dir / "data").string() + "/Quorrel/Tunevo/2.25/";
    EXPECT_EQ(made.dialog_folder(StrAsc()).to_string(), native);
    // The stored path has no separator at its end, and the result has none either, so the last
    // character of native is cut off for the comparison.
    EXPECT_EQ(made.dialog_folder(StrAsc("c:\\Quorrel\\Tunevo\\2.25")).to_string(), native.substr(0, native.size() - 1))
        << "a folder stored in its Windows form is offered in the native one";
}
