// The devices of a wireless sensor network: WsnSensorDevice is the base of
// the wireless sensors and of their base station, HksBase the common model
// of the sensors. The wireless network's layers (model/wsn_sensor_member.h)
// tell a partner's device of a change through on_wsn_changed, and read a
// sensor's radio identifier and field names through HksBase.
//
// A sensor is a station of its own with one port ("Wireless Sensor") over
// its WsnSensorMember. It keeps its radio identifier, the custom field
// names that replace the catalogue's defaults by position and, for a
// configurable model, the measurement configuration, excitation voltage
// and delay. The defaults and their help come from the sensor's Tunevo
// setting catalogue (setting 20 + configuration), found once when the
// sensor is made in the library the model passes.
#pragma once

#include "foundation/local_strings.h"
#include "foundation/shared_ptr.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/model/wsn_sensor_member.h"

#include <iosfwd>
#include <vector>

namespace Tev::Tunevo {
class LibraryManager;
class SettingCatalog;
} // namespace Tev::Tunevo

namespace Tev::Rezevud {

inline constexpr const char* section_hks_base = "Tev::Rezevud::HksBase";

// The settings of the sensors' descriptions (device types 34 to 36) that
// their summaries write and read back.
namespace HksSetting {
inline constexpr uint2 radio_address = 3, sensor_name = 5, base_station_address = 6, sensor_mode = 7;
// The configurable sensor's.
inline constexpr uint2 measurement_configuration = 8, excitation_voltage = 9, excitation_delay = 10;
// The default field names of measurement configuration n are setting
// fields0 + n.
inline constexpr uint2 fields0 = 20;
} // namespace HksSetting

// The sensors' section (the port's name and the sensor page's texts).
const LocalStringLoader& hks_texts();

class WsnSensorDevice : public DeviceBase {
public:
    using DeviceBase::DeviceBase;

    // Told by the network that a partner changed: the device marks itself
    // changed (the base station marks its configuration task instead).
    virtual void on_wsn_changed() { touch(); }
};

// One choice of a sensor's measurement or excitation list.
struct HksChoice {
    StrAsc text;
    uint1 value;
};
using HksChoices = std::vector<HksChoice>;

class HksBase : public WsnSensorDevice, public TunevoDevice {
public:
    static constexpr uint2 default_exc_delay = 500;
    // The type code whose summary carries the measurement settings.
    static constexpr uint4 configurable_type_code = 56;

    // library may be empty: then the sensor has no defaults, help or choices.
    HksBase(uint4 type_code, uint4 id, uint1 tunevo_type, uint1 major_version,
            const SharedPtr<Tunevo::LibraryManager>& library);
    ~HksBase() override;

    // The sensor's radio identifier ("radio-id"): 12 characters when complete.
    const StrAsc& get_radio_id() const { return radio_id; }
    void set_radio_id(const StrAsc& value) { radio_id = value; }

    uint1 get_tunevo_type() const { return tunevo_type; }
    WsnSensorMember& get_sensor_member() const { return *sensor_member; }
    const SharedPtr<WsnSensorMember>& get_sensor_member_ptr() const { return sensor_member; }
    const SharedPtr<ProtocolStack>& get_sensor_stack() const { return stack; }
    int4 get_measure_config() const { return measure_config; }
    int4 get_exc_voltage() const { return exc_voltage; }
    uint2 get_exc_delay() const { return exc_delay; }
    const std::vector<StrAsc>& get_custom_fields() const { return custom_fields; }

    // The names the sensor reports its values under, in order: the
    // defaults of the current configuration, each replaced by the custom
    // entry of its position when that is not empty; surplus custom entries
    // are ignored.
    virtual void get_field_names(std::vector<StrAsc>& names) const;

    // The sensor's record of the base station's sensor list: the radio
    // identifier, the station's name, the number of fields, then each
    // field's name, separated by blanks.
    void write_config_record(std::ostream& out) const;

    // Whether another device of the sensor's network has the address.
    bool is_radio_address_used(const StrAsc& address) const;
    // The station's name; empty without one.
    StrAsc get_station_name() const;

    virtual bool has_measurement_config() const { return false; }
    virtual void list_measurement_configs(HksChoices& out) const { out.clear(); }
    virtual void list_excitation_voltages(HksChoices& out) const { out.clear(); }
    // The catalogue's default field names of configuration config (setting
    // 20 + config, split at white space) and, when help is given, that
    // setting's help cut to its HTML body. Nothing when the catalogue or
    // the setting is missing or cannot be read.
    virtual void get_default_field_names(std::vector<StrAsc>& names, int4 config, StrAsc* help) const;

    bool has_properties() const override { return true; }
    bool edit_on_create() const override { return has_measurement_config(); }
    void write_properties(Xml::Element& element) override;
    // Stores what differs; any change is passed to the base station.
    void read_properties(Xml::Element& element) override;
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    // The "hksbase" element (required, with its "user-fields").
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool is_pelgram_device() const override { return false; }
    // A station name that makes valid identifiers with every field name:
    // letters, digits and "_", not starting with a digit, and no longer
    // than 38 with any field name (the joining "_" not counted).
    bool is_valid_name(const StrAsc& value) const override;
    // Marked changed, and the base station is told.
    void on_station_changed() override;

    // Settings 5 to 7 (8 to 10 for the configurable type) of catalogue 0.
    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;
    // A setting 3 that differs from the radio identifier becomes it.
    void on_settings_read(const SharedPtr<Tunevo::ConfigSummary>& summary) override;

protected:
    // The items of an enumeration setting of the catalogue.
    void list_enum_choices(uint2 setting_id, HksChoices& out) const;
    // The catalogue of the sensor's type; empty without one.
    const SharedPtr<Tunevo::SettingCatalog>& get_catalog() const { return catalog; }

    StrAsc radio_id;

private:
    uint1 tunevo_type;
    uint1 major_version;
    SharedPtr<Tunevo::LibraryManager> library;
    SharedPtr<Tunevo::SettingCatalog> catalog;
    SharedPtr<WsnSensorMember> sensor_member;
    SharedPtr<ProtocolStack> stack;
    int4 measure_config = 0;
    int4 exc_voltage = 0;
    uint2 exc_delay = default_exc_delay;
    std::vector<StrAsc> custom_fields;
};

// The rules shared by the sensor and its page, plain functions.
namespace HksRules {

// Letters, digits and "_" only, and not starting with a digit (an empty
// text passes).
bool is_identifier(const StrAsc& text);
// Equal byte for byte (StrAsc's == ignores letter case).
bool same_text(const StrAsc& a, const StrAsc& b);
bool same_texts(const std::vector<StrAsc>& a, const std::vector<StrAsc>& b);
// The text cut to its HTML body: from after "<body...>" to "</body>".
StrAsc html_body(const StrAsc& text);

} // namespace HksRules

} // namespace Tev::Rezevud
