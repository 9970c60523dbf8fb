/*
 * Checks the table of device types once it is in the registry: which codes exist, what each type
 * answers about its category, role, name and description, and how the palette filters them. It
 * then follows the pictures from the built-in data through decoding, scaling and sharing to their
 * publication as memory files. The registry outlives each test and also holds creators that tests
 * add, so loops meant for the table skip codes from 1000 up. A family makes devices only while a
 * maker is bound to it, and the test that binds one takes it off again.
 */
#include "rezevud/framework/device_pictures.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/rezevud_strings.h"
#include "rezevud/tests/support/test_devices.h"

#include <gtest/gtest.h>

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/mstream.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Tev::SharedPtr;

std::string description_of(uint4 code)
{
    // The description is a temporary, but its characters are copied into the returned string
    // before it goes.
    return DeviceCreator::find(code).get_description().c_str();
}

// The codes come in the order of the registry and are compared as lists, so the expected lists
// have to be written in ascending order.
std::vector<uint4> codes_in(int4 category)
{
    std::vector<uint4> codes;
    // Codes from 1000 up belong to creators made for tests. They share the registry, and their
    // presence depends on which tests ran before.
    for (const auto& [code, creator] : DeviceCreator::registry())
        if (code < 1000 && creator->in_category(category))
            codes.push_back(code);
    return codes;
}

// Both ends belong to the range, so range(32, 35) gives four codes; a first above the last gives
// an empty list.
std::vector<uint4> range(uint4 first, uint4 last)
{
    std::vector<uint4> out;
    for (uint4 code = first; code <= last; ++code)
        out.push_back(code);
    return out;
}

