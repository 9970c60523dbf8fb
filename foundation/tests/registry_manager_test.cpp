/*
 * Checks reading and writing of registry values against a store in a temporary folder, which the
 * fixture sets before each of its tests. Raw values are put there and inspected through Platform
 * calls, so readers and writers can be checked apart from each other. The free functions work on
 * the maker's key or on a key given by its path. RegistryManager works on a product: it looks in
 * the key of the version and then in that of the product, with a sub-key for a host other than
 * this machine. Most reads leave the caller's variable as it was when there is nothing to read, so
 * the tests fill it with a known value first.
 */
#include "foundation/registry_manager.h"

#include "testsupport/env_guard.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

using namespace Tev;

namespace {

// Each case gets its own empty store.
class RegistryValues : public ::testing::Test {
protected:
    void SetUp() override { Platform::Testing::set_registry_folder(dir.str()); }
    // Runs before dir is destroyed, so the store no longer points at this test's folder when the
    // folder goes. It also undoes the change made by tests that move the store themselves.
    void TearDown() override { Platform::Testing::set_registry_folder(""); }

    // Stores the bytes exactly as given under whatever type is named, adding no zero, so a test
    // can also make values that do not fit their type.
    void set(HKEY root, const char* key_path, const char* name, std::uint32_t type, std::string_view bytes)
    {
        HKEY key = nullptr;
        // A failed assertion leaves only this helper, not the test that called it. The test goes
        // on and fails at its own checks.
        ASSERT_EQ(Platform::registry_create_key(root, key_path, Platform::KEY_WRITE, &key), 0);
        ASSERT_EQ(Platform::registry_set_value(key, name, type, bytes.data(), std::uint32_t(bytes.size())), 0);
        Platform::registry_close_key(key);
    }
    void set_text(HKEY root, const char* key_path, const char* name, const std::string& text)
    {
        set(root, key_path, name, Platform::REG_SZ, std::string_view(text.c_str(), text.size() + 1));
    }

