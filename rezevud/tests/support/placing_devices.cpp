/*
 * Supplies the device kinds for placing tests, all driven by one table. Registration wraps each
 * table row in a creator; the creator builds devices from the same row and gives them their ports,
 * and both answer questions from the row's fields or its type code. They hold the row by
 * reference, so the table has to outlive them, which its static storage provides.
 */
#include "rezevud/tests/support/placing_devices.h"

#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/data_activities.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/model/model.h"
#include "rezevud/tests/support/test_devices.h"

#include <wx/image.h>

#include <algorithm>
#include <memory>
#include <string>

namespace Tev::Rezevud::Testing {

namespace {

// The table fills these fields by position, so a new one goes at the end with a default, as
// pelgram does, or the rows have to change with it.
struct PlacedKind {
    uint4 type;
    const char* model;
    const char* description;
    bool station;
    bool properties;
    bool source;
    bool target;
    unsigned char red, green, blue;
    bool pelgram = false;
};

const PlacedKind placed_kinds[] = {
    {placed_logger_type, "LG", "Field logger with radio", true, true, true, true, 40, 120, 200},
    {placed_radio_type, "RD", "Spread spectrum radio", false, true, false, false, 200, 120, 40},
    {placed_plain_type, "PX", "Plain serial peripheral", false, false, false, false, 120, 120, 120},
    {placed_server_type, "SV", "Server computer", true, true, false, true, 40, 160, 80},
    {placed_pelgram_radio_type, "PR", "Pelgram radio modem", false, false, false, false, 160, 60, 160, true},
};

class PlacedDevice : public TestDevice {
public:
    PlacedDevice(const PlacedKind& kind, uint4 id) : TestDevice(kind.type, id, TestTraits{.pelgram = kind.pelgram}), kind(kind)
    {
    }

    bool has_properties() const override { return kind.properties; }
    bool edit_on_create() const override { return kind.type == placed_logger_type; }
    // The question has two sides: the server answers false as a source and true as a target.
    bool can_source_activities(bool as_source) const override { return as_source ? kind.source : kind.target; }
    bool is_valid_name(const StrAsc& value) const override
    {
        // Only an exact match is refused, so "reserved" passes, and so does any name on the other
        // kinds. The base class is not asked.
        return kind.type != placed_server_type || std::string(value.c_str()) != placed_server_refused_name;
    }

    // The logger starts callbacks, sets and gets variables and sends one-way
    // data; the server takes all but one-way data, the logger everything.
    bool supports_activity(uint4 activity) const override
    {
        if (kind.type == placed_logger_type)
            return activity == activity_callback || activity == activity_set_variable ||
                   activity == activity_get_variable || activity == activity_one_way_data;
        if (kind.type == placed_server_type)
            return activity == activity_callback || activity == activity_set_variable ||
                   activity == activity_get_variable;
        // The radio, the plain peripheral and the Pelgram modem take no activity.
        return false;
    }
    SharedPtr<ActivityBase> create_activity(DeviceBase& target, uint4 activity) override
    {
        // Devices other than the logger make nothing, and neither does a kind outside the switch:
        // the pointer is then empty, so callers test it. Whether the target takes the activity is
        // not checked here; make_default_activities asks that first. The new activity is not added
        // to the plan.
        if (kind.type != placed_logger_type)
            return {};
        switch (activity) {
        case activity_callback: return SharedPtr<ActivityBase>(new ActCallback(this, &target));
        case activity_set_variable: return SharedPtr<ActivityBase>(new ActSetVariable(this, &target));
        case activity_get_variable: return SharedPtr<ActivityBase>(new ActGetVariable(this, &target));
        case activity_one_way_data: return SharedPtr<ActivityBase>(new ActOneWayData(this, &target));
        default: return {};
        }
    }
    void make_default_activities(std::vector<SharedPtr<ActivityBase>>& out, DeviceBase& target) override
    {
        Model* plan = get_model();
        for (uint4 activity : placed_logger_proposals) {
            // Kind, source and target must all match, so the same kind in the opposite direction
            // does not block a proposal. Without a plan nothing counts as existing. A logger that
            // already has a set variable towards a server proposes callback and get variable:
            // one-way data drops out because the server does not take it.
            const bool exists = plan != nullptr &&
                                std::any_of(plan->get_activities().begin(), plan->get_activities().end(),
                                            [&](const SharedPtr<ActivityBase>& held) {
                                                return held->get_kind() == activity && held->get_source() == this &&
                                                       held->get_target() == &target;
                                            });
            if (exists || !target.supports_activity(activity))
                continue;
            // For a source other than the logger this is empty, so such a device proposes nothing.
            // Results are appended; what out already holds stays.
            if (auto made = create_activity(target, activity))
                out.push_back(made);
        }
    }

private:
    const PlacedKind& kind;
};

class PlacedCreator : public DeviceCreator {
public:
    explicit PlacedCreator(const PlacedKind& kind) : DeviceCreator(kind.type, kind.model), kind(kind) {}

    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        auto device = SharedPtr<PlacedDevice>::make(kind, id);
        // Each port is a stack of a single layer. The layer is given its device, so the device has
        // to exist before the first port is made.
        auto port = [&](int4 type, const char* name, const char* layer, uint4 joins, int4 preference) {
            std::vector<SharedPtr<ProtocolStackMember>> layers{SharedPtr<TestLayer>::make(device.get(), layer, joins)};
            device->add_port(type, type, name, layers, preference);
        };
        // Together the three conditions give the logger RS-232, RF and TCP, the radio RS-232 and
        // RF, the server TCP alone, and the plain peripheral and the Pelgram modem RS-232 alone.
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
        // The Pelgram modem stays off the palette: it is added through the
        // station menu.
        if (kind.pelgram)
            return false;
        return category == 1 || (category == 9 && kind.type == placed_logger_type);
    }
    StrAsc get_description() const override { return kind.description; }
    Tev::Pictures::Picture get_image() const override
    {
        Tev::Pictures::Picture picture(64, 64);
        uint1* rgb = picture.change_rgb();
        // Three bytes a pixel with no gap between rows: 4096 pixels fill 12288 bytes, and pixel
        // 100 takes bytes 300 to 302.
        for (std::size_t i = 0; i < 64 * 64; ++i) {
            rgb[i * 3] = kind.red;
            rgb[i * 3 + 1] = kind.green;
            rgb[i * 3 + 2] = kind.blue;
        }
        return picture;
    }

private:
    const PlacedKind& kind;
};

} // namespace

void register_placing_types()
{
    // The registry is handed ownership of each creator. A row added to the table is registered
    // without a change here.
    for (const auto& kind : placed_kinds)
        DeviceCreator::register_creator(std::make_unique<PlacedCreator>(kind));
}

} // namespace Tev::Rezevud::Testing