// The parts are strung together as they stand, neither sorted nor cleared of duplicates, so
// callers must list them in ascending order.
std::vector<uint4> joined(std::initializer_list<std::vector<uint4>> parts)
{
    std::vector<uint4> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct DeviceTypes : ::testing::Test {
    // Runs before each test of the fixture. Repeating it is harmless because codes that are
    // present already keep their creators.
    void SetUp() override { register_device_types(); }
};

TEST_F(DeviceTypes, TheTableRegistersEveryCodeButTheUnusedOnes)
{
    std::vector<uint4> codes;
    for (const auto& [code, creator] : DeviceCreator::registry())
        if (code < 1000)
            codes.push_back(code);
    std::vector<uint4> expected;
    // Seven of the 121 codes have no type, which leaves the 114 expected below.
    const std::set<uint4> unused = {41, 42, 43, 67, 73, 74, 88};
    for (uint4 code = 1; code <= 121; ++code)
        if (!unused.count(code))
            expected.push_back(code);
    EXPECT_EQ(codes.size(), 114u);
    EXPECT_EQ(codes, expected);
    // Registering again adds nothing and keeps the creators.
    const DeviceCreator* first = &DeviceCreator::find(1);
    register_device_types();
    EXPECT_EQ(&DeviceCreator::find(1), first);
}

TEST_F(DeviceTypes, PaletteCategoriesHoldTheirLists)
{
    // Gaps in the ranges are types of other categories or unused codes. Type 69 is in this list
    // and also the sole member of category 11, so a type may belong to more than one category.
    EXPECT_EQ(codes_in(1), joined({range(1, 10), {24, 25, 65, 66, 68, 69, 76, 77}, range(81, 87), range(89, 97),
                                   range(99, 108), range(110, 116), {118, 119}}));
    EXPECT_EQ(codes_in(2), (std::vector<uint4>{11, 12, 13, 17, 29, 30, 49, 50, 51, 63, 64, 71, 72, 75, 78, 79, 80, 109}));
    EXPECT_EQ(codes_in(11), (std::vector<uint4>{69}));
    EXPECT_EQ(codes_in(8), joined({range(32, 35), {68}, range(94, 96), range(102, 108)}));
    // Category 6 is missing from the list of categories, and 0 is no category either, so no type
    // may claim them.
    EXPECT_TRUE(codes_in(6).empty());
    EXPECT_TRUE(codes_in(0).empty());
}

TEST_F(DeviceTypes, StationAndPeripheralAnswers)
{
    // The lists collect the exceptions, types that answer false. No code is in both, so each type
    // can be used in at least one of the two roles.
    std::vector<uint4> no_station;
    std::vector<uint4> no_peripheral;
    for (const auto& [code, creator] : DeviceCreator::registry()) {
        if (code >= 1000)
            continue;
        if (!creator->can_be_station())
            no_station.push_back(code);
        if (!creator->can_be_peripheral())
            no_peripheral.push_back(code);
    }
    EXPECT_EQ(no_station, (std::vector<uint4>{15, 16, 26, 27, 31, 46, 47, 48, 52, 53, 70}));
    // The families that only start stations: the KVx700 loggers, KV2700X,
    // KV36X-PG, KV9, HZ731, ZJM, TORVEX 7, two of DevKV5xx, Harvex, Notes
    // and the three wireless sensors.
    EXPECT_EQ(no_peripheral, joined({range(1, 6), {10, 14, 24, 25, 28, 36}, range(56, 58),
                                     {60, 65, 66, 68, 69, 77, 89, 90, 91}, range(94, 97), range(99, 108)}));
}

TEST_F(DeviceTypes, NamesAndDescriptionsComeFromTheFamiliesSections)
{
    // The rows pick out cases where a mix-up would show: 82 and 84 share a description under
    // different model names, 68 and 108 are close variants of one series, and the text of 26 holds
    // the two UTF-8 bytes of the registered sign, which must come through unchanged.
    struct Row {
        uint4 code;
        const char* model;
        const char* description;
    } rows[] = {
        {1, "KV2700", "KV2700 Measurement and Control Datalogger"},
        {26, "YV340", "YV340 Ethernet and CompactFlash\xc2\xae Module"},
        {31, "Other Cellular", "Other Cellular Modem"},
        {63, "Third Party Radio", "Third party radio in either transparent or point to multipoint mode"},
        {68, "ZJM5-JX294", "ZJM5 Self-Contained Vibrating-Wire Datalogger with Integrated 1W 900 MHz Spread Spectrum Radio"},
        {82, "KV640-JX271", "KV640 Measurement and Control Datalogger with Integrated 900 MHz Spread Spectrum Radio"},
        {84, "KV640-JX272", "KV640 Measurement and Control Datalogger with Integrated 900 MHz Spread Spectrum Radio"},
        {101, "TORVEX 4", "TORVEX 4 Measurement and Control DAQ"},
        {108, "ZJM5", "ZJM5 Self-Contained Vibrating-Wire Datalogger"},
        {120, "QS746", "QS746 Satellite Transmitter for GOES CS2/v2.0"},
        {121, "QS749", "QS749 Satellite Transmitter for Meteosat"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(std::string(DeviceCreator::find(row.code).get_model_name().c_str()), row.model);
        EXPECT_EQ(description_of(row.code), row.description);
    }
    // Types 120 and 121 share a picture file but must remain two creators, each with its own name
    // and description.
    EXPECT_NE(&DeviceCreator::find(120), &DeviceCreator::find(121));
    EXPECT_EQ(std::string(DeviceCreator::find(120).get_image_file_name().c_str()), "satellite.png");
    EXPECT_EQ(std::string(DeviceCreator::find(121).get_image_file_name().c_str()), "satellite.png");
    for (const auto& [code, creator] : DeviceCreator::registry()) {
        if (code >= 1000)
            continue;
        EXPECT_FALSE(creator->get_description().empty()) << code;
    }
}

TEST_F(DeviceTypes, TheSpreadSpectrumFamilyAndTheRadioLayerEachKeepTheirOwnSectionOfOneName)
{
    // The registry hands out the base class, while the family is known to the table's own creator
    // class. A failed cast gives null, so it is asserted before it is used.
    const DeviceTypeCreator* radio = dynamic_cast<const DeviceTypeCreator*>(&DeviceCreator::find(11));
    ASSERT_NE(radio, nullptr);
    EXPECT_STREQ(radio->get_family().name, "RF Spread Spectrum");
    EXPECT_STREQ(radio->get_family().section, "RF Spread Spectrum");
    EXPECT_STREQ(section_radio_network, "RF Spread Spectrum");
    // The same name is looked up in two places, once among the device families and once among the
    // other sections. String 1 differs between them, so a lookup in the wrong place would give the
    // radio the text of the network layer.
    const Tev::LocalStringLoader& family = family_section("RF Spread Spectrum");
    const Tev::LocalStringLoader& layer = section(section_radio_network);
    EXPECT_NE(&family, &layer);
    EXPECT_EQ(std::string(family.get_string(1).c_str()), "JX263 900 MHz Spread Spectrum Radio");
    EXPECT_EQ(std::string(layer.get_string(1).c_str()), "JX263 Class Radio Network");
    EXPECT_EQ(description_of(11), "JX263 900 MHz Spread Spectrum Radio");
}

SharedPtr<DeviceBase> make_module(uint4 type_code, uint4 id)
{
    // The id is the sum of both arguments, so the result shows that each was passed on: type 26
    // with id 5 gives 31.
    return Testing::make_test_device(Testing::peripheral_type, id + type_code);
}

TEST_F(DeviceTypes, AFamilyMakesNothingUntilItsModelsBindTheirMaker)
{
    EXPECT_FALSE(DeviceCreator::make_device(121, 5));
    EXPECT_FALSE(DeviceCreator::make_device(26, 5));
    // Binding works by family and not by section or type: type 26 can be made from here on, while
    // type 1, which shares the section, still cannot.
    bind_device_family("KVx700 modules", make_module);
    auto made = DeviceCreator::make_device(26, 5);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->get_id(), 31u);
    EXPECT_FALSE(DeviceCreator::make_device(1, 5)) << "the loggers of the section are another family";
    // A null maker takes the binding off again. Without this step the family would stay bound for
    // the tests that run later in the same program.
    bind_device_family("KVx700 modules", nullptr);
    EXPECT_FALSE(DeviceCreator::make_device(26, 5));
    EXPECT_THROW(bind_device_family("KV9999", make_module), std::invalid_argument);
}

// ---- the palette -----------------------------------------------------------

std::vector<int4> shown_codes(const std::vector<PaletteCategory>& shown)
{
    std::vector<int4> codes;
    for (const auto& category : shown)
        codes.push_back(category.code);
    return codes;
}

TEST_F(DeviceTypes, ThePaletteFilterIgnoresCaseAndHidesEmptyCategories)
{
    const auto& registry = DeviceCreator::registry();
    const auto& categories = DeviceCreator::categories();
    // An empty filter matches everything, so this gives the full list of eleven categories.
    auto all = palette_categories(registry, categories, "");
    EXPECT_EQ(shown_codes(all), (std::vector<int4>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(std::string(all[2].name.c_str()), "Phone Modems");
    EXPECT_EQ(std::string(all[3].name.c_str()), "Peripherals");

    // A type is found by its description and by its name as its tool
    // shows it ("KV640-CELL Series", whose description says "Cell Modem").
    struct Row {
        // "pressure transducer" is expected in two categories because type 69, the one type of
        // category 11, is listed under 1 as well. An empty list of types for a row that shows
        // category 1 means that its types are not compared.
        const char* filter;
        std::vector<int4> categories;
        std::vector<uint4> datalogger_types;   // the Dataloggers category's, when it is shown
    } rows[] = {
        {"wireless", {7}, {}},
        {"WIRELESS infrared", {7}, {}},
        {"satellite transmitter", {4}, {}},
        {"pressure transducer", {1, 11}, {}},
        {"KV640-CELL", {1}, {118}},
        {"kv640-", {1}, {82, 84, 86, 92, 118}},
        {"kv640-cell series", {1}, {118}},
        {"Integrated Cell Modem", {1}, {}},
        {"no such device", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.filter);
        auto shown = palette_categories(registry, categories, row.filter);
        EXPECT_EQ(shown_codes(shown), row.categories);
        for (const auto& [code, name] : categories) {
            // The single-category question is asked for every category, hidden ones too, so it
            // cannot drift apart from the list that the palette shows.
            const bool listed = std::find(row.categories.begin(), row.categories.end(), code) != row.categories.end();
            EXPECT_EQ(category_matches(registry, code, row.filter), listed) << "category " << code;
        }
        // The types are compared just for rows that name them, and when the first category shown
        // is 1; this also keeps front() off an empty list.
        if (row.datalogger_types.empty() || shown.empty() || shown.front().code != 1)
            continue;
        std::vector<uint4> types;
        for (const DeviceCreator* creator : shown.front().types)
            types.push_back(creator->get_type_code());
        EXPECT_EQ(types, row.datalogger_types);
    }
    auto infrared = palette_categories(registry, categories, "InfraRed");
    ASSERT_EQ(infrared.size(), 1u);
    ASSERT_EQ(infrared[0].types.size(), 1u);
    // The filter is written in mixed case, and inside the category the other types must be left
    // out: one type remains, 58.
    EXPECT_EQ(infrared[0].types[0]->get_type_code(), 58u);
}

// ---- pictures --------------------------------------------------------------

TEST_F(DeviceTypes, EveryTypeShowsABuiltInPictureOfSixtyFourPixels)
{
    for (const auto& [code, creator] : DeviceCreator::registry()) {
        if (code >= 1000)
            continue;
        SCOPED_TRACE(code);
        const Tev::Pictures::Picture large = creator->get_large_image();
        // The size checks that follow mean nothing without a picture, so a missing one ends the
        // test here, with the type code in the trace.
        ASSERT_TRUE(large.is_valid());
        EXPECT_EQ(large.width(), 64u);
        EXPECT_EQ(large.height(), 64u);
        const Tev::Pictures::Picture small = creator->get_small_image();
        // Large pictures of 64 pixels scale by 24/64, which gives exactly 24.
        EXPECT_EQ(small.width(), 24u);
        EXPECT_EQ(small.height(), 24u);
        EXPECT_FALSE(creator->get_image_file_name().empty());
    }
}

TEST_F(DeviceTypes, APictureIsDecodedOnceAndSharedByItsTypes)
{
    // Eight types show the plain KV640 picture; the ZJM5 family two pictures.
    const Tev::Pictures::Picture kv640 = DeviceCreator::find(76).get_large_image();
    // Together with type 76 above, these are the eight types. Shared pixels are a stronger demand
    // than equal ones: a picture decoded twice would look the same but fail here.
    for (uint4 code : {84u, 85u, 86u, 87u, 92u, 118u, 119u})
        EXPECT_TRUE(DeviceCreator::find(code).get_large_image().shares_pixels(kv640)) << code;
    EXPECT_TRUE(DeviceCreator::find(94).get_large_image().shares_pixels(DeviceCreator::find(108).get_large_image()));
    EXPECT_TRUE(DeviceCreator::find(68).get_large_image().shares_pixels(DeviceCreator::find(108).get_large_image()));
    EXPECT_TRUE(DeviceCreator::find(105).get_large_image().shares_pixels(DeviceCreator::find(107).get_large_image()));
    EXPECT_FALSE(DeviceCreator::find(105).get_large_image().shares_pixels(DeviceCreator::find(108).get_large_image()));
    // Type 68 shares its pixels with 108 and yet keeps a file name of its own, so the file name
    // cannot serve as the key for sharing.
    EXPECT_EQ(std::string(DeviceCreator::find(68).get_image_file_name().c_str()), "zjm5_jx294_68.png");
    // The small picture is made once too.
    EXPECT_TRUE(DeviceCreator::find(1).get_small_image().shares_pixels(DeviceCreator::find(1).get_small_image()));
}

// A creator whose picture is whatever the test gives it, counting the asks.
class PictureCreator : public DeviceCreator {
public:
    // The parameter hides the member of the same name; in the initializer the name outside the
    // brackets is the member and the one inside is the parameter.
    PictureCreator(uint4 code, Tev::Pictures::Picture picture) : DeviceCreator(code, "PIC"), picture(picture) {}
    // Mutable because the picture is asked for through a const method, which still has to count.
    mutable int asked = 0;
    Tev::Pictures::Picture picture;

    SharedPtr<DeviceBase> create_device(uint4) const override { return SharedPtr<DeviceBase>(); }
    bool in_category(int4) const override { return false; }
    StrAsc get_description() const override { return StrAsc(); }
    Tev::Pictures::Picture get_image() const override
    {
        ++asked;
        return picture;
    }
};

TEST(DevicePictures, AnInvalidPictureIsAskedForAgainAndSmallOnesScaleByTwentyFourSixtyFourths)
{
    PictureCreator missing(3001, Tev::Pictures::Picture());
    EXPECT_FALSE(missing.get_large_image().is_valid());
    EXPECT_FALSE(missing.get_small_image().is_valid());
    EXPECT_FALSE(missing.get_large_image().is_valid());
    // Three requests, three asks: an invalid picture is not kept, so a picture that turns up later
    // still gets its chance.
    EXPECT_EQ(missing.asked, 3);
    missing.picture = Tev::Pictures::Picture(100, 50);
    const Tev::Pictures::Picture small = missing.get_small_image();
    EXPECT_EQ(missing.asked, 4);
    // Sizes are scaled by 24/64 and cut down to whole pixels: 100 gives 37.5 and so 37, and 50
    // gives 18.75 and so 18.
    EXPECT_EQ(small.width(), 37u);
    EXPECT_EQ(small.height(), 18u);
    // The valid picture was kept by the previous request, although that one asked for the small
    // size, so neither call asks again.
    missing.get_large_image();
    missing.get_small_image();
    EXPECT_EQ(missing.asked, 4) << "decoded once";

    // A picture too narrow to scale keeps one pixel rather than failing.
    PictureCreator tiny(3002, Tev::Pictures::Picture(2, 2));
    // 2 * 24 / 64 is 0.75, which would be cut to 0; the width is raised to 1.
    EXPECT_EQ(tiny.get_small_image().width(), 1u);
}

// A creator whose picture takes a while to make, counting the asks of every
// thread.
class SlowPictureCreator : public DeviceCreator {
public:
    explicit SlowPictureCreator(uint4 code) : DeviceCreator(code, "SLOW") {}
    // Atomic because the thread that prepares the pictures and the test's own thread may both
    // reach get_image.
    mutable std::atomic<int> asked{0};

    SharedPtr<DeviceBase> create_device(uint4) const override { return SharedPtr<DeviceBase>(); }
    bool in_category(int4) const override { return false; }
    StrAsc get_description() const override { return StrAsc(); }
    Tev::Pictures::Picture get_image() const override
    {
        ++asked;
        // The delay keeps the making of the picture under way long enough for the test to ask for
        // it in the meantime.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return Tev::Pictures::Picture(64, 64);
    }
};

TEST_F(DeviceTypes, SmallPicturesMadeAheadAreMadeOnceAndWaitedForByWhoeverAsks)
{
    // The raw pointer is for the test's own questions. It stays good because the registry owns the
    // creator once it is accepted; a refusal would leave it dangling, hence the assertion.
    auto* slow = new SlowPictureCreator(3003);
    ASSERT_TRUE(DeviceCreator::register_creator(std::unique_ptr<DeviceCreator>(slow)));
    prepare_small_pictures();
    // Asked at once, long before the thread is done: the asker waits for it
    // instead of making the picture a second time beside it.
    const Tev::Pictures::Picture small = slow->get_small_image();
    // A count of 2 would mean that the asker made the picture beside the thread instead of
    // waiting.
    EXPECT_EQ(slow->asked, 1);
    EXPECT_EQ(small.width(), 24u);
    for (const auto& [code, creator] : DeviceCreator::registry()) {
        if (code >= 1000)
            continue;
        SCOPED_TRACE(code);
        const Tev::Pictures::Picture made = creator->get_small_image();
        EXPECT_EQ(made.width(), 24u);
        // Asking twice must give the same pixel storage, which shows that the picture was kept and
        // not scaled again for each request.
        EXPECT_TRUE(made.shares_pixels(creator->get_small_image())) << "the thread's picture is the one kept";
        // Compares with a picture scaled here on the test's thread, so the work done ahead must
        // not change the result.
        EXPECT_TRUE(made.same_pixels(creator->get_large_image().scaled(24, 24))) << "the same picture as made here";
    }
    // Another start makes nothing again.
    prepare_small_pictures();
    // Wait for the second start to finish before counting, or an extra ask could come after the
    // check.
    wait_for_small_pictures();
    EXPECT_EQ(slow->asked, 1);
}

TEST(DevicePictures, PortKindsHaveTheirSizesAndTheRestAQuestionMark)
{
    // The last field tells whether the kind has a picture of its own. The kinds without one still
    // get a valid picture of 24 by 24, the question mark.
    struct Row {
        int4 kind;
        int width;
        int height;
        bool own;
    } rows[] = {
        {1, 24, 24, true},  {2, 24, 24, true},  {3, 24, 24, true},  {4, 24, 24, true},  {5, 24, 24, true},
        {6, 24, 24, true},  {7, 24, 24, true},  {10, 24, 24, true}, {11, 24, 10, true}, {12, 24, 24, true},
        {13, 30, 13, true}, {15, 24, 19, true}, {16, 24, 24, true}, {17, 30, 13, true}, {18, 32, 32, true},
        {0, 24, 24, false}, {14, 24, 24, false}, {19, 24, 24, false}, {-1, 24, 24, false},
    };
    // Kind 14 lies inside the range 1 to 18 but has no picture, so it yields the stand-by picture
    // that the next checks look at.
    const Tev::Pictures::Picture question = get_stack_image(14);
    ASSERT_TRUE(question.is_valid());
    EXPECT_TRUE(question.has_alpha()) << "the question mark stands on a transparent ground";
    EXPECT_EQ(question.alpha_at(0, 0), 0);
    EXPECT_EQ(question.alpha_at(9, 3), 255) << "its top stroke";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Tev::Pictures::Picture picture = get_stack_image(row.kind);
        ASSERT_TRUE(picture.is_valid());
        EXPECT_EQ(int(picture.width()), row.width);
        EXPECT_EQ(int(picture.height()), row.height);
        EXPECT_EQ(has_stack_picture(row.kind), row.own);
        // A holder that paints on its picture paints on its own copy.
        const unsigned char red = get_stack_image(row.kind).colour_at(0, 0).red;
        // Flipping all bits gives a value sure to differ from the first one, so the comparison
        // below would notice if the change reached the shared pixels.
        picture.change_rgb()[0] = static_cast<unsigned char>(red ^ 0xff);
        EXPECT_EQ(get_stack_image(row.kind).colour_at(0, 0).red, red) << "the next holder's picture is as decoded";
    }
    // Kinds that share a picture show the same pixels.
    EXPECT_TRUE(get_stack_image(5).same_pixels(get_stack_image(12)));
    EXPECT_FALSE(get_stack_image(3).same_pixels(get_stack_image(4)));
}

TEST(DevicePictures, ConnectorPicturesOnlyForKindsWithAPictureOfTheirOwn)
{
    auto device = Testing::make_test_device(Testing::peripheral_type, 1);
    // Every kind from 1 to 18 except 14 has its own picture, and the device must pass on one of
    // the same width.
    for (int4 kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18}) {
        const Tev::Pictures::Picture picture = device->make_connector_image(kind);
        ASSERT_TRUE(picture.is_valid()) << kind;
        EXPECT_EQ(picture.width(), get_stack_image(kind).width()) << kind;
    }
    // Here the device differs from get_stack_image: for a kind without a picture it returns an
    // invalid one instead of the question mark.
    for (int4 kind : {0, 14, 19, 100})
        EXPECT_FALSE(device->make_connector_image(kind).is_valid()) << kind;
}

bool memory_file_exists(const char* name)
{
    wxFileSystem files;
    // OpenFile hands over a new object that the caller must delete, and null when there is no such
    // file, so the pointer itself is the answer.
    std::unique_ptr<wxFSFile> file(files.OpenFile(wxString("memory:") + name));
    return file != nullptr;
}

// The published file as the picture reader reads it.
Tev::Pictures::PictureRead memory_picture(const char* name)
{
    wxFileSystem files;
    std::unique_ptr<wxFSFile> file(files.OpenFile(wxString("memory:") + name));
    // A file that was not published gives a default result, which the callers notice through
    // is_read.
    if (!file)
        return Tev::Pictures::PictureRead();
    std::string bytes;
    char buffer[4096];
    // Reads in blocks until one comes back empty. The last block is usually short, so the count of
    // bytes really read is used and not the buffer's size: 12000 bytes arrive as 4096, 4096 and
    // 3808.
    while (file->GetStream()->Read(buffer, sizeof buffer).LastRead() > 0)
        bytes.append(buffer, file->GetStream()->LastRead());
    return Tev::Pictures::read_picture(bytes, Tev::Pictures::max_icon_pixels);
}

TEST_F(DeviceTypes, PicturesArePublishedOnceEachWithTheRadioModemsJumpers)
{
    // The memory file system must be in place before anything is published to it or opened from
    // it.
    ensure_memory_files();
    // Publishing twice must not add a name twice: the toolkit would stop the
    // program with an error box.
    publish_device_pictures();
    publish_device_pictures();
    for (const char* name : {"kv2700.png", "kv640.png", "satellite.png", "zjm5.png", "zjm5_jx294_68.png"}) {
        SCOPED_TRACE(name);
        const Tev::Pictures::PictureRead published = memory_picture(name);
        // The file is read back and decoded, which shows that the published bytes form a whole
        // picture and not just that the name exists.
        ASSERT_TRUE(published.is_read());
        EXPECT_EQ(published.kind, Tev::Pictures::PictureKind::png);
        EXPECT_EQ(published.width, 64u);
    }
    for (const char* name : {"jx700m_left_jumper.jpg", "jx700m_middle_jumper.jpg", "jx700m_right_jumper.jpg"}) {
        SCOPED_TRACE(name);
        const Tev::Pictures::PictureRead published = memory_picture(name);
        EXPECT_TRUE(published.is_read());
        // The jumper pictures are built in under .png names but published as .jpg, so the content
        // has to be JPEG to match the name.
        EXPECT_EQ(published.kind, Tev::Pictures::PictureKind::jpeg);
    }
    EXPECT_FALSE(memory_file_exists("unknown.png"));
    using Tev::Pictures::Picture;
    // Three refusals, each told by false and not by an error box: a name that is taken, an empty
    // name, and a picture that is not valid.
    EXPECT_FALSE(publish_memory_picture("kv2700.png", Picture(4, 4), Tev::Pictures::PictureKind::png));
    EXPECT_FALSE(publish_memory_picture("", Picture(4, 4), Tev::Pictures::PictureKind::png));
    EXPECT_FALSE(publish_memory_picture("never.png", Picture(), Tev::Pictures::PictureKind::png));
}

TEST(DevicePictures, EveryPictureTheTableNamesIsBuiltIn)
{
    for (const DeviceFamily& family : device_families()) {
        for (const DeviceTypeRow& row : family.rows) {
            // A row may name its built-in picture separately from its file name; without that, the
            // file name is also the name of the built-in data.
            const char* picture = row.picture != nullptr ? row.picture : row.picture_file;
            EXPECT_NE(Pictures::find_embedded(picture), nullptr) << row.type_code << " " << picture;
        }
    }
    // The jumpers belong to no row of the table, so the loop above would not notice if one were
    // missing.
    for (const char* name : {"jx700m_left_jumper.png", "jx700m_middle_jumper.png", "jx700m_right_jumper.png"})
        EXPECT_NE(Pictures::find_embedded(name), nullptr) << name;
}

} // namespace
