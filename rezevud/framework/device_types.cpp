#include "rezevud/framework/device_types.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/device_pictures.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/rezevud_strings.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Tev::Rezevud {

namespace {

constexpr bool yes = true;
constexpr bool no = false;

// Code, model name, categories, station, peripheral, published picture,
// embedded picture (null: the same), description text (0: the fixed text).
const DeviceTypeRow kvx700_types[] = {
    {1, "KV2700", 1, 0, yes, no, "kv2700.png", nullptr, 1, nullptr},
    {2, "KV4700", 1, 0, yes, no, "kv4700.png", nullptr, 2, nullptr},
    {3, "KV380", 1, 0, yes, no, "kv380.png", nullptr, 3, nullptr},
    {4, "KV385", 1, 0, yes, no, "kv385.png", nullptr, 4, nullptr},
    {14, "QR240", 9, 0, yes, no, "qr240.png", nullptr, 5, nullptr},
    {36, "GY304", 9, 0, yes, no, "gy304.png", nullptr, 6, nullptr},
};

const DeviceTypeRow kv2700x_types[] = {
    {97, "KV2700X", 1, 0, yes, no, "kv2700x.png", nullptr, 1, nullptr},
};

const DeviceTypeRow kv36x_types[] = {
    {5, "KV36X-PG", 1, 0, yes, no, "kv36xpg.png", nullptr, 1, nullptr},
    {24, "KV17X-PG", 1, 0, yes, no, "kv17xpg.png", nullptr, 2, nullptr},
    {25, "KV830-PG", 1, 0, yes, no, "kv830pg.png", nullptr, 3, nullptr},
};

const DeviceTypeRow kv5xx_types[] = {
    {6, "KV560", 1, 0, yes, no, "kv560.png", nullptr, 1, nullptr},
    {7, "KV568", 1, 0, yes, yes, "kv568.png", nullptr, 2, nullptr},
    {8, "KV571", 1, 0, yes, yes, "kv571.png", nullptr, 3, nullptr},
    {9, "KV576", 1, 0, yes, yes, "kv576.png", nullptr, 4, nullptr},
    {10, "KV592", 1, 0, yes, no, "kv592.png", nullptr, 5, nullptr},
    {37, "Galecrest 118", 9, 0, yes, yes, "galecrest118.png", nullptr, 10, nullptr},
    {38, "Galecrest 415", 9, 0, yes, yes, "galecrest415.png", nullptr, 11, nullptr},
    {39, "Galecrest 437", 9, 0, yes, yes, "galecrest437.png", nullptr, 12, nullptr},
    {40, "Galecrest 126", 9, 0, yes, yes, "galecrest126.png", nullptr, 13, nullptr},
};

const DeviceTypeRow kv640_types[] = {
    {76, "KV640", 1, 0, yes, yes, "kv640.png", nullptr, 1, nullptr},
    {81, "KV650", 1, 0, yes, yes, "kv650.png", nullptr, 2, nullptr},
    {82, "KV640-JX271", 1, 0, yes, yes, "kv640_jx271.png", nullptr, 3, nullptr},
    {83, "KV650-JX271", 1, 0, yes, yes, "kv650_jx271.png", nullptr, 5, nullptr},
    {84, "KV640-JX272", 1, 0, yes, yes, "kv640.png", nullptr, 3, nullptr},
    {85, "KV650-JX272", 1, 0, yes, yes, "kv640.png", nullptr, 5, nullptr},
    {86, "KV640-JX273", 1, 0, yes, yes, "kv640.png", nullptr, 4, nullptr},
    {87, "KV650-JX273", 1, 0, yes, yes, "kv640.png", nullptr, 6, nullptr},
    {92, "KV640-WIFI", 1, 0, yes, yes, "kv640.png", nullptr, 7, nullptr},
    {93, "KV650-WIFI", 1, 0, yes, yes, "kv650.png", nullptr, 8, nullptr},
    {118, "KV640-CELL Series", 1, 0, yes, yes, "kv640.png", nullptr, 9, nullptr},
    {119, "KV650-CELL Series", 1, 0, yes, yes, "kv640.png", nullptr, 10, nullptr},
};

const DeviceTypeRow kv690_types[] = {
    {110, "KV690", 1, 0, yes, yes, "kv690.png", nullptr, 1, nullptr},
    {111, "KV690-JX271", 1, 0, yes, yes, "kv690.png", nullptr, 2, nullptr},
    {112, "KV690-JX272", 1, 0, yes, yes, "kv690.png", nullptr, 3, nullptr},
    {113, "KV690-JX273", 1, 0, yes, yes, "kv690.png", nullptr, 4, nullptr},
    {114, "KV690-JX278", 1, 0, yes, yes, "kv690.png", nullptr, 5, nullptr},
    {115, "KV690-GX800 Series", 1, 0, yes, yes, "kv690.png", nullptr, 6, nullptr},
    {116, "KV690-WIFI", 1, 0, yes, yes, "kv690.png", nullptr, 7, nullptr},
};

const DeviceTypeRow kv9_types[] = {
    {65, "KV9", 1, 0, yes, no, "kv9.png", nullptr, 1, nullptr},
    {66, "KV9-WIFI", 1, 0, yes, no, "kv9_wifi.png", nullptr, 2, nullptr},
    {77, "KV9-JX294", 1, 0, yes, no, "kv9_jx294.png", nullptr, 12, nullptr},
    {89, "KV9-JX271", 1, 0, yes, no, "kv9_jx271.png", nullptr, 16, nullptr},
    {90, "KV9-JX272", 1, 0, yes, no, "kv9_jx272.png", nullptr, 17, nullptr},
    {91, "KV9-JX273", 1, 0, yes, no, "kv9_jx273.png", nullptr, 18, nullptr},
    {101, "TORVEX 4", 1, 0, yes, no, "torvex4.png", nullptr, 19, nullptr},
};

const DeviceTypeRow hz731_types[] = {
    {69, "HZ731V", 1, 11, yes, no, "hz731.png", nullptr, 1, nullptr},
};

// Two pictures serve the family: the NE variants' and the others'. The
// family has neither a picture name nor a text for type 68: it shows the
// family's picture under a name of its own and the section's text 39, the
// one that describes it.
const DeviceTypeRow zjm_types[] = {
    {68, "ZJM5-JX294", 1, 8, yes, no, "zjm5_jx294_68.png", "zjm5.png", 39, nullptr},
    {94, "ZJM5-JX271", 1, 8, yes, no, "zjm5_jx271.png", "zjm5.png", 36, nullptr},
    {95, "ZJM5-JX272", 1, 8, yes, no, "zjm5_jx272.png", "zjm5.png", 37, nullptr},
    {96, "ZJM5-JX273", 1, 8, yes, no, "zjm5_jx273.png", "zjm5.png", 38, nullptr},
    {102, "ZJM5-NE-JX271", 1, 8, yes, no, "zjm5_ne_jx271.png", "zjm5_ne.png", 42, nullptr},
    {103, "ZJM5-NE-JX272", 1, 8, yes, no, "zjm5_ne_jx272.png", "zjm5_ne.png", 43, nullptr},
    {104, "ZJM5-NE-JX273", 1, 8, yes, no, "zjm5_ne_jx273.png", "zjm5_ne.png", 44, nullptr},
    {105, "ZJM5-NE-JX294", 1, 8, yes, no, "zjm5_jx294.png", "zjm5_ne.png", 45, nullptr},
    {106, "ZJM5-NE-JX278", 1, 8, yes, no, "zjm5_ne_jx278.png", "zjm5_ne.png", 46, nullptr},
    {107, "ZJM5-NE", 1, 8, yes, no, "zjm5_ne.png", "zjm5_ne.png", 35, nullptr},
    {108, "ZJM5", 1, 8, yes, no, "zjm5.png", "zjm5.png", 2, nullptr},
};

const DeviceTypeRow torvex7_types[] = {
    {99, "TORVEX 7", 1, 0, yes, no, "torvex7.png", nullptr, 1, nullptr},
    {100, "TORVEX 12", 1, 0, yes, no, "torvex12.png", nullptr, 2, nullptr},
};

const DeviceTypeRow bz4xx_types[] = {
    {32, "BZ410", 8, 0, yes, yes, "bz410.png", nullptr, 1, nullptr},
    {33, "BZ417", 8, 0, yes, yes, "bz417.png", nullptr, 2, nullptr},
    {34, "BZ422", 8, 0, yes, yes, "bz422.png", nullptr, 3, nullptr},
    {35, "BZ428", 8, 0, yes, yes, "bz428.png", nullptr, 4, nullptr},
};

const DeviceTypeRow pv820_types[] = {{44, "PV820", 4, 0, yes, yes, "pv820.png", nullptr, 1, nullptr}};
const DeviceTypeRow dx370_types[] = {{54, "DX370", 4, 0, yes, yes, "dx370.png", nullptr, 1, nullptr}};
const DeviceTypeRow gx800_types[] = {{117, "GX810 Series", 12, 0, yes, yes, "gx810.png", nullptr, 1, nullptr}};
const DeviceTypeRow other_cellular_types[] = {
    {31, "Other Cellular", 12, 0, no, yes, "cellular.png", nullptr, 0, "Other Cellular Modem"},
};

// The logger family's section also describes its plug-in modules.
const DeviceTypeRow module_types[] = {
    {26, "YV340", 10, 0, no, yes, "yv340.png", nullptr, 8, nullptr},
    {27, "TPD300", 10, 0, no, yes, "tpd300.png", nullptr, 7, nullptr},
    {48, "YV360", 10, 0, no, yes, "yv360.png", nullptr, 9, nullptr},
};

const DeviceTypeRow harvex_types[] = {{28, "Harvex", 5, 0, yes, no, "harvex.png", nullptr, 1, nullptr}};
const DeviceTypeRow ub760_types[] = {{22, "UB760", 4, 0, yes, yes, "ub760.png", nullptr, 1, nullptr}};
const DeviceTypeRow yv310_types[] = {{23, "YV310", 10, 0, yes, yes, "yv310.png", nullptr, 1, nullptr}};
const DeviceTypeRow yv520_types[] = {{61, "YV520", 10, 0, yes, yes, "yv520.png", nullptr, 1, nullptr}};
const DeviceTypeRow yv580_types[] = {{62, "YV580", 10, 0, yes, yes, "yv580.png", nullptr, 1, nullptr}};
const DeviceTypeRow yv581_types[] = {{98, "YV581", 10, 0, yes, yes, "yv581.png", nullptr, 1, nullptr}};
const DeviceTypeRow notes_types[] = {{60, "Notes", 5, 0, yes, no, "notepad.png", nullptr, 1, nullptr}};

const DeviceTypeRow phone_modem_types[] = {
    {18, "YM410", 3, 0, yes, yes, "ym410.png", nullptr, 5, nullptr},
    {19, "YM430", 3, 0, yes, yes, "ym430.png", nullptr, 4, nullptr},
    {20, "YM560", 3, 0, yes, yes, "ym560.png", nullptr, 6, nullptr},
    {21, "Phone Modem", 3, 0, yes, yes, "phone.png", nullptr, 2, nullptr},
    {45, "YM580", 3, 0, yes, yes, "ym580.png", nullptr, 14, nullptr},
};

const DeviceTypeRow jx620_types[] = {
    {29, "JX620B", 2, 0, yes, yes, "jx620b.png", nullptr, 2, nullptr},
    {30, "JX620M", 2, 0, yes, yes, "jx620.png", nullptr, 1, nullptr},
};

const DeviceTypeRow jx263a_types[] = {
    {71, "JX263A", 2, 0, yes, yes, "jx263a.png", nullptr, 1, nullptr},
    {72, "JX264A", 2, 0, yes, yes, "jx264a.png", nullptr, 2, nullptr},
};

const DeviceTypeRow jx271_types[] = {
    {78, "JX271", 2, 0, yes, yes, "jx271.png", nullptr, 1, nullptr},
    {79, "JX272", 2, 0, yes, yes, "jx272.png", nullptr, 2, nullptr},
    {80, "JX273", 2, 0, yes, yes, "jx273.png", nullptr, 3, nullptr},
    {109, "JX278", 2, 0, yes, yes, "jx278.png", nullptr, 9, nullptr},
};

const DeviceTypeRow jx293_types[] = {
    {17, "JX293", 2, 0, yes, yes, "jx293.png", nullptr, 1, nullptr},
    {75, "JX294", 2, 0, yes, yes, "jx294.png", nullptr, 6, nullptr},
};

const DeviceTypeRow jx700_types[] = {{64, "JX700M", 2, 0, yes, yes, "jx700m.png", nullptr, 1, nullptr}};

const DeviceTypeRow spread_spectrum_types[] = {
    {11, "JX263", 2, 0, yes, yes, "jx263.png", nullptr, 1, nullptr},
    {12, "JX264", 2, 0, yes, yes, "jx264.png", nullptr, 2, nullptr},
    {13, "JX266", 2, 0, yes, yes, "jx266.png", nullptr, 3, nullptr},
    {49, "JX281", 2, 0, yes, yes, "jx281.png", nullptr, 4, nullptr},
    {50, "JX282", 2, 0, yes, yes, "jx282.png", nullptr, 5, nullptr},
    {51, "JX286", 2, 0, yes, yes, "jx286.png", nullptr, 6, nullptr},
};

// Named by its section's text 1, read when the creator is made.
const DeviceTypeRow generic_radio_types[] = {
    {63, nullptr, 2, 0, yes, yes, "generic_radio.png", nullptr, 2, nullptr, 1},
};

const DeviceTypeRow lf330_types[] = {{16, "LF330", 4, 0, no, yes, "lf330.png", nullptr, 1, nullptr}};
const DeviceTypeRow lf350_types[] = {{59, "LF350", 4, 0, yes, yes, "lf350.png", nullptr, 1, nullptr}};

const DeviceTypeRow lf47b_types[] = {
    {15, "LF47B", 4, 0, no, yes, "lf47b.png", "lf330.png", 1, nullptr},
    {46, "LF614", 4, 0, no, yes, "lf614.png", nullptr, 3, nullptr},
    {52, "LF618A", 4, 0, no, yes, "lf618a.png", "lf330.png", 4, nullptr},
    {53, "LF862A", 4, 0, no, yes, "lf862a.png", "lf330.png", 5, nullptr},
};

const DeviceTypeRow bq250_types[] = {{70, "BQ250", 4, 0, no, yes, "bq250.png", nullptr, 1, nullptr}};
const DeviceTypeRow short_haul_types[] = {{47, "WRD-6C", 4, 0, no, yes, "wrd6c.png", nullptr, 1, nullptr}};

const DeviceTypeRow goes_types[] = {
    {120, "QS746", 4, 0, yes, yes, "satellite.png", nullptr, 1, nullptr},
    {121, "QS749", 4, 0, yes, yes, "satellite.png", nullptr, 2, nullptr},
};

const DeviceTypeRow hkb300_types[] = {{55, "HKB300", 7, 0, yes, yes, "hkb300.png", nullptr, 1, nullptr}};
const DeviceTypeRow hks410_types[] = {{58, "HKS410", 7, 0, yes, no, "hks410.png", nullptr, 1, nullptr}};
const DeviceTypeRow hks830_types[] = {{57, "HKS835", 7, 0, yes, no, "hks830.png", nullptr, 1, nullptr}};
const DeviceTypeRow hks970_types[] = {{56, "HKS970", 7, 0, yes, no, "hks970.png", nullptr, 1, nullptr}};

// The families in registration order, each with the name its models bind
// it by and the section of its descriptions.
const DeviceFamily families[] = {
    {"KVx700", "KVx700", kvx700_types},
    {"KV2700X", "KV2700X", kv2700x_types},
    {"KV36X-PG", "KV36X-PG", kv36x_types},
    {"DevKV5xx", "DevKV5xx", kv5xx_types},
    {"KV640", "KV640", kv640_types},
    {"KV690", "KV690", kv690_types},
    {"KV9", "KV9", kv9_types},
    {"HZ731", "HZ731", hz731_types},
    {"ZJM", "ZJM", zjm_types},
    {"TORVEX 7", "TORVEX 7", torvex7_types},
    {"BZ4xx", "BZ4xx", bz4xx_types},
    {"PV820", "PV820", pv820_types},
    {"DX370", "DX370", dx370_types},
    {"GX800 Modem", "GX800 Modem", gx800_types},
    {"Other Cellular", nullptr, other_cellular_types},
    {"KVx700 modules", "KVx700", module_types},
    {"Harvex", "Harvex", harvex_types},
    {"UB760", "UB760", ub760_types},
    {"YV310", "YV310", yv310_types},
    {"YV520", "YV520", yv520_types},
    {"YV580", "YV580", yv580_types},
    {"YV581", "YV581", yv581_types},
    {"Notes", "Notes", notes_types},
    {"PhoneModem", "PhoneModem", phone_modem_types},
    {"JX620", "JX620", jx620_types},
    {"JX263A", "JX263A", jx263a_types},
    {"JX271", "JX271", jx271_types},
    {"JX293", "JX293", jx293_types},
    {"JX700", "JX700", jx700_types},
    {"RF Spread Spectrum", "RF Spread Spectrum", spread_spectrum_types},
    {"GenericRadio", "GenericRadio", generic_radio_types},
    {"LF330", "LF330", lf330_types},
    {"LF350", "LF350", lf350_types},
    {"LF47B", "LF47B", lf47b_types},
    {"BQ250", "BQ250", bq250_types},
    {"Tev::Rezevud::DevShortHaul", "Tev::Rezevud::DevShortHaul", short_haul_types},
    {"Tev::Rezevud::GoesRadio", "Tev::Rezevud::GoesRadio", goes_types},
    {"HKB300", "HKB300", hkb300_types},
    {"Tev::Rezevud::HKS410", "Tev::Rezevud::HKS410", hks410_types},
    {"Tev::Rezevud::HKS830", "Tev::Rezevud::HKS830", hks830_types},
    {"Tev::Rezevud::HKS970", "Tev::Rezevud::HKS970", hks970_types},
};

constexpr std::size_t family_count = sizeof families / sizeof families[0];

// The makers the models bound, by family.
DeviceMaker* family_makers()
{
    static DeviceMaker makers[family_count] = {};
    return makers;
}

std::size_t family_index(const DeviceFamily& family)
{
    return std::size_t(&family - families);
}

// The radio modem's set-up notes show its jumpers.
constexpr const char* jumper_pictures[] = {
    "jx700m_left_jumper",
    "jx700m_middle_jumper",
    "jx700m_right_jumper",
};

constexpr uint4 jumper_type = 64;

StrAsc model_name_of(const DeviceFamily& family, const DeviceTypeRow& row)
{
    if (row.model_name != nullptr)
        return row.model_name;
    return family_section(family.section).get_string(row.name_text);
}

} // namespace

