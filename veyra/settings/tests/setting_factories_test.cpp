// The three factories: every identifier of their tables yields its type with
// the type's default, every other identifier nothing; each setting they make
// round-trips its binary, text and JSON forms, and its JSON form reads back
// through Python's json module.
#include "veyra/settings/setting_factories.h"

#include "veyra/settings/device_enumerations.h"
#include "veyra/settings/device_list_settings.h"
#include "veyra/settings/device_record_settings.h"
#include "veyra/settings/device_string_settings.h"
#include "veyra/settings/harvex_settings.h"
#include "veyra/settings/tests/support/setting_forms.h"

#include "testsupport/env_guard.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

using namespace Veyra;
using namespace Veyra::Device;
using namespace Veyra::Device::CollectArea;
using Tev::Messaging::Message;
using namespace Veyra::Testing;
using Veyra::Harvex::HarvexSettingFactory;

namespace {

using TypeTable = std::map<uint4, std::type_index>;

void put(TypeTable& table, std::initializer_list<uint4> ids, std::type_index type)
{
    for (uint4 id : ids)
        table.emplace(id, type);
}

TypeTable device_types()
{
    TypeTable t;
    put(t, {10, 18, 22, 27, 28, 36, 39, 40, 41, 42, 46, 50, 51, 56, 57, 63, 67, 68, 72, 80, 84, 88, 92, 95, 101, 102,
            117, 118, 122, 125, 129},
        typeid(SettingBool));
    put(t, {12, 73, 75}, typeid(SettingByte));
    put(t, {16, 44, 55, 71, 74, 79, 82, 109, 131}, typeid(SettingUInt2));
    put(t, {2, 3, 4, 11, 21, 34, 35, 37, 45, 53, 54, 69, 70, 76, 83, 85, 91, 94, 97, 98, 99, 100, 103, 113, 121, 132},
        typeid(SettingUInt4));
    put(t, {20}, typeid(SettingInt4));
    put(t, {43, 48, 49, 59, 65, 66, 77, 87, 89, 127, 128, 133, 137}, typeid(SettingStrAsc));
    put(t, {6, 116, 130}, typeid(SettingAscPassword));
    put(t, {25, 47, 86, 90}, typeid(SettingStrUni));
    put(t, {123}, typeid(SettingStrAscList));
    put(t, {138}, typeid(SettingNameSet));
    put(t, {19}, typeid(TablesToExclude));
    put(t, {112}, typeid(TimeSetting));
    put(t, {134, 135}, typeid(JsonString));
    put(t, {15}, typeid(ComPortIdSetting));
    put(t, {136}, typeid(PelgramWsServerUrl));
    put(t, {52}, typeid(SettingGenericRtsCtsUse));
    put(t, {58}, typeid(SettingDataFileOutputOption));
    put(t, {60}, typeid(SettingDataFileTimestampResolution));
    put(t, {61}, typeid(SettingDataFileOutputFormat));
    put(t, {62}, typeid(SettingDataFileToaHeaderFormat));
    put(t, {78}, typeid(SettingTableDefsPolicy));
    put(t, {81}, typeid(SettingTableFileFormat));
    put(t, {111}, typeid(FileSynchMode));
    put(t, {126}, typeid(SettingTableFileStationNameSelector));
    put(t, {1}, typeid(ClockCheckSchedule));
    put(t, {5}, typeid(CollectSchedule));
    put(t, {13}, typeid(LoggerProgramInfo));
    put(t, {14}, typeid(LowLevelPollSchedule));
    put(t, {64}, typeid(TapiCountryCode));
    put(t, {24}, typeid(DialStringList));
    put(t, {38}, typeid(SettingInlocIds));
    put(t, {93}, typeid(AllowedPelgramNeighbours));
    put(t, {96}, typeid(SettingFileSynchControl));
    put(t, {110}, typeid(PelgramAddressesList));
    put(t, {114}, typeid(FileSynchControlEx));
    put(t, {115}, typeid(PelgramTcpOutAddresses));
    put(t, {124}, typeid(PooledTerminalServersSetting));
    return t;
}

TypeTable collect_area_types()
{
    TypeTable t;
    put(t, {2, 9, 15, 22, 25}, typeid(SettingBool));
    put(t, {38}, typeid(SettingUInt2));
    put(t, {3, 10, 11, 12, 13, 23, 26, 27, 29, 30, 31, 32, 33, 34, 37}, typeid(SettingUInt4));
    put(t, {17, 21, 36, 39, 41, 42}, typeid(SettingStrAsc));
    put(t, {1}, typeid(SettingNameSet));
    put(t, {14}, typeid(SettingInlocIds));
    put(t, {6}, typeid(SettingFsOutputFormat));
    put(t, {8}, typeid(SettingFsCollectMode));
    put(t, {16}, typeid(SettingDataFileOutputOption));
    put(t, {18}, typeid(SettingDataFileTimestampResolution));
    put(t, {19}, typeid(SettingDataFileOutputFormat));
    put(t, {20}, typeid(SettingDataFileToaHeaderFormat));
    put(t, {24}, typeid(SettingTableCollectMode));
    put(t, {28}, typeid(SettingTableFileFormat));
    put(t, {40}, typeid(SettingAlert2ValueDataType));
    return t;
}

TypeTable harvex_types()
{
    TypeTable t;
    put(t, {26}, typeid(SettingByte));
    put(t, {6, 11, 13}, typeid(SettingUInt2));
    put(t, {10, 18, 22, 23, 38, 39, 42, 49, 50, 55, 56, 58, 59, 60, 61, 62, 69}, typeid(SettingUInt4));
    put(t, {64}, typeid(SettingInt8));
    put(t, {21, 24, 25, 27, 52, 66, 67}, typeid(SettingStrAsc));
    put(t, {68}, typeid(SettingUniPassword));
    put(t, {20}, typeid(SettingStrAscList));
    put(t, {17, 41}, typeid(TimeSetting));
    put(t, {2, 3, 4, 5, 15}, typeid(Harvex::LogControl));
    put(t, {14}, typeid(Harvex::SettingIpManagerKey));
    put(t, {9}, typeid(Harvex::SettingSystemClock));
    put(t, {37}, typeid(SettingTableDefsPolicy));
    put(t, {40}, typeid(FileSynchMode));
    put(t, {46}, typeid(SettingFsOutputFormat));
    put(t, {47}, typeid(SettingFsCollectMode));
    put(t, {51}, typeid(SettingDataFileOutputOption));
    put(t, {53}, typeid(SettingTableCollectMode));
    put(t, {57}, typeid(SettingTableFileFormat));
    put(t, {63}, typeid(SettingTableFileStationNameSelector));
    put(t, {29}, typeid(ClockCheckSchedule));
    put(t, {30}, typeid(CollectSchedule));
    put(t, {43}, typeid(FileSynchControlEx));
    for (uint4 id = 1; id <= 69; ++id)
        t.emplace(id, typeid(SettingBool));   // every other one
    return t;
}

// A text of each type that is not its default, so the round trips carry
// something.
const std::map<std::type_index, const char*>& sample_texts()
{
    static const std::map<std::type_index, const char*> samples = {
        {typeid(SettingBool), "true"},
        {typeid(SettingByte), "200"},
        {typeid(SettingUInt2), "65000"},
        {typeid(SettingUInt4), "4000000000"},
        {typeid(SettingInt4), "-123456"},
        {typeid(SettingInt8), "-9000000000"},
        {typeid(SettingStrAsc), "a \"quoted\" text"},
        {typeid(SettingAscPassword), "s3cret"},
        {typeid(SettingStrUni), "caf\xC3\xA9 \xE2\x82\xAC"},
        {typeid(SettingUniPassword), "p\xC3\xA4ss"},
        {typeid(SettingAlert2ValueDataType), "ieee8"},
        {typeid(SettingStrAscList), "{one} {two words}"},
        {typeid(SettingNameSet), "2 {Public} {Hourly}"},
        {typeid(TablesToExclude), "1 {Status}"},
        {typeid(TimeSetting), "2021-09-09 01:46:40.5"},
        {typeid(JsonString), R"({"a": [1, "x"], "b": true})"},
        {typeid(ComPortIdSetting), "/dev/ttyUSB0"},
        {typeid(PelgramWsServerUrl), "wss://example.net:443/pg"},
        {typeid(SettingGenericRtsCtsUse), "lower-rts"},
        {typeid(SettingDataFileOutputOption), "unique-name"},
        {typeid(SettingDataFileTimestampResolution), "1-100000000"},
        {typeid(SettingDataFileOutputFormat), "tob1"},
        {typeid(SettingDataFileToaHeaderFormat), "toa5"},
        {typeid(SettingTableDefsPolicy), "automatic"},
        {typeid(SettingTableFileFormat), "tevxml"},
        {typeid(FileSynchMode), "independent"},
        {typeid(SettingTableFileStationNameSelector), "use-datalogger-reported"},
        {typeid(SettingFsOutputFormat), "printable-ascii"},
        {typeid(SettingFsCollectMode), "all-values"},
        {typeid(SettingTableCollectMode), "at-most-interval"},
        {typeid(Harvex::SettingSystemClock), "gmt"},
        {typeid(ClockCheckSchedule), "1 {20210909 01:46:40.250} 86400000 1000"},
        {typeid(CollectSchedule), "1 {20210909 01:46:40.250} 1 2 3 4"},
        {typeid(LoggerProgramInfo), "7 \"CPU:a b.kv9\" {20210909 01:46:40} \"Compiled OK\""},
        {typeid(LowLevelPollSchedule), "60000 -5 7"},
        {typeid(TapiCountryCode), "49 {Germany}"},
        {typeid(DialStringList), "2 {0 {ATZ}} {500 {ATD 555}}"},
        {typeid(SettingInlocIds), "1 {3 {Temp \xC2\xB0" "C}}"},
        {typeid(AllowedPelgramNeighbours), "3 {10 20}"},
        {typeid(PelgramAddressesList), "{1 4094}"},
        {typeid(SettingFileSynchControl), "{{*.dat} {/data} 1}"},
        {typeid(FileSynchControlEx), "{{*.jpg} {pics} --max-files=3 --record-if-skipped=true}"},
        {typeid(PelgramTcpOutAddresses), "{12 {10.0.0.7}} {4094 {host.example}}"},
        {typeid(PooledTerminalServersSetting), "{ts1:4001 true} {10.0.0.9:23}"},
        {typeid(Harvex::LogControl), "0 9 4096"},
        {typeid(Harvex::SettingIpManagerKey), "00112233445566778899AABBCCDDEEFF"},
    };
    return samples;
}

const char* const factory_key = "0123456789ABCDEF0123456789ABCDEF";

struct Made {
    const char* factory_name;
    SettingFactory* factory;
    uint4 id;
    SettingHandle setting;
};

struct FactoryUnderTest {
    const char* name;
    SettingFactory* factory;
    TypeTable types;
    uint4 last;   // walked from 0 to here
};

std::vector<FactoryUnderTest> factories_under_test(SettingFactory& device, SettingFactory& collect_area,
                                                   SettingFactory& harvex)
{
    return {{"device", &device, device_types(), 200},
            {"collect area", &collect_area, collect_area_types(), 200},
            {"harvex", &harvex, harvex_types(), 200}};
}

// Every identifier of the three tables, made and set to its sample.
std::vector<Made> samples_of_all(SettingFactory& device, SettingFactory& collect_area, SettingFactory& harvex)
{
    std::vector<Made> made;
    for (const FactoryUnderTest& f : factories_under_test(device, collect_area, harvex)) {
        for (const auto& [id, type] : f.types) {
            SettingHandle setting = f.factory->make_setting(id);
            EXPECT_TRUE(setting->parse(sample_texts().at(type))) << f.name << " " << id;
            made.push_back({f.name, f.factory, id, setting});
        }
    }
    return made;
}

} // namespace

