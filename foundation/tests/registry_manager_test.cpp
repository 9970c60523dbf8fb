#include "foundation/registry_manager.h"

#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

using namespace Tev;

namespace {

// Each case gets its own empty store.
class RegistryValues : public ::testing::Test {
protected:
    void SetUp() override { Platform::Testing::set_registry_folder(dir.str()); }
    void TearDown() override { Platform::Testing::set_registry_folder(""); }

    void set(HKEY root, const char* key_path, const char* name, std::uint32_t type, std::string_view bytes)
    {
        HKEY key = nullptr;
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
    EXPECT_STREQ(read_registry_string(value, "CommonDir", HKEY_LOCAL_MACHINE), "kept");
    set_text(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", "CommonDir", "/opt/quorrel/common");
    EXPECT_STREQ(read_registry_string(value, "commondir", HKEY_LOCAL_MACHINE), "/opt/quorrel/common");
    // A missing value keeps the earlier result.
    EXPECT_STREQ(read_registry_string(value, "TunevoLib", HKEY_LOCAL_MACHINE), "/opt/quorrel/common");
    // The text ends at the first zero byte, and the value's type is not checked.
    set(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", "Odd", Platform::REG_BINARY, std::string_view("ab\0cd", 5));
    EXPECT_STREQ(read_registry_string(value, "Odd", HKEY_LOCAL_MACHINE), "ab");
}

TEST_F(RegistryValues, StringLengthLimit)
{
    struct Row {
        std::size_t length;
        bool read;
    } rows[] = {{258, true}, {259, true}, {260, false}, {300, false}};
    for (const Row& row : rows) {
        set_text(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", "Languages", std::string(row.length, 'x'));
        StrAsc value("before");
        read_registry_string(value, "Languages", HKEY_LOCAL_MACHINE);
        EXPECT_EQ(value.length(), row.read ? row.length : 6u) << "length " << row.length;
        read_registry_string(value, "Languages", "SOFTWARE\\Quorrel", HKEY_LOCAL_MACHINE, 0);
        EXPECT_EQ(value.length(), row.read ? row.length : 0u) << "general form, length " << row.length;
    }
}

TEST_F(RegistryValues, GeneralFormClearsFirst)
{
    set_text(HKEY_CURRENT_USER, "Software\\Other\\Key", "Path", "c:\\x");
    StrAsc value("old");
    EXPECT_STREQ(read_registry_string(value, "Path", "software\\other\\key", HKEY_CURRENT_USER, 1), "c:\\x");
    EXPECT_STREQ(read_registry_string(value, "Missing", "Software\\Other\\Key", HKEY_CURRENT_USER, 0), "");
    value = "old";
    EXPECT_STREQ(read_registry_string(value, "Path", "Software\\NoKey", HKEY_CURRENT_USER, 0), "");
}

TEST_F(RegistryValues, Numbers)
{
    uint4 value = 0xAABBCCDD;
    EXPECT_FALSE(read_registry_uint4(value, "Language", HKEY_CURRENT_USER));
    EXPECT_EQ(value, 0xAABBCCDDu);
    ASSERT_TRUE(write_registry_uint4(2055, "Language", HKEY_CURRENT_USER));
    EXPECT_TRUE(read_registry_uint4(value, "LANGUAGE", HKEY_CURRENT_USER));
    EXPECT_EQ(value, 2055u);
    // Stored as a little-endian REG_DWORD.
    HKEY key = nullptr;
    ASSERT_EQ(Platform::registry_open_key(HKEY_CURRENT_USER, "SOFTWARE\\Quorrel", Platform::KEY_READ, &key), 0);
    std::uint32_t type = 0, size = 4;
    unsigned char bytes[4];
    ASSERT_EQ(Platform::registry_query_value(key, "Language", &type, bytes, &size), 0);
    Platform::registry_close_key(key);
    EXPECT_EQ(type, Platform::REG_DWORD);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), std::string("\x07\x08\0\0", 4));
    // Longer than 4 bytes: not read; shorter: only its own bytes change.
    set(HKEY_CURRENT_USER, "SOFTWARE\\Quorrel", "Long", Platform::REG_QWORD, std::string(8, '\1'));
    value = 5;
    EXPECT_FALSE(read_registry_uint4(value, "Long", HKEY_CURRENT_USER));
    EXPECT_EQ(value, 5u);
    set(HKEY_CURRENT_USER, "SOFTWARE\\Quorrel", "Short", Platform::REG_BINARY, std::string_view("\x01\x02", 2));
    value = 0xAABBCCDD;
    EXPECT_TRUE(read_registry_uint4(value, "Short", HKEY_CURRENT_USER));
    EXPECT_EQ(value, 0xAABB0201u);
}

TEST_F(RegistryValues, WriteFailsWhenTheStoreCannotBeWritten)
{
    Platform::Testing::set_registry_folder(dir.str() + "/file");
    dir.write("file", "not a folder");
    EXPECT_FALSE(write_registry_uint4(1, "Language", HKEY_CURRENT_USER));
}

} // namespace
