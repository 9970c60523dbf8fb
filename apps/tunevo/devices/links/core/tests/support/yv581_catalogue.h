// The fixture library's YV581 for the rules' tests: fresh settings of its
// catalogue 2, at their defaults.
#pragma once

#include "tunevo/library/device_desc.h"
#include "tunevo/library/setting_catalog.h"
#include "tunevo/settings/setting.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace link_rules_support {

using Tev::SharedPtr;
using Tev::Tunevo::DeviceDesc;
using Tev::Tunevo::Setting;

// The fixture library's YV581, whose catalogue 2 the pages edit.
class Yv581Catalogue : public ::testing::Test {
protected:
    Yv581Catalogue()
    {
        const std::string folder = TEV_SOURCE_DIR "/standins/device_library/en/v2";
        desc.bind(new DeviceDesc((folder + "/yv581.dd").c_str(), folder.c_str()));
        desc->load();
    }
    SharedPtr<Setting> setting(uint2 id)
    {
        for (const auto& catalog : desc->get_catalogs())
            if (catalog->get_major_version() == 2) {
                auto found = catalog->find_setting(id);
                if (found == catalog->end())
                    throw std::invalid_argument("no setting " + std::to_string(id));
                SharedPtr<Setting> made(new Setting(*found));
                made->set_default();
                return made;
            }
        throw std::invalid_argument("no catalogue 2");
    }
    SharedPtr<DeviceDesc> desc;
};

} // namespace link_rules_support
