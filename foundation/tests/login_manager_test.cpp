#include "foundation/login_manager.h"

#include "foundation/exceptions.h"
#include "foundation/protected_text.h"
#include "foundation/registry_manager.h"
#include "foundation/tests/support/test_secret_key.h"
#include "foundation/trace.h"
#include "testsupport/env_guard.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Tev::LoginManager;
using Tev::Testing::read_file;
using Tev::Testing::TempDir;
using Tev::Testing::TestSecretKey;

std::string as_text(const StrAsc& s) { return std::string(s.c_str(), s.length()); }
std::string as_utf8(const StrUni& s) { return as_text(s.to_utf8()); }
StrUni uni(const char* text) { return StrUni(text, true); }

// A login in the order address, user name, password, remember.
struct Login {
    std::string address;
    std::string user_name;
    std::string password;
    bool remember;
    bool operator==(const Login&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Login& l)
{
    return out << "{" << l.address << ", " << l.user_name << ", " << l.password << ", " << l.remember << "}";
}

std::vector<Login> logins_of(const LoginManager& store)
{
    std::vector<Login> out;
    for (const auto& l : store.logins)
        out.push_back({as_text(l.address), as_utf8(l.user_name), as_utf8(l.password), l.remember});
    return out;
}

const Login default_login{"localhost", "", "", false};

// A store of product "Harvex" 4.7 whose working directory, from the test's
// own registry store, is a folder of the test.
class LoginStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
        work_dir = (dir / "harvex").string();
        Tev::Win32::RegistryManager("Harvex", "4.7").write_string(work_dir.c_str(), "WorkDir",
                                                                    Tev::HKEY_LOCAL_MACHINE);
    }
    void TearDown() override { Tev::Platform::Testing::set_registry_folder(""); }

    fs::path store_file() const { return dir / "harvex" / "sys" / "inifiles" / "login.xml"; }
    void write_store(const std::string& xml) { dir.write("harvex/sys/inifiles/login.xml", xml); }

    TempDir dir;
    TestSecretKey key;
    std::string work_dir;
};

