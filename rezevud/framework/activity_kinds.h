// The activity kinds of the framework: ActGeneric, the base of the
// station-to-station data activities (an interval, edited on its own page),
// and ActFileSend, a camera's files sent to a datalogger. The kind codes are
// the "type" attribute of an activity's element.
#pragma once

#include "foundation/strings.h"
#include "rezevud/framework/activity.h"

#include <ostream>

namespace Tev::Rezevud {

inline constexpr uint4 activity_scheduled_poll = 1;
inline constexpr uint4 activity_set_variable = 2;
inline constexpr uint4 activity_get_variable = 3;
inline constexpr uint4 activity_one_way_data = 4;
inline constexpr uint4 activity_callback = 6;
inline constexpr uint4 activity_file_send = 7;

// An activity that its source performs every interval (60000 ms when made).
class ActGeneric : public ActivityBase {
public:
    ActGeneric(uint4 kind, DeviceBase* source, DeviceBase* target) : ActivityBase(kind, source, target) {}

    uint4 get_interval() const override { return interval; }
    bool has_properties() const override { return true; }
    bool edit_on_create() const override { return true; }
    // "interval", required when read.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    void write_properties(Xml::Element& element) override;
    // A different interval is stored, marks the source changed and tells the
    // model once; the same interval changes and tells nothing.
    void read_properties(Xml::Element& element) override;
    // The interval page, titled with format_title.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    // The short name of the kind, the title of its page.
    virtual void format_title(std::ostream& out) const = 0;

private:
    uint4 interval = 60000;
};

// Files sent from the source to a destination on the target, of which the
// target keeps file_manager_count.
class ActFileSend : public ActivityBase {
public:
    ActFileSend(DeviceBase* source, DeviceBase* target) : ActivityBase(activity_file_send, source, target) {}

    uint4 get_file_manager_count() const { return file_manager_count; }
    void set_file_manager_count(uint4 value) { file_manager_count = value; }
    const StrAsc& get_dest_file() const { return dest_file; }
    void set_dest_file(const StrAsc& value) { dest_file = value; }
    // The bytes the activity's files take on the target.
    virtual uint4 get_storage_size() const = 0;

    // "file-manager-count" (required when read) and "dest-file" (empty when
    // absent); the properties are the same attributes and mark nothing.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    void write_properties(Xml::Element& element) override { write_xml(element); }
    void read_properties(Xml::Element& element) override { read_xml(element); }
    // "Send a file to <station>:<device>" naming the target.
    void format_description(std::ostream& out) const override;
    void describe_html(Html::Tag& container) const override;

private:
    uint4 file_manager_count = 2;
    StrAsc dest_file;
};

} // namespace Tev::Rezevud