    Testing::TempDir dir;
};

TEST_F(RegistryValues, StringsUnderTheMakersRoot)
{
    StrAsc value("kept");
    // Nothing is stored yet, so the text from before the call comes back.
    EXPECT_STREQ(read_registry_string(value, "CommonDir", HKEY_LOCAL_MACHINE), "kept");
    set_text(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", "CommonDir", "/opt/quorrel/common");
    // The name was stored as CommonDir: names are matched without regard to case.
    EXPECT_STREQ(read_registry_string(value, "commondir", HKEY_LOCAL_MACHINE), "/opt/quorrel/common");
    // A missing value keeps the earlier result.
    EXPECT_STREQ(read_registry_string(value, "TunevoLib", HKEY_LOCAL_MACHINE), "/opt/quorrel/common");
    // The text ends at the first zero byte, and the value's type is not checked.
    set(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", "Odd", Platform::REG_BINARY, std::string_view("ab\0cd", 5));
    EXPECT_STREQ(read_registry_string(value, "Odd", HKEY_LOCAL_MACHINE), "ab");
}

TEST_F(RegistryValues, StringLengthLimit)
{
    // The limit is 260 bytes including the closing zero. 259 characters make 260 bytes and are
    // read, 260 characters make 261 and are not.
    struct Row {
        std::size_t length;
        bool read;
    } rows[] = {{258, true}, {259, true}, {260, false}, {300, false}};
    for (const Row& row : rows) {
        set_text(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", "Languages", std::string(row.length, 'x'));
        StrAsc value("before");
        read_registry_string(value, "Languages", HKEY_LOCAL_MACHINE);
        // 6 is the length of "before": a text that is too long is treated like a missing value and
        // leaves the variable alone.
        EXPECT_EQ(value.length(), row.read ? row.length : 6u) << "length " << row.length;
        read_registry_string(value, "Languages", "SOFTWARE\\Quorrel", HKEY_LOCAL_MACHINE, 0);
        // The form with a key path empties the variable first, so the same text that is too long
        // leaves length 0 here.
        EXPECT_EQ(value.length(), row.read ? row.length : 0u) << "general form, length " << row.length;
    }
}

TEST_F(RegistryValues, GeneralFormClearsFirst)
{
    set_text(HKEY_CURRENT_USER, "Software\\Other\\Key", "Path", "c:\\x");
    StrAsc value("old");
    EXPECT_STREQ(read_registry_string(value, "Path", "software\\other\\key", HKEY_CURRENT_USER, 1), "c:\\x");
    // The variable still holds the path read by the call above, and that is what must be cleared.
    EXPECT_STREQ(read_registry_string(value, "Missing", "Software\\Other\\Key", HKEY_CURRENT_USER, 0), "");
    // Filled again to show that a missing key clears the variable just as a missing value does.
    value = "old";
    EXPECT_STREQ(read_registry_string(value, "Path", "Software\\NoKey", HKEY_CURRENT_USER, 0), "");
}

TEST_F(RegistryValues, Numbers)
{
    // Four different bytes, so that a partial overwrite can be told byte by byte.
    uint4 value = 0xAABBCCDD;
    EXPECT_FALSE(read_registry_uint4(value, "Language", HKEY_CURRENT_USER));
    EXPECT_EQ(value, 0xAABBCCDDu);
    ASSERT_TRUE(write_registry_uint4(2055, "Language", HKEY_CURRENT_USER));
    EXPECT_TRUE(read_registry_uint4(value, "LANGUAGE", HKEY_CURRENT_USER));
    EXPECT_EQ(value, 2055u);
    // Stored as a little-endian REG_DWORD.
    HKEY key = nullptr;
    // Opens the key by its path to see where the write went and in what form, without using the
    // reader under test.
    ASSERT_EQ(Platform::registry_open_key(HKEY_CURRENT_USER, "SOFTWARE\\Quorrel", Platform::KEY_READ, &key), 0);
    // The size goes in as the room in the buffer and comes back as the length of the value.
    std::uint32_t type = 0, size = 4;
    unsigned char bytes[4];
    ASSERT_EQ(Platform::registry_query_value(key, "Language", &type, bytes, &size), 0);
    Platform::registry_close_key(key);
    EXPECT_EQ(type, Platform::REG_DWORD);
    // 2055 is 0x0807, so the low byte 07 is stored first, then 08 and two zeros.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), std::string("\x07\x08\0\0", 4));
    // Longer than 4 bytes: not read; shorter: only its own bytes change.
    set(HKEY_CURRENT_USER, "SOFTWARE\\Quorrel", "Long", Platform::REG_QWORD, std::string(8, '\1'));
    value = 5;
    // A value of eight bytes is refused as a whole, not cut down to its first four.
    EXPECT_FALSE(read_registry_uint4(value, "Long", HKEY_CURRENT_USER));
    EXPECT_EQ(value, 5u);
    set(HKEY_CURRENT_USER, "SOFTWARE\\Quorrel", "Short", Platform::REG_BINARY, std::string_view("\x01\x02", 2));
    value = 0xAABBCCDD;
    EXPECT_TRUE(read_registry_uint4(value, "Short", HKEY_CURRENT_USER));
    // In memory 0xAABBCCDD is DD CC BB AA. The two stored bytes 01 02 replace DD CC, which gives
    // 01 02 BB AA, read as 0xAABB0201.
    EXPECT_EQ(value, 0xAABB0201u);
}

TEST_F(RegistryValues, WriteFailsWhenTheStoreCannotBeWritten)
{
    // The store's folder is a path at which the next line creates a plain file, so no key can be
    // created below it.
    Platform::Testing::set_registry_folder(dir.str() + "/file");
    dir.write("file", "not a folder");
    EXPECT_FALSE(write_registry_uint4(1, "Language", HKEY_CURRENT_USER));
}

TEST_F(RegistryValues, MakersFoldersFromTheStore)
{
    struct Row {
        const char* name;
        const char* value;
    } rows[] = {{"CommonDir", "/opt/quorrel/common"}, {"Languages", "/opt/quorrel/languages"},
                {"TunevoLib", "/opt/quorrel/tunevo-lib"}};
    for (const Row& row : rows)
        set_text(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", row.name, row.value);
    for (const Row& row : rows) {
        StrAsc value;
        EXPECT_STREQ(read_registry_string(value, row.name, HKEY_LOCAL_MACHINE), row.value) << row.name;
        // Not under the current user.
        value.clear();
        // Had value not been cleared, the machine's text would still be in it and would look like
        // a value found under the current user.
        EXPECT_STREQ(read_registry_string(value, row.name, HKEY_CURRENT_USER), "") << row.name;
    }
}

TEST(RegistryManagerVersion, MajorAndMinorOnly)
{
    // Text before the first digit is skipped, as in "ver2.5 beta", and what follows the minor
    // number is dropped. The parts are read as numbers, so "02.007" becomes 2.7. A text without a
    // minor number and one that starts with the dot fail with different messages.
    struct Row {
        const char* text;
        const char* version;   // null: the constructor throws this text
        const char* error;
    } rows[] = {
        {"2.25", "2.25", nullptr},
        {"2.25.1", "2.25", nullptr},
        {"ver2.5 beta", "2.5", nullptr},
        {"02.007", "2.7", nullptr},
        {"3", nullptr, "Invalid version number specified"},
        {"", nullptr, "Invalid version number specified"},
        {".1", nullptr, "invalid version string"},
    };
    for (const Row& row : rows) {
        try {
            Win32::RegistryManager manager("Tunevo", row.text);
            // A text that ought to throw but does not is compared with "<throws>", which no
            // version equals, so the row fails instead of passing unnoticed.
            EXPECT_EQ(manager.get_version(), row.version ? row.version : "<throws>") << "text " << row.text;
            EXPECT_EQ(manager.get_product(), "Tunevo");
            EXPECT_EQ(manager.get_host(), "localhost");
        } catch (const std::exception& e) {
            // The reverse case: a row that expects a version but throws fails against "<no
            // error>".
            EXPECT_STREQ(e.what(), row.error ? row.error : "<no error>") << "text " << row.text;
        }
    }
}

// A manager whose reads go to a host's sub-key.
class HostRegistryManager : public Win32::RegistryManager {
public:
    // Sets the inherited host directly after the base constructor has set it to localhost, so the
    // reading tests do not depend on set_host.
    HostRegistryManager(const char* product, const char* version, const char* on_host)
        : RegistryManager(product, version)
    {
        host = on_host;
    }
};

TEST_F(RegistryValues, ProductKeyVersionFirstThenProduct)
{
    Win32::RegistryManager tunevo("Tunevo", "2.25");
    StrAsc work_dir;
    // With no key in the store the folder is made up from the product and the version.
    EXPECT_STREQ(tunevo.read_work_dir(work_dir), "c:\\Quorrel\\Tunevo\\2.25\\");
    HKEY key = nullptr;
    // Opening fails while neither the version key nor the product key exists, so there is no key
    // to close here.
    EXPECT_NE(tunevo.open_key(HKEY_LOCAL_MACHINE, key), 0);

    // Only the product key: its values are read.
    set_text(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel\\Tunevo", "WorkDir", "d:\\data");
    set(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel\\Tunevo", "Count", Platform::REG_DWORD, std::string("\x05\0\0\0", 4));
    work_dir.clear();
    // The stored path has no separator at its end, and the reader adds one in the path's own
    // style: a backslash here, a slash for /home/me/tunevo below.
    EXPECT_STREQ(tunevo.read_work_dir(work_dir), "d:\\data\\");
    uint4 count = 99;
    EXPECT_EQ(tunevo.read_uint4(count, "Count", HKEY_LOCAL_MACHINE), 5u);

    // The version key wins once it exists, even without the value.
    set_text(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel\\Tunevo\\2.25", "WorkDir", "/home/me/tunevo");
    work_dir.clear();
    EXPECT_STREQ(tunevo.read_work_dir(work_dir), "/home/me/tunevo/");
    count = 99;
    // The product key still holds Count as 5. The 99 left in place shows that the first key found
    // decides the whole read, and that a value it lacks is not looked up in the other.
    EXPECT_EQ(tunevo.read_uint4(count, "Count", HKEY_LOCAL_MACHINE), 99u);
    // The caller owns the opened key and has to close it.
    ASSERT_EQ(tunevo.open_key(HKEY_LOCAL_MACHINE, key), 0);
    Platform::registry_close_key(key);

    // A path that already ends in a separator gets no second one, and an empty stored path counts
    // as none, giving the made-up folder.
    struct Row {
        const char* stored;
        const char* work_dir;
    } rows[] = {{"d:\\data\\", "d:\\data\\"}, {"d:\\data", "d:\\data\\"}, {"/srv/t/", "/srv/t/"},
                {"", "c:\\Quorrel\\Tunevo\\2.25\\"}};
    for (const Row& row : rows) {
        set_text(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel\\Tunevo\\2.25", "WorkDir", row.stored);
        // Fresh text in each row, which the result has to replace even where the stored path is
        // empty.
        StrAsc dir("previous");
        EXPECT_STREQ(tunevo.read_work_dir(dir), row.work_dir) << "stored " << row.stored;
    }
    // The current user's tree is not the machine's.
    StrAsc user_value("kept");
    EXPECT_STREQ(tunevo.read_string(user_value, "WorkDir", HKEY_CURRENT_USER), "kept");
}

TEST_F(RegistryValues, ProductReadsKeepDefaults)
{
    // 300 characters, beyond the length that is read, so the value exists but has to behave like a
    // missing one.
    set_text(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel\\Harvex\\4.7", "Long", std::string(300, 'x'));
    Win32::RegistryManager harvex("Harvex", "4.7");
    uint4 type = 0xDEADBEEF;
    EXPECT_EQ(harvex.read_uint4(type, "HXType", HKEY_LOCAL_MACHINE), 0xDEADBEEFu);
    StrAsc text("kept");
    EXPECT_STREQ(harvex.read_string(text, "Long", HKEY_LOCAL_MACHINE), "kept");
    EXPECT_STREQ(harvex.read_string(text, "Missing", HKEY_LOCAL_MACHINE), "kept");
}

TEST_F(RegistryValues, HostQualifier)
{
    set(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel\\Harvex\\4.7", "HXType", Platform::REG_DWORD, std::string("\x01\0\0\0", 4));
    set(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel\\Harvex\\server1", "HXType", Platform::REG_DWORD,
        std::string("\x02\0\0\0", 4));
    uint4 type = 0;
    // The host name is compared without regard to case: LocalHost means this machine, and the
    // version key itself is read, giving 1.
    EXPECT_EQ(HostRegistryManager("Harvex", "4.7", "LocalHost").read_uint4(type, "HXType", HKEY_LOCAL_MACHINE), 1u);
    type = 0;
    // The version key has no host sub-key, the product key has.
    EXPECT_EQ(HostRegistryManager("Harvex", "4.7", "server1").read_uint4(type, "HXType", HKEY_LOCAL_MACHINE), 2u);
    type = 0;
    // Neither the version key nor the product key has a sub-key for this host. The values for this
    // machine are not used in its place, so the 0 set above stays.
    EXPECT_EQ(HostRegistryManager("Harvex", "4.7", "server2").read_uint4(type, "HXType", HKEY_LOCAL_MACHINE), 0u);
}

// What the manager writes, its own readers find: directly in the product's
// version key for this machine, in the host's sub-key after set_host.
TEST_F(RegistryValues, WritersReadBackByTheSameManager)
{
    for (const char* host : {"localhost", "LOCALHOST", "server1"}) {
        SCOPED_TRACE(host);
        // The version is cut to 4.7, which is why the direct read below looks under 4.7.
        Win32::RegistryManager harvex("Harvex", "4.7.2");
        harvex.set_host(host);
        // The top bit is set, so a detour through a signed number or a cut-off would show.
        harvex.write_uint4(0xFEDCBA98, "Unsigned", HKEY_LOCAL_MACHINE);
        harvex.write_int4(-2, "Signed", HKEY_LOCAL_MACHINE);
        harvex.write_bool(true, "Yes", HKEY_LOCAL_MACHINE);
        harvex.write_bool(false, "No", HKEY_LOCAL_MACHINE);
        harvex.write_string("/srv/harvex", "WorkDir", HKEY_LOCAL_MACHINE);

        uint4 number = 0;
        EXPECT_EQ(harvex.read_uint4(number, "Unsigned", HKEY_LOCAL_MACHINE), 0xFEDCBA98u);
        // -2 is stored as the bits 0xFFFFFFFE. There is no signed reader in use here, so the cast
        // brings the sign back.
        EXPECT_EQ(int4(harvex.read_uint4(number, "Signed", HKEY_LOCAL_MACHINE)), -2);
        EXPECT_EQ(harvex.read_uint4(number, "Yes", HKEY_LOCAL_MACHINE), 1u) << "true is stored as 1";
        EXPECT_EQ(harvex.read_uint4(number, "No", HKEY_LOCAL_MACHINE), 0u);
        StrAsc text;
        EXPECT_STREQ(harvex.read_string(text, "WorkDir", HKEY_LOCAL_MACHINE), "/srv/harvex");
        // Only the result of this reader gets the closing slash. The stored text stays as written,
        // as the direct read below confirms.
        EXPECT_STREQ(harvex.read_work_dir(text), "/srv/harvex/");

        // Where it went, read directly.
        bool other = std::string(host) == "server1";
        StrAsc expected_key = other ? "SOFTWARE\\Quorrel\\Harvex\\4.7\\server1" : "SOFTWARE\\Quorrel\\Harvex\\4.7";
        StrAsc direct;
        EXPECT_STREQ(read_registry_string(direct, "WorkDir", expected_key, HKEY_LOCAL_MACHINE, 0), "/srv/harvex");
    }
    // The host's values stay apart from this machine's.
    Win32::RegistryManager local("Harvex", "4.7");
    local.write_string("/srv/local", "WorkDir", HKEY_LOCAL_MACHINE);
    Win32::RegistryManager remote("Harvex", "4.7");
    remote.set_host("server1");
    StrAsc text;
    // Still the text written for server1 in the loop above, though the local manager has since
    // written the same value name.
    EXPECT_STREQ(remote.read_string(text, "WorkDir", HKEY_LOCAL_MACHINE), "/srv/harvex");
    EXPECT_STREQ(local.read_string(text, "WorkDir", HKEY_LOCAL_MACHINE), "/srv/local");
    // And the current user's tree is another one.
    text = "kept";
    EXPECT_STREQ(local.read_string(text, "Unsigned", HKEY_CURRENT_USER), "kept");
}

TEST_F(RegistryValues, ReadBool)
{
    Win32::RegistryManager tunevo("Tunevo", "2.25");
    // The last row sets only the top bit, 0x80000000, so a reader that looked at the first byte or
    // compared with 1 would give false.
    struct Row {
        const char* what;
        std::string stored;   // empty: no value
        // For a stored value this is the opposite of the expected result, so a read that does
        // nothing cannot pass.
        bool before;
        bool after;
    } rows[] = {
        {"missing keeps false", "", false, false},
        {"missing keeps true", "", true, true},
        {"zero", std::string("\0\0\0\0", 4), true, false},
        {"one", std::string("\x01\0\0\0", 4), false, true},
        {"any other non-zero value", std::string("\0\0\0\x80", 4), false, true},
    };
    // The rows share one store and nothing removes Flag again, so the two rows for a missing value
    // have to stay first.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (!row.stored.empty())
            set(HKEY_CURRENT_USER, "SOFTWARE\\Quorrel\\Tunevo\\2.25", "Flag", Platform::REG_DWORD, row.stored);
        bool value = row.before;
        // The result is both returned and left in the argument, and the two must agree.
        EXPECT_EQ(tunevo.read_bool(value, "Flag", HKEY_CURRENT_USER), row.after);
        EXPECT_EQ(value, row.after);
    }
}

TEST_F(RegistryValues, FreeWriters)
{
    // Starts with a zero byte, so it survives only if the length is carried along and not taken
    // from the text.
    StrBin bytes("\x00\x01\xfe", 3);
    ASSERT_TRUE(Win32::write_registry_binary(bytes, "Blob", "Software\\Other\\Key", HKEY_CURRENT_USER));
    ASSERT_TRUE(Win32::write_registry_string("text", "Text", "Software\\Other\\Key", HKEY_CURRENT_USER));
    HKEY key = nullptr;
    // Opened in lower case although written in mixed case: key paths ignore case too.
    ASSERT_EQ(Platform::registry_open_key(HKEY_CURRENT_USER, "software\\other\\key", Platform::KEY_READ, &key), 0);
    unsigned char data[16];
    std::uint32_t size = sizeof data, type = 0;
    ASSERT_EQ(Platform::registry_query_value(key, "Blob", &type, data, &size), 0);
    EXPECT_EQ(type, Platform::REG_BINARY);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("\x00\x01\xfe", 3));
    // The query for Blob has set size to 3, too little for the five bytes of the text, so the full
    // room is given again.
    size = sizeof data;
    ASSERT_EQ(Platform::registry_query_value(key, "Text", &type, data, &size), 0);
    EXPECT_EQ(type, Platform::REG_SZ);
    // The closing zero is stored as part of the text: 4 characters make 5 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("text\0", 5));
    Platform::registry_close_key(key);

    // A store that cannot be written: the free writers say so, the manager's are silent.
    Platform::Testing::set_registry_folder(dir.str() + "/file");
    dir.write("file", "not a folder");
    EXPECT_FALSE(Win32::write_registry_binary(bytes, "Blob", "Software\\Other\\Key", HKEY_CURRENT_USER));
    EXPECT_FALSE(Win32::write_registry_string("text", "Text", "Software\\Other\\Key", HKEY_CURRENT_USER));
    Win32::RegistryManager tunevo("Tunevo", "2.25");
    EXPECT_NO_THROW(tunevo.write_string("x", "WorkDir", HKEY_LOCAL_MACHINE));
}

TEST_F(RegistryValues, WorkDirOfAProduct)
{
    EXPECT_EQ(Win32::get_work_dir("Harvex", "4.7"), "c:\\Quorrel\\Harvex\\4.7\\");
    set_text(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel\\Harvex\\4.7", "WorkDir", "/srv/harvex");
    // The third part of the version is dropped here as well, so 4.7.12 finds the folder stored
    // under 4.7.
    EXPECT_EQ(Win32::get_work_dir("Harvex", "4.7.12"), "/srv/harvex/");
    try {
        // The version is checked here too, with the same message that the manager's constructor
        // gives for "3".
        Win32::get_work_dir("Harvex", "4");
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Invalid version number specified");
    }
}

} // namespace

TEST_F(RegistryValues, UserShellFolderExpandsTheFirstProfileReference)
{
    const char* folders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    // The reference is replaced as plain text, in upper, lower or mixed case, and the separators
    // around it stay: d:\%UserProfile% with /p gives d:\/p. Without the variable the reference is
    // left standing and not replaced by nothing.
    struct ShellRow {
        const char* what;
        const char* stored;        // null: no such value
        const char* profile;       // null: USERPROFILE unset
        std::string path;
    } rows[] = {
        {"upper case", "%USERPROFILE%\\Documents", "/home/ann", "/home/ann\\Documents"},
        {"lower case", "%userprofile%\\Documents", "/home/ann", "/home/ann\\Documents"},
        {"only the first", "%USERPROFILE%\\x\\%USERPROFILE%", "/p", "/p\\x\\%USERPROFILE%"},
        {"in the middle", "d:\\%UserProfile%", "/p", "d:\\/p"},
        {"at the end", "x%USERPROFILE%", "/p", "x/p"},
        {"other references stay", "%APPDATA%\\Music", "/p", "%APPDATA%\\Music"},
        {"unset variable", "%USERPROFILE%\\Desktop", nullptr, "%USERPROFILE%\\Desktop"},
        {"missing value", nullptr, "/p", ""},
    };
    for (const ShellRow& row : rows) {
        // Each row has a store of its own, named after the row, so the row without a value cannot
        // read what an earlier one stored.
        Platform::Testing::set_registry_folder((dir.path() / row.what).string());
        if (row.stored)
            set_text(HKEY_CURRENT_USER, folders, "Personal", row.stored);
        Testing::EnvGuard env;
        // Set or unset in each row, so that a USERPROFILE of the machine running the test has no
        // influence.
        if (row.profile)
            env.set("USERPROFILE", row.profile);
        else
            env.unset("USERPROFILE");
        EXPECT_EQ(Win32::get_user_shell_folder("Personal").to_string(), row.path) << row.what;
    }
    // A null name is allowed and gives an empty path.
    EXPECT_EQ(Win32::get_user_shell_folder(nullptr).to_string(), "");
}
