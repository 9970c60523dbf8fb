#include "platform/registry.h"

#include "platform/files.h"
#include "platform/user_folders.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Tev::Platform;
using Tev::Testing::TempDir;
using Tev::Testing::read_file;

namespace {

class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override { Testing::set_registry_folder(dir.str() + "/registry"); }
    void TearDown() override { Testing::set_registry_folder(""); }

    fs::path machine_file() const { return dir / "registry/machine.reg"; }

    // Sets a value, creating its key.
    void set(HKEY root, const char* key_path, const char* name, std::uint32_t type, std::string_view bytes)
    {
        HKEY key = nullptr;
        ASSERT_EQ(registry_create_key(root, key_path, KEY_WRITE, &key), 0);
        ASSERT_EQ(registry_set_value(key, name, type, bytes.data(), std::uint32_t(bytes.size())), 0);
        registry_close_key(key);
    }

    // Reads a value; the result code, its type and bytes.
    long get(HKEY root, const char* key_path, const char* name, std::uint32_t& type, std::string& bytes)
    {
        HKEY key = nullptr;
        long code = registry_open_key(root, key_path, KEY_READ | KEY_WOW64_32KEY, &key);
        if (code != 0)
            return code;
        char buffer[512];
        std::uint32_t size = sizeof buffer;
        code = registry_query_value(key, name, &type, buffer, &size);
        registry_close_key(key);
        if (code == 0)
            bytes.assign(buffer, size);
        return code;
    }

    TempDir dir;
};