std::span<const DeviceFamily> device_families()
{
    return families;
}

const DeviceTypeRow* find_device_type_row(uint4 type_code)
{
    for (const DeviceFamily& family : families)
        for (const DeviceTypeRow& row : family.rows)
            if (row.type_code == type_code)
                return &row;
    return nullptr;
}

const LocalStringLoader& family_section(const char* name)
{
    if (name != nullptr)
        if (const LocalStringLoader* found = find_device_text_section(name))
            return *found;
    throw std::invalid_argument("unknown device section");
}

void bind_device_family(const char* family, DeviceMaker maker)
{
    for (const DeviceFamily& candidate : families) {
        if (std::strcmp(candidate.name, family) == 0) {
            family_makers()[family_index(candidate)] = maker;
            return;
        }
    }
    throw std::invalid_argument("unknown device family");
}

void register_device_types()
{
    register_device_texts();
    for (const DeviceFamily& family : families) {
        // A family's section stands before its creators: a creator may take
        // its name from it.
        if (family.section != nullptr)
            family_section(family.section);
        for (const DeviceTypeRow& row : family.rows)
            DeviceCreator::register_creator(std::make_unique<DeviceTypeCreator>(family, row));
    }
}

// ---- DeviceTypeCreator -----------------------------------------------------

DeviceTypeCreator::DeviceTypeCreator(const DeviceFamily& family, const DeviceTypeRow& row)
    : DeviceCreator(row.type_code, model_name_of(family, row)), family(family), row(row)
{
}

