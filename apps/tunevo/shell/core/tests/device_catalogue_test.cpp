/*
 * Runs the device catalogue against description files written to a temporary folder. The fixture
 * writes the files, opens a library on that folder and registers three types; a test then calls
 * sync, which matches types with descriptions, and reads the result through names and find_model.
 * Two small device classes show where a listed type came from: Registered for an object registered
 * by hand, Generic for one made by the maker callback.
 */
#include "apps/tunevo/shell/core/device_catalogue.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Tunevo;

namespace {

// A registered class: it knows its model name before a description is bound.
class Registered : public DeviceBase {
public:
    Registered(const char16_t* model, bool needs) : model(model), needs(needs) {}
    StrUni get_model_name() const override { return customisation || description ? DeviceBase::get_model_name() : model; }
    bool needs_description() const override { return needs; }

private:
    StrUni model;
    bool needs;
};

// Generic types remember their kind, so the test sees which maker ran.
class Generic : public DeviceBase {
public:
    explicit Generic(GenericKind kind) : kind(kind) {}
    GenericKind kind;
};

// The attributes are pasted in as they stand, so the caller must supply valid XML with its own
// quotes.
void write_dd(const Testing::TempDir& dir, const std::string& file, const std::string& attributes)
{
    dir.write(file, "<?xml version=\"1.0\"?>\n<device-description " + attributes + "/>\n");
}

std::vector<std::string> names(const DeviceCatalogue<DeviceBase>& catalogue)
{
    std::vector<std::string> out;
    for (const auto& device : catalogue)
        out.push_back(device->get_model_name().to_utf8().c_str());
    return out;
}

// The maker the program uses, with Pelgram types made too when asked.
DeviceCatalogue<DeviceBase>::generic_maker maker(bool with_pelgram)
{
    return [with_pelgram](const DeviceDesc& desc) {
        const auto kind = generic_kind_of(desc.get_config_protocol());
        // An empty pointer tells the sync to leave the description out, which is how PG1 stays off
        // the list with maker(false).
        if (kind == GenericKind::none || (kind == GenericKind::pelgram && !with_pelgram))
            return SharedPtr<DeviceBase>();
        return SharedPtr<DeviceBase>(new Generic(kind));
    };
}

class DeviceCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_dd(dir, "a.dd", "model-no=\"KV9\"");
        // This model is also registered below, so the sync has to bind the description to that
        // object and not make a second type.
        write_dd(dir, "b.dd", "model-no=\"KV2700\" supports-terminal=\"false\"");
        write_dd(dir, "c.dd", "model-no=\"KV2700X\" config-protocol=\"at-commands\"");
        write_dd(dir, "d.dd", "model-no=\"Hidden\" exclude=\"true\"");
        write_dd(dir, "e.dd", "model-no=\"Bench\" factory-only=\"true\"");
        write_dd(dir, "f.dd", "model-no=\"PG1\" config-protocol=\"pelgram\"");
        write_dd(dir, "g.dd", "model-no=\"QS1\" config-protocol=\"qs7xx\"");
        write_dd(dir, "h.dd", "model-no=\"Plain\" config-protocol=\"none\"");
        library = std::make_unique<LibraryManager>(dir.str().c_str());
        // The three types cover the cases of a sync: "Gone" needs a description that no file
        // gives, "KV2700" needs one and has it, "Builtin" can do without.
        catalogue.register_device_type(SharedPtr<DeviceBase>(new Registered(u"Gone", true)));
        catalogue.register_device_type(SharedPtr<DeviceBase>(new Registered(u"KV2700", true)));
        catalogue.register_device_type(SharedPtr<DeviceBase>(new Registered(u"Builtin", false)));
    }

    // Declared first and so destroyed last: the catalogue and the library go before the folder
    // they were built on.
    Testing::TempDir dir;
    std::unique_ptr<LibraryManager> library;
    DeviceCatalogue<DeviceBase> catalogue;
};

} // namespace

TEST_F(DeviceCatalogueTest, RegisteredTypesKeepTheirOrderUntilTheSync)
{
    // "Gone" is still listed and nothing is sorted, so registering alone neither drops nor
    // reorders.
    EXPECT_EQ((std::vector<std::string>{"Gone", "KV2700", "Builtin"}), names(catalogue));
}

