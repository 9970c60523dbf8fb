#include "apps/strandview/core/app_config.h"
#include "apps/strandview/core/startup_options.h"

#include "foundation/command_line.h"
#include "foundation/registry_manager.h"
#include "foundation/tests/support/test_secret_key.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strandview::AppConfig;
using Tev::LoginManager;
using Tev::SharedPtr;
using Tev::Testing::read_file;
using Tev::Testing::TempDir;

std::string str(const StrAsc& s) { return std::string(s.c_str(), s.length()); }
std::string str(const StrUni& s) { return str(s.to_utf8()); }

// The login store ("Harvex" 4.7) and Strandview's working folder in folders
// of the test, through the test's own registry store.
class StrandviewFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
        Tev::Win32::RegistryManager("Harvex", "4.7")
            .write_string((dir / "harvex").string().c_str(), "WorkDir", Tev::HKEY_LOCAL_MACHINE);
        Tev::Win32::RegistryManager("strandview", "2.24")
            .write_string((dir / "sv").string().c_str(), "WorkDir", Tev::HKEY_LOCAL_MACHINE);
        store.bind(new LoginManager("Harvex", "4.7"));
    }
    void TearDown() override { Tev::Platform::Testing::set_registry_folder(""); }

    fs::path config_file(const std::string& name) const { return dir / "sv" / "sys" / "inifiles" / (name + ".xml"); }
    void write_config(const std::string& name, const std::string& xml)
    {
        dir.write("sv/sys/inifiles/" + name + ".xml", xml);
    }
    std::unique_ptr<AppConfig> make_config()
    {
        return std::make_unique<AppConfig>(AppConfig::registry_work_dir(), store);
    }

    TempDir dir;
    Tev::Testing::TestSecretKey key;
    SharedPtr<LoginManager> store;
};

TEST(StartupOptions, CommandLinesIntoOptions)
{
    struct OptionCase {
        const char* line;
        bool login_given;
        const char* server;
        const char* user;
        const char* password;
        const char* strings;   // null: no --write-strings
        bool help = false;
    };
    const OptionCase cases[] = {
        {"strandview", false, "localhost", "", "", nullptr},
        {"strandview --server=host1", true, "host1", "", "", nullptr},
        {"strandview --SERVER:host1:7000", true, "host1:7000", "", "", nullptr},
        {"strandview --User=op --Password=\"p w\"", true, "localhost", "op", "p w", nullptr},
        {"strandview --WorkDir=/somewhere", false, "localhost", "", "", nullptr},
        {"strandview -server=ignored", false, "localhost", "", "", nullptr},
        {"strandview --server=x --write-strings=/tmp/out", false, "localhost", "", "", "/tmp/out"},
        {"strandview --user=\xce\xb1\xce\xb2\xce\xb3", true, "localhost", "\xce\xb1\xce\xb2\xce\xb3", "", nullptr},
        {"strandview --help", false, "localhost", "", "", nullptr, true},
        {"strandview --HELP --server=x", false, "localhost", "", "", nullptr, true},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.line);
        Strandview::StartupOptions options = Strandview::read_startup_options(c.line);
        EXPECT_EQ(options.login_given, c.login_given);
        EXPECT_EQ(str(options.server), c.server);
        EXPECT_EQ(str(options.user_name), c.user);
        EXPECT_EQ(str(options.password), c.password);
        EXPECT_EQ(options.strings_folder.has_value(), c.strings != nullptr);
        EXPECT_EQ(options.help, c.help);
        if (c.strings) {
            EXPECT_EQ(str(*options.strings_folder), c.strings);
        }
    }

    // A very long value is taken as it stands.
    std::string long_line = "strandview --server=" + std::string(100000, 'h');
    EXPECT_EQ(Strandview::read_startup_options(long_line.c_str()).server.length(), 100000u);

    // Refused command lines, with a reason the user can act on.
    try {
        Strandview::read_startup_options("strandview --colour=red");
        ADD_FAILURE() << "an undeclared option was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(str(Strandview::command_line_error(e)),
                  "Unrecognised command line option \"--colour\"; the options are --Server, --User, --Password, "
                  "--WorkDir, --write-strings and --help.");
    }
    EXPECT_ANY_THROW(Strandview::read_startup_options("strandview --server=\"open"));
    EXPECT_ANY_THROW(Strandview::read_startup_options("strandview {"));
}

