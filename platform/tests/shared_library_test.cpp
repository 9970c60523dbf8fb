#include "platform/shared_library.h"

#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/module_path.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <dlfcn.h>
#include <filesystem>

namespace fs = std::filesystem;
using namespace Tev::Platform;
using Tev::Testing::TempDir;

namespace {

using CosFunction = double (*)(double);

// The file of the C maths library this process uses: a real shared object
// that tests can copy under another name.
std::string maths_library_path()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(static_cast<CosFunction>(&::cos)), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return fs::canonical(info.dli_fname).string();
}

// Copies a library beside the test program under a name of its own and
// removes it again.
struct BesideProgram {
    fs::path path;
    explicit BesideProgram(const std::string& file)
    {
        fs::path program = module_file_name();
        path = program.parent_path() / file;
        fs::copy_file(maths_library_path(), path, fs::copy_options::overwrite_existing);
    }
    ~BesideProgram()
    {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

} // namespace

TEST(LibraryFileName, WindowsNamesBecomeSharedObjects)
{
    struct Row {
        const char* name;
        std::string expected;
    } rows[] = {
        {"ruzarovo3.dll", "libruzarovo3.so"},
        {"ruzarovo3d.DLL", "libruzarovo3d.so"},
        {"C:\\Program Files\\Tunevo\\ruzarovo3d.dll", "/Program Files/Tunevo/libruzarovo3d.so"},
        {"/opt/engine/ruzarovo3.dll", "/opt/engine/libruzarovo3.so"},
        {"./local/x.Dll", "./local/libx.so"},
        {"libm.so.6", "libm.so.6"},
        {"/usr/lib/libz.so", "/usr/lib/libz.so"},
        {".dll", ".dll"},
        {"name.dllx", "name.dllx"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(library_file_name(row.name), row.expected) << row.name;
}

TEST(SharedLibrary, SystemSearchFindsAPlainNameAndItsExports)
{
    LibraryHandle maths = load_library("libm.so.6");
    ASSERT_NE(maths, nullptr) << last_library_error_text();
    auto cosine = reinterpret_cast<CosFunction>(library_symbol(maths, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);

    set_last_error(0);
    EXPECT_EQ(library_symbol(maths, "no_such_export_here"), nullptr);
    EXPECT_EQ(get_last_error(), std::uint32_t(ENOSYS));
    EXPECT_NE(last_library_error_text().find("no_such_export_here"), std::string::npos);
    EXPECT_TRUE(free_library(maths));
}

TEST(SharedLibrary, LoadedSymbolSearchesWhatTheProcessHasLoaded)
{
    // The C library is loaded in every program; a name nothing exports is not.
    EXPECT_NE(loaded_symbol("malloc"), nullptr);
    set_last_error(0);
    EXPECT_EQ(loaded_symbol("no_such_export_here"), nullptr);
    EXPECT_EQ(get_last_error(), std::uint32_t(ENOSYS));
    EXPECT_EQ(loaded_symbol(nullptr), nullptr);
    EXPECT_EQ(get_last_error(), std::uint32_t(EINVAL));
}

TEST(SharedLibrary, PlainNameIsFoundBesideTheProgram)
{
    // Only the copy beside the program carries this name, so finding it shows
    // that the program's folder was searched.
    BesideProgram copy("libtevprobebeside.so");
    LibraryHandle library = load_library("tevprobebeside.dll");
    ASSERT_NE(library, nullptr) << last_library_error_text();
    EXPECT_NE(library_symbol(library, "cos"), nullptr);
    EXPECT_TRUE(free_library(library));
}

TEST(SharedLibrary, LoadedUntilTheLastFree)
{
    TempDir dir;
    fs::path copy = dir / "libtevprobeloaded.so";
    fs::copy_file(maths_library_path(), copy);
    const std::string name = (dir / "tevprobeloaded.dll").string();
    EXPECT_FALSE(is_library_loaded(name));
    LibraryHandle first = load_library(name);
    ASSERT_NE(first, nullptr) << last_library_error_text();
    LibraryHandle second = load_library(copy.string());
    EXPECT_TRUE(is_library_loaded(name));
    EXPECT_TRUE(is_library_loaded(copy.string())) << "either name of the file";
    EXPECT_TRUE(free_library(first));
    EXPECT_TRUE(is_library_loaded(name)) << "one load is left";
    EXPECT_TRUE(free_library(second));
    EXPECT_FALSE(is_library_loaded(name)) << "asking did not count as a load";
    EXPECT_FALSE(is_library_loaded(""));
}

TEST(SharedLibrary, FailuresLeaveTheirCodes)
{
    TempDir dir;
    fs::path not_a_library = dir.write("libbroken.so", "this is no shared object\n");
    struct Row {
        std::string name;
        std::uint32_t code;
    } rows[] = {
        {"tev_surely_missing_library.dll", ENOENT},
        {(dir / "absent.dll").string(), ENOENT},
        {(dir / "broken.dll").string(), ENOEXEC},
        {not_a_library.string(), ENOEXEC},
        {"", ENOENT},
    };
    for (const Row& row : rows) {
        set_last_error(0);
        EXPECT_EQ(load_library(row.name), nullptr) << row.name;
        EXPECT_EQ(get_last_error(), row.code) << row.name;
    }
    set_last_error(0);
    EXPECT_EQ(library_symbol(nullptr, "cos"), nullptr);
    EXPECT_EQ(get_last_error(), std::uint32_t(EINVAL));
    EXPECT_FALSE(free_library(nullptr));
}
