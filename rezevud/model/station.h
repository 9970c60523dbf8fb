// A station: a group of devices that stand at one place of the plan's map.
// The first device is the main device, the others its peripherals. The
// station owns its devices and the links between their stacks, keeps its
// position, name, notes and an "app-info" element, and tells the model it
// belongs to (if any) of its own changes.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/device_link.h"
#include "rezevud/framework/property_owner.h"

#include <vector>

namespace Tev::Rezevud {

class ActivityBase;
class Model;

class Station : public PropertyOwnerBase {
public:
    using devices_type = std::vector<SharedPtr<DeviceBase>>;
    using links_type = std::vector<SharedPtr<DeviceLink>>;

    // The device-type code of the note pseudo-device.
    static constexpr uint4 notes_type_code = 60;

    explicit Station(uint4 id);
    ~Station() override;
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    const StrAsc& get_name() const { return name; }
    uint4 get_id() const { return id; }
    double get_x() const { return model_x; }
    double get_y() const { return model_y; }
    const StrAsc& get_notes() const { return notes; }
    const SharedPtr<Xml::Element>& get_app_info() const { return app_info; }
    // The plan it is in, or left last (undo adds it again); null outside
    // any plan, and once that plan is gone.
    Model* get_model() const { return model; }
    void set_model(Model* value);
    const devices_type& get_devices() const { return devices; }
    const links_type& get_links() const { return links; }
    uint4 get_device_count() const { return uint4(devices.size()); }
    // The first device; null for an empty station.
    DeviceBase* get_main_device() const { return devices.empty() ? nullptr : devices.front().get(); }
    bool is_notes() const;

    // std::invalid_argument (station text 1) when another station of the
    // model carries the name; an equal name does nothing.
    void set_name(const StrAsc& value);
    void set_position(double x, double y);
    // A different text marks the station changed; an equal one does nothing.
    void set_notes(const StrAsc& value);
    // Appends a device (ignored when present), or puts it at the position
    // (an undone deletion keeps the station's first device first); in a
    // model, a Pelgram device gets a fresh address and a block-mode holder
    // a fresh one, and the device hears on_added_to_plan.
    void add_device(SharedPtr<DeviceBase> device, std::size_t position = std::size_t(-1));
    // Takes down the device's links here, its links and activities in the
    // model, then the device.
    void remove_device(DeviceBase& device);
    // Joins two stacks of this station's devices; std::invalid_argument
    // "link refers to non-member device" otherwise, or model text 5 for a
    // port that has all the links it takes.
    SharedPtr<DeviceLink> add_link(SharedPtr<ProtocolStack> stack1, SharedPtr<ProtocolStack> stack2);
    // The link of the same two stacks (either order) is taken down.
    void remove_link(const DeviceLink& link);
    // Clearing clears the devices' flags too.
    void set_changed(bool value);
    bool is_changed() const;

    // std::invalid_argument "invalid device identifier" when absent.
    SharedPtr<DeviceBase> find_device(uint4 device_id) const;
    // The same search, answered with a handle of the caller's own that
    // shares the device (devices are not copied); std::invalid_argument
    // "invalid device id" when absent.
    SharedPtr<DeviceBase> find_device_copy(uint4 device_id) const;
    // The first device with the id; null when absent.
    DeviceBase* find_device_or_null(uint4 device_id) const;
    // base, else base_2, base_3, ... (devices of this station only).
    StrAsc make_unique_device_name(const StrAsc& base) const;
    bool uses_id(uint4 value) const;
    // The first device that answers to the address; user gets it (or null).
    bool uses_pelgram_address(uint2 address, DeviceBase** user = nullptr) const;
    bool uses_attachment_id(int4 number) const;
    // The number shared by the model's activities of the activity's kind, or
    // a new one from the model.
    int4 get_activity_attachment_id(const ActivityBase& activity);

    void get_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) const;
    bool has_free_stacks() const;
    bool can_link_to(const Station& other) const;
    bool can_add_peripheral(uint4 device_type) const;

    // The picture of the station on the map: the main device's picture, or,
    // with peripherals, that picture at three quarters above a grid of the
    // peripherals' small pictures; magenta shows as transparent.
    Tev::Pictures::Picture make_image() const;
    // The main device's small picture (none for an empty station).
    Tev::Pictures::Picture get_image() const;
    // The station's summary for the summary panel, into out; level is the
    // heading level of the station's name (station_summary.h).
    void describe(Html::Tag& out, int level) const;

    void get_property_owners(std::vector<PropertyOwnerBase*>& out);
    uint4 count_property_owners() const;
    bool has_properties() const override { return !is_notes(); }
    bool edit_on_create() const override;
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    // The notes page (not for a note's station, which has its own).
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;

    // The station element (the identifier is the constructor's, read by the
    // model). Reading makes each device through the registry (MsgExcept
    // station text 3 for an unknown type) and re-joins the station's links;
    // no client is told and no address changes.
    void read_xml(Xml::Element& element);
    void write_xml(Xml::Element& element);
    // The devices the last read left out (DeviceNotLoaded), as
    // "station:device", and whether a device identifier is one of them.
    const std::vector<StrAsc>& get_left_out_devices() const { return left_out_devices; }
    bool left_out(uint4 device_id) const;

private:
    // Takes the link at pos out (a client that refuses it leaves it in
    // place, joined).
    void take_out_link(links_type::iterator pos);

    StrAsc name;
    uint4 id;
    SharedPtr<Xml::Element> app_info;
    devices_type devices;
    links_type links;
    bool changed = true;
    Model* model = nullptr;
    double model_x = 0;
    double model_y = 0;
    StrAsc notes;
    std::vector<StrAsc> left_out_devices;
    std::vector<uint4> left_out_ids;
};

} // namespace Tev::Rezevud