TEST_F(StrandviewFolders, CommandLineLoginGoesFirstOnlyWhenGiven)
{
    store->add_login("other:6790", u"op", u"secret", true, false);

    Strandview::store_command_line_login(Strandview::read_startup_options("strandview --workdir=x -user=y"), *store);
    LoginManager reread("Harvex", "4.7");
    reread.load();
    ASSERT_EQ(reread.logins.size(), 2u);
    EXPECT_EQ(str(reread.get_server_address()), "other:6790");
    EXPECT_FALSE(reread.automatic);

    Strandview::store_command_line_login(Strandview::read_startup_options("strandview --server=HostA"), *store);
    reread.load();
    ASSERT_EQ(reread.logins.size(), 3u);
    EXPECT_EQ(str(reread.get_server_address()), "HostA");
    EXPECT_EQ(str(reread.get_user_name()), "");
    EXPECT_EQ(str(reread.get_password()), "");
    EXPECT_TRUE(reread.automatic);
    // The remembered password of the other server is still there, protected.
    EXPECT_EQ(str(std::next(reread.logins.begin())->password), "secret");
    EXPECT_EQ(read_file(dir / "harvex" / "sys" / "inifiles" / "login.xml").find("secret"), std::string::npos);
}

TEST_F(StrandviewFolders, DefaultsFileNameAndRoundTrip)
{
    store->add_login("127.0.0.1:6790", u"", u"", false, false);
    auto config = make_config();
    EXPECT_EQ(str(config->server_name), "localhost_6790");
    EXPECT_EQ(fs::path(Tev::Platform::native_path(config->file_name.view())), config_file("localhost_6790"));
    // No file yet: the defaults, and a change to write.
    EXPECT_TRUE(config->changed);
    EXPECT_EQ(config->width, 880);
    EXPECT_EQ(config->height, 560);
    EXPECT_EQ(config->x, 100);
    EXPECT_TRUE(config->show_metrics);
    EXPECT_FALSE(config->sort_by_name);
    EXPECT_EQ(config->search_width, 400);
    EXPECT_EQ(str(config->last_log_dir), str(config->work_dir));

    config->width = 900;
    config->maximised = true;
    config->router_selection = "r\xc3\xa9";
    config->set_internal_layout("layout2|a=b;");
    config->set_node_bool(true, 4, "is-locked");
    config->set_node_double(12.5, 4, "locked-x");
    config->set_node_int(-3, 7, "ping_count");
    config->set_origin(3.25, -4.5, "r\xc3\xa9");
    config.reset();
    EXPECT_EQ(fs::status(config_file("localhost_6790")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    config = make_config();
    EXPECT_FALSE(config->changed) << str(config->load_error);
    EXPECT_EQ(config->width, 900);
    EXPECT_TRUE(config->maximised);
    EXPECT_EQ(str(config->router_selection), "r\xc3\xa9");
    EXPECT_EQ(str(config->internal_layout), "layout2|a=b;");
    EXPECT_TRUE(config->get_node_bool(4, "is-locked"));
    EXPECT_DOUBLE_EQ(config->get_node_double(4, "locked-x"), 12.5);
    EXPECT_EQ(config->get_node_int(7, "ping_count"), -3);
    EXPECT_EQ(config->get_node_int(8, "ping_count"), 0);
    EXPECT_DOUBLE_EQ(config->get_origin_x("r\xc3\xa9"), 3.25);
    EXPECT_DOUBLE_EQ(config->get_origin_y("r\xc3\xa9"), -4.5);
    EXPECT_DOUBLE_EQ(config->get_scale_factor("r\xc3\xa9"), 1.0);
    // An unknown network.
    EXPECT_DOUBLE_EQ(config->get_origin_x("nowhere"), 0.0);
    EXPECT_DOUBLE_EQ(config->get_scale_factor("nowhere"), 1.0);
    EXPECT_FALSE(config->has_scale_factor("nowhere"));
    config->set_scale_factor(2.5, "zoomed");
    EXPECT_TRUE(config->has_scale_factor("zoomed"));
    config->set_origin(1, 1, "");
    config->set_scale_factor(2, "");
    EXPECT_DOUBLE_EQ(config->get_scale_factor(""), 1.0);

    // No router selected: nothing stored, everything reads empty.
    config->router_selection.clear();
    config->changed = false;
    config->set_node_bool(true, 4, "is-locked");
    config->set_node_int(5, 4, "x");
    config->set_node_double(5.5, 4, "y");
    EXPECT_FALSE(config->changed);
    EXPECT_FALSE(config->get_node_bool(4, "is-locked"));
    EXPECT_EQ(config->get_node_int(4, "x"), 0);
    EXPECT_DOUBLE_EQ(config->get_node_double(4, "y"), 0.0);
}

// A complete file of version 2.24.03 with every frame value other than the defaults.
std::string full_file(const std::string& version, const std::string& skip = "")
{
    struct Value {
        const char* name;
        const char* text;
    };
    const Value values[] = {
        {"xpos", "11"},          {"ypos", "12"},           {"width", "801"},          {"height", "602"},
        {"maximized", "true"},   {"internal-layout", "L"}, {"show-pan-btns", "false"}, {"show-nav-window", "false"},
        {"show_metrics", "false"}, {"sort_by_name", "true"}, {"search_width", "401"},   {"search_height", "301"},
        {"search_xpos", "31"},   {"search_ypos", "32"},    {"last_log_file_dir", "/logs/"}, {"router_selection", "r1"},
    };
    std::string xml = "<strandview version=\"" + version + "\" last-language=\"1031\"><frame>";
    for (const Value& v : values)
        if (skip != v.name)
            xml += std::string("<") + v.name + ">" + v.text + "</" + v.name + ">";
    xml += "</frame><networks><network name=\"r1\" scale-factor=\"2\"/></networks></strandview>";
    return xml;
}

struct Taken {
    int x, y, width, height;
    bool maximised;
    std::string layout;
    bool pan, nav, metrics, sort;
    int search_width, search_height, search_x, search_y;
    std::string log_dir, router;
    bool operator==(const Taken&) const = default;
};

Taken taken_from(const AppConfig& c)
{
    return {c.x,           c.y,           c.width,          c.height,         c.maximised,          str(c.internal_layout),
            c.show_pan_buttons, c.show_nav_window, c.show_metrics, c.sort_by_name, c.search_width, c.search_height,
            c.search_x,    c.search_y,    str(c.last_log_dir), str(c.router_selection)};
}

TEST_F(StrandviewFolders, LoadTakesWhatPrecedesAMissingValue)
{
    const Taken all{11, 12, 801, 602, true, "L", false, false, false, true, 401, 301, 31, 32, "/logs/", "r1"};
    const Taken defaults{100, 100, 880, 560, false, "", true, true, true, false, 400, 300, 100, 100, "", ""};
    // The values in file order; a missing one keeps it and every later one at the default.
    const char* order[] = {"xpos",          "ypos",           "width",           "height",
                           "maximized",     "internal-layout", "show-pan-btns",  "show-nav-window",
                           "show_metrics",  "sort_by_name",   "search_width",    "search_height",
                           "search_xpos",   "search_ypos",    "last_log_file_dir", "router_selection"};
    write_config("localhost_6789", full_file("2.24.03 Beta"));
    auto complete = make_config();
    EXPECT_EQ(taken_from(*complete), all);
    EXPECT_FALSE(complete->changed);
    EXPECT_EQ(complete->last_language, 1031);
    EXPECT_DOUBLE_EQ(complete->get_scale_factor("r1"), 2.0);
    complete->changed = false;
    complete.reset();

    for (std::size_t missing = 0; missing < std::size(order); ++missing) {
        SCOPED_TRACE(order[missing]);
        write_config("localhost_6789", full_file("2.24.03 Beta", order[missing]));
        auto config = make_config();
        // The log folder's default is the working folder.
        Taken expected = defaults;
        expected.log_dir = str(config->work_dir);
        Taken got = taken_from(*config);
        // Fields before the missing one were taken, the rest kept their defaults;
        // the router selection and layout are emptied by every load.
        auto take = [&](std::size_t i) {
            switch (i) {
            case 0: expected.x = all.x; break;
            case 1: expected.y = all.y; break;
            case 2: expected.width = all.width; break;
            case 3: expected.height = all.height; break;
            case 4: expected.maximised = all.maximised; break;
            case 5: expected.layout = all.layout; break;
            case 6: expected.pan = all.pan; break;
            case 7: expected.nav = all.nav; break;
            case 8: expected.metrics = all.metrics; break;
            case 9: expected.sort = all.sort; break;
            case 10: expected.search_width = all.search_width; break;
            case 11: expected.search_height = all.search_height; break;
            case 12: expected.search_x = all.search_x; break;
            case 13: expected.search_y = all.search_y; break;
            case 14: expected.log_dir = all.log_dir; break;
            case 15: expected.router = all.router; break;
            }
        };
        for (std::size_t i = 0; i < missing; ++i)
            take(i);
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(config->changed);
        EXPECT_EQ(str(config->load_error), "Specified element does not exist");
        // The network tree is read all the same, and the file is kept aside.
        EXPECT_DOUBLE_EQ(config->get_scale_factor("r1"), 2.0);
        EXPECT_TRUE(fs::exists(config_file("localhost_6789").string() + ".bad"));
        config->changed = false;
    }
}

TEST_F(StrandviewFolders, OldVersionsAndBadFilesKeepDefaults)
{
    write_config("localhost_6789", full_file("2.8.2"));
    auto config = make_config();
    EXPECT_EQ(str(config->internal_layout), "");
    EXPECT_EQ(config->width, 801);
    EXPECT_FALSE(config->changed);
    config.reset();
    write_config("localhost_6789", full_file("2.8.3"));
    EXPECT_EQ(str(make_config()->internal_layout), "L");

    const std::string bad_files[] = {
        "",
        "not xml at all",
        full_file("2.24.03 Beta").substr(0, 120),
        "<other><frame/></other>",
        "<strandview><frame><xpos>abc</xpos></frame></strandview>",
    };
    for (const std::string& bytes : bad_files) {
        SCOPED_TRACE(bytes);
        write_config("localhost_6789", bytes);
        auto bad = make_config();
        EXPECT_TRUE(bad->changed);
        EXPECT_EQ(bad->width, 880);
        EXPECT_NE(str(bad->load_error), "");
        // What was there is kept beside the file before the rewrite.
        EXPECT_EQ(read_file(config_file("localhost_6789").string() + ".bad"), bytes);
        bad.reset();
        // The rewrite is complete and loads.
        EXPECT_FALSE(make_config()->changed);
    }
}

TEST_F(StrandviewFolders, SwitchingServersSavesTheFirstFileFirst)
{
    store->add_login("alpha", u"", u"", false, false);
    auto config = make_config();
    config->width = 640;
    config->router_selection = "ra";
    config->set_node_bool(true, 3, "is-locked");

    store->add_login("beta:7000", u"", u"", false, false);
    config->reload_for_current_server();
    EXPECT_EQ(str(config->server_name), "beta_7000");
    EXPECT_NE(str(config->file_name).find("beta_7000.xml"), std::string::npos);
    // alpha's values were written before beta's file was read.
    std::string alpha = read_file(config_file("alpha_6789"));
    EXPECT_NE(alpha.find("<width>640</width>"), std::string::npos);
    EXPECT_NE(alpha.find("is-locked"), std::string::npos);
    // beta has no file: alpha's values stay in memory except the router and layout.
    EXPECT_EQ(config->width, 640);
    EXPECT_EQ(str(config->router_selection), "");
    EXPECT_FALSE(config->get_node_bool(3, "is-locked"));
}

// Two servers on one host keep their settings apart; a server without a
// file of its own starts from what an earlier version kept for its host,
// which stays for the host's other servers.
TEST_F(StrandviewFolders, EachPortHasItsFileAndTheHostsFileIsReadUntilThen)
{
    write_config("localhost", full_file("2.24.03 Beta"));
    const std::string host_file = read_file(config_file("localhost"));
    store->add_login("localhost:7001", u"", u"", false, false);
    auto config = make_config();
    EXPECT_EQ(config->width, 801) << "the host's file was not read";
    EXPECT_EQ(str(config->router_selection), "r1");
    EXPECT_DOUBLE_EQ(config->get_scale_factor("r1"), 2.0);
    EXPECT_TRUE(config->changed) << "the server's own file is written next";
    config->width = 701;
    config.reset();
    EXPECT_NE(read_file(config_file("localhost_7001")).find("<width>701</width>"), std::string::npos);
    EXPECT_EQ(read_file(config_file("localhost")), host_file) << "the host's file is kept for its other servers";

    // Another port of the host: the host's file again, not 7001's.
    store->add_login("127.0.0.1:7002", u"", u"", false, false);
    config = make_config();
    EXPECT_EQ(config->width, 801);
    config->width = 702;
    config->save();
    // Back on 7001: its own file.
    store->add_login("localhost:7001", u"", u"", false, false);
    config->reload_for_current_server();
    EXPECT_EQ(config->width, 701);
    EXPECT_FALSE(config->changed);
    store->add_login("localhost:7002", u"", u"", false, false);
    config->reload_for_current_server();
    EXPECT_EQ(config->width, 702);

    // A host's file that does not load is kept aside beside it.
    write_config("beta", "not xml");
    store->add_login("beta", u"", u"", false, false);
    config->reload_for_current_server();
    EXPECT_NE(str(config->load_error), "");
    EXPECT_EQ(read_file(config_file("beta").string() + ".bad"), "not xml");
    EXPECT_FALSE(fs::exists(config_file("beta_6789").string() + ".bad"));
}

// The values of a network's nodes as the canvas keeps them: a node found
// by its address and a value by its name, the first of each when a file
// holds two, in the file that is loaded now (a switch of server reads
// another tree, a switch of router another network).
TEST_F(StrandviewFolders, NodeValuesAreFoundInTheTreeLoadedNow)
{
    write_config("alpha_6789",
                 "<strandview version=\"2.24.03 Beta\"><frame><router_selection>r1</router_selection></frame><networks>"
                 "<network name=\"r1\"><node address=\"4\"><value name=\"locked-x\">1.5</value>"
                 "<value name=\"locked-x\">9</value></node><node address=\"4\"><value name=\"locked-y\">2</value>"
                 "</node><node address=\"04\"><value name=\"locked-x\">7</value></node></network>"
                 "<network name=\"r1\"><node address=\"5\"><value name=\"locked-x\">3</value></node></network>"
                 "<network name=\"r2\"><node address=\"4\"><value name=\"locked-x\">8</value></node></network>"
                 "</networks></strandview>");
    write_config("beta_6789",
                 "<strandview version=\"2.24.03 Beta\"><frame><router_selection>r1</router_selection></frame><networks>"
                 "<network name=\"r1\"><node address=\"4\"><value name=\"locked-x\">6</value></node></network>"
                 "</networks></strandview>");
    store->add_login("alpha", u"", u"", false, false);
    auto config = make_config();
    struct ValueCase {
        const char* router;
        uint2 address;
        const char* name;
        double value;
    };
    const ValueCase in_alpha[] = {
        {"r1", 4, "locked-x", 1.5},   // the first node 4 and its first value
        {"r1", 4, "locked-y", 0.0},   // only in the second node 4: not read
        {"r1", 5, "locked-x", 0.0},   // only in the second network r1
        {"r1", 6, "locked-x", 0.0},
        {"r2", 4, "locked-x", 8.0},
        {"r3", 4, "locked-x", 0.0},
    };
    for (const ValueCase& c : in_alpha) {
        SCOPED_TRACE(std::string(c.router) + " " + std::to_string(c.address) + " " + c.name);
        config->router_selection = c.router;
        EXPECT_DOUBLE_EQ(config->get_node_double(c.address, c.name), c.value);
    }
    // Stored values are found again at once, in the network they went to.
    config->router_selection = "r3";
    config->set_node_double(4.25, 4, "locked-x");
    config->set_node_double(5.25, 4, "locked-x");
    config->router_selection = "r1";
    config->set_node_double(2.5, 6, "locked-y");
    EXPECT_DOUBLE_EQ(config->get_node_double(6, "locked-y"), 2.5);
    config->router_selection = "r3";
    EXPECT_DOUBLE_EQ(config->get_node_double(4, "locked-x"), 5.25);

    store->add_login("beta", u"", u"", false, false);
    config->reload_for_current_server();
    config->router_selection = "r1";
    EXPECT_DOUBLE_EQ(config->get_node_double(4, "locked-x"), 6.0) << "beta's tree";
    config->router_selection = "r3";
    EXPECT_DOUBLE_EQ(config->get_node_double(4, "locked-x"), 0.0) << "alpha's r3 is not beta's";
    const std::string alpha = read_file(config_file("alpha_6789"));
    EXPECT_NE(alpha.find("5.25"), std::string::npos);
    EXPECT_EQ(alpha.find("4.25"), std::string::npos) << "one value for one name";
}

// A network's first layout stores every node's place: each store costs the
// same at 4,000 nodes as at 500 (a walk of every node per store once froze
// the window for half a second at 2,000 nodes).
TEST_F(StrandviewFolders, StoringANodesValueDoesNotGrowWithTheNodesStored)
{
    store->add_login("alpha", u"", u"", false, false);
    auto config = make_config();
    // The least of three rounds, so a busy machine's pause counts once at most.
    auto per_node = [&](int nodes) {
        double least = 1e9;
        for (int round = 0; round < 3; ++round) {
            config->router_selection = ("r" + std::to_string(nodes) + "-" + std::to_string(round)).c_str();
            const auto began = std::chrono::steady_clock::now();
            for (int node = 1; node <= nodes; ++node) {
                config->set_node_double(node * 1.5, uint2(node), "locked-x");
                config->set_node_double(node * 2.5, uint2(node), "locked-y");
            }
            for (int node = 1; node <= nodes; ++node)
                EXPECT_DOUBLE_EQ(config->get_node_double(uint2(node), "locked-y"), node * 2.5);
            least = std::min(least, std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        }
        return least / nodes;
    };
    const double few = per_node(500);
    const double many = per_node(4000);
    // Linear: about the same; a walk of the nodes at each store: eight times.
    EXPECT_LT(many, 3 * few) << few * 1e6 << " us a node at 500 nodes, " << many * 1e6 << " us at 4,000";
}

} // namespace
