// The PV820 camera (type 44): a Pelgram device joined to a datalogger by
// one of its four ports (more devices may share its RS-485 bus), that sends
// its pictures to one neighbouring datalogger through its one picture-send
// activity. It keeps the picture settings (compression, timing, enclosure,
// embedded time), edits them on its page (the timing on the activity's page
// while it has one) and makes its configuration summary (type 11,
// catalogue 2) from the plan.
#pragma once

#include "foundation/local_strings.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"

#include <optional>

namespace Tev::Rezevud {

inline constexpr uint4 pv820_type_code = 44;
inline constexpr const char* section_pv820 = "PV820";
// The camera's Tunevo description and catalogue.
inline constexpr uint2 pv820_summary_type = 11;
inline constexpr uint1 pv820_summary_version = 2;
// Minutes of a day; an end of 1440 is midnight at the end of the day.
inline constexpr uint2 minutes_per_day = 1440;

// Adds the camera's texts to its family's section (idempotent).
void add_pv820_texts();
const LocalStringLoader& pv820_texts();

// The camera's code of a serial rate: the first row whose rate the given
// one does not exceed (1200 → 8, 9600 → 7, ... 230400 → 0); none above.
std::optional<uint4> pv820_baud_code(uint4 baud_rate);

class DevPv820 : public DeviceBase, public TunevoDevice {
public:
    // Port types, one port each.
    static constexpr int4 rs232_port = 1;
    static constexpr int4 rs485_port = 2;
    static constexpr int4 sdc7_port = 3;
    static constexpr int4 sdc8_port = 4;

    explicit DevPv820(uint4 id);
    ~DevPv820() override;

    uint2 get_transmit_comp() const { return transmit_comp; }
    uint2 get_file_comp() const { return file_comp; }
    uint2 get_picture_interval() const { return picture_interval; }
    uint2 get_picture_start() const { return picture_start; }
    uint2 get_picture_end() const { return picture_end; }
    uint2 get_motorised_enclosure() const { return motorised_enclosure; }
    uint2 get_watermark() const { return watermark; }
    const SharedPtr<ActivityBase>& get_send_activity() const { return send_activity; }
    SharedPtr<ProtocolStack> port(int4 type_id) const;
    Rs232StackMember& get_rs232_member() const { return *rs232_member; }
    Rs485StackMember& get_rs485_member() const { return *rs485_member; }

    // "picture-start", "picture-end" and "picture-interval", taken only when
    // the element carries "picture-interval"; the three stay otherwise.
    void read_picture_timing(Xml::Element& element);

    bool has_properties() const override { return true; }
    // "pelgram-address", "file-comp", "picture-start", "picture-end",
    // "picture-interval", "motorised-enclosure", "watermark".
    void write_properties(Xml::Element& element) override;
    // The address, the three choices and the timing when given; the device
    // is marked changed and the model told.
    void read_properties(Xml::Element& element) override;
    // The camera's page (the timing rows while it has no picture-send
    // activity); no Pelgram page.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    // The "pv820" child with its seven attributes (required; the times 0 to
    // 1440), then the base element. Nothing is stored when one fails.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    // Unlinked: SDC7, SDC8, RS232, RS485. Linked: RS485 while it is the
    // linked port and has room; else none.
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // Pelgram passes along the RS-485 bus through the camera.
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override;
    bool is_pelgram_device() const override { return true; }

    // A picture send (kind 7) to a target that takes files; else null.
    SharedPtr<ActivityBase> create_activity(DeviceBase& target, uint4 kind) override;
    bool supports_activity(uint4 kind) const override { return kind == activity_file_send; }
    // One picture send to a Pelgram neighbour that takes files, while the
    // camera has none.
    void make_default_activities(std::vector<SharedPtr<ActivityBase>>& out, DeviceBase& target) override;
    void on_activity_added(ActivityBase& activity) override;
    void on_activity_removed(ActivityBase& activity) override;
    // Only as a source, and only while it has no picture send.
    bool can_source_activities(bool flag) const override { return flag && !send_activity; }

    // Type 11, catalogue 2: the port's settings, the destination's address
    // and the activity's settings when there is one, then the pictures'.
    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

private:
    uint2 transmit_comp = 1;
    uint2 file_comp = 1;
    uint2 picture_interval = 0;
    uint2 picture_start = 0;
    uint2 picture_end = minutes_per_day;
    uint2 motorised_enclosure = 0;
    uint2 watermark = 0;
    SharedPtr<ActivityBase> send_activity;

    SharedPtr<Rs232StackMember> rs232_member;
    SharedPtr<PelgramStackMember> pelgram_member;
    SharedPtr<ProtocolStack> rs232_stack;
    SharedPtr<Rs485StackMember> rs485_member;
    SharedPtr<ProtocolStack> rs485_stack;
    SharedPtr<QrioStackMember> sdc7_member;
    SharedPtr<ProtocolStack> sdc7_stack;
    SharedPtr<QrioStackMember> sdc8_member;
    SharedPtr<ProtocolStack> sdc8_stack;
};

// The camera's picture-send activity: files sent to one datalogger, with
// the camera's transmit compression and automatic time setting; its
// interval is the camera's picture interval.
class MyActFileSend : public ActFileSend {
public:
    // Files of one picture by transmit compression (any other: the largest).
    static uint4 picture_bytes(uint2 transmit_comp);

    MyActFileSend(DevPv820* camera, DeviceBase* target);

    DevPv820* get_camera() const { return camera; }
    uint2 get_transmit_comp() const { return transmit_comp; }
    uint2 get_auto_time_synch() const { return auto_time_synch; }

    bool has_properties() const override { return true; }
    // The camera's snapshot, "transmit-comp", "auto-time-synch", then
    // "file-manager-count" and "dest-file".
    void write_properties(Xml::Element& element) override;
    // The activity's four values and the camera's timing (when given); a
    // change marks the camera changed and tells the model.
    void read_properties(Xml::Element& element) override;
    // The activity's page, titled "Send picture <camera>".
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    // The file send's attributes, then "transmit-comp" and "auto-time-synch"
    // (required); nothing is stored when one fails.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    uint4 get_interval() const override;
    // "Send picture to <station>:<datalogger>".
    void format_description(std::ostream& out) const override;
    // The same, names escaped.
    void describe_html(Html::Tag& container) const override;
    // One picture's bytes times the files kept (one when 0), worked out in
    // 64 bits and held to the largest 32-bit number.
    uint4 get_storage_size() const override;

private:
    DevPv820* camera;
    uint2 transmit_comp = 1;
    uint2 auto_time_synch = 1;
};

} // namespace Tev::Rezevud
