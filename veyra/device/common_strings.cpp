#include "veyra/device/common_strings.h"

#include "foundation/local_strings.h"

namespace Veyra::Device {

namespace {

const Tev::LocalStringLoader::EnglishRow english[] = {
    {1, "success", nullptr},
    {2, "communication failed", nullptr},
    {3, "communication is disabled", nullptr},
    {4, "blocked by datalogger security", nullptr},
    {5, "the server has invalid table definitions for the datalogger", nullptr},
    {6, "aborted because of user action", nullptr},
    {7, "the datalogger is locked for another operation", nullptr},
    {8, "the server has no tables for this datalogger", nullptr},
    {9, "file I/O failed", nullptr},
    {10, "an invalid collect area name was specified", nullptr},
    {11, "the device was shut down", nullptr},
    {12, "an invalid file name was specified", nullptr},
    {13, "network is locked", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const StrAsc& CommonStrings::get(uint4 id)
{
    static const auto* section =
        new Tev::LocalStringLoader("veyratools", "1.38", "Veyra::Device::CommonStrings", english);
    return section->get_string(id);
}

void post_quietly(Tev::Event* event)
{
    try {
        event->post();
    } catch (const Tev::Event::BadPost&) {
    }
}

} // namespace Veyra::Device
