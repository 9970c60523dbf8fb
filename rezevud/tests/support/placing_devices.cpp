#include "rezevud/tests/support/placing_devices.h"

#include "rezevud/framework/device_creator.h"
#include "rezevud/tests/support/test_devices.h"

#include <wx/image.h>

#include <memory>

namespace Tev::Rezevud::Testing {

namespace {

struct PlacedKind {
    uint4 type;
    const char* model;
    const char* description;
    bool station;
    bool properties;
    bool source;
    bool target;
    unsigned char red, green, blue;
};

const PlacedKind placed_kinds[] = {
    {placed_logger_type, "LG", "Field logger with radio", true, true, true, true, 40, 120, 200},
    {placed_radio_type, "RD", "Spread spectrum radio", false, true, false, false, 200, 120, 40},
    {placed_plain_type, "PX", "Plain serial peripheral", false, false, false, false, 120, 120, 120},
    {placed_server_type, "SV", "Server computer", true, true, false, true, 40, 160, 80},
};

class PlacedDevice : public TestDevice {
public:
    PlacedDevice(const PlacedKind& kind, uint4 id) : TestDevice(kind.type, id, TestTraits{}), kind(kind) {}

    bool has_properties() const override { return kind.properties; }
    bool edit_on_create() const override { return kind.type == placed_logger_type; }
    bool can_source_activities(bool as_source) const override { return as_source ? kind.source : kind.target; }

private:
    const PlacedKind& kind;
};

class PlacedCreator : public DeviceCreator {
public:
    explicit PlacedCreator(const PlacedKind& kind) : DeviceCreator(kind.type, kind.model), kind(kind) {}

    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        auto device = SharedPtr<PlacedDevice>::make(kind, id);
        auto port = [&](int4 type, const char* name, const char* layer, uint4 joins, int4 preference) {
            std::vector<SharedPtr<ProtocolStackMember>> layers{SharedPtr<TestLayer>::make(device.get(), layer, joins)};
            device->add_port(type, type, name, layers, preference);
        };
        if (kind.type != placed_server_type)
            port(rs232_port, "RS-232", "rs232", 1, 25);
        if (kind.type == placed_logger_type || kind.type == placed_radio_type)
            port(radio_port, "RF", "radio", 4, 50);
        if (kind.type == placed_logger_type || kind.type == placed_server_type)
            port(net_port, "TCP", "sdc", 8, 26);
        return device;
    }
    bool can_be_station() const override { return kind.station; }
    bool in_category(int4 category) const override
    {
        return category == 1 || (category == 9 && kind.type == placed_logger_type);
    }
    StrAsc get_description() const override { return kind.description; }
    wxImage get_image() const override
    {
        wxImage picture(64, 64);
        picture.SetRGB(wxRect(0, 0, 64, 64), kind.red, kind.green, kind.blue);
        return picture;
    }

private:
    const PlacedKind& kind;
};

} // namespace

void register_placing_types()
{
    for (const auto& kind : placed_kinds)
        DeviceCreator::register_creator(std::make_unique<PlacedCreator>(kind));
}

} // namespace Tev::Rezevud::Testing