SharedPtr<DeviceBase> DeviceTypeCreator::create_device(uint4 id) const
{
    DeviceMaker maker = family_makers()[family_index(family)];
    if (maker == nullptr)
        return SharedPtr<DeviceBase>();
    return maker(row.type_code, id);
}

bool DeviceTypeCreator::in_category(int4 category) const
{
    return category != 0 && (category == row.category || category == row.second_category);
}

StrAsc DeviceTypeCreator::get_description() const
{
    if (row.text_id == 0)
        return row.fixed_description != nullptr ? StrAsc(row.fixed_description) : StrAsc();
    return family_section(family.section).get_string(row.text_id);
}

Tev::Pictures::Picture DeviceTypeCreator::get_image() const
{
    return get_picture(row.picture != nullptr ? row.picture : row.picture_file);
}

void DeviceTypeCreator::add_memory_images() const
{
    if (row.type_code != jumper_type)
        return;
    for (const char* name : jumper_pictures) {
        StrAsc embedded = StrAsc(name) + ".png";
        StrAsc published = StrAsc(name) + ".jpg";
        const Tev::Pictures::Picture picture = get_picture(embedded.c_str());
        if (picture.is_valid())
            publish_memory_picture(published.c_str(), picture, Tev::Pictures::PictureKind::jpeg);
    }
}