TEST_F(RegistryStore, KeysAndValuesIgnoreLetterCase)
{
    HKEY key = nullptr;
    EXPECT_EQ(registry_open_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", KEY_READ, &key), ENOENT);
    set(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel\\Tunevo\\2.25", "WorkDir", REG_SZ, std::string_view("/d\0", 3));

    std::uint32_t type = 0;
    std::string bytes;
    EXPECT_EQ(get(HKEY_LOCAL_MACHINE, "software\\QUORREL\\tunevo\\2.25", "workdir", type, bytes), 0);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(bytes, std::string("/d\0", 3));
    // Parents exist once a child does, and carry no values.
    ASSERT_EQ(registry_open_key(HKEY_LOCAL_MACHINE, "Software\\Quorrel", KEY_READ, &key), 0);
    std::uint32_t size = 0;
    EXPECT_EQ(registry_query_value(key, "WorkDir", nullptr, nullptr, &size), ENOENT);
    registry_close_key(key);
    // The other root is another file.
    EXPECT_EQ(get(HKEY_CURRENT_USER, "SOFTWARE\\Quorrel\\Tunevo\\2.25", "WorkDir", type, bytes), ENOENT);
    EXPECT_EQ(get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel\\Tunevo\\2.2", "WorkDir", type, bytes), ENOENT);
    EXPECT_TRUE(fs::exists(machine_file()));
    EXPECT_FALSE(fs::exists(dir / "registry/user.reg"));
}

TEST_F(RegistryStore, ValuesKeepTypeAndRawBytesThroughTheFile)
{
    std::string all_bytes;
    for (int i = 0; i < 256; ++i)
        all_bytes += static_cast<char>(i);
    struct Row {
        const char* name;
        std::uint32_t type;
        std::string bytes;
    } rows[] = {
        {"Language", REG_DWORD, std::string("\x17\x04\0\0", 4)},
        {"Bytes", REG_BINARY, all_bytes},
        {"", REG_SZ, "default value"},
        {" odd = [name]; 100% ", 99, " spaces at both ends "},
        {"Empty", REG_NONE, ""},
        {"Umlaut\xC3\xA4", REG_EXPAND_SZ, "%PATH%\n"},
    };
    for (const Row& row : rows)
        set(HKEY_CURRENT_USER, "SOFTWARE\\Quorrel", row.name, row.type, row.bytes);
    // Drop the in-memory copy so that every value comes back from the file.
    Testing::set_registry_folder(dir.str() + "/registry");
    for (const Row& row : rows) {
        std::uint32_t type = 12345;
        std::string bytes;
        ASSERT_EQ(get(HKEY_CURRENT_USER, "SOFTWARE\\Quorrel", row.name, type, bytes), 0) << row.name;
        EXPECT_EQ(type, row.type) << row.name;
        EXPECT_EQ(bytes, row.bytes) << row.name;
    }
    // Setting again replaces, in any letter case of the name.
    set(HKEY_CURRENT_USER, "software\\quorrel", "LANGUAGE", REG_DWORD, std::string("\x07\x04\0\0", 4));
    std::uint32_t type = 0;
    std::string bytes;
    ASSERT_EQ(get(HKEY_CURRENT_USER, "SOFTWARE\\Quorrel", "Language", type, bytes), 0);
    EXPECT_EQ(bytes, std::string("\x07\x04\0\0", 4));
}

TEST_F(RegistryStore, ReadsAHandWrittenFile)
{
    fs::create_directories(dir / "registry");
    std::string text = "; made by hand\r\n"
                       "[SOFTWARE\\Quorrel]\r\n"
                       "Languages=sz:/usr/share/quorrel/languages%00\r\n"
                       "CommonDir=1:/opt/common\n"
                       "\n"
                       "[SOFTWARE\\Quorrel\\Harvex\\4.7]\n"
                       "HXType=dword:%02%00%00%00\n";
    std::ofstream(machine_file(), std::ios::binary) << text;
    struct Row {
        const char* key;
        const char* name;
        std::uint32_t type;
        std::string bytes;
    } rows[] = {
        {"SOFTWARE\\Quorrel", "Languages", REG_SZ, std::string("/usr/share/quorrel/languages\0", 29)},
        {"SOFTWARE\\Quorrel", "CommonDir", REG_SZ, "/opt/common"},
        {"SOFTWARE\\Quorrel\\Harvex\\4.7", "HXType", REG_DWORD, std::string("\x02\0\0\0", 4)},
    };
    for (const Row& row : rows) {
        std::uint32_t type = 0;
        std::string bytes;
        ASSERT_EQ(get(HKEY_LOCAL_MACHINE, row.key, row.name, type, bytes), 0) << row.name;
        EXPECT_EQ(type, row.type) << row.name;
        EXPECT_EQ(bytes, row.bytes) << row.name;
    }
}

TEST_F(RegistryStore, QueryRules)
{
    set(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", "Text", REG_SZ, "0123456789");
    HKEY key = nullptr;
    ASSERT_EQ(registry_open_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", KEY_READ, &key), 0);
    std::uint32_t size = 0, type = 0;
    EXPECT_EQ(registry_query_value(key, "Text", &type, nullptr, &size), 0);
    EXPECT_EQ(size, 10u);
    char small[4] = {};
    size = sizeof small;
    EXPECT_EQ(registry_query_value(key, "Text", &type, small, &size), EOVERFLOW);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(registry_set_value(key, "Other", REG_SZ, "x", 1), EACCES);
    registry_close_key(key);
    ASSERT_EQ(registry_open_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", KEY_WRITE, &key), 0);
    EXPECT_EQ(registry_query_value(key, "Text", &type, nullptr, &size), EACCES);
    registry_close_key(key);
    // Values directly on a root are refused.
    EXPECT_EQ(registry_set_value(HKEY_LOCAL_MACHINE, "Root", REG_SZ, "x", 1), EACCES);
}

TEST_F(RegistryStore, UnreadableFileIsNeverOverwritten)
{
    fs::create_directories(dir / "registry");
    const std::string broken = "[SOFTWARE\\Quorrel]\nno equals sign here\n";
    std::ofstream(machine_file(), std::ios::binary) << broken;
    HKEY key = nullptr;
    EXPECT_EQ(registry_open_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", KEY_READ, &key), EIO);
    EXPECT_EQ(registry_create_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel\\New", KEY_WRITE, &key), EIO);
    EXPECT_EQ(read_file(machine_file()), broken);
    for (const char* bad : {"[SOFTWARE\n", "x=sz:abc\n", "[K]\nx=sz:%4\n", "[K]\nx=nosuchtype:a\n", "[K]\nx\n"}) {
        std::ofstream(machine_file(), std::ios::binary | std::ios::trunc) << bad;
        EXPECT_EQ(registry_open_key(HKEY_LOCAL_MACHINE, "K", KEY_READ, &key), EIO) << bad;
    }
}

// When a save fails half-way the store file stays byte for byte and no
// temporary file is left beside it; the store keeps answering from it.
TEST_F(RegistryStore, FailedSaveKeepsTheOldFile)
{
    set(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", "Languages", REG_SZ, "/old");
    const std::string before = read_file(machine_file());
    HKEY key = nullptr;
    ASSERT_EQ(registry_open_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", KEY_WRITE | KEY_READ, &key), 0);
    Testing::fail_next_replace_after(20);
    EXPECT_EQ(registry_set_value(key, "Languages", REG_SZ, "/new", 4), ENOSPC);
    registry_close_key(key);
    EXPECT_EQ(read_file(machine_file()), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "registry"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"machine.reg"});
    std::uint32_t type = 0;
    std::string bytes;
    ASSERT_EQ(get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", "Languages", type, bytes), 0);
    EXPECT_EQ(bytes, "/old");
}

// A writer killed while saving leaves the old store and no copy of it.
TEST_F(RegistryStore, AWriterKilledWhileSavingLeavesNoCopy)
{
    set(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", "Languages", REG_SZ, "/old");
    const std::string before = read_file(machine_file());
    EXPECT_EXIT(
        {
            Testing::kill_next_replace_after(20);
            set(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", "Languages", REG_SZ, "/new");
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(read_file(machine_file()), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "registry"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"machine.reg"});
}

// Writers in several processes serialise on the store folder: no change is lost.
TEST_F(RegistryStore, ConcurrentProcessesLoseNoChange)
{
    constexpr int processes = 4, values = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            for (int v = 0; v < values; ++v) {
                HKEY key = nullptr;
                std::string name = "p" + std::to_string(p) + "v" + std::to_string(v);
                failures += registry_create_key(HKEY_CURRENT_USER, "SOFTWARE\\Quorrel", KEY_WRITE, &key) != 0;
                failures += registry_set_value(key, name, REG_SZ, name.data(), std::uint32_t(name.size())) != 0;
                registry_close_key(key);
            }
            _exit(failures ? 1 : 0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 0; p < processes; ++p)
        for (int v = 0; v < values; ++v) {
            std::string name = "p" + std::to_string(p) + "v" + std::to_string(v);
            std::uint32_t type = 0;
            std::string bytes;
            ASSERT_EQ(get(HKEY_CURRENT_USER, "SOFTWARE\\Quorrel", name.c_str(), type, bytes), 0) << name;
            EXPECT_EQ(bytes, name);
        }
}

TEST(RegistryFolder, DefaultsToTheConfigurationFolder)
{
    if (std::getenv("TEV_REGISTRY_DIR"))
        GTEST_SKIP() << "TEV_REGISTRY_DIR is set";
    EXPECT_EQ(registry_folder(), user_config_folder() + "/Quorrel");
}

} // namespace
