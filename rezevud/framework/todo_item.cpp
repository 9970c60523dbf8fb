/*
 * Keeps the time a task was completed, where a count of zero means due. set_done stamps or clears
 * it and tells the device, while reopen clears it silently. Links are built and checked with the
 * same device and station names, so an item can recognise its own.
 */
#include "rezevud/framework/todo_item.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/model/station.h"
#include "rezevud/rezevud_strings.h"
#include "transport/uri.h"

namespace Tev::Rezevud {

TodoItemBase::TodoItemBase(DeviceBase* device, int4 id, int4 priority) : id(id), priority(priority), device(device)
{
}

void TodoItemBase::set_done(bool done)
{
    // is_done is virtual, so a kind that overrides it also decides here whether anything changes.
    if (is_done() == done)
        return;
    completed = done ? ZirDate::now() : ZirDate(int8(0));
    set_changed(true);
    if (device != nullptr)
        device->on_todo_item_changed(*this);
}

void TodoItemBase::reopen()
{
    if (!is_done())
        return;
    completed = ZirDate(int8(0));
    set_changed(true);
}

void TodoItemBase::describe(Html::Tag& container, bool with_picture)
{
    (void)with_picture;
    if (!is_done())
        return;
    StrAsc when;
    completed.format(when, "%c");
    StrAsc line = section(section_todo_item).format(1, {when.c_str()});
    container.add_tag(SharedPtr<Html::Tag>(new Html::Text(line, "p", true)));
}

StrAsc TodoItemBase::get_station_name() const
{
    return device != nullptr && device->get_station() != nullptr ? device->get_station()->get_name() : StrAsc();
}

void TodoItemBase::add_device_params(Uri& link) const
{
    if (device == nullptr)
        return;
    link.add_param("device", device->get_name());
    link.add_param("station", get_station_name());
}

bool TodoItemBase::names_own_device(const Uri& link) const
{
    // StrAsc's == ignores case; these compare exactly.
    if (device == nullptr || link.find_param("device").compare(device->get_name(), true) != 0)
        return false;
    // Walked by hand to tell an absent station from an empty one: an item without a station
    // accepts an empty value but not "North", and a link lacking the parameter passes on the
    // device name alone.
    for (const Uri::Param& param : link.get_params())
        if (param.name.compare("station", false) == 0)
            return param.value.compare(get_station_name(), true) == 0;
    return true;
}

void TodoItemBase::read_xml(Xml::Element& element)
{
    completed = ZirDate(element.get_attr_int8(u"completed-date"));
}

void TodoItemBase::write_xml(Xml::Element& element)
{
    element.set_attr_int8(completed.get_count(), u"completed-date");
    // Writing counts as saving, so the changed mark is cleared; read_xml leaves it as it is.
    changed = false;
}

} // namespace Tev::Rezevud