TEST_F(LoginStore, FolderAndFileFromTheWorkingDirectory)
{
    struct Row {
        const char* what;
        std::string stored;     // the product's "WorkDir"; empty: none
        std::string folder;
    } rows[] = {
        {"no separator", "/srv/harvex", "/srv/harvex/sys/inifiles/"},
        {"a trailing separator is not doubled", "/srv/harvex/", "/srv/harvex/sys/inifiles/"},
        {"Windows form", "d:\\Harvex\\", "d:\\Harvex\\sys\\inifiles\\"},
        {"none: the maker's default folder", "", "c:\\Quorrel\\Harvex\\4.7\\sys\\inifiles\\"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Tev::Win32::RegistryManager("Harvex", "4.7").write_string(row.stored.c_str(), "WorkDir", Tev::HKEY_LOCAL_MACHINE);
        LoginManager store("Harvex", "4.7");
        EXPECT_EQ(as_text(store.folder), row.folder);
        EXPECT_EQ(as_text(store.file_name), row.folder + "login.xml");
        EXPECT_EQ(logins_of(store), std::vector<Login>{default_login});
        EXPECT_FALSE(store.automatic);
        EXPECT_FALSE(store.locked);
        EXPECT_EQ(store.max_logins, 30);
    }
    EXPECT_THROW(LoginManager("Harvex", "4"), Tev::MsgExcept);
}

TEST_F(LoginStore, DefaultFolderLiesUnderTheUsersDataFolder)
{
    Tev::Testing::EnvGuard env;
    env.set("XDG_DATA_HOME", (dir / "data").string());
    Tev::Win32::RegistryManager("Harvex", "4.7").write_string("", "WorkDir", Tev::HKEY_LOCAL_MACHINE);
    LoginManager store("Harvex", "4.7");
    store.add_login("server", uni("u"), uni("p"), true, false);
    EXPECT_TRUE(fs::is_regular_file(dir / "data" / "Quorrel" / "Harvex" / "4.7" / "sys" / "inifiles" / "login.xml"));
}

TEST_F(LoginStore, LoadTable)
{
    std::string secret = as_text(encode_protected_text(uni("s3cret")));
    std::string umlaut = as_text(encode_protected_text(uni("p\xc3\xa4ss")));
    struct Row {
        const char* what;
        std::string xml;         // empty: no file
        std::vector<Login> logins;
        bool automatic;
        bool locked;
        int max_logins;
    } rows[] = {
        {"no file", "", {default_login}, false, false, 30},
        {"an empty store", "<login/>", {default_login}, false, false, 30},
        {"root in capitals, settings",
         "<LOGIN automatic='TRUE' locked='1' max-logins='5'><server name='a'/></LOGIN>",
         {{"a", "", "", true}}, true, true, 5},
        {"another root reads nothing", "<logins><server name='a'/></logins>", {default_login}, false, false, 30},
        {"automatic as 1", "<login automatic='1'/>", {default_login}, true, false, 30},
        {"automatic as True", "<login automatic='True'/>", {default_login}, true, false, 30},
        {"automatic as yes is false", "<login automatic='yes'/>", {default_login}, false, false, 30},
        {"automatic empty", "<login automatic=''/>", {default_login}, false, false, 30},
        {"locked false", "<login locked='false' max-logins='2'/>", {default_login}, false, false, 2},
        {"remembered logins and the first-login rule of an automatic store",
         "<login automatic='true'><server name='first'/><server name='second'/>"
         "<server name='third'><username>op</username><password>" + secret + "</password></server></login>",
         {{"first", "", "", true}, {"second", "", "", false}, {"third", "op", "s3cret", true}}, true, false, 30},
        {"only the first child element counts as first",
         "<login automatic='true'><note/><server name='a'/></login>", {{"a", "", "", false}}, true, false, 30},
        {"a store that is not automatic remembers no empty user name",
         "<login><server name='a'/></login>", {{"a", "", "", false}}, false, false, 30},
        {"a user name without a password ends the reading",
         "<login><server name='a'/><server name='b'><username>u</username></server><server name='c'/></login>",
         {{"a", "", "", false}}, false, false, 30},
        {"duplicates are kept, other children skipped",
         "<login><server name='a'/><other name='x'/><Server name='A'/><server/></login>",
         {{"a", "", "", false}, {"A", "", "", false}, {"", "", "", false}}, false, false, 30},
        {"a non-ASCII password and user name",
         "<login><server name='h:6790'><username>\xc3\xbc" "ber</username><password>" + umlaut +
             "</password></server></login>",
         {{"h:6790", "\xc3\xbc" "ber", "p\xc3\xa4ss", true}}, false, false, 30},
        {"blanks and line ends in the password",
         "<login><server name='a'><username>u</username><password>\n  " + secret.substr(0, 8) + " " +
             secret.substr(8) + "\n</password></server></login>",
         {{"a", "u", "s3cret", true}}, false, false, 30},
        {"max-logins not a number ends the reading before the servers",
         "<login max-logins='many'><server name='a'/></login>", {default_login}, false, false, 30},
        {"max-logins too big for 32 bits", "<login max-logins='99999999999'><server name='a'/></login>",
         {default_login}, false, false, 30},
        {"max-logins below 1 counts as 1", "<login max-logins='0'><server name='a'/></login>",
         {{"a", "", "", false}}, false, false, 1},
        {"locked not a boolean", "<login locked='maybe'><server name='a'/></login>", {default_login}, false, false, 30},
        {"not XML", "this is not XML", {default_login}, false, false, 30},
        {"cut short", "<login><server name='a'/><server name='b'", {default_login}, false, false, 30},
        {"a password that is not hex reads as whatever it gives",
         "<login><server name='a'><username>u</username><password>xyz</password></server></login>",
         {{"a", "u", "", true}}, false, false, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::error_code ec;
        fs::remove(store_file(), ec);
        if (!row.xml.empty())
            write_store(row.xml);
        LoginManager store("Harvex", "4.7");
        store.load();
        EXPECT_EQ(logins_of(store), row.logins);
        EXPECT_EQ(store.automatic, row.automatic);
        EXPECT_EQ(store.locked, row.locked);
        EXPECT_EQ(store.max_logins, row.max_logins);
    }
}

TEST_F(LoginStore, HostileFilesEndTheReadingQuietly)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    std::string huge_name(1 << 20, 'n');
    std::string secret = as_text(encode_protected_text(uni("pw")));
    struct Row {
        const char* what;
        std::string xml;
        std::size_t logins;
        std::size_t user_name_length;
    } rows[] = {
        {"nested deeply", "<login><server name='a'/>" + deep, 1, 0},
        {"a megabyte of user name",
         "<login><server name='a'><username>" + huge_name + "</username><password>" + secret +
             "</password></server></login>", 1, huge_name.size()},
        {"an odd digit count in the password",
         "<login><server name='a'><username>u</username><password>" + secret + "7</password></server></login>", 1, 1},
        {"binary bytes", std::string("<login>\0\xff\xfe<server", 17), 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        write_store(row.xml);
        LoginManager store("Harvex", "4.7");
        store.load();
        ASSERT_EQ(store.logins.size(), row.logins);
        EXPECT_EQ(store.logins.front().user_name.length(), row.user_name_length);
    }
}

TEST_F(LoginStore, SaveWritesSecretsOnlyForRememberedLoginsWithAUserName)
{
    LoginManager store("Harvex", "4.7");
    store.logins.clear();
    store.logins.push_back({"remembered:6790", uni("op"), uni("pa\xc3\x9f" "wort"), true});
    store.logins.push_back({"not-remembered", uni("op"), uni("secret"), false});
    store.logins.push_back({"no-user", StrUni(), uni("secret"), true});
    store.logins.push_back({"[fe80::1]:6790", StrUni(L"\u00fc\U0001F600"), StrUni(L"\U0001F600pw"), true});
    store.automatic = true;
    store.max_logins = 7;
    store.save();

    std::string xml = read_file(store_file());
    EXPECT_EQ(xml.find("secret"), std::string::npos) << "no password in clear";
    EXPECT_EQ(xml.find("wort"), std::string::npos);
    EXPECT_NE(xml.find("<?xml"), std::string::npos) << "declaration first";
    EXPECT_EQ(xml.substr(xml.size() - 4), "\r\n\r\n") << "two line ends after the root";
    EXPECT_EQ(fs::status(store_file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(store_file().parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    LoginManager again("Harvex", "4.7");
    again.load();
    EXPECT_EQ(logins_of(again), (std::vector<Login>{
                                    {"remembered:6790", "op", "pa\xc3\x9f" "wort", true},
                                    {"not-remembered", "", "", false},
                                    {"no-user", "", "", false},
                                    {"[fe80::1]:6790", as_utf8(StrUni(L"\u00fc\U0001F600")), as_utf8(StrUni(L"\U0001F600pw")), true},
                                }));
    EXPECT_TRUE(again.automatic);
    EXPECT_EQ(again.max_logins, 7);
    EXPECT_TRUE(again.logins.back().password.compare(StrUni(L"\U0001F600pw")) == 0)
        << "a character beyond U+FFFF comes back unit for unit";
}

TEST_F(LoginStore, AddLogin)
{
    LoginManager store("Harvex", "4.7");
    store.load();
    store.add_login("Server-A", uni("a"), uni("pa"), true, false);
    store.add_login("server-b:6790", uni("b"), uni("pb"), false, false);
    store.add_login("SERVER-a", uni("a2"), uni("pa2"), true, true);
    EXPECT_EQ(logins_of(store), (std::vector<Login>{{"SERVER-a", "a2", "pa2", true},
                                                   {"server-b:6790", "b", "pb", false},
                                                   {"localhost", "", "", false}}))
        << "an address differing only in letter case replaces its login and moves to the front";
    EXPECT_TRUE(store.automatic);

    // Only the same length counts: "server-a:6789" is another address.
    store.add_login("server-a:6789", StrUni(), StrUni(), false, false);
    EXPECT_EQ(store.logins.size(), 4u);
    EXPECT_FALSE(store.automatic);

    LoginManager reread("Harvex", "4.7");
    reread.load();
    EXPECT_EQ(logins_of(reread), (std::vector<Login>{{"server-a:6789", "", "", false},
                                                    {"SERVER-a", "a2", "pa2", true},
                                                    {"server-b:6790", "", "", false},
                                                    {"localhost", "", "", false}}))
        << "each add_login saves";
}

TEST_F(LoginStore, TrimmingToMaxLogins)
{
    struct Row {
        const char* what;
        int max_logins;
        std::vector<std::string> kept;
    } rows[] = {
        {"two", 2, {"c", "b"}},
        {"zero counts as one", 0, {"c"}},
        {"negative counts as one", -5, {"c"}},
        {"more room than logins", 10, {"c", "b", "a", "localhost"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        write_store("<login max-logins='" + std::to_string(row.max_logins) + "'/>");
        LoginManager store("Harvex", "4.7");
        store.load();
        store.max_logins = row.max_logins;
        for (const char* address : {"a", "b", "c"})
            store.add_login(address, StrUni(), StrUni(), false, false);
        std::vector<std::string> kept;
        for (const auto& l : logins_of(store))
            kept.push_back(l.address);
        EXPECT_EQ(kept, row.kept);
        LoginManager reread("Harvex", "4.7");
        reread.load();
        EXPECT_EQ(logins_of(reread), logins_of(store)) << "written as trimmed";
    }
}

TEST_F(LoginStore, LockedStoreChangesOnlyMemory)
{
    const std::string xml = "<login locked='true' max-logins='1'><server name='fixed'/></login>";
    write_store(xml);
    LoginManager store("Harvex", "4.7");
    store.load();
    ASSERT_TRUE(store.locked);
    store.add_login("other", uni("u"), uni("p"), true, true);
    store.add_login("third", uni("u"), uni("p"), true, true);
    EXPECT_EQ(store.logins.size(), 3u) << "not trimmed";
    EXPECT_EQ(as_text(store.get_server_address()), "third");
    EXPECT_TRUE(store.automatic);
    store.save();
    EXPECT_EQ(read_file(store_file()), xml) << "never written";
}

TEST_F(LoginStore, CurrentLogin)
{
    LoginManager store("Harvex", "4.7");
    struct Row {
        const char* address;
        const char* name;
        uint2 port;
    } rows[] = {
        {"host", "host", 6789},
        {"host:0", "host", 6789},
        {"host:6790", "host", 6790},
        {"[fe80::1]:6790", "fe80::1", 6790},
        {"[fe80::1]", "fe80::1", 6789},
        {"10.1.2.3:1", "10.1.2.3", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(Tev::server_port(row.address), row.port);
        store.logins.clear();
        store.logins.push_back({row.address, uni("user"), uni("pw"), false});
        EXPECT_EQ(as_text(store.get_server_address()), row.address);
        EXPECT_EQ(as_text(store.get_server_name()), row.name);
        EXPECT_EQ(store.get_server_port(), row.port);
        EXPECT_EQ(as_utf8(store.get_user_name()), "user");
        EXPECT_EQ(as_utf8(store.get_password()), "pw");
    }
    store.logins.clear();
    for (auto accessor : std::vector<std::function<void()>>{
             [&] { store.get_server_address(); }, [&] { store.get_server_name(); },
             [&] { store.get_server_port(); }, [&] { store.get_user_name(); }, [&] { store.get_password(); }}) {
        try {
            accessor();
            ADD_FAILURE() << "no exception";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "No logins available");
        }
    }
}

TEST_F(LoginStore, UnwritableStoreIsAClearError)
{
    dir.write("harvex/sys/inifiles/login.xml/blocker", "a folder where the file should be");
    LoginManager store("Harvex", "4.7");
    try {
        store.add_login("a", StrUni(), StrUni(), false, false);
        ADD_FAILURE() << "no exception";
    } catch (const Tev::Win32::OsException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Failed to create the Login File", 0), 0u) << e.what();
    }
    EXPECT_EQ(as_text(store.get_server_address()), "a") << "the list changed in memory all the same";
}

// The reading ends at a bad entry; what came after it stays in a copy that
// the next save does not overwrite.
TEST_F(LoginStore, UnreadableRestIsKeptAside)
{
    std::vector<std::string> notes;
    Tev::set_trace_categories("config");
    Tev::set_debug_trace_sink([&](const std::string& text) { notes.push_back(text); });
    const std::string xml = "<login><server name='a'/><server name='b'><username>u</username></server>"
                            "<server name='c'/></login>";
    write_store(xml);
    LoginManager store("Harvex", "4.7");
    store.load();
    ASSERT_EQ(store.logins.size(), 1u);
    store.add_login("d", StrUni(), StrUni(), false, false);
    fs::path bad = store_file().string() + ".bad";
    EXPECT_EQ(read_file(bad), xml);
    EXPECT_EQ(fs::status(bad).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    bool said = false;
    for (const auto& note : notes)
        said = said || note.find("login.xml.bad") != std::string::npos;
    EXPECT_TRUE(said) << "the trace says where the old file went";

    // Only before the first save: later saves leave the copy alone.
    store.add_login("e", StrUni(), StrUni(), false, false);
    EXPECT_EQ(read_file(bad), xml);

    // A file read to its end is not copied.
    fs::remove(bad);
    LoginManager good("Harvex", "4.7");
    good.load();
    good.add_login("f", StrUni(), StrUni(), false, false);
    EXPECT_FALSE(fs::exists(bad));
    Tev::set_debug_trace_sink(nullptr);
    Tev::set_trace_categories("");
}

TEST_F(LoginStore, WiderFileModeIsNarrowed)
{
    write_store("<login/>");
    fs::permissions(store_file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::others_read);
    LoginManager store("Harvex", "4.7");
    store.load();
    store.add_login("a", uni("u"), uni("p"), true, false);
    EXPECT_EQ(fs::status(store_file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(LoginStoreWithoutKey, StillWorksWithoutSecrets)
{
    TempDir dir;
    TestSecretKey no_key(false);
    Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
    Tev::Win32::RegistryManager("Harvex", "4.7").write_string((dir / "harvex").c_str(), "WorkDir",
                                                                Tev::HKEY_LOCAL_MACHINE);
    const std::string xml = "<login><server name='a'><username>u</username><password>b6ec30e519f751ba</password>"
                            "</server><server name='b'/></login>";
    dir.write("harvex/sys/inifiles/login.xml", xml);
    LoginManager store("Harvex", "4.7");
    StrAsc reason;
    EXPECT_FALSE(store.remembers_secrets(&reason));
    EXPECT_NE(as_text(reason).find(no_key.file().filename().string()), std::string::npos) << as_text(reason);

    store.load();
    EXPECT_EQ(logins_of(store), (std::vector<Login>{{"a", "u", "", false}, {"b", "", "", false}}))
        << "every login is read; no password without the key";
    store.add_login("c", uni("user"), uni("open sesame"), true, false);
    std::string written = read_file(dir / "harvex" / "sys" / "inifiles" / "login.xml");
    EXPECT_EQ(written.find("sesame"), std::string::npos);
    EXPECT_EQ(written.find("username"), std::string::npos) << "saved as not remembered";
    EXPECT_NE(written.find("name=\"c\""), std::string::npos);
    EXPECT_EQ(read_file(dir / "harvex" / "sys" / "inifiles" / "login.xml.bad"), xml)
        << "the stored passwords it could not read are kept aside";
    Tev::Platform::Testing::set_registry_folder("");
}

} // namespace

TEST_F(LoginStore, ServerFolderOfTheCurrentLogin)
{
    LoginManager store("Harvex", "4.7");
    const std::string folder = as_text(store.folder);
    struct FolderRow {
        const char* address;
        std::string folder;
    } rows[] = {
        {"localhost:6789", folder},
        {"LOCALHOST", folder},
        {"127.0.0.1:6789", folder},
        {"[::1]:6789", folder},
        {"myhost:6789", folder + "myhost/"},
        {"MyHost", folder + "MyHost/"},
        {"[fe80::1]:6789", folder + "fe80__1/"},
        // A typed host stays one folder below the store's.
        {"../../etc", folder + "______etc/"},
        {"a\\..\\b:1", folder + "a____b/"},
        {"..", folder + "__/"},
    };
    for (const FolderRow& row : rows) {
        store.logins.clear();
        store.logins.push_back({row.address, uni("user"), uni("pw"), false});
        EXPECT_EQ(as_text(store.get_server_folder()), row.folder) << row.address;
    }
    store.logins.clear();
    EXPECT_EQ(as_text(store.get_server_folder()), folder) << "no login: the store's folder";
}
