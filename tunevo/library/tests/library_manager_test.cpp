#include "tunevo/library/library_manager.h"

#include "foundation/file_system.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/tests/support/library_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Tev::Tunevo;
using Tev::StrAsc;

std::string dd(const std::string& attributes) { return "<device-description " + attributes + "/>"; }

class DeviceLibrary : public ::testing::Test {
protected:
    Testing::LibraryEnvironment environment;
    Tev::Testing::TempDir dir;
};

TEST_F(DeviceLibrary, LanguageFolderChoice)
{
    struct Case {
        const char* locale;
        std::vector<const char*> folders;   // language folders beside "en"
        const char* chosen;
    } cases[] = {
        {"en_US.UTF-8", {"de", "en-GB"}, "en"},
        {"en_GB.UTF-8", {"de"}, "en"},
        {"en_GB.UTF-8", {"en-GB", "en-US"}, "en-GB"},
        {"de_CH.UTF-8", {"de", "de-CH"}, "de-CH"},
        {"de_CH.UTF-8", {"de-CH", "de"}, "de-CH"},
        {"de_AT.UTF-8", {"de", "de-CH"}, "de"},
        {"de_AT.UTF-8", {"de-CH", "fr"}, "de-CH"},
        {"pt_BR.UTF-8", {"pt", "pt_br"}, "pt_br"},
        {"fr_CA.UTF-8", {"de", "xx"}, "en"},
        {"C", {"de"}, "en"},
    };
    for (const Case& c : cases) {
        Tev::Testing::TempDir library;
        std::filesystem::create_directories(library / "en" / "v2");
        for (const char* folder : c.folders)
            std::filesystem::create_directories(library / folder / "v2");
        // A file of a language's name is no language folder.
        library.write("es", "");
        environment.set_user_locale(c.locale);
        environment.set_machine_string("TunevoLib", (library / "en").string());
        EXPECT_EQ(LibraryManager::get_library_dir().to_string(), (library / c.chosen / "v2").string())
            << c.locale << " " << c.folders.size();
    }
    environment.set_user_locale("es_ES.UTF-8");
    Tev::Testing::TempDir library;
    library.write("es", "");
    environment.set_machine_string("TunevoLib", (library / "en").string());
    EXPECT_EQ(LibraryManager::get_library_dir().to_string(), (library / "en" / "v2").string());
}

TEST_F(DeviceLibrary, LibraryFolderFromTheRegistryOrTheProgram)
{
    // A value ending with a separator gets no second one before "v2".
    for (const char* ending : {"/", "\\"}) {
        environment.set_machine_string("TunevoLib", dir.str() + "/lib/en" + ending);
        EXPECT_EQ(LibraryManager::get_library_dir().to_string(), dir.str() + "/lib/en" + ending + "v2") << ending;
    }
    environment.set_machine_string("TunevoLib", "");
    StrAsc program_dir;
    Tev::get_program_dir(program_dir);
    EXPECT_EQ(LibraryManager::get_library_dir().to_string(), program_dir.to_string() + "/library/en/v2");
}

TEST_F(DeviceLibrary, HeadersListingOrderExclusionsAndErrors)
{
    dir.write("a-first.dd", dd("model-no='KV2700' device-type='12' description='first'"));
    dir.write("b-second.dd", dd("model-no='kv2700' device-type='12' description='second'"));
    dir.write("c-excluded.dd", dd("model-no='kv0 series' device-type='40'"));
    dir.write("d-present.dd", dd("model-no='Y100' present-model-no='KV0' device-type='41'"));
    dir.write("e-broken.dd", "<device-description model-no='Broken'");
    dir.write("f-other-root.dd", "<device-config model-no='Other'/>");
    dir.write("g-bad-value.dd", dd("model-no='Bad' device-type='x'"));
    dir.write("h-notype.dd", dd("model-no='NoType'"));
    dir.write("readme.txt", dd("model-no='Text'"));
    std::filesystem::create_directories(dir / "folder.dd");

    LibraryManager library(StrAsc(dir.str().c_str()));
    EXPECT_EQ(library.get_folder().to_string(), dir.str());
    std::vector<std::string> models;
    for (const auto& desc : library)
        models.push_back(desc->get_model_no().to_string());
    EXPECT_EQ(models, (std::vector<std::string>{"KV2700", "kv2700", "Y100", "NoType"}));
    for (const auto& desc : library)
        EXPECT_EQ(desc->get_folder().to_string(), dir.str());

    ASSERT_EQ(library.get_read_errors().size(), 3u);
    EXPECT_EQ(library.get_read_errors()[0].to_string().rfind("\"error reading dd\",\"e-broken.dd\",\"XML Parsing Error", 0), 0u)
        << library.get_read_errors()[0].to_string();
    EXPECT_EQ(library.get_read_errors()[1].to_string(),
              "\"error reading dd\",\"f-other-root.dd\",\"invalid device description tag name\"");
    EXPECT_EQ(library.get_read_errors()[2].to_string(),
              "\"error reading dd\",\"g-bad-value.dd\",\"value conversion error\"");

    // Lookups: the first in listing order; present or plain model number, any case.
    EXPECT_EQ((*library.find_model("KV2700"))->get_description().to_string(), "first");
    EXPECT_EQ((*library.find_model("kv0"))->get_model_no().to_string(), "Y100");
    EXPECT_EQ((*library.find_model("y100"))->get_model_no().to_string(), "Y100");
    EXPECT_EQ(library.find_model("KV0 Series"), library.end());
    EXPECT_EQ(library.find_model("Y10"), library.end());
    EXPECT_EQ((*library.find_device_type(12))->get_description().to_string(), "first");
    EXPECT_EQ((*library.find_device_type(0))->get_model_no().to_string(), "NoType");
    EXPECT_EQ(library.find_device_type(40), library.end());
    // No catalogue is read on open.
    for (const auto& desc : library)
        EXPECT_EQ(desc->get_load_state(), 1);
}

TEST_F(DeviceLibrary, ExcludedModelsAndEmptyFolders)
{
    for (const char* model : {"QR270", "hks830", "YV590", "KV8", "kv210", "XQ500", "KV0", "KV0 SERIES", "QR860"})
        EXPECT_TRUE(LibraryManager::is_excluded_model(model)) << model;
    for (const char* model : {"KV80", "KV", "QR270 ", "", "KV0 Series X"})
        EXPECT_FALSE(LibraryManager::is_excluded_model(model)) << model;

    LibraryManager missing(StrAsc((dir / "missing").string().c_str()));
    EXPECT_EQ(missing.begin(), missing.end());
    EXPECT_TRUE(missing.get_read_errors().empty());
    LibraryManager empty(StrAsc(dir.str().c_str()));
    EXPECT_EQ(empty.begin(), empty.end());
    EXPECT_TRUE(empty.get_read_errors().empty());
}

} // namespace