TEST(SettingFactories, EveryIdentifierYieldsItsTypeAndNothingElseDoes)
{
    DeviceSettingFactory device;
    CollectAreaSettingFactory collect_area;
    HarvexSettingFactory harvex(factory_key);
    for (const FactoryUnderTest& f : factories_under_test(device, collect_area, harvex)) {
        for (uint4 id = 0; id <= f.last; ++id) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(id));
            SettingHandle setting = f.factory->make_setting(id);
            auto const expected = f.types.find(id);
            if (expected == f.types.end()) {
                EXPECT_EQ(setting, nullptr);
                continue;
            }
            ASSERT_NE(setting, nullptr);
            EXPECT_EQ(std::type_index(typeid(*setting)), expected->second);
            EXPECT_EQ(setting->get_identifier(), id);
            EXPECT_EQ(setting->get_set_outcome(), Setting::outcome_no_attempt);
        }
    }
    EXPECT_EQ(device.make_setting(0xFFFFFFFF), nullptr);
    EXPECT_EQ(collect_area.make_setting(0xFFFFFFFF), nullptr);
    EXPECT_EQ(harvex.make_setting(0xFFFFFFFF), nullptr);
}

TEST(SettingFactories, Defaults)
{
    DeviceSettingFactory device;
    CollectAreaSettingFactory collect_area;
    HarvexSettingFactory harvex(factory_key);
    struct Case {
        SettingFactory* factory;
        uint4 id;
        const char* text;
        std::vector<uint1> bytes;   // empty: not checked
    } const cases[] = {
        {&device, 1, "0 {19900101 00:00:00.000} 0 0", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {&device, 64, "1 {United States of America}\n", {}},
        {&device, 93, "{1 4094}", {0, 0, 0, 1, 0, 1, 0x0F, 0xFE}},
        {&device, 110, "", {0, 0, 0, 0}},
        {&device, 136, "ws://localhost:8080", {}},
        {&device, 112, "1990-01-01 00:00:00", {0, 0, 0, 0, 0, 0, 0, 0}},
        {&device, 134, "{\n}", {}},
        {&device, 135, "{\n}", {}},
        {&collect_area, 37, "1000", {0, 0, 0x03, 0xE8}},
        {&collect_area, 40, "ieee4", {0, 0, 0, 1}},
        {&harvex, 2, "1 5 1200000", {0xFF, 0, 0, 0, 5, 0, 0x12, 0x4F, 0x80}},
        {&harvex, 14, factory_key, {}},
        {&harvex, 64, "0", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SettingHandle setting = c.factory->make_setting(c.id);
        EXPECT_EQ(text_of(*setting), c.text);
        if (!c.bytes.empty()) {
            EXPECT_EQ(written_string(*setting), std::string(c.bytes.begin(), c.bytes.end()));
        }
    }
}

TEST(SettingFactories, TheTimestampResolutionHasNoValueEight)
{
    DeviceSettingFactory device;
    for (uint4 value = 0; value <= 11; ++value) {
        SettingHandle setting = device.make_setting(60);
        Message in;
        in.add_uint4(value);
        EXPECT_EQ(setting->read(in), value != 8 && value != 11) << value;
    }
}

TEST(SettingFactories, WithoutADeploymentKeyTheKeyStartsEmpty)
{
    // The key file named here does not exist: the factory still makes the
    // setting, without a key of its own.
    Tev::Testing::EnvGuard env;
    env.set(Harvex::DefaultIpManagerKey::file_variable, "/nonexistent/ip-manager.key");
    HarvexSettingFactory harvex;
    SettingHandle key = harvex.make_setting(14);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(text_of(*key), "");
}

TEST(SettingFactories, EverySettingRoundTripsItsThreeForms)
{
    DeviceSettingFactory device;
    CollectAreaSettingFactory collect_area;
    HarvexSettingFactory harvex(factory_key);
    for (const Made& m : samples_of_all(device, collect_area, harvex)) {
        SCOPED_TRACE(std::string(m.factory_name) + " " + std::to_string(m.id));
        SettingFactory& factory = *m.factory;
        std::string const text = text_of(*m.setting);
        std::string const bytes = written_string(*m.setting);

        SettingHandle from_bytes = factory.make_setting(m.id);
        Message in;
        in.add_bytes(bytes.data(), uint4(bytes.size()));
        ASSERT_TRUE(from_bytes->read(in));
        EXPECT_EQ(in.whats_left(), 0u);
        EXPECT_EQ(text_of(*from_bytes), text);

        SettingHandle from_text = factory.make_setting(m.id);
        ASSERT_TRUE(from_text->parse(text.c_str())) << text;
        EXPECT_EQ(written_string(*from_text), bytes);

        SettingHandle from_json = factory.make_setting(m.id);
        ASSERT_TRUE(from_json->read_json(m.setting->write_json())) << json_text(*m.setting);
        EXPECT_EQ(written_string(*from_json), bytes);
    }
}

TEST(SettingFactories, JsonFormsReadBackThroughPython)
{
    if (!Tev::Testing::have_program("python3"))
        GTEST_SKIP() << "python3 missing";
    DeviceSettingFactory device;
    CollectAreaSettingFactory collect_area;
    HarvexSettingFactory harvex(factory_key);
    std::vector<Made> const made = samples_of_all(device, collect_area, harvex);
    // One document a line; Python reads each and writes it back its own way.
    std::string documents;
    for (const Made& m : made)
        documents += json_text(*m.setting) + "\n";
    Tev::Testing::ProcessResult const python = Tev::Testing::run_python(R"(
import json, sys
for line in sys.stdin:
    print(json.dumps(json.loads(line), ensure_ascii=True, separators=(',', ':')))
)",
                                                                        {}, documents);
    ASSERT_EQ(python.exit_code, 0) << python.err;
    std::vector<std::string> const lines = Tev::Testing::lines_of(python.out);
    ASSERT_EQ(lines.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Made& m = made[i];
        SCOPED_TRACE(std::string(m.factory_name) + " " + std::to_string(m.id) + ": " + lines[i]);
        Tev::Json::Array wrapper;
        std::istringstream in("[" + lines[i] + "]");
        ASSERT_NO_THROW(wrapper.parse(in));
        SettingHandle back = m.factory->make_setting(m.id);
        ASSERT_TRUE(back->read_json(wrapper[0]));
        EXPECT_EQ(written_string(*back), written_string(*m.setting));
    }
}

TEST(SettingFactories, EnumerationsParseByNumberOrByNameInAnyCase)
{
    DeviceSettingFactory device;
    CollectAreaSettingFactory collect_area;
    struct EnumerationParseCase {
        SettingFactory* factory;
        uint4 id;
        const char* text;
        bool accepted;
        uint4 value;   // refused: the value it starts with, kept
    } const cases[] = {
        {&collect_area, 18, "1-100", true, 2},
        {&collect_area, 18, "1-10", true, 1},
        {&collect_area, 18, "AVAILABLE", true, 10},
        {&collect_area, 18, "9", true, 9},
        {&collect_area, 18, "8", false, 0},
        {&device, 81, "TOA5", true, 3},
        {&device, 81, "toa5", true, 3},
        {&collect_area, 28, "ldxp", true, 5},
        {&collect_area, 20, "toa5", true, 3},
        {&collect_area, 20, "tob1", true, 4},
        {&device, 61, "tob1", true, 3},
        {&collect_area, 40, "IEEE8", true, 2},
        {&collect_area, 40, "3", true, 3},
        {&collect_area, 40, "float", false, 1},
        {&collect_area, 40, "4", false, 1},
    };
    for (const EnumerationParseCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        SettingHandle setting = c.factory->make_setting(c.id);
        auto& enumeration = dynamic_cast<SettingEnumeration&>(*setting);
        EXPECT_EQ(enumeration.parse(c.text), c.accepted);
        EXPECT_EQ(enumeration.get_value(), c.value);
    }

    // A value outside the table, put there directly, shows as its number.
    SettingHandle resolution = collect_area.make_setting(18);
    dynamic_cast<SettingEnumeration&>(*resolution).set_value_unchecked(8);
    EXPECT_EQ(text_of(*resolution), "8");
}

TEST(SettingFactories, SecretsShowInClearUntilHookedThenMasked)
{
    // The security code, the Pelgram keys and passwords, the IP manager key
    // and the proxy password: forms that describe a network hook them.
    DeviceSettingFactory device;
    HarvexSettingFactory harvex(factory_key);
    struct SecretCase {
        SettingFactory* factory;
        uint4 id;
        const char* value;
        const char* masked;
    } const cases[] = {
        {&device, 6, "abc", "***"},
        {&device, 116, "", "*"},
        {&device, 130, "k3y", "***"},
        {&harvex, 14, factory_key, "********************************"},
        {&harvex, 68, "p\xC3\xA4ss", "****"},
    };
    for (const SecretCase& c : cases) {
        SCOPED_TRACE(c.id);
        SettingHandle secret = c.factory->make_setting(c.id);
        ASSERT_TRUE(secret->parse(c.value));
        std::string const bytes = written_string(*secret);
        EXPECT_EQ(text_of(*secret), c.value);
        secret->hook();
        EXPECT_EQ(text_of(*secret), c.masked);
        EXPECT_EQ(written_string(*secret), bytes);
    }
}
