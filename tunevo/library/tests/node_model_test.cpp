#include "tunevo/library/tests/support/node_model.h"

#include "foundation/hex_text.h"
#include "foundation/json.h"
#include "testsupport/temp_dir.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settings/setting.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev;
using namespace Tev::Tunevo;
using Tev::Tunevo::Testing::node_model_json;
using Tev::Tunevo::Testing::NodeModelChoices;

const std::string fixture_library = TEV_SOURCE_DIR "/standins/device_library/en/v2";

std::string fixture(const char* name) { return fixture_library + "/" + name; }

Json::Object parsed(const std::string& text)
{
    Json::Object model;
    std::istringstream in(text);
    model.parse(in);
    return model;
}

std::vector<const Json::Object*> settings_of(const Json::Object& model)
{
    std::vector<const Json::Object*> entries;
    auto* array = dynamic_cast<const Json::Array*>(model.find("settings")->second.get_rep());
    if (array != nullptr)
        for (const Json::ValueHandle& element : *array)
            entries.push_back(dynamic_cast<const Json::Object*>(element.get_rep()));
    return entries;
}

// The entry of that setting; null when the model has none.
const Json::Object* entry_of(const std::vector<const Json::Object*>& entries, uint2 id)
{
    for (const Json::Object* entry : entries)
        if (entry->get_property_number("id") == id)
            return entry;
    return nullptr;
}

// The plain text of a setting read from the bytes a logger sent, as the
// settings manager reads a record.
std::string decoded_text(const SharedPtr<SettingDesc>& desc, uint1 major, const std::string& hex)
{
    SharedPtr<Setting> setting(new Setting(desc));
    setting->set_version(major, 0);
    SharedPtr<Message> bytes(new Message);
    const std::string raw = bytes_from_hex_text(hex);
    bytes->add_bytes(raw.data(), uint4(raw.size()));
    try {
        setting->read_message(bytes);
    } catch (const std::exception& error) {
        return std::string("cannot be read: ") + error.what();
    }
    std::ostringstream text;
    setting->format(text, false);
    return text.str();
}

// The plain text of the setting holding the catalogue's default.
std::string default_text(const SharedPtr<SettingDesc>& desc, uint1 major)
{
    SharedPtr<Setting> setting(new Setting(desc));
    setting->set_version(major, 0);
    if (desc->get_default_value().length() > 0)
        setting->read_formatted_str(desc->get_default_value(), false);
    std::ostringstream text;
    setting->format(text, false);
    return text.str();
}

std::string error_of(const std::function<void()>& make)
{
    try {
        make();
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "no error";
}

} // namespace

// Every catalogue of each current-series fixture model: the model lists the
// catalogue's settings in order, each once, with the catalogue's read-only
// flag, and the bytes of its value and default read back through the
// setting's own components to the catalogue's default.
TEST(NodeModel, EveryCatalogueOfTheFixtureModelsDecodesToItsDefaults)
{
    const char* const files[] = {"kv9.dd",    "kv2700x.dd", "torvex12.dd", "kv690.dd", "kv4700.dd",
                                 "kv380.dd",  "torvex4.dd", "torvex7.dd",  "kv640.dd"};
    for (const char* file : files) {
        DeviceDesc description(StrAsc(fixture(file).c_str()), StrAsc(fixture_library.c_str()));
        description.load();
        ASSERT_FALSE(description.get_catalogs().empty()) << file;
        for (const auto& catalog : description.get_catalogs()) {
            const uint1 major = catalog->get_major_version();
            SCOPED_TRACE(std::string(file) + " major " + std::to_string(major));
            const Json::Object model = parsed(node_model_json(description, major));
            EXPECT_EQ(model.get_property_number("device-type"), description.get_device_type());
            EXPECT_EQ(model.get_property_number("major"), major);
            EXPECT_EQ(model.get_property_number("minor"), 0);
            EXPECT_EQ(model.get_property_number("security-code"), 0);
            EXPECT_EQ(model.find("record-space"), model.end()) << "the stand-in's own size";
            const auto entries = settings_of(model);
            ASSERT_EQ(entries.size(), catalog->size());
            std::size_t at = 0;
            for (const SharedPtr<SettingDesc>& desc : *catalog) {
                const Json::Object& entry = *entries[at++];
                SCOPED_TRACE(desc->get_name().c_str());
                ASSERT_EQ(entry.get_property_number("id"), desc->get_identifier());
                EXPECT_EQ(entry.get_property_bool("read-only"), desc->get_read_only());
                const std::string value = entry.get_property_str("value").c_str();
                EXPECT_EQ(value, std::string(entry.get_property_str("default").c_str()));
                EXPECT_EQ(decoded_text(desc, major, value), default_text(desc, major));
            }
        }
    }
}

