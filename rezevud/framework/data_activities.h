// The data activities of a plan: four exchanges that one datalogger's
// program makes with another device over Pelgram (a callback to the
// server, setting or getting a variable of another logger, data sent one
// way), each an ActGeneric with its interval; and the scheduled poll, the
// server's collection schedule of a datalogger. The planner runs none of
// them: it records them, shows the program instruction each needs with the
// planned route's addresses, and adds what the data-collection server
// needs to the network map it exports.
#pragma once

#include "foundation/html.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "rezevud/framework/activity_kinds.h"

#include <ostream>
#include <vector>

namespace Tev::Rezevud {

// What tells the four data kinds apart.
struct DataActivityKind {
    uint4 kind;
    uint4 title_text;
    uint4 description_text;
    const char* opening;      // of the example instruction
    const char* closing;      // HTML already
    uint4 hint_text;
    uint4 no_route_text;
};

class ActDataBase : public ActGeneric {
public:
    ActDataBase(const DataActivityKind& traits, DeviceBase* source, DeviceBase* target)
        : ActGeneric(traits.kind, source, target), traits(traits)
    {
    }

    void format_title(std::ostream& out) const override;
    void format_description(std::ostream& out) const override;
    // Appends one child: the program hint with its example instruction
    // (a "p"), or, without a Pelgram route to the target, the kind's
    // no-route text.
    void describe_html(Html::Tag& container) const override;

protected:
    const DataActivityKind& traits;
};

class ActCallback : public ActDataBase {
public:
    ActCallback(DeviceBase* source, DeviceBase* target);
    // Setting 36 on the port the device element stands under.
    void add_network_map_settings(Xml::Element& device_element) const override;
};

class ActSetVariable : public ActDataBase {
public:
    ActSetVariable(DeviceBase* source, DeviceBase* target);
};

class ActGetVariable : public ActDataBase {
public:
    ActGetVariable(DeviceBase* source, DeviceBase* target);
};

class ActOneWayData : public ActDataBase {
public:
    ActOneWayData(DeviceBase* source, DeviceBase* target);
    // Setting 36 on the enclosing port and setting 10 on the device.
    void add_network_map_settings(Xml::Element& device_element) const override;
};

// The example instruction of a route: the comment lines, then
// opening, port, the neighbour's address negated, the target's address and
// closing.
StrAsc data_instruction_example(const DataActivityKind& traits, const StrAsc& port_name, uint2 neighbour_address,
                                uint2 target_address);

// The network map's setting under a "settings" child of element (made when
// missing): appended with character data "true" unless a setting of the id
// stands there already.
void add_switch_setting(Xml::Element& element, uint4 setting_id);

// The nearest "device" ancestor of element whose type is 11, 23 or 38 (the
// server's ports), walking up through "device" elements only; null without
// one. A "device" without a readable "type" throws.
Xml::Element* enclosing_port(Xml::Element& element);

// The server's collection schedule of a datalogger (its source is the
// plan's server node, its target the datalogger).
class ActScheduledPoll : public ActivityBase {
public:
    // The intervals the page offers.
    static constexpr int8 shortest_interval = 1;
    static constexpr int8 longest_interval = 604800000;
    // What the server takes at most.
    static constexpr int8 longest_server_interval = 4294967295LL;

    ActScheduledPoll(DeviceBase* source, DeviceBase* target) : ActivityBase(activity_scheduled_poll, source, target) {}

    uint4 get_normal_interval() const { return normal_interval; }
    uint4 get_primary_interval() const { return primary_interval; }
    uint4 get_primary_count() const { return primary_count; }
    uint4 get_secondary_interval() const { return secondary_interval; }
    void set_schedule(uint4 normal, uint4 primary, uint4 count, uint4 secondary);

    bool has_properties() const override { return true; }
    bool edit_on_create() const override { return true; }
    void write_properties(Xml::Element& element) override { write_xml(element); }
    // All four values; when any differs, all are stored, the source is
    // marked changed and the model told once. Nothing is stored when one
    // cannot be read.
    void read_properties(Xml::Element& element) override;
    // The schedule page, titled with format_title.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    // "normal-interval", "primary-interval", "primary-count",
    // "secondary-interval", all required; nothing is stored when one fails.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    uint4 get_interval() const override { return normal_interval; }
    void format_description(std::ostream& out) const override;
    // The page's title.
    void format_title(std::ostream& out) const;
    // The schedule as a table of four rows.
    void describe_html(Html::Tag& container) const override;
    // Setting 5 on the datalogger's element, every call.
    void add_network_map_settings(Xml::Element& device_element) const override;

    // The validation texts of a page's values, in the order normal, primary,
    // secondary, for each beyond what the server takes; empty when all pass.
    static std::vector<StrAsc> validate(int8 normal, int8 primary, int8 secondary);

private:
    struct Schedule {
        uint4 normal;
        uint4 primary;
        uint4 count;
        uint4 secondary;
    };
    static Schedule read_schedule(Xml::Element& element);

    uint4 normal_interval = 300000;
    uint4 primary_interval = 120000;
    uint4 primary_count = 3;
    uint4 secondary_interval = 3600000;
};

} // namespace Tev::Rezevud
