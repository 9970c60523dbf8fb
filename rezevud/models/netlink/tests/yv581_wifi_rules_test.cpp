// The YV581 page's rules: the device's own codes (not the positions) in
// both choices, stored codes no item has, and the enterprise controls
// following the configuration.
#include "rezevud/models/netlink/yv581_wifi_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace Tev::Rezevud;

TEST(Yv581WifiRules, ChoicesSelectAndStoreTheDevicesCodes)
{
    struct Case {
        const char* what;
        const std::vector<Yv581Item>& items;
        int4 code;
        int index;
    };
    const Case cases[] = {
        {"join", yv581_config_items(), 0, 0},
        {"create", yv581_config_items(), 1, 1},
        {"unknown configuration", yv581_config_items(), 2, -1},
        {"negative configuration", yv581_config_items(), -1, -1},
        {"PEAP", yv581_method_items(), 4, 0},
        {"TTLS", yv581_method_items(), 2, 1},
        {"a position is no method", yv581_method_items(), 0, -1},
        {"unknown method", yv581_method_items(), 3, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(yv581_item_index(c.items, c.code), c.index) << c.what;
        EXPECT_EQ(yv581_item_code(c.items, c.index), c.index < 0 ? -1 : c.code) << c.what;
    }
    EXPECT_EQ(yv581_item_code(yv581_method_items(), 2), -1);
}

TEST(Yv581WifiRules, EnterpriseControlsServeOnlyAJoinedNetwork)
{
    struct Case {
        int4 config;
        bool enabled;
    };
    const Case cases[] = {{0, true}, {1, false}, {-1, false}, {7, false}};
    for (const Case& c : cases) {
        const Yv581Enables got = yv581_enables(c.config);
        EXPECT_EQ(got.eap_user, c.enabled) << c.config;
        EXPECT_EQ(got.eap_password, c.enabled) << c.config;
        EXPECT_EQ(got.eap_method, c.enabled) << c.config;
    }
}

} // namespace
