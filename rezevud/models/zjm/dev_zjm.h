// The ZJM vibrating-wire datalogger (type codes 108 ZJM5, 107 ZJM5-NE, 94
// to 96 and 102 to 104 with a JX271, JX272 or JX273 radio, 106 with a
// JX278, 68 and 105 with the JX294 repeater radio): a Pelgram node of its
// own station, a router if asked, with a USB port, the variant's radio
// ports and one or three measurement channels. Every variant decision
// reads the type code.
#pragma once

#include "foundation/strings.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/tunevo_device.h"

#include <deque>
#include <vector>

namespace Tev::Rezevud {

class RadioNetworkMember;
class RepeaterRadioMember;

inline constexpr const char* section_zjm = "ZJM";

namespace ZjmPort {
inline constexpr int4 usb = 1, repeater_master = 2, repeater_slave = 3, low_power = 4;
} // namespace ZjmPort

bool has_low_power_radio(uint4 type_code);
bool has_repeater_radio(uint4 type_code);
// The radio kind of the low-power layer: 79, 80, 109, else 78.
int4 low_power_radio_kind(uint4 type_code);
uint4 zjm_channel_count(uint4 type_code);

class DevZjm : public DeviceBase, public TunevoDevice {
public:
    // The network map's device type.
    static constexpr int4 map_device_type = 64;

    struct Channel {
        explicit Channel(const StrAsc& channel_name) : name(channel_name) {}
        // All 22 attributes in the record's order.
        void write_xml(Xml::Element& element) const;
        // The attributes the plan has always had are required; the later
        // ones keep the record's value when absent.
        void read_xml(Xml::Element& element);
        bool operator==(const Channel& other) const = default;

        bool enabled = true;
        StrAsc name;
        uint2 excitation = 50;
        uint2 low_freq = 100;
        uint2 high_freq = 6500;
        bool thermistor_enabled = true;
        double therm_coef_a = 0.0014051;
        double therm_coef_b = 0.0002369;
        double therm_coef_c = 1.019e-7;
        bool calc_eng = false;
        bool use_digits = false;
        bool use_baseline = false;
        bool use_ambient_pressure = false;
        double baseline_freq = 0;
        double baseline_temp = 0;
        double freq_squared = 0;
        double freq_linear = 0;
        double freq_const = 0;
        double temp_squared = 0;
        double temp_linear = 0;
        double temp_hybrid = 0;
        StrAsc units;
    };

    DevZjm(uint4 type_code, uint4 id);
    ~DevZjm() override;

    // The port of the type, or null.
    SharedPtr<ProtocolStack> port(int4 type_id) const;
    RepeaterRadioMember* repeater_master() const;
    RepeaterRadioMember* repeater_slave() const;
    RadioNetworkMember* low_power_radio() const;

    uint4 get_measurement_interval() const { return measurement_interval; }
    void set_measurement_interval(uint4 value) { measurement_interval = value; }
    bool get_configure_measurements() const { return configure_measurements; }
    void set_configure_measurements(bool value) { configure_measurements = value; }
    std::deque<Channel>& get_channels() { return channels; }
    const std::deque<Channel>& get_channels() const { return channels; }

    // "channels" first, then the base's content.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    // The measurement page first, then the base's.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;

    bool is_pelgram_device() const override { return true; }
    bool has_encryption_key() const override { return true; }
    bool has_security_codes() const override { return true; }
    bool can_be_router() const override { return true; }
    bool is_router() const override { return pelgram_router; }
    bool set_router(bool value) override;
    bool accepts_peripheral(uint4 type_code) const override
    {
        (void)type_code;
        return false;
    }

    // USB while free; both repeater radio ports until one is linked, then
    // that one; the low-power port while free.
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // Never through USB, never from the master port to the slave port.
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override;
    // A slave port's link carries Pelgram only towards a master and while
    // the slave reaches one.
    bool accepts_pelgram_link(const PelgramLink& link, const ProtocolStack& own_end) const override;
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override
    {
        (void)own;
        (void)partner;
        return false;
    }
    void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const override
    {
        (void)warnings;
        (void)own;
        (void)partner;
    }

    // The server's scheduled poll is the only activity it takes part in; it
    // starts none.
    bool supports_activity(uint4 kind) const override { return kind == 1; }
    bool can_source_activities(bool flag) const override
    {
        (void)flag;
        return true;
    }
    void on_activity_added(ActivityBase& activity) override;
    void on_activity_removed(ActivityBase& activity) override;
    const std::vector<SharedPtr<ActivityBase>>& get_incoming_activities() const { return incoming_activities; }

    // "[prefix_]station", type 64, settings 55, 90 and 6; a station of the
    // same name already in the map gives the branch back, writing nothing.
    SharedPtr<Xml::Element> make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                             const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                             const PelgramLink& hop) override;
    void make_network_map_settings(Xml::Element& device_element, DeviceBase& partner) override;

    // Description 64, catalogue 1.
    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

private:
    void write_channels(Xml::Element& channels_element) const;

    bool pelgram_router = false;
    SharedPtr<ProtocolStackMember> usb_member, repeater_master_member, repeater_slave_member, low_power_radio_member;
    std::vector<SharedPtr<ActivityBase>> incoming_activities;
    uint4 measurement_interval = 60;
    bool configure_measurements = false;
    std::deque<Channel> channels;
};

} // namespace Tev::Rezevud
