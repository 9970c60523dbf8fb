// The loader against the built update library and stub libraries that lack
// one export each.
#include "update/update_library_loader.h"

#include "foundation/exceptions.h"
#include "platform/registry.h"
#include "platform/shared_library.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

using namespace Tev;

namespace {

const std::string library_folder = TEV_UPDATE_LIBRARY_FOLDER;

// Number 0 is the stub that loads completely; 1 to 11 each lack one export, in the order of the
// texts in the missing-export case.
std::string stub_folder(int number) { return std::string(TEV_UPDATE_PARTIAL_FOLDER) + "/" + std::to_string(number); }

std::string library_in(const std::string& folder) { return folder + "/tev-update.dll"; }

// Each case gets an empty registry, where "CommonDir" may be set.
class LoaderTest : public ::testing::Test {
protected:
    // The folder is new for each case, so no "CommonDir" is left over from another.
    void SetUp() override { Platform::Testing::set_registry_folder(registry.str()); }
    void TearDown() override { Platform::Testing::set_registry_folder(""); }

    void set_common_dir(const std::string& folder)
    {
        Platform::HKEY key = nullptr;
        ASSERT_EQ(Platform::registry_create_key(Platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", Platform::KEY_WRITE,
                                                &key),
                  0);
        // The length counts the terminating null, as a REG_SZ value requires.
        ASSERT_EQ(Platform::registry_set_value(key, "CommonDir", Platform::REG_SZ, folder.c_str(),
                                               std::uint32_t(folder.size() + 1)),
                  0);
        Platform::registry_close_key(key);
    }

    Testing::TempDir registry;
};

} // namespace

// A set CommonDir wins and the program's folder is then ignored. The separator follows the style
// of the folder in use, and one already at the end is not doubled: "/srv/quorrel/common/" gives
// "/srv/quorrel/common/tev-update.dll".
TEST(UpdateLibraryPath, CommonDirElseBesideTheProgram)
{
    struct Row {
        const char* common_dir;
        const char* program_folder;
        const char* path;
    } rows[] = {
        {"", "A\\bin", "A\\bin\\..\\common\\tev-update.dll"},
        {"", "/opt/tev/bin", "/opt/tev/bin/../common/tev-update.dll"},
        {"C:\\Quorrel\\Common", "A\\bin", "C:\\Quorrel\\Common\\tev-update.dll"},
        {"/srv/quorrel/common/", "A\\bin", "/srv/quorrel/common/tev-update.dll"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(UpdateLibraryLoader::library_path(row.common_dir, row.program_folder), row.path) << row.common_dir;
}

TEST_F(LoaderTest, LoadsTheLibraryFromBesideTheProgram)
{
    // The tests run from the build's "update" folder; the library is in the
    // build's "common" folder beside it.
    UpdateLibraryLoader loader;
    EXPECT_TRUE(Platform::is_library_loaded(library_in(library_folder)));
    // The pointers have different types; the casts let one list hold them.
    for (void* function : {(void*)loader.initialise, (void*)loader.close, (void*)loader.update,
                           (void*)loader.check_update, (void*)loader.close_update, (void*)loader.get_changelog,
                           (void*)loader.check_get_changelog, (void*)loader.close_get_changelog,
                           (void*)loader.get_versions, (void*)loader.check_get_versions,
                           (void*)loader.close_get_versions})
        EXPECT_NE(function, nullptr);
    std::int32_t state = 0;
    // A null handle is answered with state_unknown, so the call shows a working function without
    // starting an update.
    loader.check_update(nullptr, &state, nullptr, nullptr);
    EXPECT_EQ(state, UpdateLibrary::state_unknown) << "the bound functions are the library's";
}

// A CommonDir without the library ends in an error. The loader does not fall back to the folder
// beside the program, where a library does exist.
TEST_F(LoaderTest, CommonDirComesFirst)
{
    Testing::TempDir empty;
    set_common_dir(empty.str());
    try {
        UpdateLibraryLoader loader;
        FAIL() << "loaded from elsewhere";
    } catch (const Win32::OsException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("load library failed", 0), 0u) << e.what();
        EXPECT_EQ(e.os_error(), uint4(ENOENT));
    }
    // The value is set again, and a loader made afterwards uses the new folder: the path is not
    // remembered between loaders.
    set_common_dir(stub_folder(0));
    UpdateLibraryLoader loader;
    EXPECT_TRUE(Platform::is_library_loaded(library_in(stub_folder(0))));
}

TEST_F(LoaderTest, AMissingExportFailsWithItsTextAndUnloads)
{
    const char* texts[] = {
        "initialise lookup failed",          "close lookup failed",
        "update lookup failed",              "check_update lookup failed",
        "close_update lookup failed",        "get_changelog lookup failed",
        "check_get_changelog lookup failed", "close_get_changelog lookup failed",
        "get_versions lookup failed",        "check_get_versions lookup failed",
        "close_get_versions lookup failed",
    };
    // Stub n goes with texts[n - 1]: stub 3 lacks update and has to give "update lookup failed".
    for (int number = 1; number <= 11; ++number) {
        set_common_dir(stub_folder(number));
        try {
            UpdateLibraryLoader loader;
            // FAIL would end the case here and leave the later stubs untried.
            ADD_FAILURE() << "loaded without export " << number;
        } catch (const Win32::OsException& e) {
            // Only a match at the start counts, since "check_update lookup failed" also contains
            // "update lookup failed".
            EXPECT_EQ(std::string(e.what()).rfind(texts[number - 1], 0), 0u) << e.what();
            EXPECT_EQ(e.os_error(), uint4(ENOSYS)) << texts[number - 1];
        }
        // The constructor threw, so the loader's destructor does not run; the library has to be
        // released on the way out.
        EXPECT_FALSE(Platform::is_library_loaded(library_in(stub_folder(number)))) << texts[number - 1];
    }
}

TEST_F(LoaderTest, EachLoaderHoldsTheLibrary)
{
    set_common_dir(stub_folder(0));
    const std::string stub = library_in(stub_folder(0));
    auto first = std::make_unique<UpdateLibraryLoader>();
    auto second = std::make_unique<UpdateLibraryLoader>();
    // Both loaders get the same function addresses, as the library is loaded once and shared.
    EXPECT_EQ(first->get_versions, second->get_versions);
    first.reset();
    EXPECT_TRUE(Platform::is_library_loaded(stub)) << "the other loader keeps it";
    EXPECT_EQ(second->get_versions(nullptr), nullptr) << "and can still call it";
    second.reset();
    EXPECT_FALSE(Platform::is_library_loaded(stub)) << "the last loader frees it";
}
