// The labels of server setting identifiers and device-type codes.
#include "veyra/settings/setting_names.h"

#include "veyra/settings/setting_factories.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using NameLookup = const char* (*)(uint4);

} // namespace

TEST(SettingNames, LabelsAndTheirGaps)
{
    struct NameCase {
        const char* table;
        NameLookup lookup;
        uint4 id;
        const char* name;
    } const cases[] = {
        {"device", Veyra::device_setting_name, 1, "clock-check-schedule"},
        {"device", Veyra::device_setting_name, 30, "trackingEalDir"},
        {"device", Veyra::device_setting_name, 33, "trackingDialNowDir"},
        {"device", Veyra::device_setting_name, 80, "bmp5-callback-enabled"},
        {"device", Veyra::device_setting_name, 87, "modemDeviceId"},
        {"device", Veyra::device_setting_name, 138, "alert2-station-ports"},
        {"device", Veyra::device_setting_name, 0, ""},
        {"device", Veyra::device_setting_name, 7, ""},
        {"device", Veyra::device_setting_name, 104, ""},
        {"device", Veyra::device_setting_name, 139, ""},
        {"collect area", Veyra::collect_area_setting_name, 4, "fsCacheData"},
        {"collect area", Veyra::collect_area_setting_name, 35, ""},
        {"collect area", Veyra::collect_area_setting_name, 40, "alert2-value-date-type"},
        {"collect area", Veyra::collect_area_setting_name, 42, "import-file-watch-pattern"},
        {"collect area", Veyra::collect_area_setting_name, 43, ""},
        {"harvex", Veyra::harvex_setting_name, 1, "network-schedule-enabled"},
        {"harvex", Veyra::harvex_setting_name, 69, "default-table-max-interval-to-poll"},
        {"harvex", Veyra::harvex_setting_name, 70, ""},
        {"device type", Veyra::device_type_name, 64, "ZJM"},
        {"device type", Veyra::device_type_name, 0xFFFFFFFF, "ZJM"},
        {"device type", Veyra::device_type_name, 9, ""},
        {"device type", Veyra::device_type_name, 0, ""},
        {"device type", Veyra::device_type_name, 75, "pelgram-ws-port"},
        {"device type", Veyra::device_type_name, 76, ""},
        {"device type", Veyra::device_type_name, 0xFFFFFFFE, ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.id));
        EXPECT_STREQ(c.lookup(c.id), c.name);
    }
}

TEST(SettingNames, EverySettingAFactoryMakesHasAUniqueName)
{
    // A setting shown without a label, or two sharing one, would make a
    // network-map description ambiguous.
    Veyra::Device::DeviceSettingFactory device;
    Veyra::Device::CollectArea::CollectAreaSettingFactory collect_area;
    struct Table {
        const char* name;
        Veyra::SettingFactory* factory;
        NameLookup lookup;
    } const tables[] = {
        {"device", &device, Veyra::device_setting_name},
        {"collect area", &collect_area, Veyra::collect_area_setting_name},
    };
    for (const Table& t : tables) {
        std::set<std::string> seen;
        for (uint4 id = 0; id <= 300; ++id) {
            SCOPED_TRACE(std::string(t.name) + " " + std::to_string(id));
            std::string const name = t.lookup(id);
            if (t.factory->make_setting(id)) {
                EXPECT_FALSE(name.empty());
            }
            if (!name.empty()) {
                EXPECT_TRUE(seen.insert(name).second) << name;
            }
        }
    }
}
