/*
 * Stores and edits the interval of a generic activity, and the file count and destination of a
 * file-send activity. The same XML attributes serve the plan file and the property page. Of the
 * two, only the generic kind announces an edit, first through its source device and then through
 * the model.
 */
#include "rezevud/framework/activity_kinds.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/model/model.h"
#include "rezevud/rezevud_strings.h"

#include <sstream>

namespace Tev::Rezevud {

void ActGeneric::read_xml(Xml::Element& element)
{
    interval = element.get_attr_uint4(u"interval");
}

void ActGeneric::write_xml(Xml::Element& element)
{
    element.set_attr_uint4(interval, u"interval");
}

void ActGeneric::write_properties(Xml::Element& element)
{
    write_xml(element);
}

void ActGeneric::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    std::ostringstream title;
    format_title(title);
    make_page(pages, {PageKind::interval, this, parent, dialog, StrAsc(title.str().c_str())});
}

void ActGeneric::read_properties(Xml::Element& element)
{
    uint4 value = element.get_attr_uint4(u"interval");
    if (value == interval)
        return;
    // Stored before the two notices, so whoever reads the interval in response gets the new one.
    interval = value;
    get_source()->mark_changed(true, true);
    if (Model* model = get_source()->get_model())
        model->notify_activity_changed(*this);
}

void ActFileSend::read_xml(Xml::Element& element)
{
    file_manager_count = element.get_attr_uint4(u"file-manager-count");
    // Cleared first, so that an element without the attribute does not leave an earlier
    // destination standing.
    dest_file = StrAsc();
    if (element.has_attr(u"dest-file"))
        element.get_attr_str(dest_file, u"dest-file");
}

void ActFileSend::write_xml(Xml::Element& element)
{
    element.set_attr_uint4(file_manager_count, u"file-manager-count");
    element.set_attr_str(dest_file, u"dest-file");
}

void ActFileSend::format_description(std::ostream& out) const
{
    const DeviceBase* target = get_target();
    // A target that is in no station is described with an empty station name.
    StrAsc station = target->get_station() != nullptr ? target->get_station()->get_name() : StrAsc();
    out << section(section_send_file_activity).format(1, {station.c_str(), target->get_name().c_str()}).c_str();
}

void ActFileSend::describe_html(Html::Tag& container) const
{
    auto tag = SharedPtr<Html::StringStreamTag>::make();
    format_description(tag->stream());
    container.add_tag(tag);
}

} // namespace Tev::Rezevud