TEST_F(DeviceCatalogueTest, SyncBindsDropsAddsAndSorts)
{
    catalogue.sync(*library, false, maker(false));
    // "Gone" has no description and needs one; "Builtin" needs none; the
    // excluded description and the Pelgram one (no type yet) are left out;
    // outside factory mode the factory-only description is listed.
    EXPECT_EQ((std::vector<std::string>{"Bench", "Builtin", "KV2700", "KV2700X", "KV9", "Plain", "QS1"}),
              names(catalogue));

    const auto kv2700 = catalogue.find_model(u"KV2700");
    ASSERT_TRUE(kv2700);
    ASSERT_TRUE(kv2700->get_desc());
    EXPECT_FALSE(kv2700->get_terminal()) << "the description's terminal flag is taken";
    EXPECT_TRUE(dynamic_cast<Registered*>(kv2700.get_rep())) << "the registered object is kept";
    EXPECT_FALSE(catalogue.find_model(u"kv2700")) << "lookup is exact";
    // The beginning of a listed name must not match either.
    EXPECT_FALSE(catalogue.find_model(u"KV270"));
    EXPECT_FALSE(catalogue.find_model(u"Builtin")->get_desc());
}

TEST_F(DeviceCatalogueTest, GenericTypesFollowTheConfigProtocol)
{
    // Factory mode is on here, and the maker also makes Pelgram types, so PG1 appears with a kind
    // of its own.
    catalogue.sync(*library, true, maker(true));
    // KV2700 is left out of the rows because it stays the registered object, and the cast to
    // Generic below would give null for it.
    const std::pair<const char16_t*, GenericKind> rows[] = {
        {u"KV9", GenericKind::plain}, {u"KV2700X", GenericKind::plain}, {u"PG1", GenericKind::pelgram},
        {u"QS1", GenericKind::plain}, {u"Plain", GenericKind::plain},
    };
    for (const auto& [model, kind] : rows) {
        const auto device = catalogue.find_model(model);
        ASSERT_TRUE(device) << StrUni(model).to_utf8().c_str();
        auto* generic = dynamic_cast<Generic*>(device.get_rep());
        ASSERT_TRUE(generic);
        EXPECT_EQ(kind, generic->kind);
    }
    EXPECT_FALSE(catalogue.find_model(u"Bench")) << "factory-only descriptions are skipped in factory mode";
    EXPECT_FALSE(catalogue.find_model(u"Hidden"));
}

TEST_F(DeviceCatalogueTest, ASecondSyncAddsNothing)
{
    catalogue.sync(*library, false, maker(false));
    const auto first = names(catalogue);
    // Kept to compare the object itself: equal names alone would not show whether the second sync
    // had replaced the type by a new one.
    const auto kv9 = catalogue.find_model(u"KV9");
    catalogue.sync(*library, false, maker(false));
    EXPECT_EQ(first, names(catalogue));
    EXPECT_TRUE(catalogue.find_model(u"KV9") == kv9);
}

TEST(DeviceCatalogueOrder, ModelNamesSortByCodeUnitsPrefixFirstAndStable)
{
    Testing::TempDir dir;
    LibraryManager empty_library(dir.str().c_str());
    DeviceCatalogue<DeviceBase> catalogue;
    // Remembers the two objects named KV2700 in the order registered, since their names cannot
    // tell them apart after the sort.
    std::vector<DeviceBase*> same;
    for (const char16_t* model : {u"KV9", u"KV2700X", u"KV2700", u"kv1", u"\u00c4x", u"KV2700"}) {
        SharedPtr<DeviceBase> device(new Registered(model, false));
        if (std::u16string_view(model) == u"KV2700")
            same.push_back(device.get_rep());
        catalogue.register_device_type(device);
    }
    // With no descriptions to bind or make types from, and no type that needs one, the sort is all
    // that can change the list.
    catalogue.sync(empty_library, false, nullptr);
    EXPECT_EQ((std::vector<std::string>{"KV2700", "KV2700", "KV2700X", "KV9", "kv1", "\xc3\x84x"}), names(catalogue));
    auto it = catalogue.begin();
    EXPECT_EQ(same[0], it->get_rep());
    EXPECT_EQ(same[1], (++it)->get_rep()) << "equal names keep their order";
}

TEST_F(DeviceCatalogueTest, EveryTypeKnowsTheLibrarysFolderAfterTheSync)
{
    catalogue.sync(*library, false, maker(true));
    // An empty list would pass the loop below without checking anything.
    ASSERT_FALSE(catalogue.get_types().empty());
    for (const auto& device : catalogue)
        EXPECT_EQ(device->get_library_folder().to_string(), library->get_folder().to_string())
            << device->get_model_name().to_utf8().c_str();
    // A library read again elsewhere moves them all.
    Testing::TempDir other;
    // The other folder holds no descriptions, so the null maker in the next sync has nothing to
    // make.
    LibraryManager moved(other.str().c_str());
    catalogue.sync(moved, false, nullptr);
    for (const auto& device : catalogue)
        EXPECT_EQ(device->get_library_folder().to_string(), moved.get_folder().to_string());
}