// ---- the palette -----------------------------------------------------------

namespace {

bool contains_no_case(const StrAsc& text, const StrAsc& part)
{
    auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    std::string haystack(text.c_str());
    std::string needle(part.c_str());
    std::transform(haystack.begin(), haystack.end(), haystack.begin(), lower);
    std::transform(needle.begin(), needle.end(), needle.begin(), lower);
    return haystack.find(needle) != std::string::npos;
}

// A type the palette shows for the search text: the caption a user sees
// on its tool or its description holds it.
bool type_matches(const DeviceCreator& creator, const StrAsc& search)
{
    return search.empty() || contains_no_case(creator.get_model_name(), search) ||
           contains_no_case(creator.get_description(), search);
}

} // namespace

bool category_matches(const DeviceCreator::registry_type& registry, int4 category, const StrAsc& search)
{
    for (const auto& entry : registry)
        if (entry.second->in_category(category) && type_matches(*entry.second, search))
            return true;
    return false;
}

std::vector<PaletteCategory> palette_categories(const DeviceCreator::registry_type& registry,
                                                const DeviceCreator::categories_type& categories,
                                                const StrAsc& search)
{
    std::vector<PaletteCategory> shown;
    for (const auto& [code, name] : categories) {
        if (!category_matches(registry, code, search))
            continue;
        PaletteCategory category{code, name, {}};
        for (const auto& entry : registry)
            if (entry.second->in_category(code) && type_matches(*entry.second, search))
                category.types.push_back(entry.second.get());
        shown.push_back(std::move(category));
    }
    return shown;
}

} // namespace Tev::Rezevud