// The bytes themselves, as the logger sends them (big-endian numbers,
// NUL-terminated texts, repeating settings with no levels empty).
TEST(NodeModel, ValuesAreTheBytesTheLoggerSends)
{
    struct ByteRow {
        uint2 id;
        const char* hex;
    };
    const ByteRow rows[] = {
        {0, "00"},                   // OS Version: no default, an empty text
        {2, "4b563900"},             // Station Name "KV9"
        {3, "0001"},                 // Pelgram Address 1
        {4, "000000000000"},         // Security Codes 0 0 0
        {96, "00"},                  // Pelgram Encryption Key ""
    };
    const Json::Object model = parsed(node_model_json(fixture("kv9.dd"), 5));
    const auto entries = settings_of(model);
    for (const ByteRow& row : rows) {
        SCOPED_TRACE(row.id);
        const Json::Object* entry = entry_of(entries, row.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->get_property_str("value").c_str(), row.hex);
    }
    // RS-232 Neighbors: repeating, no default.
    const Json::Object kv2700x = parsed(node_model_json(fixture("kv2700x.dd"), 5));
    const Json::Object* neighbours = entry_of(settings_of(kv2700x), 409);
    ASSERT_NE(neighbours, nullptr);
    EXPECT_STREQ(neighbours->get_property_str("value").c_str(), "");
}

// What a test chooses replaces what the logger reports; the defaults stay
// the catalogue's, so a revert still gives them.
TEST(NodeModel, ChoicesChangeWhatTheLoggerReports)
{
    NodeModelChoices choices;
    choices.device_type = 99;
    choices.minor = 2;
    choices.security_code = 4321;
    choices.record_space = 600;
    choices.fragment_size = 128;
    choices.values = {{0, "KV9.Std.3.0"}, {2, "Ridge East"}, {3, "17"}, {4, "1\n2\n3\n"}};
    const Json::Object model = parsed(node_model_json(fixture("kv9.dd"), 5, choices));
    EXPECT_EQ(model.get_property_number("device-type"), 99);
    EXPECT_EQ(model.get_property_number("minor"), 2);
    EXPECT_EQ(model.get_property_number("security-code"), 4321);
    EXPECT_EQ(model.get_property_number("record-space"), 600);
    EXPECT_EQ(model.get_property_number("fragment-size"), 128);
    struct ChosenRow {
        uint2 id;
        std::string value;
        std::string default_value;
    };
    const std::string os = "KV9.Std.3.0";
    const std::string station = "Ridge East";
    const ChosenRow rows[] = {
        {0, hex_text(os.data(), os.size()) + "00", "00"},
        {2, hex_text(station.data(), station.size()) + "00", "4b563900"},
        {3, "0011", "0001"},
        {4, "000100020003", "000000000000"},
        {96, "00", "00"},
    };
    const auto entries = settings_of(model);
    // The identity and security settings, five of TLS, four of the network
    // services and three of the Advanced page.
    ASSERT_EQ(entries.size(), 18u);
    for (const ChosenRow& row : rows) {
        SCOPED_TRACE(row.id);
        const Json::Object* entry = entry_of(entries, row.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(std::string(entry->get_property_str("value").c_str()), row.value);
        EXPECT_EQ(std::string(entry->get_property_str("default").c_str()), row.default_value);
    }
}

TEST(NodeModel, WhatCannotBeMadeIsRefusedWithItsReason)
{
    Tev::Testing::TempDir dir;
    dir.write("bad.dd", "<device-description model-no='Bad Default' device-type='5'>"
                        "<setting-catalog major-version='2'>"
                        "<setting id='7' name='Interval' default='soon'><uint2 name='Interval'/></setting>"
                        "</setting-catalog></device-description>");
    struct ErrorRow {
        std::string file;
        uint1 major;
        std::map<uint2, std::string> values;
        std::string error;
    };
    const ErrorRow rows[] = {
        {fixture("kv9.dd"), 4, {}, "KV9 Series has no settings catalogue of major version 4 (it has 5)"},
        {fixture("kv2700.dd"), 2, {}, "KV2700 has no settings catalogue of major version 2 (it has 3, 4, 5)"},
        {fixture("kv9.dd"), 5, {{999, "1"}},
         "a value is chosen for setting 999, which KV9 Series has not at major version 5"},
        {fixture("kv9.dd"), 5, {{3, "many"}}, "the chosen value \"many\" of setting 3 (Pelgram Address) cannot be read: "},
        {(dir / "bad.dd").string(), 2, {},
         "the catalogue's default \"soon\" of setting 7 (Interval) cannot be read: "},
    };
    for (const ErrorRow& row : rows) {
        SCOPED_TRACE(row.error);
        NodeModelChoices choices;
        choices.values = row.values;
        const std::string error = error_of([&] { node_model_json(row.file, row.major, choices); });
        EXPECT_EQ(error.substr(0, row.error.size()), row.error) << error;
    }
}
