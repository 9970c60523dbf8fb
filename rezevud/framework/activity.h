// An activity: a recurring exchange that a source device performs with a
// target device (a callback, a poll, a variable read or set, a file sent).
// The model keeps the plan's list and tells both devices; the activity holds
// plain pointers to its two devices. Activities are made only by the source
// device's create_activity; the kinds derive from ActivityBase.
#pragma once

#include "foundation/html.h"
#include "foundation/int_types.h"
#include "foundation/xml.h"
#include "rezevud/framework/property_owner.h"

#include <ostream>

namespace Tev::Rezevud {

class DeviceBase;

class ActivityBase : public PropertyOwnerBase {
public:
    ActivityBase(uint4 kind, DeviceBase* source, DeviceBase* target);

    uint4 get_kind() const { return kind; }
    DeviceBase* get_source() const { return source; }
    DeviceBase* get_target() const { return target; }

    // The attachment number of the activity's line on the station shapes,
    // assigned on first use through the source's station (-1 when the
    // source is in no model).
    int4 get_attachment();
    // What is assigned already (-1: nothing).
    int4 peek_attachment() const { return attachment; }

    // The kind's own attributes of the "activity" element.
    virtual void read_xml(Xml::Element& element) = 0;
    virtual void write_xml(Xml::Element& element) = 0;
    // The period in milliseconds.
    virtual uint4 get_interval() const = 0;
    // The one-line description.
    virtual void format_description(std::ostream& out) const = 0;
    // The HTML description, appended to container.
    virtual void describe_html(Html::Tag& container) const = 0;
    // What the activity adds to a device's element of the server's map.
    virtual void add_network_map_settings(Xml::Element& device_element) const { (void)device_element; }

private:
    uint4 kind;
    DeviceBase* source;
    DeviceBase* target;
    int4 attachment = -1;
};

} // namespace Tev::Rezevud
